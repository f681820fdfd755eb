// Pixel plumbing of the benchmark: top-down RGB pictures, PNM in and out,
// the reference shrink and the PSNR between two pictures.
#ifndef ORVANE_BENCH_BENCHPIXELS_H
#define ORVANE_BENCH_BENCHPIXELS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CPxImage;

// Rows from the top, three bytes a pixel in red, green, blue order, no
// padding: the layout of a binary PPM.
struct RgbPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

// Binary PPM (P6) or PGM (P5) with a maximum of 255; false with a reason.
bool ReadPnm(FILE* file, RgbPicture* picture, std::string* error);
bool ReadPnmFile(const char* path, RgbPicture* picture, std::string* error);
bool WritePpmFile(const char* path, const RgbPicture& picture);

// Any depth of the image object, through its palette when it has one.
RgbPicture PictureFromImage(const CPxImage& image);

// Each target pixel is the mean of the source area it covers, partial
// pixels weighted by the part they contribute, in double precision.
RgbPicture BoxShrink(const RgbPicture& source, int32_t width, int32_t height);

// Over all three channels; identical pictures give 99. Pictures of
// different sizes give a negative value.
double Psnr(const RgbPicture& a, const RgbPicture& b);

#endif
