// Names in the letters of several languages, as UTF-8 bytes (the program's
// code page): one table for every test of names outside the Western code
// page. The emoji lies beyond the Basic Multilingual Plane: four bytes in
// UTF-8, a surrogate pair in UTF-16.
#pragma once

namespace samplenames {

struct SampleName
{
    const char* language;
    const char* name;
};

const SampleName kSampleNames[] = {
    {"German", "Zürich-Straße"},
    {"Greek", "Ελλάδα"},
    {"Russian", "Москва"},
    {"Hebrew", "ירושלים"},
    {"Arabic", "القاهرة"},
    {"Japanese", "東京の写真"},
    {"Chinese", "北京图片"},
    {"emoji", "Fotos 📷"},
};

} // namespace samplenames
