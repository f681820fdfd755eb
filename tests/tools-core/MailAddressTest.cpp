// Recipient lists as typed, and the address checks that keep typed text out
// of SMTP commands and header lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/core/MailAddress.h"

namespace {

// Semicolons and commas separate entries except inside double quotes, and blank pieces are
// dropped. An entry that can't be read makes the call return false and lands in bad as typed,
// while the entries before it stay in out. The parser does not judge addresses: "p1" and even "<>"
// pass, and refusing them is left to the checks tested below.
TEST(MailAddressTest, RecipientLists)
{
    struct Case
    {
        std::string text;
        bool whole;
        std::vector<std::pair<std::string, std::string>> entries; // address, name
        std::string bad;
    } cases[] = {
        {"p1", true, {{"p1", ""}}, ""},
        {"p1;", true, {{"p1", ""}}, ""},
        {"p1; p2", true, {{"p1", ""}, {"p2", ""}}, ""},
        {" ; ;\t", true, {}, ""},
        {"", true, {}, ""},
        {"Ann <p1>", true, {{"p1", "Ann"}}, ""},
        {"Ann < p1 > ; Bob<p2>", true, {{"p1", "Ann"}, {"p2", "Bob"}}, ""},
        {"\"Doe; John\" <j@x>", true, {{"j@x", "Doe; John"}}, ""},
        {"\"A \\\"q\\\" B\" <a@x>", true, {{"a@x", "A \"q\" B"}}, ""},
        {"<p1>", true, {{"p1", ""}}, ""},
        {"<>", true, {{"", ""}}, ""},
        {"a@x; Ann <p1", false, {{"a@x", ""}}, "Ann <p1"},
        {"x> <y", false, {}, "x> <y"},
        {"Ann <p1> tail", false, {}, "Ann <p1> tail"},
        {"Ann <p1 <p2>>", false, {}, "Ann <p1 <p2>>"},
        {"\"open <p1>", false, {}, "\"open <p1>"},
        // Commas separate as in a mail header, and mix with semicolons.
        {"a@x, b@y", true, {{"a@x", ""}, {"b@y", ""}}, ""},
        {"a@x,b@y; c@z,", true, {{"a@x", ""}, {"b@y", ""}, {"c@z", ""}}, ""},
        {"\"Doe, John\" <j@x>, Ann <a@x>", true, {{"j@x", "Doe, John"}, {"a@x", "Ann"}}, ""},
        {"a@x, Ann <p1", false, {{"a@x", ""}}, "Ann <p1"},
    };
    for (const Case& c : cases)
    {
        // Both start empty for each case, so nothing can carry over from the one before.
        std::vector<ParsedRecipient> out;
        std::string bad;
        EXPECT_EQ(ParseRecipientList(c.text, out, &bad), c.whole) << c.text;
        // Copied into pairs because those compare and print as a whole.
        std::vector<std::pair<std::string, std::string>> got;
        for (const ParsedRecipient& r : out)
            got.emplace_back(r.address, r.name);
        EXPECT_EQ(got, c.entries) << c.text;
        EXPECT_EQ(bad, c.bad) << c.text;
    }
}

// What the e-mail wizard's contents page lets through: a list the send
// will take as it is, or the reason it will not.
TEST(MailAddressTest, RecipientListChecks)
{
    // The two kinds of refusal have their own wording: an entry that can't be parsed, such as "Ann
    // <a@x", and one that parses but is no address. A list of separators alone counts as having no
    // recipient.
    struct Case
    {
        std::string text;
        std::string reason; // empty: accepted
    } cases[] = {
        {"a@example.test, b@example.test", ""},
        {"Ann <a@example.test>; b@example.test", ""},
        {"", "No recipient"},
        {" ,; ", "No recipient"},
        {"friend.example.com", "\"friend.example.com\" is not an e-mail address"},
        {"a@example.test, friend", "\"friend\" is not an e-mail address"},
        {"a b@example.test", "\"a b@example.test\" is not an e-mail address"},
        {"a@example.test, Ann <a@x", "\"Ann <a@x\" is not an address or a name with an address in <>"},
    };
    for (const Case& c : cases)
    {
        // The starting text matches no expected reason, so an accepted list passes only if the
        // call really empties the string.
        std::string reason = "(unset)";
        EXPECT_EQ(CheckRecipientList(c.text, &reason), c.reason.empty()) << c.text;
        EXPECT_EQ(reason, c.reason) << c.text;
    }
}

// This check is about characters, not form: "postmaster" passes without an "@", though the
// recipient list check refuses "friend" for lacking one. A CR LF inside an address would end the
// SMTP command and begin another.
TEST(MailAddressTest, AddressChecks)
{
    // The address with a NUL is built with its length of 5, since the plain constructor would stop
    // at the NUL and leave "a@x".
    struct Case
    {
        std::string address;
        bool valid;
    } cases[] = {
        {"ann@example.org", true},
        {"postmaster", true},
        {"", false},
        {"a b@x", false},
        {"a@x\r\nRCPT TO:<evil@x>", false},
        {"a@x\n", false},
        {std::string("a@x\0y", 5), false},
        {"a<b@x", false},
        {"a>b@x", false},
        {"a\tb@x", false},
        {"a\x7f@x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidMailAddress(c.address), c.valid) << c.address;
    // A CR alone counts as a line break. The tab is allowed here, although an address may not hold
    // one.
    EXPECT_TRUE(HasLineBreakOrNul("Hi\r there"));
    EXPECT_TRUE(HasLineBreakOrNul(std::string("Hi\0", 3)));
    EXPECT_FALSE(HasLineBreakOrNul("Hi\tthere"));
}

} // namespace
