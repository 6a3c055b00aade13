/*
 * Parses an HTTP reply piece by piece as a state machine held in m_state. feed() loops over each
 * piece and lets the current state consume what it can and move on, until the piece is used up,
 * the reply is done or it fails. The head is collected whole in m_head and parsed once, and that
 * parse picks the body framing. Counted bodies and chunks go through deliverCounted, and
 * chunk-size, chunk-end and trailer lines through takeLine. Every body byte passes deliver, which
 * enforces the body limit before calling the sink. finish() must be called when the peer closes,
 * since only that ends a close-delimited body.
 */
#include "Network/HttpResponse.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace ZOLT {
namespace Network {

namespace {

std::string lowered(std::string text)
{
    // Each character goes through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    // Strips spaces and tabs only, so " \tvalue \t" gives "value"; a value made only of blanks
    // gives the empty string.
    const std::string::size_type first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The comma-separated, trimmed, lower-case items of a field value.
std::vector<std::string> listItems(const std::string& value)
{
    std::vector<std::string> items;
    std::string::size_type at = 0;
    for (;;) {
        const std::string::size_type comma = value.find(',', at);
        // The last item runs to the end of the value, and items left empty by trimming, as in
        // "chunked,,", are dropped, so "Gzip , chunked" gives gzip and chunked.
        const std::string item = trimmed(value.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (!item.empty())
            items.push_back(lowered(item));
        if (comma == std::string::npos)
            return items;
        at = comma + 1;
    }
}

// A field name is a token: visible characters other than separators.
bool isFieldName(const std::string& name)
{
    if (name.empty())
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes above 0x20 and below 0x7F shut out controls, space and DEL; the string lists the
        // separator characters a name may not contain.
        return u > 0x20 && u < 0x7F && std::strchr("()<>@,;:\\\"/[]?={}", c) == nullptr;
    });
}

} // namespace

HttpResponse::HttpResponse(BodySink sink, std::uint64_t maxBodyBytes)
    : m_sink(std::move(sink))
    , m_maxBody(maxBodyBytes)
{
}

bool HttpResponse::fail(const std::string& why)
{
    // Only the first reason is kept, so error() tells what stopped the reply rather than a later
    // call made after it failed; returning false lets callers write return fail(...).
    if (m_state != State::Failed)
        m_error = why;
    m_state = State::Failed;
    return false;
}

bool HttpResponse::feed(const char* data, std::size_t size)
{
    while (size > 0) {
        switch (m_state) {
        case State::Head: {
            const std::size_t before = m_head.size();
            const std::size_t room = kMaxHeadBytes - before;
            const std::size_t take = std::min(size, room);
            m_head.append(data, take);
            // The search starts three bytes before the new data, so a terminator split across
            // pieces, such as "\r\n\r" then "\n", is still found.
            const std::size_t end = m_head.find("\r\n\r\n", before < 3 ? 0 : before - 3);
            if (end == std::string::npos) {
                // Each piece adds at most room bytes, so once m_head is full with no blank line
                // the reply is refused instead of buffering more.
                if (m_head.size() >= kMaxHeadBytes)
                    return fail("header block too long");
                data += take;
                size -= take;
                break;
            }
            // Only the bytes of this piece up to the blank line belong to the head. With 10 bytes
            // held, a 20-byte piece and the terminator at 12, used is 12+4-10 = 6, and the other
            // 14 go to the body states on the next pass; the resize drops them from m_head.
            const std::size_t used = end + 4 - before;
            m_head.resize(end + 4);
            data += used;
            size -= used;
            if (!parseHead())
                return false;
            break;
        }
        case State::LengthBody:
            if (!deliverCounted(data, size, State::Done))
                return false;
            break;
        case State::CloseBody:
            if (!deliver(data, size))
                return false;
            // A close-delimited body takes the whole piece and ends only in finish().
            size = 0;
            break;
        case State::ChunkSize: {
            bool whole = false;
            if (!takeLine(data, size, whole))
                return false;
            // takeLine may stop mid-line at the end of a piece; the size line is parsed only once
            // its CR LF has arrived, and the state stays ChunkSize until then.
            if (whole && !chunkSizeLine())
                return false;
            break;
        }
        case State::ChunkData:
            if (!deliverCounted(data, size, State::ChunkEnd))
                return false;
            break;
        case State::ChunkEnd: {
            bool whole = false;
            if (!takeLine(data, size, whole))
                return false;
            if (whole) {
                // After a chunk's counted bytes the next line must be a bare CR LF; any data there
                // means the chunk held more than its size said.
                if (!m_line.empty())
                    return fail("chunk longer than its size");
                m_state = State::ChunkSize;
            }
            break;
        }
        case State::Trailers: {
            bool whole = false;
            if (!takeLine(data, size, whole))
                return false;
            if (whole) {
                // Each trailer line counts with its CR LF against the same cap as the head. The
                // trailer fields are otherwise discarded, and the empty line ends the reply.
                m_trailerBytes += m_line.size() + 2;
                if (m_trailerBytes > kMaxHeadBytes)
                    return fail("trailer too long");
                if (m_line.empty())
                    m_state = State::Done;
            }
            break;
        }
        case State::Done:
            // Bytes after a complete reply are left unread.
            return true;
        case State::Failed:
            return false;
        }
    }
    return m_state != State::Failed;
}

bool HttpResponse::finish()
{
    // The close completes only a close-delimited body; a counted or chunked body still missing
    // bytes, or a head not yet parsed, fails here.
    if (m_state == State::CloseBody)
        m_state = State::Done;
    if (m_state == State::Done)
        return true;
    return fail("connection closed before the reply was complete");
}

bool HttpResponse::deliver(const char* data, std::size_t size)
{
    if (size == 0)
        return true;
    // Written as a subtraction so it cannot overflow, since m_bodyBytes never passes m_maxBody.
    // With a limit of 100, 90 bytes delivered and 11 more arriving, 11 > 10 refuses the reply.
    if (size > m_maxBody - m_bodyBytes)
        return fail("body too long");
    m_bodyBytes += size;
    if (!m_sink(data, size))
        return fail("body not stored");
    return true;
}

bool HttpResponse::deliverCounted(const char*& data, std::size_t& size, State next)
{
    // m_remaining is above zero here, because a zero length and the last chunk never enter
    // LengthBody or ChunkData; the result fits size_t because it is at most size.
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_remaining));
    if (!deliver(data, take))
        return false;
    data += take;
    size -= take;
    m_remaining -= take;
    if (m_remaining == 0)
        m_state = next;
    return true;
}

