// Timings of the library's thumbnail, resize and folder-listing paths, the
// libjpeg-turbo floor, and the PSNR of thumbnails against a full decode
// shrunk with a box filter. bench/run.sh drives it next to the peer tools;
// every result is one line of words that the driver parses.
//
//   orvane_thumbbench thumbs ours|floor|pair W H REPEATS OUTDIR|- FILE...
//   orvane_thumbbench dims REPEATS FILE...
//   orvane_thumbbench resize MODE W H REPEATS FILE
//   orvane_thumbbench psnr SOURCE THUMB.pnm...
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

#include "bench/BenchPixels.h"
#include "image/Image.h"
#include "image/ImageJPG.h"
#include "image/ImageType.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time and the CPU time of this thread (every path measured here is
// single-threaded). On a shared, loaded machine the wall time also counts
// the waits for a processor; the CPU time does not.
struct Elapsed {
    double wall = 0;
    double cpu = 0;
    Elapsed& operator+=(const Elapsed& other)
    {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

double ThreadCpuMilliseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class Stopwatch {
public:
    Stopwatch() : m_wall(Clock::now()), m_cpu(ThreadCpuMilliseconds()) {}
    Elapsed Read() const
    {
        Elapsed e;
        e.wall = std::chrono::duration<double, std::milli>(Clock::now() - m_wall).count();
        e.cpu = ThreadCpuMilliseconds() - m_cpu;
        return e;
    }

private:
    Clock::time_point m_wall;
    double m_cpu;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Wall and CPU medians taken separately.
Elapsed Median(const std::vector<Elapsed>& runs)
{
    std::vector<double> wall, cpu;
    for (const Elapsed& e : runs) {
        wall.push_back(e.wall);
        cpu.push_back(e.cpu);
    }
    Elapsed m;
    m.wall = Median(wall);
    m.cpu = Median(cpu);
    return m;
}

// The thumbnail loader's choice of decode scale from the size the folder
// listing recorded and the thumbnail box; 0 means none.
uint8_t LoaderDecodeScale(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight)
{
    const int32_t factors[] = {20, 16, 8, 4};
    for (int32_t n : factors) {
        if (width / n > boxWidth || height / n > boxHeight)
            return static_cast<uint8_t>(n);
    }
    return 0;
}

struct ListedSize {
    int32_t width;
    int32_t height;
};

// What the folder listing records for a file: a dimensions-only load by the
// extension's type, its size taken whatever the load reported. TIFF sizes
// come from the TIFF decoder's header-only read (escape -1); the decoder
// cancels escape 1.
bool ListingLoad(const char* path, CPxImage* image)
{
    const uint32_t type = static_cast<uint32_t>(ImageTypeFromExtension(path));
    image->SetEscapeCode(type == IMAGE_TYPE_TIF ? -1 : 1);
    return image->LoadFromFile(path, type);
}

ListedSize ListingRead(const char* path)
{
    CPxImage image;
    ListingLoad(path, &image);
    return {image.Width(), image.Height()};
}

// Where MakeThumbnail puts the picture on its canvas, asked of
// MakeThumbnail itself: a white two-colour stand-in of the picture's size is
// fitted onto a black canvas and the white part measured. The loader asks
// for trunc(w / r) x trunc(h / r), which MakeThumbnail's own aspect rule can
// make a pixel smaller, so the canvas colour then shows as a stripe along
// one edge.
struct ContentBox {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

ContentBox ThumbnailContent(int32_t imageWidth, int32_t imageHeight, int32_t width, int32_t height)
{
    ContentBox box = {0, 0, width, height};
    // A white picture on a black canvas: the area average keeps white exact.
    CPxImage standIn(static_cast<uint32_t>(imageWidth), imageHeight, 24, IMAGE_TYPE_BMP);
    if (!standIn.HasPixels())
        return box;
    standIn.FillBits(0xFF);
    const PxRGBQuad black = {0, 0, 0, 0};
    if (!standIn.MakeThumbnail(width, height, black))
        return box;
    int32_t left = INT32_MAX, right = -1, bottom = INT32_MAX, top = -1;
    for (int32_t y = 0; y < standIn.Height(); ++y) {
        for (int32_t x = 0; x < standIn.Width(); ++x) {
            if (standIn.PeekPixelColor(x, y).rgbGreen != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
    }
    if (right < 0)
        return box;
    // Rows of the image object count from the bottom.
    return {left, standIn.Height() - 1 - top, right - left + 1, top - bottom + 1};
}

RgbPicture CropPicture(const RgbPicture& picture, const ContentBox& box)
{
    RgbPicture part;
    if (box.left < 0 || box.top < 0 || box.left + box.width > picture.width || box.top + box.height > picture.height)
        return picture;
    part.width = box.width;
    part.height = box.height;
    part.rgb.resize(size_t(box.width) * box.height * 3);
    for (int32_t y = 0; y < box.height; ++y)
        memcpy(&part.rgb[size_t(y) * box.width * 3],
               &picture.rgb[(size_t(box.top + y) * picture.width + box.left) * 3], size_t(box.width) * 3);
    return part;
}

// The sizes the fit rule gave: the decoded picture's and the thumbnail's
// (both the decoded size when no thumbnail was made).
struct Fit {
    int32_t width;
    int32_t height;
    int32_t thumbWidth;
    int32_t thumbHeight;
};

// The loader's file thumbnail: scaled decode, then the fit rule.
bool LoaderThumbnail(const char* path, ListedSize listed, int32_t boxWidth, int32_t boxHeight, CPxImage* image,
                     Fit* fit)
{
    image->SetEscapeCode(0);
    const uint8_t scale = LoaderDecodeScale(listed.width, listed.height, boxWidth, boxHeight);
    if (scale)
        image->SetDecodeScale(scale);
    if (!image->LoadFromFile(path, static_cast<uint32_t>(ImageTypeFromExtension(path))))
        return false;
    const int32_t w = image->Width();
    const int32_t h = image->Height();
    *fit = {w, h, w, h};
    if (w > boxWidth || h > boxHeight) {
        const float r = std::max(static_cast<float>(w) / boxWidth, static_cast<float>(h) / boxHeight);
        const PxRGBQuad grey = {200, 200, 200, 0};
        fit->thumbWidth = static_cast<int32_t>(w / r);
        fit->thumbHeight = static_cast<int32_t>(h / r);
        return image->MakeThumbnail(fit->thumbWidth, fit->thumbHeight, grey);
    }
    return true;
}

struct JpegFailure {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// libjpeg-turbo alone at the denominator the library would use: the least
// any thumbnail path that decodes the file has to spend.
bool FloorDecode(const char* path, uint32_t denominator, std::vector<uint8_t>* line)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegErrorExit;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        fclose(file);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = denominator;
    jpeg_start_decompress(&info);
    line->resize(size_t(info.output_width) * info.output_components);
    JSAMPROW row = line->data();
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, &row, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    fclose(file);
    return true;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int RunThumbs(int argc, char** argv)
{
    if (argc < 8)
        return 2;
    const std::string method = argv[2];
    const int32_t boxWidth = atoi(argv[3]);
    const int32_t boxHeight = atoi(argv[4]);
    const int repeats = std::max(1, atoi(argv[5]));
    const std::string outDir = argv[6];
    const std::vector<std::string> files(argv + 7, argv + argc);
    // "pair": ours and the floor file by file in alternating order, so that
    // a load on the machine that changes during the run weighs on both alike.
    const bool ours = method == "ours" || method == "pair";
    const bool floor = method == "floor" || method == "pair";
    if (!ours && !floor)
        return 2;

    // Recorded by the folder listing before any thumbnail is made.
    std::vector<ListedSize> listed;
    for (const std::string& f : files)
        listed.push_back(ListingRead(f.c_str()));

    std::vector<Elapsed> oursRuns, floorRuns;
    // CPU milliseconds per file and run, for the per-file ratio of a pair.
    std::vector<std::vector<double>> oursFileCpu(files.size()), floorFileCpu(files.size());
    std::vector<RgbPicture> thumbnails(files.size());
    std::vector<ContentBox> contents(files.size());
    int oursFailures = 0, floorFailures = 0;
    std::vector<uint8_t> line;
    for (int run = 0; run <= repeats; ++run) {
        Elapsed oursTotal, floorTotal;
        oursFailures = floorFailures = 0;
        for (size_t i = 0; i < files.size(); ++i) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool oursTurn = (turn == 0) == ((run + i) % 2 == 0);
                if (oursTurn && ours) {
                    CPxImage image;
                    Fit fit = {0, 0, 0, 0};
                    const Stopwatch watch;
                    const bool made =
                        LoaderThumbnail(files[i].c_str(), listed[i], boxWidth, boxHeight, &image, &fit);
                    const Elapsed spent = watch.Read();
                    // Scoring aid, not the loader's work: kept out of the time.
                    if (made && run == repeats)
                        contents[i] = fit.thumbWidth == fit.width && fit.thumbHeight == fit.height
                                          ? ContentBox{0, 0, fit.width, fit.height}
                                          : ThumbnailContent(fit.width, fit.height, fit.thumbWidth,
                                                             fit.thumbHeight);
                    oursTotal += spent;
                    if (run > 0)
                        oursFileCpu[i].push_back(spent.cpu);
                    if (!made) {
                        ++oursFailures;
                        fprintf(stderr, "%s: %s\n", files[i].c_str(), image.LastError());
                    } else if (run == repeats) {
                        thumbnails[i] = PictureFromImage(image);
                    }
                } else if (!oursTurn && floor) {
                    const uint8_t scale =
                        LoaderDecodeScale(listed[i].width, listed[i].height, boxWidth, boxHeight);
                    const Stopwatch watch;
                    const bool decoded =
                        FloorDecode(files[i].c_str(), CPxImageJPG::ScaleDenominator(scale), &line);
                    const Elapsed spent = watch.Read();
                    floorTotal += spent;
                    if (run > 0)
                        floorFileCpu[i].push_back(spent.cpu);
                    floorFailures += decoded ? 0 : 1;
                }
            }
        }
        // Run 0 warms the page cache and the allocator and is not counted.
        if (run > 0) {
            oursRuns.push_back(oursTotal);
            floorRuns.push_back(floorTotal);
        }
    }
    const auto report = [&](const char* name, const std::vector<Elapsed>& runs, int failures) {
        const Elapsed median = Median(runs);
        printf("thumbs %s files %zu failures %d ms_per_file %.3f cpu_ms_per_file %.3f\n", name, files.size(),
               failures, median.wall / files.size(), median.cpu / files.size());
    };
    if (ours)
        report("ours", oursRuns, oursFailures);
    if (floor)
        report("floor", floorRuns, floorFailures);
    if (ours && floor) {
        // A few large files can dominate a corpus's total; the median of
        // the files' own ratios says what the path adds to a typical file.
        std::vector<double> ratios;
        for (size_t i = 0; i < files.size(); ++i) {
            const double f = Median(floorFileCpu[i]);
            if (f > 0)
                ratios.push_back(Median(oursFileCpu[i]) / f);
        }
        printf("pair median_file_ratio %.3f\n", Median(ratios));
    }
    // The picture part is what the PSNR scores; a canvas stripe is counted
    // on its own.
    for (size_t i = 0; ours && i < files.size(); ++i) {
        const RgbPicture& t = thumbnails[i];
        const ContentBox& c = contents[i];
        const bool stripe = !t.rgb.empty() && (c.width != t.width || c.height != t.height);
        printf("listed %s %d %d thumbnail %dx%d picture %dx%d stripe %d\n", BaseName(files[i]).c_str(),
               listed[i].width, listed[i].height, t.width, t.height, c.width, c.height, stripe ? 1 : 0);
        if (outDir != "-" && !t.rgb.empty()) {
            const std::string out = outDir + "/" + BaseName(files[i]) + ".ppm";
            if (!WritePpmFile(out.c_str(), CropPicture(t, c)))
                fprintf(stderr, "cannot write %s\n", out.c_str());
        }
    }
    return oursFailures || floorFailures ? 1 : 0;
}

// The folder listing's read of a TIFF's size two ways: the program's own
// (ListingRead: the TIFF decoder's header-only code -1, type by extension)
// and libtiff's directory read alone.
int RunDims(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const int repeats = std::max(1, atoi(argv[2]));
    const std::vector<std::string> files(argv + 3, argv + argc);

    for (const char* way : {"listing", "libtiff"}) {
        const bool listing = strcmp(way, "listing") == 0;
        std::vector<Elapsed> runs;
        int32_t width = 0, height = 0;
        std::string message;
        for (int run = 0; run <= repeats; ++run) {
            Elapsed total;
            for (const std::string& f : files) {
                const Stopwatch watch;
                if (listing) {
                    CPxImage image;
                    const bool loaded = ListingLoad(f.c_str(), &image);
                    total += watch.Read();
                    width = image.Width();
                    height = image.Height();
                    message = loaded ? "ok" : image.LastError();
                } else {
                    TIFFSetWarningHandler(nullptr);
                    TIFF* tif = TIFFOpen(f.c_str(), "r");
                    uint32_t w = 0, h = 0;
                    if (tif) {
                        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
                        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
                        TIFFClose(tif);
                    }
                    total += watch.Read();
                    width = static_cast<int32_t>(w);
                    height = static_cast<int32_t>(h);
                    message = tif ? "ok" : "libtiff could not open";
                }
            }
            if (run > 0)
                runs.push_back(total);
        }
        const Elapsed median = Median(runs);
        // The size and message are the last file's; the corpus is uniform.
        std::replace(message.begin(), message.end(), ' ', '_');
        printf("dims %s files %zu ms_per_file %.4f cpu_ms_per_file %.4f width %d height %d message %s\n", way,
               files.size(), median.wall / files.size(), median.cpu / files.size(), width, height,
               message.empty() ? "-" : message.c_str());
    }
    return 0;
}

int RunResize(int argc, char** argv)
{
    if (argc != 7)
        return 2;
    const int32_t mode = atoi(argv[2]);
    const int32_t width = atoi(argv[3]);
    const int32_t height = atoi(argv[4]);
    const int repeats = std::max(1, atoi(argv[5]));
    CPxImage image;
    if (!image.LoadFromFile(argv[6], static_cast<uint32_t>(ImageTypeFromExtension(argv[6])))) {
        fprintf(stderr, "%s: %s\n", argv[6], image.LastError());
        return 1;
    }
    std::vector<Elapsed> runs;
    for (int run = 0; run <= repeats; ++run) {
        CPxImage result;
        const Stopwatch watch;
        const bool resized = image.Resize(width, height, mode, &result);
        const Elapsed elapsed = watch.Read();
        if (!resized || result.Width() != width || result.Height() != height) {
            fprintf(stderr, "Resize mode %d failed: %s\n", mode, result.LastError());
            return 1;
        }
        if (run > 0)
            runs.push_back(elapsed);
    }
    const Elapsed median = Median(runs);
    printf("resize mode %d ms %.3f cpu_ms %.3f\n", mode, median.wall, median.cpu);
    return 0;
}

// The reference is ImageMagick's full decode of the source, shrunk here to
// each thumbnail's own size, so thumbnails of any tool can be scored.
int RunPsnr(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    // The path goes to the shell inside single quotes.
    if (strchr(argv[2], '\'')) {
        fprintf(stderr, "%s: a path with a single quote is not taken\n", argv[2]);
        return 1;
    }
    const std::string command = std::string("/usr/bin/convert '") + argv[2] + "[0]' -depth 8 ppm:-";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 1;
    RgbPicture full;
    std::string error;
    const bool read = ReadPnm(pipe, &full, &error);
    pclose(pipe);
    if (!read) {
        fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        RgbPicture thumbnail;
        if (!ReadPnmFile(argv[i], &thumbnail, &error)) {
            printf("psnr %s missing %s\n", argv[i], "-");
            continue;
        }
        const RgbPicture reference = BoxShrink(full, thumbnail.width, thumbnail.height);
        printf("psnr %s %.2f %dx%d\n", argv[i], Psnr(reference, thumbnail), thumbnail.width, thumbnail.height);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    int result = 2;
    if (mode == "thumbs")
        result = RunThumbs(argc, argv);
    else if (mode == "dims")
        result = RunDims(argc, argv);
    else if (mode == "resize")
        result = RunResize(argc, argv);
    else if (mode == "psnr")
        result = RunPsnr(argc, argv);
    if (result == 2)
        fprintf(stderr, "usage: see the head of bench/ThumbBench.cpp\n");
    return result;
}
