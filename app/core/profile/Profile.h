#pragma once
#include "ProfileTypes.h"
#include "XmlHandler.h"

#include <QColor>
#include <QDomNode>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace QARN {

struct RecordEntry;

// The parameter profile: reads the XML dictionary of CAN parameters for one
// variant and turns recorded frames into engineering values, display texts
// and threshold states. One process-wide instance; GUI thread only.
//
// Calling order: loadProfile(path) to list the variants, then
// setCurrentVariant(id) to load the model, setCurrentUnit() on changes.
class Profile : public XmlHandler {
public:
    static Profile& instance();

    Profile();

    // --- file and model
    bool loadProfile(const QString& path);
    bool loadVariants(const QString& path);
    void setCurrentVariant(QString id);
    bool loadProfile(const QString& path, const QString& variant);

    bool checkVariant(const QString& variant, const QString& list);
    bool checkVariant(const QString& variant, const QDomNode& node);

    QString currentVariant() const { return mCurrentVariant; }
    std::vector<ProfileVariant> variants() const { return mVariants; }

    void setCurrentUnit(EUnit unit);
    EUnit currentUnit() const { return mCurrentUnit; }

    void clear();
    ProfileInfo& data() { return mInfo; }
    ProfileParameter getParameterFromQarnType(const QString& role);
    void addCanasType(const QString& name, int code);

    // --- decoding (records are read, never changed)
    double getDouble(const RecordEntry& entry, const ProfileParameter& parameter, int& state, QColor& colour, bool scale);
    double getDouble(const RecordEntry& entry, const ProfileParameter& parameter, bool scale);
    double getDouble(const RecordEntry& entry, bool scale);
    QString getDataString(const RecordEntry& entry, const ProfileParameter& parameter, int& state, QColor& colour);
    int getInt(const RecordEntry& entry, const ProfileParameter& parameter);
    int getInt(const RecordEntry& entry);

    void getThreshold(const ProfileParameter& parameter, double value, int& state, QColor& colour);
    double convertUnit(const ProfileParameter& parameter, double value);

    double calcCoordinate(double value);
    double calcCoordinateLat(double value, double time);
    double calcCoordinateLong(double value, double time);
    void resetCoordinates();

    QString getEnumValue(int enumId, int value);

    // Tests only: drops the process's profile, so that the next instance()
    // builds a new one, taking the unit system from the settings of that
    // moment as in a new process. Test programs run many cases in one
    // process; the program keeps its one profile and never calls this.
    static void resetForTests();

private:
    // Empty until the first instance() call and after resetForTests().
    static std::unique_ptr<Profile>& slot();

    struct LoadState;  // counters and name tables of one load
    void readUnitConversions(const QDomElement& list, LoadState& load);
    void readEnumList(const QDomElement& list, LoadState& load);
    void readThresholdList(const QDomElement& list, LoadState& load);
    void readDevice(const QDomElement& element, LoadState& load);
    ProfileParameter readParameter(const QDomElement& element, const QString& deviceName, const LoadState& load);

    // Coordinate jump filter, shared by every decode of the two roles.
    double mLastLatitude = 0.0;
    double mLastLongitude = 0.0;
    uint32_t mLatitudeCount = 0;
    uint32_t mLongitudeCount = 0;

    ProfileInfo mInfo;
    std::map<QString, int> mCanasTypes;
    QString mProfileFile;
    QString mCurrentVariant;
    EUnit mCurrentUnit = UnitMetric;
    QString mUnitKey;  // convertUnit's key buffer
    std::vector<ProfileVariant> mVariants;
};

} // namespace QARN
