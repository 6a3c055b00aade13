#pragma once
// Helpers of the view file tests: files built byte by byte from the layout
// tables, the independent layout checker (viewfile_layout.py) run on every
// file a test writes, and a description of a model in the checker's words,
// so the checker's reading of a file and the model it came from can be
// compared line by line.
#include "SampleViews.h"
#include "TestTempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace viewtest {

// Big-endian bytes as the layout tables give them.
class Bytes {
public:
    Bytes& i32(int32_t value);
    Bytes& f32(float value);
    Bytes& zeros(size_t n);
    Bytes& raw(const std::string& bytes);
    // char[n]: the text, then zeros up to n.
    Bytes& field(const std::string& text, size_t n);
    // text(n): n (the text's length + 1 unless given), then n bytes.
    Bytes& text(const std::string& text);
    Bytes& text(const std::string& text, int32_t n);
    // Header text, revision and config block (view 0, 0, 640 x 480, colour 0.5, 0.25, 1).
    Bytes& header(int major = 3, int minor = 4);
    // The frame of an element record: code, name, id.
    Bytes& frame(int32_t code, const std::string& name = "E", const std::string& id = "I");
    // A line block of 60 bytes (x1 = the value given, all else 0).
    Bytes& lineBlock(float x1 = 0.0f);
    // An action count of 0, the end-of-elements marker and 0 sources.
    Bytes& noActions() { return i32(0); }
    Bytes& endOfFile() { return i32(20).i32(0); }

    const std::string& str() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

// What the layout checker made of a file: its exit status and its lines.
struct Layout {
    int status = -1;
    std::vector<std::string> lines;
    std::string output;
};
Layout checkLayout(const std::string& path);

// The model in the checker's words: the lines the checker prints for the
// file that saveFile makes of it.
std::vector<std::string> describe(const sampleview::Definition& d);
std::vector<std::string> describe(ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources,
                                  const VIEW_HEADER_STRUCT& header);

// A folder for a test's files.
class Files {
public:
    Files();
    // saveFile into the folder; fails the test unless it returns 0 and the
    // checker accepts the file. Returns the checker's lines.
    std::vector<std::string> save(const std::string& name, const sampleview::Definition& d);
    std::string path(const std::string& name) const;
    std::string bytesOf(const std::string& name) const;
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    testfs::TempDir m_dir;
};

// loadFile into the definition; the result.
int load(const std::string& path, sampleview::Definition& d);

// Lists and a header a caller had, which a failed load must leave as they were.
struct Guarded {
    Guarded();
    void expectUntouched(const std::string& what) const;

    sampleview::Definition d;
    ELEMENT_STRUCT* element;
    DD_DATA_TYPE_STRUCT* source;
    VIEW_HEADER_STRUCT before;
};

// Counts of what a definition holds.
int countElements(const ELEMENT_STRUCT* first); // members included
int countSources(const DD_DATA_TYPE_STRUCT* first);

// A read enlarges every variable parameter slot to 12 bytes beyond the
// length stored, so a definition read back from what `written` wrote has
// each slot 12 bytes larger. Expects that of `read` and sets its sizes back
// to the written ones, after which it writes the same bytes again.
void takeBackSlotGrowth(DD_DATA_TYPE_STRUCT* read, const DD_DATA_TYPE_STRUCT* written);

// First difference of two line lists, or "" when they are equal.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b);

} // namespace viewtest
