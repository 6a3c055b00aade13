#include "ExportKml.h"

#include "Profile.h"

#include <QTime>

#include <cmath>
#include <cstdio>

namespace QARN {

namespace {

// "hh:mm:ss" of a number of milliseconds after midnight, wrapping at 24 h.
QString timeText(float milliseconds)
{
    double ms = std::trunc(static_cast<double>(milliseconds));
    if (!std::isfinite(ms))
        ms = 0.0;
    ms = std::fmod(ms, 86400000.0);
    if (ms < 0.0)
        ms += 86400000.0;
    return QTime(0, 0).addMSecs(static_cast<int>(ms)).toString(QStringLiteral("hh:mm:ss"));
}

// Positions are written in metres and degrees whatever unit system the user
// shows: undo the profile's imperial conversion of the decoded value.
double metricValue(Profile& profile, const RecordEntry& entry)
{
    const double value = profile.getDouble(entry, true);
    if (profile.currentUnit() != UnitImperial)
        return value;
    const ProfileInfo& info = profile.data();
    auto parameter = info.parametersById.find(entry.canId);
    if (parameter == info.parametersById.end())
        return value;
    auto unit = info.units.find(
        unitConversionKey(parameter->second.unit[UnitMetric], parameter->second.unit[UnitImperial]));
    if (unit == info.units.end() || unit->second.factor == 0.0)
        return value;
    return (value - unit->second.offset) / unit->second.factor;
}

// The path bucket of a time when it holds a whole position, else null;
// `bucket` receives its number.
const KmlExportData* positionAt(const ExportKml& kml, double time, int* bucket = nullptr)
{
    int k = 0;
    if (!kml.bucketOf(time, k))
        return nullptr;
    const auto found = kml.pathBuckets.find(k);
    if (found == kml.pathBuckets.end() || !found->second.hasPosition())
        return nullptr;
    if (bucket)
        *bucket = k;
    return &found->second;
}

template <typename Mark>
void placeAt(Mark& mark, const KmlExportData& where)
{
    mark.latitude = where.latitude;
    mark.longitude = where.longitude;
    mark.altitude = where.altitude;
}

} // namespace

bool ExportKml::bucketOf(double time, int& bucket) const
{
    const double quotient = time / static_cast<double>(timeStep);
    if (!std::isfinite(quotient) || quotient >= 2147483648.0 || quotient <= -2147483649.0)
        return false;
    bucket = static_cast<int>(quotient);
    return true;
}

bool ExportKml::exportData(RecordData& data, KmlExportOptions& options)
{
    // A step or interval below one gives no usable bucket index.
    if (options.timeStamp < 1 || (options.placeMarkOn && options.placeMarkIntervall < 1)) {
        std::printf("ExportKml::exportData invalid time step %d or placemark interval %d\n", options.timeStamp,
                    options.placeMarkIntervall);
        return false;
    }
    timeStep = static_cast<float>(options.timeStamp);
    dateText = data.date.toString(QStringLiteral("d.M.yyyy h:mm:ss"));

    Profile& profile = Profile::instance();
    // The coordinate jump filter starts afresh, so the file does not depend
    // on what was decoded before.
    profile.resetCoordinates();
    collectPath(data, profile);
    fillGaps();

    exportPlaceMarks(data, options);
    exportErrors(data, options);
    return exportFile(options);
}

void ExportKml::collectPath(RecordData& data, Profile& profile)
{
    pathBuckets.clear();
    struct Component {
        std::uint32_t canId;
        double KmlExportData::*field;
        const char* line;  // diagnostic, or null
        double limit;      // largest magnitude that is a position
    };
    const Component components[] = {
        {kKmlLatitudeId, &KmlExportData::latitude, "time %f lat %f\n", 90.0},
        {kKmlLongitudeId, &KmlExportData::longitude, "time %f long %f\n", 180.0},
        // Scaled like the others: the raw altitude of a scaled parameter put
        // the track at a multiple of its height.
        {kKmlAltitudeId, &KmlExportData::altitude, nullptr, HUGE_VAL},
    };
    for (const Component& c : components) {
        auto list = data.ids.find(c.canId);
        if (list == data.ids.end())
            continue;
        for (const RecordEntry& entry : list->second.entries) {
            int k = 0;
            if (!bucketOf(entry.time, k))
                continue;
            const double value = metricValue(profile, entry);
            // A frame that holds no number is no position.
            if (!std::isfinite(value) || std::fabs(value) > c.limit)
                continue;
            KmlExportData& bucket = pathBuckets[k];
            bucket.*(c.field) = value;
            if (c.line)
                std::printf(c.line, entry.time, bucket.*(c.field));
        }
    }
}

void ExportKml::fillGaps()
{
    if (pathBuckets.empty())
        return;
    double KmlExportData::*const fields[] = {&KmlExportData::latitude, &KmlExportData::longitude,
                                              &KmlExportData::altitude};

    // Forward: inner and trailing gaps take the last value before them.
    KmlExportData carried = pathBuckets.begin()->second;
    for (auto& bucket : pathBuckets) {
        for (auto field : fields) {
            if (bucket.second.*field < kKmlUnsetBelow)
                bucket.second.*field = carried.*field;
            else
                carried.*field = bucket.second.*field;
        }
    }
    // Backward: leading gaps take the first value after them.
    carried = pathBuckets.rbegin()->second;
    for (auto it = pathBuckets.rbegin(); it != pathBuckets.rend(); ++it) {
        for (auto field : fields) {
            if (it->second.*field < kKmlUnsetBelow) {
                it->second.*field = carried.*field;
                if (field == &KmlExportData::longitude)
                    std::printf("new lons %f\n", it->second.longitude);
            } else {
                carried.*field = it->second.*field;
            }
        }
    }
}

bool ExportKml::exportPlaceMarks(RecordData& data, KmlExportOptions& options)
{
    placeMarks.clear();
    if (!options.placeMarkOn || options.placeMarkIntervall < 1)
        return true;

    Profile& profile = Profile::instance();
    const double intervall = options.placeMarkIntervall;
    for (auto& device : profile.data().devices) {
        for (auto& item : device.second.parameters) {
            const ProfileParameter& parameter = item.second;
            if (!parameter.selected)
                continue;
            auto list = data.ids.find(static_cast<std::uint32_t>(parameter.canId));
            if (list == data.ids.end())
                continue;
            const std::string name = parameter.name.toStdString();
            for (const RecordEntry& entry : list->second.entries) {
                // A sample without a path position is left out; the rest of
                // its interval's placemark stays.
                const KmlExportData* where = positionAt(*this, entry.time);
                if (!where)
                    continue;
                const int p = static_cast<int>((entry.time / static_cast<double>(timeStep)) / intervall);

                int state = StateOk;
                QColor colour;
                const QString value = profile.getDataString(entry, parameter, state, colour);
                const QString text = parameter.currentUnit.isEmpty()
                                         ? value
                                         : QStringLiteral("%1 [%2]").arg(value, parameter.currentUnit);

                KmlExportPlacemark& mark = placeMarks[p];
                placeAt(mark, *where);
                mark.name = timeText(static_cast<float>(p) * timeStep * static_cast<float>(options.placeMarkIntervall)
                                     * 1000.0f);
                mark.entries[name] = KmlExportPlacemarkEntry{name, text.toStdString()};
            }
        }
    }
    return true;
}

template <typename Entry>
void ExportKml::collectMarks(const std::list<Entry>& list, std::map<int, KmlExportError>& marks)
{
    for (const Entry& entry : list) {
        int k = 0;
        const KmlExportData* where = positionAt(*this, entry.time, &k);
        if (!where)
            continue;
        KmlExportError& mark = marks[k];
        placeAt(mark, *where);
        mark.name = timeText(static_cast<float>(k) * timeStep * 1000.0f);
        mark.entries.emplace_back(entry.designation, entry.valueText);
    }
}

bool ExportKml::exportErrors(RecordData& data, KmlExportOptions& options)
{
    limitMarks.clear();
    warningMarks.clear();
    if (!options.errorMarkOn)
        return true;
    if (options.showLimit)
        collectMarks(data.limits, limitMarks);
    if (options.showWarning)
        collectMarks(data.warnings, warningMarks);
    return true;
}

} // namespace QARN
