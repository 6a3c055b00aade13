#pragma once
// Element nesting of an XML text counted without recursion, so that a
// document nested too deeply for TinyXML's recursive parser is refused
// before the parser sees it. Header-only with internal linkage: the SDK's
// wrapper and the display runtime's (a library that does not link the
// SDK) both read their documents through it.
#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool xmlOpensElementWith(unsigned char c)
{
    // As the parser decides that "<" opens an element: a letter, "_" or any
    // byte of a multi-byte UTF-8 character.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

// Finds where the element nesting first passes limit, reading the text as
// the parser will: comments, CDATA sections, declarations and quoted
// attribute values open nothing. False when it never does.
bool xmlNestsTooDeep(const std::string& text, int limit, std::size_t& where)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    int depth = 0;
    const auto skipPast = [&](const char* end) {
        const std::size_t hit = text.find(end, i);
        i = hit == std::string::npos ? n : hit + std::strlen(end);
    };
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            i += 4;
            skipPast("-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i += 9;
            skipPast("]]>");
        } else if (text.compare(i, 2, "</") == 0) {
            depth = std::max(depth - 1, 0);
            skipPast(">");
        } else if (i + 1 < n && xmlOpensElementWith(static_cast<unsigned char>(text[i + 1]))) {
            if (++depth > limit) {
                where = i;
                return true;
            }
            for (++i; i < n && text[i] != '>'; ++i) {
                if (text[i] == '"' || text[i] == '\'') {
                    const std::size_t close = text.find(text[i], i + 1);
                    i = close == std::string::npos ? n - 1 : close;
                } else if (text[i] == '/' && i + 1 < n && text[i + 1] == '>') {
                    --depth;
                }
            }
        } else {
            ++i;
            skipPast(">");
        }
    }
    return false;
}

} // namespace
