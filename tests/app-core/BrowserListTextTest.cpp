// Texts of the browser's thumbnail list: labels shortened in the middle or
// broken for wrapping, and the size texts of the column and the tooltip.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/core/BrowserListText.h"

namespace {

// One pixel per character: widths are lengths.
int Length(const std::string& text)
{
    return int(text.size());
}

TEST(BrowserListText, LabelsAreShortenedInTheMiddleUntilTheyFitOrNothingIsLeft)
{
    struct Case
    {
        const char* name;
        int room;
        const char* shown;
    };
    const Case cases[] = {
        // Fits after the dots alone are added: nothing taken away.
        {"holiday.jpg", 20, "holiday...jpg"},
        // Taken away just before the dots; the last character before them stays.
        {"abcdefghij.jpg", 10, "abcj...jpg"},
        {"abcdefghij.jpg", 12, "abcdej...jpg"},
        // A 40-character name keeps its start, its last character before the
        // dots and its extension.
        {"a-very-long-file-name-for-a-thumbnail-x.jpg", 20, "a-very-long-fx...jpg"},
        // Only the text before the last '.' is ever shortened.
        {"archive.tar.gz", 9, "arcr...gz"},
        // Nothing is left to take away: the loop ends, the rest stays too wide
        // (the painter ends it with an ellipsis).
        {"ab.jpg", 3, "b...jpg"},
        {".jpg", 2, "...jpg"},
        {"x.verylongextension", 5, "x...verylongextension"},
        {"ab.jpg", -1, "b...jpg"},
        // No '.': only the two dots in front.
        {"README", 3, "..README"},
        {"", 0, ".."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, appcore::ShortenLabel(c.name, c.room, Length)) << c.name << " in " << c.room;
}

// 'W' ten pixels wide, every other character one.
int WideW(const std::string& text)
{
    int w = 0;
    for (char ch : text)
        w += ch == 'W' ? 10 : 1;
    return w;
}

TEST(BrowserListText, ShorteningMeasuresWithTheGivenWidths)
{
    // Wide 'W's: the text is measured, not counted.
    const auto width = WideW;
    EXPECT_EQ("WWx...jpg", appcore::ShortenLabel("WWWWx.jpg", 27, width));
    EXPECT_EQ("WWWWx...jpg", appcore::ShortenLabel("WWWWx.jpg", 47, width));
}

TEST(BrowserListText, SelectedLabelsWrapIntoLinesThatFitTheirWidth)
{
    const auto width = WideW;
    struct Case
    {
        const char* name;
        int room;
        const char* wrapped;
    };
    const Case cases[] = {
        {"abcdefgh", 3, "abc\ndef\ngh"},
        {"abcdef", 3, "abc\ndef"},
        {"ab", 10, "ab"},
        {"", 2, ""},
        // Measured, not counted: wide letters take lines of their own.
        {"aWWbc", 12, "aW\nWbc"},
        // A letter wider than the room still shows, alone on its line.
        {"WaW", 5, "W\na\nW"},
        {"abc", 0, "a\nb\nc"},
        // Back to the last blank of the line, not at the line's start.
        {"my photo.jpg", 10, "my \nphoto.jpg"},
        {" abcdef", 4, " abc\ndef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wrapped, appcore::WrapLabel(c.name, c.room, width)) << c.name << " in " << c.room;
}

// One pixel per character of UTF-8 text: its bytes but continuation bytes.
int Letters(const std::string& text)
{
    int n = 0;
    for (char ch : text)
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

TEST(BrowserListText, NamesInAnyScriptAreShortenedAndWrappedByWholeLetters)
{
    struct Case
    {
        const char* name;
        int room;
        const char* shortened;
        const char* wrapped;
    };
    const Case cases[] = {
        {"東京の写真.jpg", 8, "東真...jpg", "東京の写真.jp\ng"},
        {"北京图片.jpg", 4, "片...jpg", "北京图片\n.jpg"},
        {"Ελλάδα.jpg", 8, "Εα...jpg", "Ελλάδα.j\npg"},
        {"Москва.jpg", 9, "Моа...jpg", "Москва.jp\ng"},
        {"Zürich-Straße.jpg", 10, "Züre...jpg", "Zürich-Str\naße.jpg"},
        {"ירושלים.jpg", 9, "ירם...jpg", "ירושלים.j\npg"},
        {"القاهرة.jpg", 9, "الة...jpg", "القاهرة.j\npg"},
        {"Fotos 📷.jpg", 9, "Fo📷...jpg", "Fotos \n📷.jpg"},
        {"📷📷📷.jpg", 5, "📷...jpg", "📷📷📷.j\npg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shortened, appcore::ShortenLabel(c.name, c.room, Letters)) << c.name << " in " << c.room;
        EXPECT_EQ(c.wrapped, appcore::WrapLabel(c.name, c.room, Letters)) << c.name << " in " << c.room;
    }
}

TEST(BrowserListText, SizeTextsOfColumnAndTooltip)
{
    struct Case
    {
        uint32_t size;
        const char* column;
        const char* tip;
    };
    const Case cases[] = {
        {0, "0 Bytes", "0 Bytes"},
        {1023, "1023 Bytes", "1023 Bytes"},
        {1024, "1.00 KB", "1.00 KB"},
        {1048575, "1024.00 KB", "1024.00 KB"},
        {1048576, "1.00 MBs", "1.00 MB"},
        {4294967295u, "4096.00 MBs", "4096.00 MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.column, appcore::FormatSizeColumn(c.size)) << c.size;
        EXPECT_EQ(c.tip, appcore::FormatSizeTip(c.size)) << c.size;
    }
}

} // namespace
