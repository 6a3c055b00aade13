#pragma once
// A display model with every element kind, action kind and definition the
// XML view file holds, built with the model's create functions, and a
// comparison of two models as far as an XML document carries them.
#include "elements/element.h"
#include "sources/pxdDriver.h"

#include <string>
#include <vector>

namespace xmltest {

struct Model {
    ELEMENT_STRUCT* elements = nullptr;
    DD_DATA_TYPE_STRUCT* sources = nullptr;

    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    ~Model();
};

// The pixels of the fixture's picture (3 x 2, rows from the bottom).
std::vector<unsigned char> picturePixels();

// Every element type, nested groups, shared and own styles, a picture,
// actions of every kind with thresholds, two data sources.
void buildRichModel(Model& model);

// Expects `read` to be `written` after a trip through an XML document:
// sliders left out, arcs read as circles, numbers to six digits, colours to
// eight bits, actions and thresholds as the document keeps them. Font
// handles, textures' ids and handles are not compared; pictures by pixels.
// The definition ids the writer numbered (and graph fonts) are compared
// unless `ids` is false: a binary file keeps neither.
void expectSameAsWritten(const ELEMENT_STRUCT* written, const ELEMENT_STRUCT* read, bool ids = true);
void expectSameSources(const DD_DATA_TYPE_STRUCT* written, const DD_DATA_TYPE_STRUCT* read);

// Elements of a list at any depth, in document order.
std::vector<const ELEMENT_STRUCT*> flatten(const ELEMENT_STRUCT* first);

std::string readFile(const std::string& path);

} // namespace xmltest
