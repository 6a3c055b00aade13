/*
 * Runs outside XML readers on a file and turns what they print into values a test can compare.
 * readWithEtree runs a Python script through runPython and parses its tab-separated lines: an E
 * line starts a new element, and an A line adds an attribute whose value arrives as hex pairs.
 * wellFormedForXmllint and xpath pass the quoted path, and expression, to xmllint through run. A
 * non-zero status is recorded as a test failure by readWithEtree and xpath, while
 * wellFormedForXmllint only returns it as false.
 */
#include "XmlPeers.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zolttest {

namespace {

std::string fromHex(const std::string& hex)
{
    std::string out;
    // Each pair of hex digits becomes one byte, so "41" gives 'A'; an odd trailing digit is
    // dropped because the loop needs both i and i + 1.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

std::vector<PeerElement> readWithEtree(const std::string& path)
{
    int status = 0;
    std::istringstream lines(runPython("xml/read_xml.py", quoted(path), status));
    EXPECT_EQ(status, 0) << "xml.etree could not read " << path;
    std::vector<PeerElement> elements;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind, name, hex;
        std::getline(fields, kind, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, hex, '\t');
        // An A line that comes before any E line is ignored.
        if (kind == "E")
            elements.push_back({name, {}});
        else if (kind == "A" && !elements.empty())
            elements.back().attributes.emplace_back(name, fromHex(hex));
    }
    return elements;
}

bool wellFormedForXmllint(const std::string& path)
{
    int status = 0;
    run("xmllint --noout " + quoted(path) + " 2>&1", status);
    return status == 0;
}

std::string xpath(const std::string& path, const std::string& expression)
{
    int status = 0;
    const std::string out = run("xmllint --xpath " + quoted(expression) + " " + quoted(path) + " 2>&1", status);
    EXPECT_EQ(status, 0) << expression << ": " << out;
    return out;
}

} // namespace zolttest
