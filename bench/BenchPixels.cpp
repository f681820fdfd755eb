/*
 * Brings pictures into one plain form, RGB bytes with the top row first, so that they can be
 * shrunk and compared sample by sample. A picture comes from a binary PNM stream or from a
 * CPxImage; BoxShrink averages it down with weights worked out per axis, and Psnr scores two
 * pictures of equal size. Nothing is kept between calls.
 */
#include "bench/BenchPixels.h"

#include <cmath>
#include <cstring>

#include "image/Image.h"

namespace {

// Skips blanks and '#' comments of a PNM header, then reads a number.
bool ReadHeaderNumber(FILE* file, int64_t* value)
{
    int c = fgetc(file);
    for (;;) {
        if (c == '#') {
            // Stops on the line end without using it up; the next round skips it as a blank. At
            // the end of the file the digit check below fails.
            while (c != EOF && c != '\n')
                c = fgetc(file);
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            c = fgetc(file);
        } else {
            break;
        }
    }
    if (c < '0' || c > '9')
        return false;
    int64_t v = 0;
    while (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        // Checked after each digit, so v cannot overflow, and the product of two such numbers
        // still fits the caller's 64 bits.
        if (v > INT32_MAX)
            return false;
        c = fgetc(file);
    }
    *value = v;  // c is the single blank that ends the header
    // One character past the digits has been read, so after the third header number the stream
    // stands at the first pixel byte.
    return true;
}

// Source span of one target pixel along an axis: which source pixels it
// covers and by how much of each.
struct Coverage {
    int32_t first;
    // One weight for each source pixel from first on, scaled to add up to 1.
    std::vector<double> weights;
};

// Shrinking 5 pixels to 2 gives a scale of 2.5: the first target covers pixels 0 to 2 with weights
// 0.4, 0.4 and 0.2, the second pixels 2 to 4 with 0.2, 0.4 and 0.4. The target count must be above
// zero.
std::vector<Coverage> Coverages(int32_t sourceCount, int32_t targetCount)
{
    std::vector<Coverage> result(static_cast<size_t>(targetCount));
    const double scale = static_cast<double>(sourceCount) / targetCount;
    for (int32_t t = 0; t < targetCount; ++t) {
        const double begin = t * scale;
        const double end = (t + 1) * scale;
        Coverage& c = result[t];
        c.first = static_cast<int32_t>(std::floor(begin));
        int32_t last = static_cast<int32_t>(std::ceil(end)) - 1;
        // Rounding in the multiplication can put end slightly above the source count, and ceil
        // would then name a pixel past the last one.
        if (last >= sourceCount)
            last = sourceCount - 1;
        double total = 0;
        for (int32_t s = c.first; s <= last; ++s) {
            const double lo = s > begin ? s : begin;
            const double hi = s + 1 < end ? s + 1 : end;
            const double w = hi > lo ? hi - lo : 0;
            c.weights.push_back(w);
            total += w;
        }
        for (double& w : c.weights)
            w /= total;
    }
    return result;
}

}  // namespace

bool ReadPnm(FILE* file, RgbPicture* picture, std::string* error)
{
    if (fgetc(file) != 'P') {
        *error = "not a PNM file";
        return false;
    }
    const int kind = fgetc(file);
    if (kind != '5' && kind != '6') {
        *error = "only binary PPM and PGM are read";
        return false;
    }
    int64_t width = 0, height = 0, maximum = 0;
    if (!ReadHeaderNumber(file, &width) || !ReadHeaderNumber(file, &height) || !ReadHeaderNumber(file, &maximum)) {
        *error = "damaged PNM header";
        return false;
    }
    // The limit on the product keeps a damaged header from asking for a huge buffer; a maximum of
    // 255 means one byte per sample.
    if (width <= 0 || height <= 0 || width * height > (int64_t(1) << 28) || maximum != 255) {
        *error = "PNM size or depth not handled";
        return false;
    }
    const size_t channels = kind == '6' ? 3 : 1;
    const size_t pixels = static_cast<size_t>(width * height);
    std::vector<uint8_t> raw(pixels * channels);
    if (fread(raw.data(), 1, raw.size(), file) != raw.size()) {
        *error = "PNM file ends early";
        return false;
    }
    // The picture is changed only from here on, so after a failed read it still holds its former
    // content.
    picture->width = static_cast<int32_t>(width);
    picture->height = static_cast<int32_t>(height);
    if (channels == 3) {
        picture->rgb.swap(raw);
    } else {
        // A grey sample is repeated as red, green and blue, so later steps need to know only one
        // layout.
        picture->rgb.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i)
            memset(&picture->rgb[3 * i], raw[i], 3);
    }
    return true;
}

