// Every binary view file fixture written as XML, read back and saved as a
// binary file again gives the model it started from, less what XML does
// not keep; xmllint and the Python check accept every written document,
// and a document written again from what it read is the same text.
#include "files/viewFile.h"
#include "files/viewFileXml.h"

#include "SampleViews.h"
#include "XmlModelFixture.h"

#include "TestCommand.h"
#include "TestPaths.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string pathIn(const testfs::TempDir& dir, const char* name)
{
    return (dir.path() / name).string();
}

} // namespace

TEST(XmlBinaryTrip, EveryBinaryFixtureComesBackThroughXml)
{
    const std::string oracle = testpaths::sourceDir() + "/panora/tests/files/xml_view_oracle.py";
    for (const sampleview::Fixture& fixture : sampleview::fixtures()) {
        SCOPED_TRACE(fixture.name);
        testfs::TempDir dir;
        sampleview::Definition built;
        fixture.build(built);
        // The model a binary file of the fixture gives is the starting point.
        const std::string first = pathIn(dir, "first.v");
        ASSERT_EQ(saveFile(first.c_str(), built.elements, built.sources, &built.header), 0);
        sampleview::Definition start;
        ASSERT_EQ(loadFile(first.c_str(), &start.elements, &start.sources, &start.header), 0);

        const std::string xml = pathIn(dir, "view.xml");
        ASSERT_EQ(saveFileXml(xml.c_str(), start.elements, start.sources, &start.header), 0);
        int status = 0;
        EXPECT_EQ(testcmd::run("xmllint --noout " + testcmd::quoted(xml) + " 2>&1", status), "");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(testcmd::runPython(oracle, testcmd::quoted(xml), status), "ok\n");

        sampleview::Definition viaXml;
        ASSERT_EQ(loadFileXml(xml.c_str(), &viaXml.elements, &viaXml.sources, &viaXml.header), 0);
        {
            SCOPED_TRACE("read from XML");
            xmltest::expectSameAsWritten(start.elements, viaXml.elements);
        }
        const std::string second = pathIn(dir, "second.v");
        ASSERT_EQ(saveFile(second.c_str(), viaXml.elements, viaXml.sources, &viaXml.header), 0);
        sampleview::Definition end;
        ASSERT_EQ(loadFile(second.c_str(), &end.elements, &end.sources, &end.header), 0);

        xmltest::expectSameAsWritten(start.elements, end.elements, false);
        xmltest::expectSameSources(start.sources, end.sources);
        EXPECT_FLOAT_EQ(end.header.x, start.header.x);
        EXPECT_FLOAT_EQ(end.header.width, start.header.width);
        EXPECT_NEAR(end.header.g, std::floor(std::fmin(std::fmax(start.header.g, 0.0f), 1.0f) * 255.0) / 255.0, 1e-6);

        // Written again from what it read, twice: the same text.
        const std::string again = pathIn(dir, "again.xml");
        ASSERT_EQ(saveFileXml(again.c_str(), viaXml.elements, viaXml.sources, &viaXml.header), 0);
        sampleview::Definition reread;
        ASSERT_EQ(loadFileXml(again.c_str(), &reread.elements, &reread.sources, &reread.header), 0);
        const std::string twice = xmltest::readFile(again);
        ASSERT_EQ(saveFileXml(again.c_str(), reread.elements, reread.sources, &reread.header), 0);
        EXPECT_EQ(xmltest::readFile(again), twice);
    }
}
