#pragma once
// Checks a KML file against what the KML 2.2 schema says of the elements
// the exporter writes: the namespace of the root, the children each element
// may hold and their order, and the syntax of coordinate tuples.

#include <QString>

#include <string>
#include <vector>

namespace kmlcheck {

// One line per fault; empty for a valid document.
std::vector<std::string> schemaFaults(const QString& path);

} // namespace kmlcheck
