/*
 * Reads the XML profile of CAN parameters into the process-wide Profile model. loadVariants reads
 * only the Variants lists, so the caller can pick one. loadProfile(path, variant) then clears the
 * model and walks the root's child elements, passing unit conversions, enum lists, threshold lists
 * and devices to the read helpers. Each element at each level is kept only if checkVariant admits
 * its variant attribute. A LoadState numbers enums, thresholds and devices from 1 in document
 * order and maps names to those numbers, so an enum or threshold list must come before the
 * parameters that name it.
 */
#include "Profile.h"
#include "Property.h"
#include "ProfileDecoding.h"

#include "ByteOrder.h"

#include <QSet>
#include <QStringList>
#include <cstdio>

namespace QARN {

namespace {

// Both loaders check for this root tag before changing anything; any other document element makes
// them return false.
const char* const kRootName = "CanAerospaceProfile";

struct CanasType {
    const char* name;
    int code;
};

// Maps each dataType attribute text to the numeric code kept in ProfileParameter::dataType; the
// constructor copies it into mCanasTypes.
const CanasType kCanasTypes[] = {
    {"NODATA", 0}, {"ERROR", 1}, {"FLOAT", 2}, {"LONG", 3}, {"ULONG", 4}, {"BLONG", 5},
    {"SHORT", 6}, {"USHORT", 7}, {"BSHORT", 8}, {"CHAR", 9}, {"UCHAR", 10}, {"BCHAR", 11},
    {"SHORT_2", 12}, {"USHORT_2", 13}, {"BSHORT_2", 14}, {"CHAR_4", 15}, {"UCHAR_4", 16},
    {"BCHAR_4", 17}, {"CHAR_2", 18}, {"UCHAR_2", 19}, {"BCHAR_2", 20}, {"MEMID", 21},
    {"CHKSUM", 22}, {"ACHAR", 23}, {"ACHAR_2", 24}, {"ACHAR_4", 25}, {"CHAR_3", 26},
    {"UCHAR_3", 27}, {"BCHAR_3", 28}, {"ACHAR_3", 29},
};

// The match is case-sensitive: Info gives 1, Warning 2 and Fault 3; anything else, including a
// missing attribute, gives 0.
int errorTypeCode(const QString& text)
{
    if (text == QLatin1String("Info"))
        return 1;
    if (text == QLatin1String("Warning"))
        return 2;
    if (text == QLatin1String("Fault"))
        return 3;
    return 0;
}

// Only the exact upper-case texts WARNING and LIMIT are recognised; any other text, including an
// empty one, is StateOk.
int thresholdStateCode(const QString& text)
{
    if (text == QLatin1String("WARNING"))
        return StateWarning;
    if (text == QLatin1String("LIMIT"))
        return StateLimit;
    return StateOk;
}

// An unknown or empty name gives 0; the load counters start at 1, so 0 never matches a loaded enum
// or threshold.
int32_t lookupName(const std::map<QString, int32_t>& names, const QString& name)
{
    auto it = names.find(name);
    return it == names.end() ? 0 : it->second;
}

// Text and comment nodes never match, even when their name happens to equal `name`.
bool isNamed(const QDomNode& node, const char* name)
{
    return node.isElement() && node.nodeName() == QLatin1String(name);
}

// Calls fn(element) for every child element of `parent` named `tag` that
// the variant filter admits, in document order.
template <typename Fn>
void forEachAdmitted(Profile& profile, const QDomNode& parent, const char* tag, const QString& variant, Fn fn)
{
    // Only direct children are visited, not deeper descendants.
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (isNamed(node, tag) && profile.checkVariant(variant, node))
            fn(node.toElement());
    }
}

} // namespace

