/*
 * Builds and sends the instrument panel's variables. updateProfile collects every profile
 * parameter that has a view id, with its value and state names made once. send runs at each replay
 * time and pushes the variant number, the unit, and then each listed parameter's value and
 * threshold state to the panel. send only reads the list, so updateProfile has to run again after
 * the profile changes.
 */
#include "InstrumentVariables.h"

#include "CardContainer.h"
#include "PanelView.h"
#include "Profile.h"

#include <QColor>

#include <cmath>

namespace QARN {

std::vector<ViewParameter> InstrumentVariables::viewParameters(const ProfileInfo& profile)
{
    std::vector<ViewParameter> list;
    for (const auto& device : profile.devices)
        for (const auto& entry : device.second.parameters)
            if (!entry.second.viewId.isEmpty())
                list.push_back({entry.second.viewId, entry.second, entry.second.viewId.toStdString(),
                                stateName(entry.second.viewId).toStdString()});
    return list;
}

long InstrumentVariables::variantNumber(const QString& id)
{
    bool ok = false;
    // Base 10 only: "12" gives 12, while "A3" fails the conversion and gives 0.
    const long number = id.toLong(&ok, 10);
    return ok ? number : 0;
}

QString InstrumentVariables::stateName(const QString& viewId)
{
    return QStringLiteral("%1_STATE").arg(viewId);
}

void InstrumentVariables::updateProfile(Profile& profile)
{
    mParameters = viewParameters(profile.data());
}

void InstrumentVariables::send(PanelView& panel, const Profile& profile, CardContainer& card, double t) const
{
    panel.setVar(kVariant, variantNumber(profile.currentVariant()));
    panel.setVar(kUnit, static_cast<long>(profile.currentUnit()));
    for (const ViewParameter& view : mParameters) {
        // The decoder sets a state only for a sample it decodes.
        int state = StateOk;
        QColor colour;
        const double value = card.getValue(view.parameter, t, state, colour);
        if (!std::isnan(value))
            panel.setVar(view.valueName, value);
        panel.setVar(view.stateName, static_cast<long>(state));
    }
}

} // namespace QARN
