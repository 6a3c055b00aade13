#pragma once
// Package bytes written field by field in little-endian order, independent
// of the library's header struct, and the payload pattern that the Python
// peer uses too.
#include <cstdint>
#include <string>
#include <vector>

namespace nettest {

struct Spec
{
    std::uint32_t userWord = 0;
    std::uint16_t version = 0x1203;
    std::uint16_t reserved = 0;
    std::uint32_t code = 0;
    std::uint32_t length = 0;
    std::uint64_t userValue = 0;
};

inline std::vector<unsigned char> payloadOf(std::uint32_t code, std::uint32_t length)
{
    std::vector<unsigned char> out(length);
    for (std::uint32_t i = 0; i < length; ++i)
        out[i] = static_cast<unsigned char>((code + i * 31u) & 0xFF);
    return out;
}

inline void appendLe(std::vector<unsigned char>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The 24 header bytes of a spec.
inline std::vector<unsigned char> headerOf(const Spec& s)
{
    std::vector<unsigned char> out;
    appendLe(out, s.userWord, 4);
    appendLe(out, s.version, 2);
    appendLe(out, s.reserved, 2);
    appendLe(out, s.code, 4);
    appendLe(out, s.length, 4);
    appendLe(out, s.userValue, 8);
    return out;
}

// Header and payload of each spec, back to back.
inline std::vector<unsigned char> streamOf(const std::vector<Spec>& specs)
{
    std::vector<unsigned char> out;
    for (const Spec& s : specs) {
        const std::vector<unsigned char> header = headerOf(s);
        out.insert(out.end(), header.begin(), header.end());
        const std::vector<unsigned char> payload = payloadOf(s.code, s.length);
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

// The tcp peer's form of a spec: "userWord,version,reserved,code,length,userValue".
inline std::string peerSpec(const Spec& s)
{
    return std::to_string(s.userWord) + "," + std::to_string(s.version) + "," + std::to_string(s.reserved) + "," +
           std::to_string(s.code) + "," + std::to_string(s.length) + "," + std::to_string(s.userValue);
}

inline std::string peerSpecs(const std::vector<Spec>& specs)
{
    std::string out;
    for (const Spec& s : specs)
        out += (out.empty() ? "" : ";") + peerSpec(s);
    return out;
}

// The line the tcp peer prints for a package it read intact.
inline std::string peerPackageLine(const Spec& s)
{
    return "PACKAGE userWord=" + std::to_string(s.userWord) + " version=" + std::to_string(s.version) +
           " reserved=" + std::to_string(s.reserved) + " code=" + std::to_string(s.code) +
           " length=" + std::to_string(s.length) + " userValue=" + std::to_string(s.userValue) + " payloadOk=True";
}

} // namespace nettest