// A fresh LoadState is made for each loadProfile call, so numbering restarts at 1 and names from
// an earlier load are not seen.
struct Profile::LoadState {
    QString variant;
    // Starting at 1 keeps id 0 free to mean "none", which is what lookupName returns.
    int32_t enumCounter = 1;
    int32_t thresholdCounter = 1;
    int32_t deviceCounter = 1;
    // If a name appears twice, the later enum overwrites the earlier entry here, so parameters
    // read after it get the later id; the earlier enum stays in mInfo.enums under its own id.
    std::map<QString, int32_t> enumNames;
    std::map<QString, int32_t> thresholdNames;
};

std::unique_ptr<Profile>& Profile::slot()
{
    static std::unique_ptr<Profile> profile;
    return profile;
}

Profile& Profile::instance()
{
    std::unique_ptr<Profile>& profile = slot();
    // Built on first use; after resetForTests the next call builds a new Profile, which reads the
    // "Unit" setting again.
    if (!profile)
        profile = std::make_unique<Profile>();
    return *profile;
}

void Profile::resetForTests()
{
    slot().reset();
}

Profile::Profile()
{
    // The type table is filled before any load so that readParameter can resolve dataType names.
    for (const CanasType& type : kCanasTypes)
        addCanasType(QString::fromLatin1(type.name), type.code);
    // Only 0 and 1 exist; anything else stored under "Unit" counts as metric.
    mCurrentUnit = Property::instance().getInt("Unit", 0) == UnitImperial ? UnitImperial : UnitMetric;
    checkEndian();
}

void Profile::addCanasType(const QString& name, int code)
{
    // Adding a name again replaces its code.
    mCanasTypes[name] = code;
}

bool Profile::loadProfile(const QString& path)
{
    // The one-argument form reads only the variant list; the parameter model is loaded by
    // setCurrentVariant.
    return loadVariants(path);
}

bool Profile::loadVariants(const QString& path)
{
    // The path is stored even when the read fails, and setCurrentVariant reloads from it.
    mProfileFile = path;
    QDomDocument document;
    if (!xmlReadFile(document, path)) {
        printf("Profile::loadVariants Error could not load <%s>\n", path.toUtf8().constData());
        return false;
    }
    QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String(kRootName)) {
        printf("Profile::loadVariants Not a CanAerospaceProfile\n");
        return false;
    }
    // The list is emptied only once the file has parsed with the right root. Entries from several
    // Variants elements are appended in document order.
    mVariants.clear();
    for (QDomNode list = root.firstChild(); !list.isNull(); list = list.nextSibling()) {
        if (!isNamed(list, "Variants"))
            continue;
        for (QDomNode node = list.firstChild(); !node.isNull(); node = node.nextSibling()) {
            if (!isNamed(node, "Variant"))
                continue;
            QDomNamedNodeMap a = node.attributes();
            ProfileVariant variant;
            variant.name = xmlGetStringAttribute(a, QStringLiteral("name"), QString());
            variant.id = xmlGetStringAttribute(a, QStringLiteral("id"), QString());
            // A missing or unparsable colour text gives an invalid QColor.
            variant.colour = QColor(xmlGetStringAttribute(a, QStringLiteral("color"), QString()));
            mVariants.push_back(variant);
        }
    }
    return true;
}

void Profile::setCurrentVariant(QString id)
{
    mCurrentVariant = id;
    // The id is stored before the reload, and the reload's result is not checked; if the file
    // cannot be read, clear() is never reached and the previous model stays.
    loadProfile(mProfileFile, mCurrentVariant);
}

