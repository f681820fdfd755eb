// Base64 against Python's encoder for every length from 0 to 300 (all three
// tails, many whole groups), and the decoder's rules for what is not base64.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/core/Base64.h"
#include "tools/core/Base64Encoder.h"

namespace {

// Input of length n: bytes that cover every value and both high-bit halves.
std::vector<uint8_t> Sample(size_t n)
{
    std::vector<uint8_t> bytes(n);
    // The seed changes with n, so two lengths don't share the same bytes. It stays above zero for
    // every length used here, which matters because a xorshift state of 0 would give 0 for ever.
    uint32_t x = 2463534242u + (uint32_t)n;
    for (size_t i = 0; i < n; ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = (uint8_t)(i % 3 == 0 ? i : x);
    }
    return bytes;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    // The high four bits come first, so 0x4D becomes "4d", the order Python's bytes.fromhex reads.
    // An empty input gives an empty string.
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes)
    {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Python's base64 of each hex line of the file, one per line.
std::vector<std::string> PythonEncodings(const std::vector<std::string>& hexLines)
{
    // A writable array, because mkstemp replaces the X's in place with the name it chose.
    char path[] = "/tmp/orvane-b64-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    for (const std::string& line : hexLines)
        fprintf(f, "%s\n", line.c_str());
    // Closing flushes the lines to disk before Python opens the file, and closes fd too, since
    // fdopen took it over.
    fclose(f);
    // Splitting at the newlines and dropping only the last piece keeps the blank line that stands
    // for the input of length 0, so n = 0 still gets its own output line.
    std::string command = std::string("/usr/bin/python3 -c \"import base64,sys\n"
                                      "for l in open(sys.argv[1]).read().split('\\n')[:-1]:"
                                      " print(base64.b64encode(bytes.fromhex(l)).decode())\" ") +
                          path;
    std::vector<std::string> lines;
    FILE* p = popen(command.c_str(), "r");
    EXPECT_NE(p, nullptr);
    if (p != nullptr)
    {
        std::string line;
        // An int, so that EOF stays distinct from every byte value.
        int c;
        while ((c = fgetc(p)) != EOF)
        {
            if (c == '\n')
            {
                lines.push_back(line);
                line.clear();
            }
            else
                line += (char)c;
        }
        pclose(p);
    }
    // pclose has waited for Python to end by now, so nothing still reads the file.
    remove(path);
    return lines;
}

TEST(Base64Test, EncodesAsPythonForLengthsUpTo300AndDecodesBack)
{
    std::vector<std::vector<uint8_t>> inputs;
    std::vector<std::string> hexLines;
    for (size_t n = 0; n <= 300; ++n)
    {
        inputs.push_back(Sample(n));
        hexLines.push_back(Hex(inputs.back()));
    }
    std::vector<std::string> expected = PythonEncodings(hexLines);
    // This has to stop the test, since the loop below indexes expected by length.
    ASSERT_EQ(expected.size(), inputs.size()) << "Python did not encode every input";
    CBase64Encoder encoder;
    for (size_t n = 0; n <= 300; ++n)
    {
        const std::vector<uint8_t>& in = inputs[n];
        std::string text = encoder.Encode(in.data(), in.size());
        ASSERT_EQ(text, expected[n]) << "length " << n;
        // The extra byte gives even the empty text a real buffer, and the 0xAA fill means bytes
        // the decoder did not write rarely pass for decoded ones.
        std::vector<uint8_t> out(text.size() + 1, 0xAA);
        size_t got = encoder.Decode(text.c_str(), out.data());
        ASSERT_EQ(got, n) << "length " << n;
        EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin())) << "length " << n << " decodes to other bytes";
    }
}

TEST(Base64Test, DecoderRules)
{
    // A refused text and an empty one both decode to 0 bytes, so both expect "". In the last case
    // 0xD4 with its high bit cleared is 0x54, "T", and the other three bytes become "W", "F" and
    // "u" in the same way.
    struct Case
    {
        const char* text;
        std::string bytes; // expected; empty for 0
    } cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"T=W=E=", "Ma"},          // "=" skipped wherever it stands
        {"TWFu\r\nTWFu", ""},      // a line break is outside the alphabet
        {"TW Fu", ""},
        {"TWF*", ""},
        {"\xD4\xD7\xC6\xF5", "Man"}, // high bit cleared before the lookup
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(strlen(c.text) + 1);
        CBase64Encoder encoder;
        size_t n = encoder.Decode(c.text, out.data());
        EXPECT_EQ(std::string(out.begin(), out.begin() + (long)n), c.bytes) << c.text;
    }
}

TEST(Base64Test, BoundedDecodeNeverWritesPastTheBuffer)
{
    // The fourth byte is a guard. The eight characters hold six bytes, but a capacity of 3 must
    // stop after the first group and return 3, leaving 0x5A in place.
    uint8_t out[4] = {0, 0, 0, 0x5A};
    EXPECT_EQ(Base64Decode("TWFuTWFu", 8, out, 3), 3u);
    EXPECT_EQ(out[3], 0x5A);
    EXPECT_EQ(std::string(out, out + 3), "Man");
}

TEST(Base64Test, NullInputGivesEmptyText)
{
    CBase64Encoder encoder;
    // The length is not zero on purpose: the null pointer alone has to be enough to give an empty
    // text.
    EXPECT_EQ(encoder.Encode(nullptr, 5), "");
}

} // namespace