bool HttpResponse::takeLine(const char*& data, std::size_t& size, bool& whole)
{
    // A line completed by the previous call stays in m_line until now, so the caller can read it
    // after whole is set; clearing it here starts the next line.
    if (m_lineDone) {
        m_line.clear();
        m_lineDone = false;
    }
    const char* newline = static_cast<const char*>(std::memchr(data, '\n', size));
    const std::size_t take = newline ? static_cast<std::size_t>(newline - data) + 1 : size;
    // The limit counts the CR LF too and holds across pieces, because a partial line stays in
    // m_line between feeds.
    if (m_line.size() + take > kMaxLineBytes)
        return fail("line too long");
    m_line.append(data, take);
    data += take;
    size -= take;
    whole = newline != nullptr;
    if (!whole)
        return true;
    // A bare LF is refused. The CR LF is cut off, so an empty m_line means the line was just CR
    // LF.
    if (m_line.size() < 2 || m_line[m_line.size() - 2] != '\r')
        return fail("line not ended by CR LF");
    m_line.resize(m_line.size() - 2);
    m_lineDone = true;
    return true;
}

bool HttpResponse::chunkSizeLine()
{
    std::uint64_t value = 0;
    std::size_t at = 0;
    for (; at < m_line.size() && std::isxdigit(static_cast<unsigned char>(m_line[at])); ++at) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(m_line[at])));
        value = value * 16 + static_cast<std::uint64_t>(isDigit(c) ? c - '0' : c - 'a' + 10);
        // Checked after each digit, so a size beyond the body limit is refused before more digits
        // are read; no chunk may be larger than the whole body may be.
        if (value > m_maxBody)
            return fail("chunk too long");
    }
    if (at == 0)
        return fail("bad chunk size");
    const std::string rest = trimmed(m_line.substr(at));
    // After the hex digits only blanks, or an extension starting with ';' that is then ignored,
    // may follow. A size of 0 marks the last chunk and leads to the trailers.
    if (!rest.empty() && rest[0] != ';')
        return fail("bad chunk size");
    m_remaining = value;
    m_state = value == 0 ? State::Trailers : State::ChunkData;
    return true;
}

