// libPanora's XML wrapper beside the SDK's classes of the same names: the
// two libraries share no strong symbol, and a program linked with both
// writes a document with each, every call reaching its own library.
#include "files/XmlHandler.h"

#include "XML/XmlDocument.h"
#include "XML/XmlElement.h"

#include "TestCommand.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Strong dynamic symbols a library defines (nm -D --defined-only; weak and
// unique symbols may be shared by design, the linker's section markers are
// in every library).
std::set<std::string> strongSymbols(const std::string& library)
{
    int status = 0;
    const std::string listing = testcmd::run("nm -D --defined-only " + testcmd::quoted(library), status);
    EXPECT_EQ(status, 0) << library;
    std::set<std::string> symbols;
    std::istringstream lines(listing);
    std::string line;
    const std::set<std::string> markers = {"__bss_start", "_edata", "_end", "_init", "_fini"};
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (!(fields >> address >> type >> name) || type.size() != 1)
            continue;
        const char t = type[0];
        if (t >= 'A' && t <= 'Z' && t != 'W' && t != 'V' && t != 'U' && markers.count(name) == 0)
            symbols.insert(name);
    }
    return symbols;
}

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

TEST(XmlCoexistence, NoStrongSymbolInCommonWithTheSdk)
{
    const std::set<std::string> panora = strongSymbols(PANORA_LIBRARY);
    const std::set<std::string> zolt = strongSymbols(ZOLT_LIBRARY);
    ASSERT_FALSE(panora.empty());
    ASSERT_FALSE(zolt.empty());
    // Our classes are there, under a name of their own.
    const auto defines = [&](const std::string& prefix) {
        const auto hit = panora.lower_bound(prefix);
        return hit != panora.end() && hit->compare(0, prefix.size(), prefix) == 0;
    };
    EXPECT_TRUE(defines("_ZN11XmlDocument4read"));
    EXPECT_TRUE(defines("_ZNK10XmlElement17getAttributeColor"));
    std::string shared;
    for (const std::string& name : panora)
        if (zolt.count(name))
            shared += name + "\n";
    EXPECT_EQ(shared, "");
}

TEST(XmlCoexistence, EachLibraryWritesItsOwnDeclaration)
{
    testfs::TempDir dir;
    const std::string ours = (dir.path() / "ours.xml").string();
    const std::string sdk = (dir.path() / "sdk.xml").string();
    {
        XmlDocument doc;
        XmlElement root("Plexa2D");
        root.setAttributeDouble("x", 1234567.0);
        doc.appendElement(root);
        ASSERT_TRUE(doc.write(ours));
    }
    {
        ZOLT::XML::XmlDocument doc;
        ZOLT::XML::XmlElement root("Settings");
        root.setAttributeDouble("x", 1234567.0);
        doc.appendElement(root);
        ASSERT_TRUE(doc.write(sdk));
    }
    EXPECT_EQ(firstLine(ours), "<?xml version=\"1.0\" ?>");
    EXPECT_EQ(firstLine(sdk), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");

    XmlDocument ourRead;
    ZOLT::XML::XmlDocument sdkRead;
    ASSERT_TRUE(ourRead.read(ours));
    ASSERT_TRUE(sdkRead.read(sdk));
    // Six digits here, every digit in the SDK's form.
    EXPECT_EQ(ourRead.root().getAttributeString("x"), "1.23457e+06");
    EXPECT_EQ(sdkRead.root().getAttributeDouble("x", 0.0), 1234567.0);
}
