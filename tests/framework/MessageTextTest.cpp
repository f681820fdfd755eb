// A message's text fitted to the screen: paths of any length, alone on a
// line or inside a sentence, in any script, come out in lines a box shows
// whole and in few enough of them; the words of a message stay as they are.
#include "framework/MessageText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/Utf8Text.h"
#include "tests/SampleNames.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0;;) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            return lines;
        at = end + 1;
    }
}

size_t Letters(const std::string& line) { return Utf8CharCount(line.data(), line.size()); }

std::string Unwrapped(const std::string& text)
{
    std::string out;
    for (char ch : text)
        if (ch != '\n')
            out += ch;
    return out;
}

// A path of about `length` bytes of folders named `name`.
std::string PathOf(const std::string& name, size_t length)
{
    std::string path = "C:";
    while (path.size() < length)
        path += "\\" + name;
    return path;
}

// The path as a Linux user writes it, with forward slashes.
std::string HostPath(std::string path)
{
    for (char& ch : path)
        ch = ch == '\\' ? '/' : ch;
    return "/home/me" + path;
}

TEST(FittedMessageText, TextThatFitsTheScreenStaysAsItIs)
{
    const std::string sentence(300, 'w');
    std::string words;
    while (words.size() < 600)
        words += "a word that wraps at its blanks ";
    const std::string cases[] = {
        "",
        "No frame selected!",
        "The output folder cannot be written:\nC:\\Pictures\\out\n\nAccess denied.",
        // A box breaks a long sentence at its blanks.
        words,
        "first line\n\n\nafter blank lines\n",
        // Exactly as long as a line may be.
        PathOf("abc", 72).substr(0, 72),
    };
    for (const std::string& text : cases)
        EXPECT_EQ(text, std::string((LPCSTR)FittedMessageText(text.c_str()))) << text;
    EXPECT_NE(sentence, std::string((LPCSTR)FittedMessageText(sentence.c_str())));
}

TEST(FittedMessageText, LongPathsAreBrokenIntoLinesAfterTheirSeparators)
{
    struct Case
    {
        const char* name;
        std::string before, path, after;
        bool atSeparators; // false: a name is longer than a line
    };
    std::vector<Case> cases = {
        {"a folder of 307 letters on its own line", "The output folder cannot be written:\n",
         PathOf("folder", 307).substr(0, 307), "\n\nThe system cannot find the path specified.", true},
        {"a path inside a sentence", "Unable to open \"", PathOf("pictures", 200) + "\\a.jpg",
         "\":\nThe file is damaged.", true},
        {"a host path", "", HostPath(PathOf("pictures", 150).substr(2)), "", true},
        {"a name longer than a line", "", "C:\\" + std::string(200, 'n') + "\\end", "", false},
    };
    // Names in every script, their blanks taken out: the path is one run a
    // box would not break.
    for (const SampleName& sample : kSampleNames) {
        std::string name = sample.text;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        cases.push_back({sample.language, "Moved to\n", PathOf(name, 400), "\nDone.", true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.before + c.path + c.after;
        const std::string fitted = (LPCSTR)FittedMessageText(text.c_str());
        EXPECT_EQ(Unwrapped(text), Unwrapped(fitted)) << "letters were lost or added";
        // No run without a blank, which a box would not break, is longer
        // than a line.
        size_t run = 0;
        for (size_t at = 0; at < fitted.size(); at = Utf8NextChar(fitted.data(), fitted.size(), at)) {
            run = fitted[at] == ' ' || fitted[at] == '\n' ? 0 : run + 1;
            ASSERT_LE(run, (size_t)kMessageLineLetters) << fitted.substr(0, at + 1);
        }
        // Each line end that was not in the text follows a separator.
        int breaks = 0;
        for (size_t i = 0, j = 0; i < fitted.size(); ++i) {
            if (fitted[i] == '\n' && text[j] != '\n') {
                ++breaks;
                if (c.atSeparators)
                    EXPECT_TRUE(fitted[i - 1] == '\\' || fitted[i - 1] == '/') << fitted.substr(0, i);
                continue;
            }
            ++j;
        }
        EXPECT_GT(breaks, 0) << "the path was not broken";
    }
}

TEST(FittedMessageText, APathOfThousandsOfLettersKeepsItsStartAndEnd)
{
    std::string blanks = "C:";
    while (blanks.size() < 5000)
        blanks += "\\a folder that is not there";
    const std::string cases[] = {PathOf("folder", 5000), blanks, PathOf("東京の写真", 5000)};
    for (const std::string& path : cases) {
        const std::string text = "This path is too long to open.\n\n" + path + "\n\nChoose another.";
        const std::vector<std::string> lines = Lines((LPCSTR)FittedMessageText(text.c_str()));
        ASSERT_EQ(4u + (size_t)kWrappedPathLines, lines.size()) << path.substr(0, 40);
        EXPECT_EQ("This path is too long to open.", lines[0]);
        EXPECT_EQ("Choose another.", lines.back());
        const std::vector<std::string> shown(lines.begin() + 2, lines.end() - 2);
        EXPECT_EQ("...", shown[kWrappedPathLines / 2]);
        EXPECT_EQ(0u, path.find(shown[0])) << "the path's start is not shown";
        EXPECT_EQ(path.size() - shown.back().size(), path.rfind(shown.back())) << "the path's end is not shown";
        for (const std::string& line : shown)
            EXPECT_LE(Letters(line), (size_t)kMessageLineLetters) << line;
    }
}

} // namespace
