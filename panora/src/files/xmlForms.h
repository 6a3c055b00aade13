#pragma once
// What the XML view file writer and reader share: the names of action
// kinds, mouse fields, filters and threshold tables, and how the model's
// texts become document text and back.
#include "actions/action.h"

#include <cstddef>
#include <string>

class XmlElement;

// An action kind in the document: "type", an optional second attribute
// (name and value) and an optional "axis"; a NULL axis matches any.
struct XmlActionForm {
    int kind;
    const char* type;
    const char* attribute;
    const char* attributeValue;
    const char* axis;
};

// The form of a kind, or NULL for a kind the document has no form for (23,
// above 25).
const XmlActionForm* xmlActionForm(int kind);
// The kind an "action" element names; 0 when it names none.
int xmlActionKind(const XmlElement& action);

// Names by code: NULL for a code without a name.
const char* xmlMouseButtonName(int code);
const char* xmlMouseActionName(int code);
const char* xmlMouseModeName(int code);
const char* xmlFilterName(int code);
// The code of a name, or -1.
int xmlMouseButtonCode(const std::string& name);
int xmlMouseActionCode(const std::string& name);
int xmlMouseModeCode(const std::string& name);
int xmlFilterCode(const std::string& name);

// The document name of an element type that has a form of its own, else
// NULL (groups are written apart).
const char* xmlElementName(int type);
// The element type of a document name, or -1; "rect" gives the plain
// rectangle.
int xmlElementType(const std::string& name);

// The threshold tables of an action by name, in the document's order.
enum XmlThresholdTable { XML_TH_COLOR, XML_TH_LINEWIDTH, XML_TH_LINESTYLE, XML_TH_VISIBILITY, XML_TH_BLINK };
const char* xmlThresholdName(XmlThresholdTable table);
// -1 for a name that is no table.
int xmlThresholdTable(const std::string& name);
TH_GROUP* xmlThresholdGroup(ACTION_STRUCT* action, XmlThresholdTable table);

// The model keeps texts as single bytes: Latin-1, with the codes 1 to 7 for
// the letters ö Ö ä Ä ü Ü ß in texts that were drawn. The document is UTF-8
// (XML's default, as it declares no encoding): bytes above 127 and the
// seven codes become their letters, other control characters XML cannot
// carry become "?". At most `length` bytes of `text` (up to a NUL).
std::string xmlTextFromModel(const char* text, std::size_t length);
// Back into a field of `size` bytes, cut to size - 1 and terminated:
// characters up to U+00FF become their Latin-1 byte, others "?"; a byte
// that starts no valid UTF-8 sequence is kept (older files in Latin-1).
void xmlTextToModel(const std::string& text, char* field, std::size_t size);

template <std::size_t N>
void xmlTextToModel(const std::string& text, char (&field)[N])
{
    xmlTextToModel(text, field, N);
}

// A double truncated toward zero into an int, held to the int range (0 for NaN).
int xmlTruncate(double value);
