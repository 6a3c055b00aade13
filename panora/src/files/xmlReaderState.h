#pragma once
// The XML view file reader's working state (one read at a time): the
// definitions read so far by id, the group offset and the group depth.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct XmlStrokeDefinition {
    int16_t factor = 0;
    uint16_t pattern = 0;
};

struct XmlPictureDefinition {
    std::vector<uint8_t> rgba; // width x height x 4 bytes
    int width = 0, height = 0;
};

struct XmlFontDefinition {
    int type = 0; // 0 "truetype", else 1; kept, not used
    std::string family;
    int size = 0;
    bool bold = false, italic = false, underline = false;
};

struct XmlReaderState {
    std::map<int, XmlStrokeDefinition> strokes;
    std::map<int, std::array<uint8_t, 128>> patterns;
    std::map<int, XmlPictureDefinition> pictures;
    std::map<int, XmlFontDefinition> fonts;
    double wx = 0.0, wy = 0.0; // offset of the group being read
    int groupDepth = 0;
    bool tooDeep = false; // a group nested beyond the limit was met
};

XmlReaderState& xmlReaderState();

// A stroke id resolved: factor, pattern and the built-in line style they
// equal (100 for none); an unknown id is entered as factor 0, pattern 0.
void calcStroke(int id, int* factor, unsigned short* pattern, int* lineStyle);
// A pattern id resolved: its 128 bytes and the built-in pattern they equal
// (100 for none); an unknown id is entered as 128 zero bytes.
void calcFill(int id, unsigned char* bits, int* patternNumber);
