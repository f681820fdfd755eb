// Helpers shared by the image library's tests: a temporary folder per test,
// running the oracle tools, PNM/PAM pixel files, and test images.
#ifndef ORVANE_TESTS_IMAGE_TESTUTIL_H
#define ORVANE_TESTS_IMAGE_TESTUTIL_H

#include <cstdint>
#include <string>
#include <vector>

class CPxImage;

namespace testutil {

// ImageMagick by full path: a `convert` earlier on PATH may be a stand-in.
extern const char kConvert[];

// A fresh folder for the running test, removed with everything in it when
// the object goes (kept when ORVANE_KEEP_TEST_FILES is set).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a file inside the folder.
    std::string File(const std::string& name) const;

private:
    std::string m_path;
};

// Single-quotes a word for the shell.
std::string Quote(const std::string& word);

// Runs a shell command; returns its exit status (-1 when it could not run).
// With `output` set, standard output and standard error are captured there.
int RunCommand(const std::string& command, std::string* output = nullptr);

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);

// 8-bit RGBA pixels, top row first, as image tools see a picture.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height x 4: red, green, blue, alpha

    RgbaImage() = default;
    RgbaImage(int32_t w, int32_t h);
    uint8_t* At(int32_t x, int32_t y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int32_t x, int32_t y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Reads P1..P7 (plain and raw PNM, PAM of the usual tuple types); samples
// above 8 bits are scaled to 8. Alpha is 255 where the file has none.
bool ReadPnm(const std::string& path, RgbaImage* image, std::string* error = nullptr);
// Writes P6, or P7 RGB_ALPHA when withAlpha is set.
bool WritePnm(const std::string& path, const RgbaImage& image, bool withAlpha);

// Decodes any file with ImageMagick into RGBA (flattening nothing: the first
// frame, alpha kept).
bool ReadWithImageMagick(const std::string& path, RgbaImage* image, std::string* error = nullptr);
// Writes the pixels through ImageMagick; `options` go between input and output
// (e.g. "-type Palette"), `target` may carry a format prefix ("bmp3:x.bmp").
bool WriteWithImageMagick(const RgbaImage& image, const std::string& options, const std::string& target,
                          std::string* error = nullptr);

// The image as tools see it: rows flipped to top-first, palette resolved,
// alpha from the alpha plane (255 without one).
RgbaImage ToRgba(const CPxImage& image);
// A 24-bit image of the pixels, with an alpha plane when any alpha is < 255.
bool FromRgba(const RgbaImage& rgba, CPxImage* image);
// Saves the image to `path` as `type` and expects both this library and
// ImageMagick to read back exactly its pixels (gtest failures; a fatal one
// when the file cannot be written or read at all).
void ExpectSavedExactly(CPxImage& image, const std::string& path, uint32_t type);

// A deterministic picture with distinct rows and columns (gradients and a few
// sharp edges); alpha varies too when withAlpha is set.
RgbaImage MakePattern(int32_t width, int32_t height, bool withAlpha);
// Fills an allocated image of any depth with a deterministic pattern of
// indices (paletted) or colours (24 bits).
void FillPattern(CPxImage* image);

// "" when the two images match within `tolerance` per channel (alpha only
// when compareAlpha), else a one-line description of the first difference.
std::string CompareRgba(const RgbaImage& expected, const RgbaImage& actual, int tolerance, bool compareAlpha);

}  // namespace testutil

#endif
