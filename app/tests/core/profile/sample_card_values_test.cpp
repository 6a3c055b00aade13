#include "SampleCardFixture.h"
#include "SampleValues.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <sstream>

using namespace QARN;
using namespace samplecard;

// Every frame of the sample card, decoded through the sample profile, gives
// back the engineering value the generator encoded into it, within what the
// frame's data type can carry.
namespace {

// How close a decoded value must come to the value that was encoded.
enum class Precision {
    FloatRounding,  // the value went through single precision once
    Quantised,      // the value was rounded to a whole number of factor steps
    Exact,          // bit fields carry small integers unchanged
};

struct TypeRule {
    const char* dataType;
    Precision precision;
};

const TypeRule kTypeRules[] = {
    {"FLOAT", Precision::FloatRounding},
    {"SHORT", Precision::Quantised},
    {"USHORT", Precision::Quantised},
    {"UCHAR", Precision::Quantised},
    {"BSHORT", Precision::Exact},
    {"BLONG", Precision::Exact},
};

const TypeRule* ruleFor(const char* dataType)
{
    for (const TypeRule& rule : kTypeRules)
        if (std::strcmp(rule.dataType, dataType) == 0)
            return &rule;
    return nullptr;
}

// Half the distance to the next single-precision number: the most that
// rounding a double to float moves it.
double halfUlp(float f)
{
    const float next = std::nextafter(std::fabs(f), std::numeric_limits<float>::infinity());
    return (static_cast<double>(next) - std::fabs(f)) / 2.0;
}

// Degrees from degrees and minutes, ddmm.mmmm, the sign on both parts.
double degrees(double minutesForm)
{
    const double whole = std::trunc(minutesForm / 100.0);
    return whole + (minutesForm - whole * 100.0) / 60.0;
}

bool isCoordinate(const SampleParameter& r)
{
    return std::strcmp(r.role, "Latitude") == 0 || std::strcmp(r.role, "Longitude") == 0;
}

QString enumLabel(const SampleParameter& r, int value)
{
    for (const SampleEnumValue& v : kSampleEnumValues)
        if (std::strcmp(v.enumName, r.enumName) == 0 && v.value == value)
            return QString::fromUtf8(v.label);
    return QString();
}

// One frame of the values file: its record index and each row's value.
struct ExpectedFrame {
    std::uint32_t record = 0;
    std::vector<std::pair<std::string, double>> rows;  // in file order

    const double* value(const char* name) const
    {
        for (const auto& [rowName, value] : rows)
            if (rowName == name)
                return &value;
        return nullptr;
    }
};

// file -> CAN identifier -> frames in record order
using ExpectedCard = std::map<std::string, std::map<std::uint32_t, std::vector<ExpectedFrame>>>;

ExpectedCard groupValues(const std::vector<SampleValue>& values)
{
    ExpectedCard card;
    const SampleValue* previous = nullptr;
    for (const SampleValue& v : values) {
        std::vector<ExpectedFrame>& frames = card[v.file][v.canId];
        if (!previous || previous->file != v.file || previous->record != v.record)
            frames.push_back(ExpectedFrame{v.record, {}});
        frames.back().rows.emplace_back(v.parameter, v.value);
        previous = &v;
    }
    return card;
}

// The data frames of one file under one identifier, in reading order.
std::vector<const RecordEntry*> dataFrames(RecordData& data, std::uint32_t canId)
{
    std::vector<const RecordEntry*> frames;
    for (const RecordEntry& e : data.ids[canId].entries)
        if (e.kind == 2)
            frames.push_back(&e);
    return frames;
}

// Mismatches of one parameter: how many, and the first few in words.
struct Mismatches {
    std::size_t count = 0;
    std::ostringstream first;

    template <typename Describe>
    void add(Describe describe)
    {
        if (count++ < 5) {
            describe(first);
            first << "\n";
        }
    }
};

class SampleCardValues : public samplecardtest::SampleCardFixture {
protected:
    void SetUp() override
    {
        SampleCardFixture::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<SampleValue> values;
        ASSERT_TRUE(readSampleValues(samplecardtest::sampleDir().toStdString() + "/values.csv.gz", values))
            << "no frame values; build the sample_card target";
        ASSERT_FALSE(values.empty());
        expected = groupValues(values);
    }

    // Calls fn(file name, data) for every file of the card in card order,
    // restarting the coordinate filter at every power cycle.
    template <typename Fn>
    void forEachFile(Fn fn)
    {
        for (const QJsonValue c : root["cycles"].toArray()) {
            profile.resetCoordinates();
            for (const QJsonValue f : c.toObject()["files"].toArray()) {
                const QString name = f.toObject()["name"].toString();
                RecordData data;
                readFile(name, data);
                fn(name.toStdString(), data);
            }
        }
    }