bool Profile::loadProfile(const QString& path, const QString& variant)
{
    printf("Profile::loadProfil <%s> <%s>\n", path.toUtf8().constData(), variant.toUtf8().constData());
    QDomDocument document;
    if (!xmlReadFile(document, path))
        return false;
    QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String(kRootName)) {
        printf("Profile::loadProfile Not a CanAerospaceProfile <%s>\n", path.toUtf8().constData());
        return false;
    }

    // clear() leaves mInfo.units alone, so conversions from an earlier load remain unless the new
    // file gives the same unit pair.
    clear();
    QDomNamedNodeMap a = root.attributes();
    // Missing root attributes become empty strings.
    mInfo.version = xmlGetStringAttribute(a, QStringLiteral("version"), QString());
    mInfo.profileId = xmlGetStringAttribute(a, QStringLiteral("profileId"), QString());
    mInfo.name = xmlGetStringAttribute(a, QStringLiteral("name"), QString());
    mInfo.comment = xmlGetStringAttribute(a, QStringLiteral("comment"), QString());

    LoadState load;
    load.variant = variant;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Top-level elements with any other tag are skipped without a message.
        if (!node.isElement() || !checkVariant(variant, node))
            continue;
        const QDomElement element = node.toElement();
        const QString name = element.tagName();
        if (name == QLatin1String("UnitConversions"))
            readUnitConversions(element, load);
        else if (name == QLatin1String("EnumList"))
            readEnumList(element, load);
        else if (name == QLatin1String("ThresholdList"))
            readThresholdList(element, load);
        else if (name == QLatin1String("Device"))
            readDevice(element, load);
    }
    // Fills each newly loaded parameter's current unit text for the unit system already chosen.
    setCurrentUnit(mCurrentUnit);
    return true;
}

void Profile::readUnitConversions(const QDomElement& list, LoadState& load)
{
    forEachAdmitted(*this, list, "Unit", load.variant, [&](const QDomElement& node) {
        QDomNamedNodeMap a = node.attributes();
        ProfileUnit unit;
        unit.factor = xmlGetDoubleAttribute(a, QStringLiteral("factor"), 0.0);
        unit.offset = xmlGetDoubleAttribute(a, QStringLiteral("offset"), 0.0);
        // A later Unit with the same metric/imperial pair overwrites the earlier one. Because
        // factor defaults to 0, a Unit without a factor maps every value to its offset. With
        // factor 3.28084 and offset 0, convertUnit turns 10 m into 32.8084 ft.
        mInfo.units[unitConversionKey(xmlGetStringAttribute(a, QStringLiteral("unitMetric"), QString()),
                                      xmlGetStringAttribute(a, QStringLiteral("unitImperial"), QString()))] = unit;
    });
}

void Profile::readEnumList(const QDomElement& list, LoadState& load)
{
    forEachAdmitted(*this, list, "Enum", load.variant, [&](const QDomElement& node) {
        ProfileEnum enumeration;
        // The counter advances only inside the callback, so an Enum rejected by the variant filter
        // uses no number: with three Enums and the second excluded, the ids are 1 and 2.
        enumeration.id = load.enumCounter;
        QDomNamedNodeMap a = node.attributes();
        enumeration.name = xmlGetStringAttribute(a, QStringLiteral("name"), QString());
        forEachAdmitted(*this, node, "Value", load.variant, [&](const QDomElement& child) {
            QDomNamedNodeMap va = child.attributes();
            ProfileEnumValue value;
            value.value = xmlGetIntAttribute(va, QStringLiteral("val"), 0);
            value.label = xmlGetStringAttribute(va, QStringLiteral("label"), QString());
            // Values are keyed by val (default 0); a repeated val keeps the last label.
            enumeration.values.insert_or_assign(value.value, value);
        });
        load.enumNames[enumeration.name] = enumeration.id;
        mInfo.enums.insert_or_assign(enumeration.id, enumeration);
        ++load.enumCounter;
    });
}

void Profile::readThresholdList(const QDomElement& list, LoadState& load)
{
    forEachAdmitted(*this, list, "Threshold", load.variant, [&](const QDomElement& node) {
        ProfileThr threshold;
        threshold.id = load.thresholdCounter;
        QDomNamedNodeMap a = node.attributes();
        threshold.name = xmlGetStringAttribute(a, QStringLiteral("name"), QString());
        forEachAdmitted(*this, node, "Value", load.variant, [&](const QDomElement& child) {
            QDomNamedNodeMap va = child.attributes();
            ProfileThrValue value;
            value.value = xmlGetDoubleAttribute(va, QStringLiteral("val"), 0.0);
            value.colour = QColor(xmlGetStringAttribute(va, QStringLiteral("color"), QString()));
            value.state = thresholdStateCode(xmlGetStringAttribute(va, QStringLiteral("state"), QString()));
            // Values stay in document order. getThreshold stops at the first entry above the
            // reading, so val must ascend. With 0 OK, 80 WARNING and 95 LIMIT, a reading of 90
            // gives WARNING.
            threshold.values.push_back(value);
        });
        load.thresholdNames[threshold.name] = threshold.id;
        mInfo.thresholds.insert_or_assign(threshold.id, threshold);
        ++load.thresholdCounter;
    });
}

