#pragma once
// The engineering values the generator encoded into the sample card, one
// line per parameter and frame, so a test can decode every frame and
// compare. A gzip-compressed CSV:
//
//   file,record,canId,parameter,value
//
// record is the frame's index in its file, parameter the table row's name
// and value the number before encoding, printed so that it reads back
// exactly. Rows of one frame follow each other in table order.

#include <cstdint>
#include <string>
#include <vector>

namespace samplecard {

struct Frame;
struct SampleParameter;

struct SampleValue {
    std::string file;
    std::uint32_t record = 0;
    std::uint32_t canId = 0;
    std::string parameter;
    double value = 0.0;
};

class SampleValuesWriter {
public:
    SampleValuesWriter() = default;
    ~SampleValuesWriter();
    SampleValuesWriter(const SampleValuesWriter&) = delete;
    SampleValuesWriter& operator=(const SampleValuesWriter&) = delete;

    bool open(const std::string& path);
    bool write(const std::string& file, std::uint32_t record, const Frame& frame, const SampleParameter& row,
               double value);
    bool close();

private:
    void* mFile = nullptr;  // gzFile
    bool mFailed = false;
};

// Reads a whole values file; false (with one line on stdout) when it is
// missing, truncated or has a malformed line.
bool readSampleValues(const std::string& path, std::vector<SampleValue>& out);

} // namespace samplecard
