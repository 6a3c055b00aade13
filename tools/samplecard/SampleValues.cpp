/*
 * Writes and reads a gzip-compressed CSV of sample values, one line per value with file name,
 * record number, CAN identifier, parameter name and value under a fixed header. SampleValuesWriter
 * holds the open gzFile and a sticky failure flag: open writes the header, write appends lines,
 * and close, also run by the destructor, reports whether any step failed. readSampleValues reads
 * the same format back, stops at the first bad line and leaves the lines parsed before it in out.
 */
#include "SampleValues.h"

#include "CardWriter.h"
#include "SampleParameters.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace samplecard {

namespace {

constexpr const char* kHeader = "file,record,canId,parameter,value";
constexpr int kFields = 5;

// Names go into the file unquoted.
bool plainField(const char* text)
{
    // Refusing commas, quotes and line ends here is what lets parseLine split on commas without
    // any unquoting.
    return std::strpbrk(text, ",\"\r\n") == nullptr;
}

template <typename T>
bool parseNumber(const char* begin, const char* end, T& out)
{
    const auto result = std::from_chars(begin, end, out);
    // Checking ptr against end rejects trailing text, so "12x" fails even though from_chars reads
    // 12.
    return result.ec == std::errc() && result.ptr == end;
}

// One CSV line of exactly kFields plain fields, without its line end.
bool parseLine(const char* line, std::size_t length, SampleValue& v)
{
    const char* fields[kFields + 1];
    const char* ends[kFields + 1];
    int count = 0;
    const char* start = line;
    const char* const stop = line + length;
    for (const char* p = line;; ++p) {
        if (p == stop || *p == ',') {
            // A sixth field means one comma too many, and returning here keeps count inside the
            // arrays; "a,1,2,b" gives four fields and fails the count check below.
            if (count == kFields)
                return false;
            fields[count] = start;
            ends[count] = p;
            ++count;
            if (p == stop)
                break;
            start = p + 1;
        }
    }
    if (count != kFields)
        return false;
    v.file.assign(fields[0], ends[0]);
    v.parameter.assign(fields[3], ends[3]);
    // Empty names are refused, and each number must fill its whole field.
    return !v.file.empty() && !v.parameter.empty()
        && parseNumber(fields[1], ends[1], v.record) && parseNumber(fields[2], ends[2], v.canId)
        && parseNumber(fields[4], ends[4], v.value);
}

} // namespace

SampleValuesWriter::~SampleValuesWriter()
{
    close();
}

bool SampleValuesWriter::open(const std::string& path)
{
    close();
    mFailed = false;
    // "wb9" asks zlib for its highest compression level.
    gzFile file = gzopen(path.c_str(), "wb9");
    if (!file)
        return false;
    mFile = file;
    if (gzprintf(file, "%s\n", kHeader) <= 0)
        mFailed = true;
    return !mFailed;
}

bool SampleValuesWriter::write(const std::string& file, std::uint32_t record, const Frame& frame,
                               const SampleParameter& row, double value)
{
    if (!mFile || mFailed)
        return false;
    // mFailed stays set, so every later write returns false until open clears it.
    if (!plainField(file.c_str()) || !plainField(row.name)) {
        std::printf("SampleValuesWriter::write name with a comma or quote: %s\n", row.name);
        mFailed = true;
        return false;
    }
    // Shortest text that reads back to the same double, in any locale.
    char number[64];
    // One byte is held back so the terminator always fits after the digits.
    const auto result = std::to_chars(number, number + sizeof number - 1, value);
    *result.ptr = '\0';
    const int written = gzprintf(static_cast<gzFile>(mFile), "%s,%u,%u,%s,%s\n", file.c_str(),
                                 static_cast<unsigned>(record), static_cast<unsigned>(frame.canId), row.name, number);
    if (written <= 0)
        mFailed = true;
    return !mFailed;
}

bool SampleValuesWriter::close()
{
    if (!mFile)
        return !mFailed;
    // mFile is cleared even if gzclose fails, so neither a second close nor the destructor closes
    // the handle again.
    const bool closed = gzclose(static_cast<gzFile>(mFile)) == Z_OK;
    mFile = nullptr;
    return closed && !mFailed;
}

bool readSampleValues(const std::string& path, std::vector<SampleValue>& out)
{
    out.clear();
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) {
        std::printf("readSampleValues cannot open %s\n", path.c_str());
        return false;
    }
    char line[512];
    std::size_t number = 0;
    bool ok = true;
    while (gzgets(file, line, sizeof line)) {
        ++number;
        std::size_t length = std::strlen(line);
        // A line without '\n' either overran the 512-byte buffer or is a last line with no line
        // end, and both are refused.
        if (length == 0 || line[length - 1] != '\n') {
            std::printf("readSampleValues %s line %zu is cut off or too long\n", path.c_str(), number);
            ok = false;
            break;
        }
        --length;
        if (number == 1) {
            // The length check makes the match exact, so a header with extra text after it fails.
            if (std::strncmp(line, kHeader, length) != 0 || length != std::strlen(kHeader)) {
                std::printf("readSampleValues %s has no values header\n", path.c_str());
                ok = false;
                break;
            }
            continue;
        }
        SampleValue v;
        if (!parseLine(line, length, v)) {
            std::printf("readSampleValues %s line %zu is malformed\n", path.c_str(), number);
            ok = false;
            break;
        }
        out.push_back(std::move(v));
    }
    int error = Z_OK;
    // gzgets returns null both on error and at the end of input, so the error code is what tells
    // the two apart.
    gzerror(file, &error);
    if (ok && error != Z_OK && error != Z_STREAM_END) {
        std::printf("readSampleValues %s is damaged\n", path.c_str());
        ok = false;
    }
    if (ok && number == 0) {
        std::printf("readSampleValues %s is empty\n", path.c_str());
        ok = false;
    }
    gzclose(file);
    return ok;
}

} // namespace samplecard