bool ReadPnmFile(const char* path, RgbPicture* picture, std::string* error)
{
    FILE* file = fopen(path, "rb");
    if (!file) {
        *error = std::string("cannot open ") + path;
        return false;
    }
    const bool read = ReadPnm(file, picture, error);
    fclose(file);
    return read;
}

bool WritePpmFile(const char* path, const RgbPicture& picture)
{
    FILE* file = fopen(path, "wb");
    if (!file)
        return false;
    fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    const bool written = fwrite(picture.rgb.data(), 1, picture.rgb.size(), file) == picture.rgb.size();
    // fclose comes first in the condition so that the file is closed even after a short write; its
    // result counts too, since buffered bytes may fail to reach the disk only then.
    return fclose(file) == 0 && written;
}

RgbPicture PictureFromImage(const CPxImage& image)
{
    RgbPicture picture;
    if (!image.HasPixels())
        return picture;
    picture.width = image.Width();
    picture.height = image.Height();
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    uint8_t* out = picture.rgb.data();
    // The image's rows run from the bottom.
    for (int32_t y = picture.height - 1; y >= 0; --y) {
        // Rows of 24 bits hold blue, green, red and are swapped here; other depths go through the
        // slower lookup per pixel. The output pointer runs on without row padding, while the row
        // pointer is fetched anew for each row.
        if (image.BitsPerPixel() == 24) {
            const uint8_t* row = image.RowPointer(y);
            for (int32_t x = 0; x < picture.width; ++x, row += 3, out += 3) {
                out[0] = row[2];
                out[1] = row[1];
                out[2] = row[0];
            }
        } else {
            for (int32_t x = 0; x < picture.width; ++x, out += 3) {
                const PxRGBQuad q = image.PeekPixelColor(x, y);
                out[0] = q.rgbRed;
                out[1] = q.rgbGreen;
                out[2] = q.rgbBlue;
            }
        }
    }
    return picture;
}

// Weighting columns and then rows equals weighting by covered area: 10, 20 above 30, 40 become 15
// and 35, then 25. The intermediate values stay doubles so that rounding happens once, at the end.
// Both pictures need sizes above zero.
RgbPicture BoxShrink(const RgbPicture& source, int32_t width, int32_t height)
{
    RgbPicture result;
    result.width = width;
    result.height = height;
    result.rgb.resize(size_t(width) * height * 3);
    const std::vector<Coverage> columns = Coverages(source.width, width);
    const std::vector<Coverage> rows = Coverages(source.height, height);

    // Columns first, one source row at a time, then rows.
    std::vector<double> narrow(size_t(width) * source.height * 3);
    for (int32_t y = 0; y < source.height; ++y) {
        const uint8_t* in = &source.rgb[size_t(y) * source.width * 3];
        double* out = &narrow[size_t(y) * width * 3];
        for (int32_t x = 0; x < width; ++x) {
            const Coverage& c = columns[x];
            double sum[3] = {0, 0, 0};
            for (size_t k = 0; k < c.weights.size(); ++k) {
                const uint8_t* p = in + 3 * size_t(c.first + int32_t(k));
                for (int j = 0; j < 3; ++j)
                    sum[j] += c.weights[k] * p[j];
            }
            for (int j = 0; j < 3; ++j)
                out[3 * x + j] = sum[j];
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        const Coverage& c = rows[y];
        uint8_t* out = &result.rgb[size_t(y) * width * 3];
        // Runs over samples, not pixels, because the three colours share the same row weights.
        for (int32_t x = 0; x < 3 * width; ++x) {
            double sum = 0;
            for (size_t k = 0; k < c.weights.size(); ++k)
                sum += c.weights[k] * narrow[size_t(c.first + int32_t(k)) * width * 3 + x];
            const long v = lround(sum);
            out[x] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
    return result;
}

// Peak signal-to-noise ratio in decibels, higher meaning closer: when every sample is off by 1,
// the mean square is 1 and the result about 48.13. A result of -1 means that the pictures cannot
// be compared.
double Psnr(const RgbPicture& a, const RgbPicture& b)
{
    if (a.width != b.width || a.height != b.height || a.rgb.empty())
        return -1;
    double squares = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        const double d = double(a.rgb[i]) - double(b.rgb[i]);
        squares += d * d;
    }
    // Equal pictures would lead to a division by zero below, so they get a fixed score.
    if (squares == 0)
        return 99;
    const double mse = squares / a.rgb.size();
    return 10 * std::log10(255.0 * 255.0 / mse);
}
