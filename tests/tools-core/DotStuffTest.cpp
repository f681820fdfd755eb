// The DATA block: dots doubled at every line start (the first line too),
// line ends made CRLF, the end mark right after the last line's CRLF.
#include <gtest/gtest.h>

#include <string>

#include "tools/core/DotStuff.h"

namespace {

TEST(DotStuffTest, DataBlocks)
{
    struct Case
    {
        std::string message;
        std::string block;
    } cases[] = {
        {"", ".\r\n"},
        {"a\r\n", "a\r\n.\r\n"},
        {"a", "a\r\n.\r\n"},
        {".\r\n", "..\r\n.\r\n"},
        {"a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n.\r\n"},
        {"..x\r\n.x\r\n", "...x\r\n..x\r\n.\r\n"},
        {"a.b\r\n", "a.b\r\n.\r\n"},
        {"a\n.\nb", "a\r\n..\r\nb\r\n.\r\n"},        // bare LF
        {"a\r.\rb\r\n", "a\r\n..\r\nb\r\n.\r\n"},    // bare CR
        {"a\r\n\r\n", "a\r\n\r\n.\r\n"},             // an empty last line stays
        {"\r\n.", "\r\n..\r\n.\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmtpDataBlock(c.message), c.block) << "message: " << c.message;
}

} // namespace
