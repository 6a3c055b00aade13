// Writes the sample parameter profile from the sample card's parameter
// table, so the profile describes exactly the frames the card holds.
//
//   sampleprofile OUT.xml [OUT.xml ...]
#include "SampleParameters.h"
#include "XmlHandler.h"

#include <QDomDocument>
#include <QString>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace samplecard;

namespace {

// Holds the XML helper and the single document that every write function below appends to; main
// builds the whole tree in it once and then writes that same document to each output path.
struct Writer {
    QARN::XmlHandler xml;
    QDomDocument document;

    QDomElement element(QDomElement& parent, const char* tag)
    {
        // Creates `tag` as the last child of `parent` in the shared document, so siblings appear
        // in the order the calls are made.
        return xml.xmlCreateElement(document, parent, QString::fromLatin1(tag));
    }

    // Empty texts are left out: the reader's defaults apply.
    void text(QDomElement& element, const char* name, const char* value)
    {
        if (value && *value)
            xml.xmlCreateAttribute(document, element, QString::fromLatin1(name), QString::fromUtf8(value));
    }

    // Writes up to 15 significant digits in 'g' form: a factor of 0.1 comes out as "0.1", and very
    // small or large values switch to exponent notation.
    void number(QDomElement& element, const char* name, double value)
    {
        xml.xmlCreateAttribute(document, element, QString::fromLatin1(name), QString::number(value, 'g', 15));
    }

