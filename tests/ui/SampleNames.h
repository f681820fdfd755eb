// Names in the scripts that users name their files and folders in, as UTF-8
// (the program's code page): one table for every test of names.
#pragma once

namespace uitest {

struct SampleName
{
    const char* language;
    const char* text;
};

const SampleName kSampleNames[] = {
    {"German", "Zürich-Straße"},
    {"Greek", "Ελλάδα"},
    {"Russian", "Москва"},
    {"Hebrew", "ירושלים"},
    {"Arabic", "القاهرة"},
    {"Japanese", "東京の写真"},
    {"Chinese", "北京图片"},
    // A character outside the Basic Multilingual Plane: four bytes in
    // UTF-8, a surrogate pair in UTF-16.
    {"Emoji", "Fotos \xF0\x9F\x93\xB7"},
};

} // namespace uitest