    ExpectedCard expected;
};

class SampleCardValuesByType : public SampleCardValues, public testing::WithParamInterface<TypeRule> {
protected:
    void check(const SampleParameter& r, const RecordEntry& e, double value, const std::string& where,
               Mismatches& bad);

    const ProfileParameter& cachedParameter(const SampleParameter& r)
    {
        const ProfileParameter*& p = parameters[&r];
        if (!p)
            p = &parameter(r);
        return *p;
    }

    std::map<const SampleParameter*, const ProfileParameter*> parameters;
};

void SampleCardValuesByType::check(const SampleParameter& r, const RecordEntry& e, double value,
                                   const std::string& where, Mismatches& bad)
{
    const ProfileParameter& p = cachedParameter(r);
    const double decoded = profile.getDouble(e, p, true);
    const auto report = [&](const char* what, double want, double got, double tolerance) {
        bad.add([&](std::ostream& out) {
            out.precision(17);
            out << where << " t=" << e.time << ": " << what << " expected " << want << " got " << got
                << " (tolerance " << tolerance << ")";
        });
    };

    switch (GetParam().precision) {
    case Precision::FloatRounding: {
        // The number on the wire, read without the coordinate filter.
        ProfileParameter plain = p;
        plain.role.clear();
        const float wire = static_cast<float>((value - r.offset) / r.factor);
        const double raw = profile.getDouble(e, plain, false);
        if (raw != static_cast<double>(wire))
            report("raw single-precision value", wire, raw, 0.0);
        if (isCoordinate(r)) {
            // Degrees through the jump filter, which must hold no sample
            // position: the float rounding of the minutes form, and the
            // filter's own single-precision minutes.
            const double tolerance = halfUlp(wire) / 60.0 + 1e-7;
            if (!(std::fabs(decoded - degrees(value)) <= tolerance))
                report("degrees", degrees(value), decoded, tolerance);
        } else {
            const double tolerance = halfUlp(wire) * std::fabs(r.factor) + 1e-12 * std::fabs(value);
            if (!(std::fabs(decoded - value) <= tolerance))
                report("value", value, decoded, tolerance);
        }
        break;
    }
    case Precision::Quantised: {
        const double raw = profile.getDouble(e, p, false);
        // Half a step either way, and a hair for the arithmetic of scaling.
        const double tolerance = std::fabs(r.factor) / 2.0 * (1.0 + 1e-9);
        if (!(std::fabs(decoded - value) <= tolerance))
            report("value", value, decoded, tolerance);
        const int integer = profile.getInt(e, p);
        if (static_cast<double>(integer) != raw)
            report("getInt against the unscaled value", raw, integer, 0.0);
        if (decoded != raw * r.factor + r.offset)
            report("scaling of the raw value", raw * r.factor + r.offset, decoded, 0.0);
        break;
    }
    case Precision::Exact: {
        const double raw = profile.getDouble(e, p, false);
        if (decoded != value || raw != value)
            report("bit field", value, decoded, 0.0);
        if (profile.getInt(e, p) != static_cast<int>(value))
            report("getInt of the bit field", value, profile.getInt(e, p), 0.0);
        int state = -1;
        QColor colour;
        const QString text = profile.getDataString(e, p, state, colour);
        const QString want = QString::asprintf("%d: ", static_cast<int>(value)) + enumLabel(r, static_cast<int>(value));
        if (text != want)
            bad.add([&](std::ostream& out) {
                out << where << ": text \"" << want.toStdString() << "\" got \"" << text.toStdString() << "\"";
            });
        break;
    }
    }
}

void PrintTo(const TypeRule& rule, std::ostream* out)
{
    *out << rule.dataType;
}

std::string typeName(const testing::TestParamInfo<TypeRule>& info)
{
    return info.param.dataType;
}

} // namespace

TEST(SampleCardValuesTable, EveryDataTypeOfTheTableHasAPrecisionRule)
{
    for (const SampleParameter& r : kSampleParameters)
        EXPECT_NE(ruleFor(r.dataType), nullptr) << r.name << " uses " << r.dataType;
    for (const TypeRule& rule : kTypeRules) {
        bool used = false;
        for (const SampleParameter& r : kSampleParameters)
            used = used || std::strcmp(r.dataType, rule.dataType) == 0;
        EXPECT_TRUE(used) << rule.dataType << " is checked but no row has it";
    }
}

