// Names in many scripts, for the tests of every place that takes, shows,
// stores or sends a name: UTF-8 bytes, as the program holds them under its
// UTF-8 code page. The last has a character outside the Basic Multilingual
// Plane (4 bytes in UTF-8, a surrogate pair in UTF-16).
#pragma once

struct SampleName
{
    const char* language;
    const char* text; // UTF-8
};

constexpr SampleName kSampleNames[] = {
    {"German", "Zürich-Straße"},
    {"Greek", "Ελλάδα"},
    {"Russian", "Москва"},
    {"Hebrew", "ירושלים"},
    {"Arabic", "القاهرة"},
    {"Japanese", "東京の写真"},
    {"Chinese", "北京图片"},
    {"Emoji", "Fotos 📷"},
};
