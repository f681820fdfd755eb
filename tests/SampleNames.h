// Names in many scripts, for the tests of every place that takes, shows,
// stores, draws or sends a name: UTF-8 bytes, as the program holds them under
// its UTF-8 code page. One table for every test of names.
#pragma once

#include <cstddef>
#include <string>

struct SampleName
{
    const char* language;
    const char* text; // UTF-8
    size_t characters;
    size_t utf16Units; // what the system counts
};

// The last has a character outside the Basic Multilingual Plane (4 bytes in
// UTF-8, a surrogate pair in UTF-16).
constexpr SampleName kSampleNames[] = {
    {"German", "Zürich-Straße", 13, 13},
    {"Greek", "Ελλάδα", 6, 6},
    {"Russian", "Москва", 6, 6},
    {"Hebrew", "ירושלים", 7, 7},
    {"Arabic", "القاهرة", 7, 7},
    {"Japanese", "東京の写真", 5, 5},
    {"Chinese", "北京图片", 4, 4},
    {"Emoji", "Fotos 📷", 7, 8},
};

// The letters `times` times over: a name of so many letters, whose bytes
// on the disk (which holds 255 a name) its script decides.
inline std::string Repeated(const std::string& letters, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += letters;
    return text;
}

// A name of 40 Japanese letters, 120 bytes in UTF-8: a path of two of them
// has more bytes than MAX_PATH in far fewer characters.
inline std::string LongJapaneseName()
{
    std::string name;
    for (int i = 0; i < 8; ++i)
        name += "東京の写真";
    return name;
}
