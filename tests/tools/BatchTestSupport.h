// Helpers of the batch tests: a scratch folder seen both as a Unix path (for
// the ImageMagick oracles) and as a Windows path (for the jobs), running
// the oracles, and reading pictures as they decode them.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace batchtest {

inline std::string WinPath(const std::string& unixPath)
{
    // Wine maps the Unix root to drive Z:.
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

inline std::string Quote(const std::string& word)
{
    std::string out = "'";
    for (char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Exit status of a shell command; its output (with standard error) in *output.
inline int RunShell(const std::string& command, std::string* output = nullptr)
{
    std::string ignored;
    if (!output)
        output = &ignored;
    output->clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output->append(chunk, got);
    const int status = pclose(pipe);
    return (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

// Runs an ImageMagick command line (the tool's full path first) and fails
// the test with its output when it does not succeed.
inline void Magick(const std::string& command)
{
    std::string out;
    ASSERT_EQ(0, RunShell(command, &out)) << command << "\n" << out;
}

// "%m %w %h %z %k" style facts of the first frame: ImageMagick's -format.
inline std::string Identify(const std::string& path, const std::string& format)
{
    std::string out;
    if (RunShell("/usr/bin/identify -format " + Quote(format) + " " + Quote(path + "[0]"), &out) != 0)
        return "identify failed: " + out;
    return out;
}

// Pixels differing by more than fuzz percent (0 = exactly equal), or -1.
inline long DifferentPixels(const std::string& a, const std::string& b, int fuzzPercent = 0)
{
    std::string out;
    RunShell("/usr/bin/compare -metric AE -fuzz " + std::to_string(fuzzPercent) + "% " + Quote(a) + " " + Quote(b) +
            " null:",
        &out);
    char* end = nullptr;
    const double n = strtod(out.c_str(), &end);
    return end == out.c_str() ? -1 : static_cast<long>(n);
}

// The largest difference of one channel between two pictures, in levels
// of 255 (-1 when they cannot be compared).
inline int PeakDifference(const std::string& a, const std::string& b)
{
    std::string out;
    RunShell("/usr/bin/compare -metric PAE " + Quote(a) + " " + Quote(b) + " null:", &out);
    const size_t open = out.find('(');
    if (open == std::string::npos)
        return -1;
    return static_cast<int>(strtod(out.c_str() + open + 1, nullptr) * 255.0 + 0.5);
}

inline double Psnr(const std::string& a, const std::string& b)
{
    std::string out;
    RunShell("/usr/bin/compare -metric PSNR " + Quote(a) + " " + Quote(b) + " null:", &out);
    if (out.find("inf") != std::string::npos)
        return 1000.0;
    return strtod(out.c_str(), nullptr);
}

// A picture as 8-bit RGB bytes, top row first, decoded by ImageMagick.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
    const uint8_t* At(int x, int y) const { return &bytes[(static_cast<size_t>(y) * width + x) * 3]; }
};

inline Rgb ReadRgb(const std::string& path)
{
    Rgb image;
    std::string size = Identify(path, "%w %h");
    if (sscanf(size.c_str(), "%d %d", &image.width, &image.height) != 2)
        return image;
    std::string out;
    FILE* pipe = popen(("/usr/bin/convert " + Quote(path + "[0]") + " -depth 8 rgb:-").c_str(), "r");
    if (!pipe)
        return image;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, got);
    pclose(pipe);
    image.bytes.assign(out.begin(), out.end());
    if (image.bytes.size() != static_cast<size_t>(image.width) * image.height * 3)
        image.bytes.clear();
    return image;
}

inline bool Exists(const std::string& unixPath)
{
    struct stat info;
    return stat(unixPath.c_str(), &info) == 0;
}

inline bool IsDirectory(const std::string& unixPath)
{
    struct stat info;
    return stat(unixPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> ListFolder(const std::string& unixPath)
{
    std::vector<std::string> names;
    if (DIR* folder = opendir(unixPath.c_str())) {
        while (dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline void MakeFolder(const std::string& unixPath)
{
    RunShell("mkdir -p " + Quote(unixPath));
}

inline void RemoveAll(const std::string& unixPath)
{
    RunShell("rm -rf " + Quote(unixPath));
}

// A fresh folder for the running test, removed afterwards. (The C++
// library's filesystem calls do not work in a Winelib program.)
class ScratchDir
{
public:
    ScratchDir()
    {
        const char* binary = getenv("ORVANE_BINARY_DIR");
        const std::string root = (binary && *binary ? std::string(binary) : std::string("/tmp")) + "/test-tmp";
        MakeFolder(root);
        std::string name = "batch";
        if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)) && c != '_')
                c = '_';
        std::string pattern = root + "/" + name + ".XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            m_path = buffer.data();
        else
            ADD_FAILURE() << "no scratch folder under " << root;
    }
    ~ScratchDir()
    {
        if (m_path.empty() || getenv("ORVANE_KEEP_TEST_FILES"))
            return;
        RemoveAll(m_path);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    // Without a folder the paths lead nowhere writable.
    std::string Unix(const std::string& name) const
    {
        return (m_path.empty() ? std::string("/dev/null/no-scratch-folder") : m_path) + "/" + name;
    }
    std::string Win(const std::string& name) const { return WinPath(Unix(name)); }

private:
    std::string m_path;
};

}  // namespace batchtest
