// Names in the languages that the program's users name their folders and
// pictures in, for the tests of text that is cut, counted or converted.
// UTF-8, as the program holds them with its UTF-8 code page.
#pragma once

#include <cstddef>

struct NameSample
{
    const char* language;
    const char* name;
    size_t characters;
    size_t utf16Units; // what the system counts
};

// One of each script the program is tried with, the last one a character
// beyond U+FFFF (4 bytes in UTF-8, a surrogate pair in UTF-16).
const NameSample kNameSamples[] = {
    {"German", "Zürich-Straße", 13, 13},
    {"Greek", "Ελλάδα", 6, 6},
    {"Russian", "Москва", 6, 6},
    {"Hebrew", "ירושלים", 7, 7},
    {"Arabic", "القاهرة", 7, 7},
    {"Japanese", "東京の写真", 5, 5},
    {"Chinese", "北京图片", 4, 4},
    {"Emoji", "Fotos 📷", 7, 8},
};
