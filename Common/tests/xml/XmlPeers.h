#pragma once
// What outside readers make of an XML file written by libZOLT.

#include <string>
#include <utility>
#include <vector>

namespace zolttest {

struct PeerElement
{
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attributes;  // in file order
};

// Every element in document order as Python's xml.etree reads it; empty
// with a failure recorded when it cannot.
std::vector<PeerElement> readWithEtree(const std::string& path);

// True when xmllint finds the file well-formed.
bool wellFormedForXmllint(const std::string& path);

// xmllint --xpath's result for the expression.
std::string xpath(const std::string& path, const std::string& expression);

} // namespace zolttest
