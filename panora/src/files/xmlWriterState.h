#pragma once
// The XML view file writer's working state (one save at a time): the id
// counter, the group offset and the maps that write each definition once.
#include "util/Md5.h"

#include <map>
#include <string>
#include <utility>

struct XmlWriterState {
    int uniquex = 1;             // the next definition id, of any kind
    double wx = 0.0, wy = 0.0;   // offset of the group being written
    std::map<std::pair<long long, unsigned>, int> lineStyles; // (factor, pattern) -> id
    std::map<Md5Hash, int> patterns;
    std::map<Md5Hash, int> images;
    std::map<std::string, int> fonts;
    bool failed = false; // a picture could not be packed: the save fails
};

XmlWriterState& xmlWriterState();
