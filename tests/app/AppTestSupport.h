// Helpers shared by the program's tests.
#pragma once

#include <string>

namespace apptest {

// A file of tests/app/fixtures as the program sees it: the source folder
// through Wine's drive for the Unix root.
inline std::string FixturePath(const char* name)
{
    std::string file = __FILE__;
    file = file.substr(0, file.find_last_of('/'));
    std::string path = "Z:" + file + "/fixtures/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace apptest