void Profile::readDevice(const QDomElement& element, LoadState& load)
{
    ProfileDevice device;
    // Devices are numbered 1, 2, … in the order of the admitted Device elements.
    device.id = load.deviceCounter;
    QDomNamedNodeMap a = element.attributes();
    device.name = xmlGetStringAttribute(a, QStringLiteral("name"), QString());

    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement() || !checkVariant(load.variant, node))
            continue;
        // Matrices go into one list for the whole profile. A parameter attaches to every matrix
        // already read whose id equals its canId, even one from another device; parameters read
        // before the matrix are not attached.
        if (isNamed(node, "ErrorMatrix")) {
            QDomNamedNodeMap ma = node.attributes();
            FaultMatrix matrix;
            matrix.id = xmlGetIntAttribute(ma, QStringLiteral("id"), 0);
            matrix.name = xmlGetStringAttribute(ma, QStringLiteral("name"), QString());
            mInfo.faultMatrices.push_back(matrix);
        } else if (isNamed(node, "Parameter")) {
            const ProfileParameter parameter = readParameter(node.toElement(), device.name, load);
            device.parameters.insert_or_assign(parameter.uid.value(), parameter);
            // Keyed by CAN id over all devices, so a later parameter with the same id replaces an
            // earlier one.
            mInfo.parametersById.insert_or_assign(static_cast<uint32_t>(parameter.canId), parameter);
            // Only parameters with a qarnDataType are indexed by role; for a repeated role, the
            // last one wins.
            if (!parameter.role.isEmpty())
                mInfo.parametersByRole.insert_or_assign(parameter.role, parameter);
            for (FaultMatrix& matrix : mInfo.faultMatrices) {
                // Bits are keyed by startBit; two parameters with the same start bit leave the
                // later one.
                if (matrix.id == parameter.canId)
                    matrix.bits.insert_or_assign(parameter.startBit, parameter);
            }
        }
    }
    mInfo.devices.insert_or_assign(device.id, device);
    ++load.deviceCounter;
}

