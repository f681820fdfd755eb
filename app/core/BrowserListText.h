// Texts of the browser's thumbnail list that need no window: the shortened
// and broken labels and the size texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace appcore {

// A label too wide for its room, shortened in the middle: ".." goes before
// the last '.', then characters are taken away just before the dots (the
// last one before them stays) while the text is still too wide. Characters
// are whole UTF-8 ones, never a letter's single byte. A name
// without a '.' only gets ".." in front. When nothing is left to take away
// the text is returned as it is, still too wide: the painter then ends it
// with an ellipsis. `width` measures a text in pixels.
std::string ShortenLabel(const std::string& name, int maxWidth, const std::function<int(const std::string&)>& width);

// The label of a selected item too wide for its cell, in lines joined by
// '\n' that each fit `maxWidth` pixels as `width` measures them. A line
// ends after its last blank when the next character would not fit, else
// before that character; every line holds at least one (whole UTF-8)
// character, so a character wider than the room stands alone.
std::string WrapLabel(const std::string& name, int maxWidth, const std::function<int(const std::string&)>& width);

// The Size column: "%d Bytes" below 1,024, "%.2f KB" below 1,048,576, else
// "%.2f MBs". The tooltip's form: the same with "%.2f MB".
std::string FormatSizeColumn(uint32_t size);
std::string FormatSizeTip(uint32_t size);

} // namespace appcore