    // Passes the long straight to the helper's integer attribute overload, so no formatting choice
    // is made here.
    void integer(QDomElement& element, const char* name, long value)
    {
        xml.xmlCreateAttribute(document, element, QString::fromLatin1(name), value);
    }
};

// Compares by content rather than by pointer; both arguments must be non-null, as strcmp requires.
bool same(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Names in order of first appearance.
template <typename Row, std::size_t N>
std::vector<const char*> namesOf(const Row (&rows)[N], const char* Row::*name)
{
    // Each row's name is checked against every name kept so far, so the cost is quadratic. For
    // rows named A, B, A, C the result is A, B, C, and the XML sections built from it follow that
    // order.
    std::vector<const char*> names;
    for (const Row& row : rows) {
        bool seen = false;
        for (const char* n : names)
            seen = seen || same(n, row.*name);
        if (!seen)
            names.push_back(row.*name);
    }
    return names;
}

// Two fixed variants. Their ids are what the thresholds' "variant" attributes below refer to, as
// "V1" and "!V1".
void writeVariants(Writer& w, QDomElement& root)
{
    QDomElement list = w.element(root, "Variants");
    QDomElement v1 = w.element(list, "Variant");
    w.text(v1, "name", "Variant 1");
    w.text(v1, "id", "V1");
    w.text(v1, "color", "#3a7bd5");
    QDomElement v2 = w.element(list, "Variant");
    w.text(v2, "name", "Variant 2");
    w.text(v2, "id", "V2");
    w.text(v2, "color", "#2e9e5b");
}

void writeUnits(Writer& w, QDomElement& root)
{
    QDomElement list = w.element(root, "UnitConversions");
    // Writes one Unit per conversion row, in table order. Empty unit names are dropped by text().
    for (const SampleUnitConversion& c : kSampleUnitConversions) {
        QDomElement unit = w.element(list, "Unit");
        w.text(unit, "unitMetric", c.unitMetric);
        w.text(unit, "unitImperial", c.unitImperial);
        w.number(unit, "factor", c.factor);
        w.number(unit, "offset", c.offset);
    }
}

void writeEnums(Writer& w, QDomElement& root)
{
    QDomElement list = w.element(root, "EnumList");
    // Writes one Enum per distinct name and then every value of that name in table order. Rows of
    // one enum are gathered under it even when other rows lie between them in the table.
    for (const char* name : namesOf(kSampleEnumValues, &SampleEnumValue::enumName)) {
        QDomElement e = w.element(list, "Enum");
        w.text(e, "name", name);
        for (const SampleEnumValue& v : kSampleEnumValues) {
            if (!same(v.enumName, name))
                continue;
            QDomElement value = w.element(e, "Value");
            w.integer(value, "val", v.value);
            w.text(value, "label", v.label);
        }
    }
}

// Appends every table row whose threshold name matches, in table order. A name with no rows would
// give an empty Threshold.
void writeThresholdValues(Writer& w, QDomElement& threshold, const char* name)
{
    for (const SampleThresholdValue& v : kSampleThresholdValues) {
        if (!same(v.thresholdName, name))
            continue;
        QDomElement value = w.element(threshold, "Value");
        w.number(value, "val", v.value);
        w.text(value, "color", v.colour);
        w.text(value, "state", v.state);
    }
}

void writeThresholds(Writer& w, QDomElement& root)
{
    QDomElement list = w.element(root, "ThresholdList");
    // One Threshold per distinct name in the table, in first-appearance order.
    for (const char* name : namesOf(kSampleThresholdValues, &SampleThresholdValue::thresholdName)) {
        QDomElement t = w.element(list, "Threshold");
        w.text(t, "name", name);
        // Variant 1 runs a lower engine-speed limit; the list of the table
        // serves every other variant.
        if (same(name, "EngineSpeed"))
            w.text(t, "variant", "!V1");
        writeThresholdValues(w, t, name);
    }
    // This V1 entry is written after all the table's thresholds, so the list holds two EngineSpeed
    // thresholds that differ only in their variant attribute.
    QDomElement v1 = w.element(list, "Threshold");
    w.text(v1, "name", "EngineSpeed");
    w.text(v1, "variant", "V1");
    // These bands are fixed here rather than read from the table. The state changes at 5300 and at
    // 5500.
    const SampleThresholdValue lower[] = {
        {"EngineSpeed", 0.0, "#00c000", "OK"},
        {"EngineSpeed", 5300.0, "#ffd000", "WARNING"},
        {"EngineSpeed", 5500.0, "#ff0000", "LIMIT"},
    };
    for (const SampleThresholdValue& v : lower) {
        QDomElement value = w.element(v1, "Value");
        w.number(value, "val", v.value);
        w.text(value, "color", v.colour);
        w.text(value, "state", v.state);
    }
}

// Field names change on the way out. The role becomes qarnDataType, the enum name becomes enumId
// and the threshold name becomes thresholdId. The last two must match the names written by
// writeEnums and writeThresholds, and empty ones produce no attribute.
void writeParameter(Writer& w, QDomElement& device, const SampleParameter& row)
{
    QDomElement p = w.element(device, "Parameter");
    w.text(p, "name", row.name);
    w.integer(p, "id", static_cast<long>(row.canId));
    w.text(p, "dataType", row.dataType);
    w.integer(p, "startByte", row.startByte);
    w.integer(p, "startBit", row.startBit);
    w.integer(p, "endBit", row.endBit);
    w.number(p, "factor", row.factor);
    w.number(p, "offset", row.offset);
    w.integer(p, "precision", row.precision);
    w.text(p, "unitMetric", row.unitMetric);
    w.text(p, "unitImperial", row.unitImperial);
    w.text(p, "qarnDataType", row.role);
    w.text(p, "enumId", row.enumName);
    w.text(p, "thresholdId", row.thresholdName);
    w.text(p, "errorType", row.errorType);
    w.text(p, "viewId", row.viewId);
}

void writeDevices(Writer& w, QDomElement& root)
{
    // One Device per distinct device of the parameter rows, in first-appearance order. A fault
    // matrix whose device has no parameter row is never written.
    for (const char* name : namesOf(kSampleParameters, &SampleParameter::device)) {
        QDomElement device = w.element(root, "Device");
        w.text(device, "name", name);
        // A matrix collects only the parameters after it.
        for (const SampleFaultMatrix& m : kSampleFaultMatrices) {
            if (!same(m.device, name))
                continue;
            QDomElement matrix = w.element(device, "ErrorMatrix");
            w.integer(matrix, "id", static_cast<long>(m.canId));
            w.text(matrix, "name", m.name);
        }
        for (const SampleParameter& row : kSampleParameters) {
            if (same(row.device, name))
                writeParameter(w, device, row);
        }
    }
}

} // namespace

// Exit codes: 2 for wrong usage, 1 when an output cannot be written, 0 otherwise.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: sampleprofile OUT.xml [OUT.xml ...]\n");
        return 2;
    }
    Writer w;
    // The root is created with the document itself as its parent, which makes it the document
    // element.
    QDomElement root = w.xml.xmlCreateElement(w.document, w.document, QStringLiteral("CanAerospaceProfile"));
    w.text(root, "version", "1.0");
    w.text(root, "profileId", "QARN-SAMPLE");
    w.text(root, "name", "Sample engine unit");
    w.text(root, "comment", "The frames of the sample card, lanes A and B");
    // The sections go under the root in this order: variants, units, enums, thresholds, devices.
    writeVariants(w, root);
    writeUnits(w, root);
    writeEnums(w, root);
    writeThresholds(w, root);
    writeDevices(w, root);

    // Stops at the first path that fails. Files already written stay on disk, and the later paths
    // are not attempted.
    for (int i = 1; i < argc; ++i) {
        if (!w.xml.xmlWriteFile(w.document, QString::fromLocal8Bit(argv[i]))) {
            std::printf("sampleprofile: cannot write %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
