#include "util/Base64.h"

#include "TestCommand.h"
#include "TestPaths.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

std::string encode(const Bytes& bytes, int groupsPerLine = 0)
{
    Base64 base64;
    const int n = static_cast<int>(bytes.size());
    std::string text(static_cast<size_t>(base64.getSize(n) + n / 3 + 1), '\0');
    const int written = base64.encode(bytes.data(), text.data(), n, groupsPerLine);
    text.resize(static_cast<size_t>(written < 0 ? 0 : written));
    return text;
}

// Decoded bytes, or the -1 result as an empty optional-like flag.
struct Decoded {
    int result;
    Bytes bytes;
};

Decoded decode(const std::string& text, int capacity = -1)
{
    Base64 base64;
    Bytes out(text.size() * 3 / 4 + 3, 0xEE);
    const int n = static_cast<int>(text.size());
    const int result = capacity < 0 ? base64.decode(text.data(), out.data(), n)
                                    : base64.decode(text.data(), out.data(), n, capacity);
    return {result, out};
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string decodedText(const std::string& text)
{
    const Decoded d = decode(text);
    return d.result < 0 ? "<-1>" : std::string(d.bytes.begin(), d.bytes.begin() + d.result);
}

} // namespace

TEST(Base64, EncodesAndSizesAsTheStandardSays)
{
    EXPECT_EQ(encode(bytesOf("abc")), "YWJj");
    EXPECT_EQ(encode(bytesOf("ab")), "YWI=");
    EXPECT_EQ(encode(bytesOf("a")), "YQ==");
    EXPECT_EQ(encode(Bytes()), "");
    // A line feed after every complete line, none after a padded group.
    EXPECT_EQ(encode(bytesOf("abcabc"), 1), "YWJj\nYWJj\n");
    EXPECT_EQ(encode(bytesOf("abcabca"), 2), "YWJjYWJj\nYQ==");
    EXPECT_EQ(encode(bytesOf("abcabca"), 0), "YWJjYWJjYQ==");
    EXPECT_EQ(encode(bytesOf("abcabca"), -3), "YWJjYWJjYQ==");

    Base64 base64;
    const std::pair<int, int> sizes[] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 8}, {128, 172},
                                         {1610612733, 2147483644}, {1610612734, -1}, {INT_MAX, -1}, {-1, -1}};
    for (const auto& [n, size] : sizes)
        EXPECT_EQ(base64.getSize(n), size) << n;
}

TEST(Base64, DecoderEdgeCases)
{
    struct Case {
        std::string text;
        std::string expected; // "<-1>" for a refused text
    };
    const Case cases[] = {
        {"YWJj", "abc"},
        {"YW\nJj", "abc"},          // line feeds are skipped
        {"Y W\r\nJ\tj", "abc"},     // so is anything outside the alphabet
        {"YWJ", ""},                // fewer than four characters: nothing
        {"YWJ\n", "<-1>"},          // a group that lacks its last value
        {"QQ==", "A"},
        {"QUI=", "AB"},
        {"QUJD", "ABC"},
        {"QQ==QUJD", "A"},          // a padded group ends the text
        {"QUJDQU", "ABC"},          // fewer than four characters left: ignored
        {"QUJDQU\n\n", "<-1>"},     // a last group that lacks characters
        {"AA\n\nA", "<-1>"},        // a third value from the last character
        {"AAA\nA", std::string(3, '\0')},
        {"==QQQUJD", "ABC"},        // a group starting with "=" gives nothing
        {"QQ=Q", "A"},              // "=" third: one byte, and the text goes on
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodedText(c.text), c.expected) << '"' << c.text << '"';

    // The complete groups before a short one are written.
    const Decoded cut = decode("QUJDQU\n\n");
    EXPECT_EQ(std::string(cut.bytes.begin(), cut.bytes.begin() + 3), "ABC");
}

TEST(Base64, DecoderNeverWritesPastItsCapacity)
{
    Decoded d = decode("QUJDRA==", 3);
    EXPECT_EQ(d.result, -1);
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.begin() + 3), "ABC") << "what fits is written";
    EXPECT_EQ(d.bytes[3], 0xEE) << "nothing past the capacity";
    EXPECT_EQ(decode("QUJDRA==", 4).result, 4);
    EXPECT_EQ(decode("QUJD", 0).result, -1);
    EXPECT_EQ(decode("", 0).result, 0);

    // A fill pattern: 128 bytes in 172 characters.
    Bytes pattern(128);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<unsigned char>(i * 7);
    const std::string text = encode(pattern);
    ASSERT_EQ(text.size(), 172u);
    d = decode(text, 128);
    ASSERT_EQ(d.result, 128);
    EXPECT_EQ(Bytes(d.bytes.begin(), d.bytes.begin() + 128), pattern);
}