bool HttpResponse::parseHead()
{
    // "HTTP/x.y 200 reason"
    const std::string::size_type lineEnd = m_head.find("\r\n");
    const std::string statusLine = m_head.substr(0, lineEnd);
    // Checks fixed positions: "HTTP/1.1 200" is exactly the 12 characters required, and anything
    // after them must start with a space, so "HTTP/1.1 2000" is refused.
    if (statusLine.size() < 12 || statusLine.compare(0, 5, "HTTP/") != 0 || !isDigit(statusLine[5]) ||
        statusLine[6] != '.' || !isDigit(statusLine[7]) || statusLine[8] != ' ' || !isDigit(statusLine[9]) ||
        !isDigit(statusLine[10]) || !isDigit(statusLine[11]) || (statusLine.size() > 12 && statusLine[12] != ' '))
        return fail("bad status line");
    m_status = (statusLine[9] - '0') * 100 + (statusLine[10] - '0') * 10 + (statusLine[11] - '0');
    // Only 200 is accepted; redirects and every other status fail, with the number in the error
    // text.
    if (m_status != 200)
        return fail("status " + std::to_string(m_status));

    bool haveLength = false, chunked = false;
    std::uint64_t length = 0;
    std::string::size_type at = lineEnd + 2;
    // m_head ends in "\r\n\r\n", so each field line's find succeeds and headEnd points at the
    // final blank CR LF. For "HTTP/1.1 200 OK\r\n\r\n", at and headEnd are both 17 and no field is
    // read.
    const std::string::size_type headEnd = m_head.size() - 2;
    while (at < headEnd) {
        const std::string::size_type end = m_head.find("\r\n", at);
        const std::string line = m_head.substr(at, end - at);
        at = end + 2;
        const std::string::size_type colon = line.find(':');
        if (colon == std::string::npos || !isFieldName(line.substr(0, colon)))
            return fail("bad header field");
        const std::string name = lowered(line.substr(0, colon));
        const std::string value = trimmed(line.substr(colon + 1));
        if (name == "content-length") {
            // At most 18 digits keeps the value below 10^18, so std::stoull cannot overflow;
            // repeated fields must carry the same value.
            if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), isDigit))
                return fail("bad Content-Length");
            const std::uint64_t parsed = std::stoull(value);
            if (haveLength && parsed != length)
                return fail("conflicting Content-Length");
            haveLength = true;
            length = parsed;
        } else if (name == "transfer-encoding") {
            // Every listed coding must be chunked; an empty value lists nothing and leaves the
            // framing to Content-Length or the close.
            for (const std::string& coding : listItems(value)) {
                if (coding != "chunked")
                    return fail("transfer coding " + coding);
                chunked = true;
            }
        }
    }

    m_head.clear();
    // Chunked framing wins over Content-Length when both are present.
    if (chunked) {
        m_state = State::ChunkSize;
    } else if (haveLength) {
        if (length > m_maxBody)
            return fail("body too long");
        m_remaining = length;
        // A zero length ends the reply with the head, without calling the sink.
        m_state = length == 0 ? State::Done : State::LengthBody;
    } else {
        // Neither length nor chunks: the body runs to the close, on a
        // connection kept open too (the caller's time limit still holds).
        m_state = State::CloseBody;
    }
    return true;
}

} // namespace Network
} // namespace ZOLT
