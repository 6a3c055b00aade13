#pragma once
// The instrument page's variables: which profile parameters the panel shows
// (those with a view id) and what it is sent at a replay time. No widgets
// and no GL: the panel is any PanelView.

#include "ProfileTypes.h"

#include <QString>

#include <string>
#include <vector>

namespace QARN {

class CardContainer;
class PanelView;
class Profile;

// A parameter the panel shows, under its variable name.
struct ViewParameter {
    QString viewId;
    ProfileParameter parameter;
    // The panel's names for its value and its state, made once: they are
    // sent at every replay step.
    std::string valueName;
    std::string stateName;
};

class InstrumentVariables {
public:
    static constexpr const char* kVariant = "VARIANT";
    static constexpr const char* kUnit = "UNIT";

    // Every parameter with a view id, devices by key and parameters by key
    // within each (profile order).
    static std::vector<ViewParameter> viewParameters(const ProfileInfo& profile);
    // The variant id as a base-10 number; 0 when it is not one.
    static long variantNumber(const QString& id);
    // The threshold-state variable of a view id.
    static QString stateName(const QString& viewId);

    // Rebuilds the list from the profile.
    void updateProfile(Profile& profile);
    const std::vector<ViewParameter>& parameters() const { return mParameters; }

    // Sends "VARIANT", "UNIT", then each parameter's value at t (unless it is
    // not a number, which leaves the panel's last value) and its threshold
    // state (0 when the parameter has no sample at t).
    void send(PanelView& panel, const Profile& profile, CardContainer& card, double t) const;

private:
    std::vector<ViewParameter> mParameters;
};

} // namespace QARN
