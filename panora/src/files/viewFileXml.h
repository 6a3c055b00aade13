#pragma once
// XML view files: a display definition (view page, data sources with their
// variables, elements with their actions) as a document with the root
// "Plexa2D", for editing hosts; the runtime itself loads binary files.
//
// The writer numbers every stroke, fill pattern, bitmap and font the
// geometry uses once, from 1, and stores those ids in the model's id
// fields (strokeStyleId, fillStyleId, bitmapId, fontId, gridStyleId and
// the line-style thresholds'): a save changes nothing else. The reader
// appends to the caller's lists; it makes font handles and textures, so it
// runs with a GL context current. Neither is re-entrant: one read and one
// write at a time in the process.
#include "actions/action.h"
#include "elements/element.h"
#include "files/XmlHandler.h"
#include "files/viewHeader.h"
#include "sources/pxdDriver.h"

#include <string>

typedef struct TEXT_STRUCT TEXT_STRUCT;
typedef struct GRAPH_STRUCT GRAPH_STRUCT;

// What a document keeps of the view header: the view rectangle and the
// background colour.
struct XmlViewPage {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float color[3] = {0.0f, 0.0f, 0.0f};
};

extern "C" {

// Reads an XML view file: appends its elements and data sources to the
// lists and fills the header's rectangle and colour when the document has
// a header. 0; -1 (one line at log level 1, nothing changed) when the file
// cannot be read or parsed or nests groups too deeply.
int loadFileXml(const char* path, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources,
                VIEW_HEADER_STRUCT* header);
// Writes the definition as an XML view file named `fileName` (which also
// goes into the document's header). 0, or -1 when the file could not be
// written completely.
int saveFileXml(const char* fileName, ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources,
                VIEW_HEADER_STRUCT* header);

} // extern "C"

// ------------------------------------------------------------ the writer

// Writes the whole definition; `fileName` also goes into the header's
// "name". 0, or -1 when the file could not be written completely.
int saveViewXml(const char* fileName, ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources,
                const XmlViewPage& page);
// The definitions one element needs (a group's members' too, then its
// action thresholds' line styles), their ids stored in its records.
int definitionSaveXml(ELEMENT_STRUCT* element, XmlElement& definition);
// Each finds or makes one definition and stores its id through `id`.
int saveStroke(XmlElement& definition, int lineStyle, int factor, unsigned short pattern, int* id);
int savePattern(XmlElement& definition, int pattern, const unsigned char* bits, int* id);
int saveImage(XmlElement& definition, int width, int height, const unsigned char* rgba, int* id);
int saveFont(XmlElement& definition, TEXT_STRUCT* text, GRAPH_STRUCT* graph, int* id);
// Appends the element (a group with its members) and its actions.
int elementSaveXml(ELEMENT_STRUCT* element, XmlElement& parent);
// One "action" per action of the list; nothing for a NULL list.
int actionSaveXml(ACTION_STRUCT* first, XmlElement& owner);

// ------------------------------------------------------------ the reader

// Reads a document into the lists and the page. 0; -1 (one message at log
// level 1, nothing appended) when the file cannot be read or parsed or
// nests groups deeper than kMaxGroupDepth. `pageRead` says whether the
// document had a header.
int loadViewXml(const char* path, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, XmlViewPage* page,
                bool* pageRead);

// One "definition" block into the reader's maps. Returns 0.
int loadDefinition(XmlElement definition);
// One "data" block: a source per "datasource", appended. Returns 0.
int dataLoadXml(XmlElement& data, DD_DATA_TYPE_STRUCT** sources, int flag);
// One geometry element (a group with its members) and its actions,
// appended to the list; the element made (for a path the last), or NULL
// for an unknown name or nothing made.
ELEMENT_STRUCT* elementLoadXml(XmlElement& element, ELEMENT_STRUCT** list);
// The "action" children of an element, appended. Returns 0.
int actionLoadXml(XmlElement& element, ACTION_STRUCT** actions);
// Forgets every definition read so far and frees the pictures.
void xmlReaderReset();
