/*
 * Renders the selected flight's statistics into a read-only text view as an HTML table. The table
 * is built row by row in mHtml by addLine and set in one step at the end. number and duration turn
 * values that are not finite into placeholders, and the local `with` lambda adds a unit only after
 * a real number. Each valid flight starts mHtml afresh, so no rows carry over from a previous
 * record.
 */
#include "DialogDataStatistic.h"

#include "RecordData.h"
#include "ReplayTime.h"

#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace QARN {

DialogDataStatistic::DialogDataStatistic(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mText = new QTextEdit(this);
    mText->setReadOnly(true);
    layout->addWidget(mText);
}

QString DialogDataStatistic::number(double value)
{
    // NaN and both infinities give the same dash.
    if (!std::isfinite(value))
        return QStringLiteral("-");
    // For example, 1234567.0 gives "1.23457e+06" and 0.5 gives "0.5".
    return QString::number(value, 'g', 6);
}

QString DialogDataStatistic::duration(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("--:--:--");
    // The fraction is cut off before conversion, so 125.9 s shows as 00:02:05.
    return ReplayTime::clockTimeOfMs(ReplayTime::milliseconds(std::trunc(seconds)))
        .toString(QStringLiteral("hh:mm:ss"));
}

void DialogDataStatistic::addLine(const QString& label, const QString& value)
{
    // Filling both placeholders in one arg call keeps a '%' inside the label from being taken as a
    // placeholder for the value.
    mHtml += QStringLiteral("<tr><td>%1  :  </td><td><b>%2</b></td></tr>").arg(label, value);
}

void DialogDataStatistic::updateRecord(RecordData* record)
{
    mRecord = record;
    // mRecord is already null here, while the text view keeps its previous contents.
    if (!record)
        return;
    const RecordFlight& flight = record->flight;
    // The note replaces the whole text; mHtml keeps the last table, unused.
    if (!flight.valid) {
        mText->setText(tr("<br><br><b>No flight selected</b>"));
        mText->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        return;
    }
    // A unit is not shown after a value that is not a number.
    auto with = [](double value, const char* unit) {
        const QString text = number(value);
        return std::isfinite(value) ? text + QLatin1Char(' ') + QLatin1String(unit) : text;
    };
    // addLine only appends, so this reset drops the previous flight's rows.
    mHtml = QStringLiteral("<table>");
    // For example, take-off at 100.0 s and landing at 3823.4 s give 3723.4 s, shown as 01:02:03.
    // If either time is not finite, the row shows "--:--:--".
    addLine(tr("Flight Time"), duration(flight.landingDetect - flight.takeOffDetect));
    addLine(tr("Total Fuel Lane A"), with(flight.fuelLaneA, "l"));
    addLine(tr("Total Fuel Lane B"), with(flight.fuelLaneB, "l"));
    addLine(tr("Total Fuel"), with(flight.fuelTotal, "l"));
    addLine(tr("Minimum Alt"), with(flight.altitudeMin, "m"));
    addLine(tr("Maximum Alt"), with(flight.altitudeMax, "m"));
    addLine(tr("Total Climb"), with(flight.climbTotal, "m"));
    addLine(tr("Average Climb Rate"), with(flight.climbRate, "m/s"));
    addLine(tr("Average Descend Rate"), with(flight.descendRate, "m/s"));
    addLine(tr("Max Ground Speed"), with(flight.groundSpeedMax, "km/h"));
    addLine(tr("Time / 100m"), duration(flight.timePer100m));
    addLine(tr("Fuel / 100m"), with(flight.fuelPer100m, "l"));
    addLine(tr("Take Off Distance"), with(flight.takeOffDistance, "m"));
    addLine(tr("Take Off Distance 15m"), with(flight.takeOffDistance15m, "m"));
    mHtml += QStringLiteral("</table>");
    mText->setText(mHtml);
}

} // namespace QARN