TEST(Base64, StripKeepsTheAlphabetAndPadding)
{
    Base64 base64;
    std::string text = "YW\nJj=";
    EXPECT_EQ(base64.strip(text.data(), static_cast<int>(text.size())), 5);
    EXPECT_EQ(text.substr(0, 5), "YWJj=");
    std::string noisy = std::string(" Q\tU-J_D\0R.A=\xC3=", 16);
    const int kept = base64.strip(noisy.data(), static_cast<int>(noisy.size()));
    EXPECT_EQ(noisy.substr(0, static_cast<size_t>(kept)), "QUJDRA==");
}

TEST(Base64, CharacterValues)
{
    Base64 base64;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int v = 0; v < 64; ++v) {
        EXPECT_EQ(base64.ntc(v), alphabet[static_cast<size_t>(v)]) << v;
        EXPECT_EQ(base64.ctn(alphabet[static_cast<size_t>(v)]), v) << v;
    }
    EXPECT_EQ(base64.ntc(64), '/');
    EXPECT_EQ(base64.ntc(1000), '/');
    EXPECT_EQ(base64.ctn('='), 80);
    int foreign = 0;
    for (int c = 0; c < 256; ++c)
        if (base64.ctn(static_cast<char>(c)) == 100)
            ++foreign;
    EXPECT_EQ(foreign, 256 - 65) << "everything but the 64 characters and '='";
}

// Python's encoder on its own random buffers: the same texts, in one line
// and in lines of 76 characters, and our decoder gives the bytes back.
TEST(Base64, AgreesWithPython)
{
    int status = 0;
    const std::string script = testpaths::sourceDir() + "/panora/tests/util/base64_oracle.py";
    std::istringstream lines(testcmd::runPython(script, "", status));
    ASSERT_EQ(status, 0);
    int cases = 0;
    for (std::string hex, plain, wrapped; std::getline(lines, hex) && std::getline(lines, plain)
         && std::getline(lines, wrapped);
         ++cases) {
        ASSERT_EQ(hex.rfind("H:", 0), 0u);
        const Bytes bytes = fromHex(hex.substr(2));
        const std::string oneLine = plain.substr(2);
        std::string withLines = wrapped.substr(2);
        for (char& c : withLines)
            if (c == '|')
                c = '\n';
        EXPECT_TRUE(encode(bytes) == oneLine) << bytes.size();
        // Python ends every text with a line feed; ours follows a complete line only.
        const bool lastLineComplete = !bytes.empty() && bytes.size() % 3 == 0 && (bytes.size() / 3) % 19 == 0;
        if (!withLines.empty() && !lastLineComplete)
            withLines.pop_back();
        EXPECT_TRUE(encode(bytes, 19) == withLines) << bytes.size();
        const Decoded back = decode(wrapped.substr(2));
        ASSERT_EQ(back.result, static_cast<int>(bytes.size()));
        EXPECT_EQ(Bytes(back.bytes.begin(), back.bytes.begin() + back.result), bytes);
    }
    EXPECT_GT(cases, 80);
}

// coreutils base64 on random buffers, in one line (-w0) and wrapped every
// 1, 2 and 5 groups; our decoder reads its texts back.
TEST(Base64, AgreesWithCoreutils)
{
    const testfs::TempDir dir("panora_base64");
    std::mt19937 random(4648);
    std::vector<Bytes> buffers;
    std::string files;
    for (size_t n : {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 29, 30, 31, 32, 33, 299, 300, 65537}) {
        Bytes bytes(n);
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
        const fs::path file = dir.write(std::to_string(buffers.size()), std::string(bytes.begin(), bytes.end()));
        buffers.push_back(bytes);
        files += " " + testcmd::quoted(file.string());
    }
    for (const int groups : {0, 1, 2, 5}) {
        int status = 0;
        const std::string output = testcmd::run("for f in" + files + "; do base64 -w " + std::to_string(4 * groups)
                                                    + " \"$f\"; echo '#'; done",
                                                status);
        ASSERT_EQ(status, 0);
        std::vector<std::string> texts;
        size_t from = 0;
        for (size_t mark; (mark = output.find("#\n", from)) != std::string::npos; from = mark + 2)
            texts.push_back(output.substr(from, mark - from));
        ASSERT_EQ(texts.size(), buffers.size());
        for (size_t i = 0; i < buffers.size(); ++i) {
            const Bytes& bytes = buffers[i];
            std::string expected = texts[i];
            // Wrapped, coreutils ends with a line feed; ours follows a complete line only.
            const bool lastLineComplete = groups > 0 && !bytes.empty() && bytes.size() % 3 == 0
                && (bytes.size() / 3) % static_cast<size_t>(groups) == 0;
            if (groups > 0 && !expected.empty() && !lastLineComplete)
                expected.pop_back();
            EXPECT_TRUE(encode(bytes, groups) == expected) << bytes.size() << " bytes, " << groups << " groups a line";
            const Decoded back = decode(texts[i]);
            ASSERT_EQ(back.result, static_cast<int>(bytes.size())) << bytes.size();
            EXPECT_EQ(Bytes(back.bytes.begin(), back.bytes.begin() + back.result), bytes);
        }
    }
}