ProfileParameter Profile::readParameter(const QDomElement& element, const QString& deviceName, const LoadState& load)
{
    QDomNamedNodeMap a = element.attributes();
    ProfileParameter p;
    p.name = xmlGetStringAttribute(a, QStringLiteral("name"), QString());
    // For example, device "Engine" and name "RPM" give the path "Engine/RPM".
    p.path = deviceName + QLatin1Char('/') + p.name;
    p.unit[UnitMetric] = xmlGetStringAttribute(a, QStringLiteral("unitMetric"), QString());
    p.unit[UnitImperial] = xmlGetStringAttribute(a, QStringLiteral("unitImperial"), QString());
    p.viewId = xmlGetStringAttribute(a, QStringLiteral("viewId"), QString());
    auto type = mCanasTypes.find(xmlGetStringAttribute(a, QStringLiteral("dataType"), QString()));
    // A missing or unknown dataType name gives code 0.
    p.dataType = type == mCanasTypes.end() ? 0 : type->second;
    p.role = xmlGetStringAttribute(a, QStringLiteral("qarnDataType"), QString());
    p.enumId = lookupName(load.enumNames, xmlGetStringAttribute(a, QStringLiteral("enumId"), QString()));
    p.thresholdId = lookupName(load.thresholdNames, xmlGetStringAttribute(a, QStringLiteral("thresholdId"), QString()));
    p.canId = xmlGetIntAttribute(a, QStringLiteral("id"), 0);
    p.startByte = xmlGetIntAttribute(a, QStringLiteral("startByte"), 0);
    p.startBit = xmlGetIntAttribute(a, QStringLiteral("startBit"), 0);
    p.endBit = xmlGetIntAttribute(a, QStringLiteral("endBit"), 0);
    p.offset = xmlGetDoubleAttribute(a, QStringLiteral("offset"), 0.0);
    // A missing factor defaults to 1 here (no scaling), unlike a Unit conversion, whose default is
    // 0; precision defaults to 6 digits.
    p.factor = xmlGetDoubleAttribute(a, QStringLiteral("factor"), 1.0);
    p.precision = xmlGetIntAttribute(a, QStringLiteral("precision"), 6);
    p.errorType = errorTypeCode(xmlGetStringAttribute(a, QStringLiteral("errorType"), QString()));

    // Positions come from the file: a value that would lie outside the
    // record's stored bytes is announced here and decodes as nothing.
    const int width = decoding::valueWidth(decoding::ruleOf(p.dataType));
    // Only a positive width is checked. The message is the only effect: the parameter is still
    // stored, and the decoders later treat it as no data.
    if (width > 0 && !decoding::insideRecord(p.startByte, width)) {
        printf("Profile::loadProfile parameter <%s> reads %d bytes at start byte %d, outside the %d stored bytes; "
               "it decodes as no data\n",
               p.path.toUtf8().constData(), width, p.startByte, decoding::kStoredBytes);
    }
    return p;
}

bool Profile::checkVariant(const QString& variant, const QString& list)
{
    // An element without a variant list, or a load with no variant chosen, admits everything.
    if (list.isEmpty() || variant.isEmpty())
        return true;
    const QStringList items = list.split(QLatin1Char(','));
    printf("variant <%s> size %d\n", list.toUtf8().constData(), static_cast<int>(items.size()));
    QSet<QString> included;
    QSet<QString> excluded;
    // Exclusion wins: "A,!A" rejects A. With "A, !B", B is rejected and so is C, because a
    // non-empty include set must contain the variant. "!B" alone admits C.
    for (QString item : items) {
        item = item.trimmed();
        if (item.isEmpty())
            continue;
        if (item.startsWith(QLatin1Char('!')))
            excluded.insert(item.mid(1));
        else
            included.insert(item);
    }
    if (excluded.contains(variant))
        return false;
    if (included.isEmpty())
        return true;
    return included.contains(variant);
}

bool Profile::checkVariant(const QString& variant, const QDomNode& node)
{
    QDomNamedNodeMap a = node.attributes();
    // A missing attribute reads as an empty list and so admits the element.
    return checkVariant(variant, xmlGetStringAttribute(a, QStringLiteral("variant"), QString()));
}

void Profile::setCurrentUnit(EUnit unit)
{
    // Any value other than imperial is treated as metric.
    mCurrentUnit = unit == UnitImperial ? UnitImperial : UnitMetric;
    // Walks each device's parameters and sets its current unit text to the entry for the chosen
    // system.
    for (auto& device : mInfo.devices) {
        for (auto& parameter : device.second.parameters)
            parameter.second.currentUnit = parameter.second.unit[mCurrentUnit];
    }
}

void Profile::clear()
{
    // Units and the variant list are not cleared here.
    mInfo.devices.clear();
    mInfo.enums.clear();
    mInfo.thresholds.clear();
    mInfo.faultMatrices.clear();
    mInfo.parametersById.clear();
    mInfo.parametersByRole.clear();
}

ProfileParameter Profile::getParameterFromQarnType(const QString& role)
{
    auto it = mInfo.parametersByRole.find(role);
    if (it == mInfo.parametersByRole.end())
        it = mInfo.parametersByRole.emplace(role, ProfileParameter()).first;
    return it->second;
}

} // namespace QARN