TEST(SampleCardValuesFile, RefusesDamagedFiles)
{
    const std::string dir = testing::TempDir();
    std::vector<SampleValue> values;
    EXPECT_FALSE(readSampleValues(dir + "/no-such-values.csv.gz", values));

    // A cut-off copy of the real file: the stream ends inside the data.
    QFile real(samplecardtest::sampleDir() + "/values.csv.gz");
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray head = real.read(4096);
    ASSERT_EQ(head.size(), 4096);
    const QString cut = QString::fromStdString(dir + "/cut-values.csv.gz");
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(head);
    out.close();
    EXPECT_FALSE(readSampleValues(cut.toStdString(), values));

    // Plain text is read as it stands (zlib passes it through): a wrong
    // header and a line of the wrong shape are refused, a good file read.
    const auto text = [&](const char* name, const char* body) {
        const QString path = QString::fromStdString(dir) + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(body);
        return path.toStdString();
    };
    EXPECT_FALSE(readSampleValues(text("header.csv", "file,record\nREC00001.CAN,0,500,Engine Speed A,12\n"), values));
    EXPECT_FALSE(readSampleValues(text("fields.csv", "file,record,canId,parameter,value\nREC00001.CAN,0,500,12\n"), values));
    EXPECT_FALSE(readSampleValues(text("number.csv", "file,record,canId,parameter,value\nREC00001.CAN,0,500,A,1.5x\n"), values));
    ASSERT_TRUE(readSampleValues(text("good.csv", "file,record,canId,parameter,value\nREC00001.CAN,7,500,Engine Speed A,0.1\n"), values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].record, 7u);
    EXPECT_EQ(values[0].canId, 500u);
    EXPECT_EQ(values[0].parameter, "Engine Speed A");
    EXPECT_EQ(values[0].value, 0.1);
}

TEST_F(SampleCardValues, ListEveryDataFrameOfTheCardOnceWithAllItsRows)
{
    std::set<std::string> cardFiles;
    std::size_t cardFrames = 0;
    forEachFile([&](const std::string& file, RecordData& data) {
        cardFiles.insert(file);
        auto listed = expected.find(file);
        ASSERT_NE(listed, expected.end()) << file << " has no values";
        std::set<std::uint32_t> ids;
        for (auto& [id, list] : data.ids)
            for (const RecordEntry& e : list.entries)
                if (e.kind == 2)
                    ids.insert(id);
        for (const auto& [id, frames] : listed->second)
            ids.insert(id);
        for (std::uint32_t id : ids) {
            const std::vector<const RecordEntry*> onCard = dataFrames(data, id);
            cardFrames += onCard.size();
            const std::vector<ExpectedFrame>& frames = listed->second[id];
            ASSERT_EQ(onCard.size(), frames.size()) << file << " identifier " << id;
            std::vector<std::string> rowNames;
            for (const SampleParameter& r : kSampleParameters)
                if (r.canId == id)
                    rowNames.push_back(r.name);
            for (std::size_t i = 0; i < frames.size(); ++i) {
                if (i > 0) {
                    ASSERT_GT(frames[i].record, frames[i - 1].record) << file << " identifier " << id;
                }
                std::vector<std::string> names;
                for (const auto& rowValue : frames[i].rows)
                    names.push_back(rowValue.first);
                ASSERT_EQ(names, rowNames) << file << " record " << frames[i].record;
            }
        }
    });
    EXPECT_EQ(cardFiles.size(), expected.size()) << "values of files the card does not have";
    EXPECT_GT(cardFrames, 0u);
}

TEST_P(SampleCardValuesByType, EveryFrameDecodesToTheEncodedValue)
{
    std::map<std::string, Mismatches> bad;
    std::map<std::string, std::size_t> checked;
    forEachFile([&](const std::string& file, RecordData& data) {
        for (const SampleParameter& r : kSampleParameters) {
            if (std::strcmp(r.dataType, GetParam().dataType) != 0)
                continue;
            const std::vector<const RecordEntry*> onCard = dataFrames(data, r.canId);
            const std::vector<ExpectedFrame>& frames = expected[file][r.canId];
            ASSERT_EQ(onCard.size(), frames.size()) << file << " " << r.name;
            for (std::size_t i = 0; i < frames.size(); ++i) {
                const double* value = frames[i].value(r.name);
                ASSERT_NE(value, nullptr) << file << " record " << frames[i].record << " lacks " << r.name;
                check(r, *onCard[i], *value, file + " record " + std::to_string(frames[i].record), bad[r.name]);
                ++checked[r.name];
            }
        }
    });
    for (const SampleParameter& r : kSampleParameters) {
        if (std::strcmp(r.dataType, GetParam().dataType) != 0)
            continue;
        EXPECT_GT(checked[r.name], 0u) << r.name << " never on the card";
        EXPECT_EQ(bad[r.name].count, 0u) << r.name << " of " << checked[r.name] << " frames:\n"
                                         << bad[r.name].first.str();
    }
}

INSTANTIATE_TEST_SUITE_P(DataTypes, SampleCardValuesByType, testing::ValuesIn(kTypeRules), typeName);
