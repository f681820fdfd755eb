/*
 * Builds the path a batch job writes for one input and looks up the extension that goes with an
 * image type. MakeOutputPath does the main work: it picks one of four naming modes from the
 * settings and joins the normalised folder, a name part and the extension found in the format
 * table. Nothing here touches the disk or keeps state between calls, so checking the finished path
 * with WhyOutputCannotBeNamed is left to the caller.
 */
#include "tools/core/OutputName.h"

#include <cstdio>

#include "framework/DiskName.h"

const OutputFormatRow kOutputFormatTable[kOutputFormatCount] = {
    {0, 1, "Windows Bitmap (*.bmp)", ".bmp"},
    {1, 3, "JEPG Image (*.jpg,*.jpeg)", ".jpg"},
    {1, 2, "Graphics Interchange Format(*.gif)", ".gif"},
    {1, 4, "Portable NetWork Graphics(*.png)", ".png"},
    {1, 6, "Tag Image File Format(*.tif,*.tiff)", ".tif"},
    {0, 7, "Targa Files(*.tga)", ".tga"},
    {0, 8, "ZSoft Publisher's Paintbrush(*.pcx)", ".pcx"},
    {0, 9, "Wireless Bitmap(*.wbmp)", ".wbmp"},
    {0, 10, "Windows (Enhanced)Metafile Format(*.wmf,*.emf)", ".wmf"},
    {0, 15, "RAS File(*.ras)", ".ras"},
    {0, 14, "PNM File(*.pnm)", ".pnm"},
    {0, 13, "PGX File(*.pgx)", ".pgx"},
};

// Rows are matched by imageType, not by position: type 3 is found in row 1 and gives ".jpg".
const char* OutputExtension(int32_t imageType)
{
    for (const OutputFormatRow& row : kOutputFormatTable)
        if (row.imageType == imageType)
            return row.extension;
    return "";
}

std::string NormaliseOutputFolder(const std::string& folder)
{
    std::string result = folder;
    while (!result.empty()) {
        const char c = result.back();
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
            break;
        result.pop_back();
    }
    if (result.empty() || result.back() != '\\')
        result += '\\';
    return result;
}

// The part of a path after its last backslash (the whole path without one).
static std::string FileNameOfPath(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MakeOutputPath(const OutputNameSettings& settings, const std::string& inputPath, int32_t number)
{
    // Returns before folder, prefix and output type are looked at, so the input keeps its own
    // extension in this mode.
    if (settings.mode == kNameOverwrite)
        return inputPath;
    const std::string folder = NormaliseOutputFolder(settings.folder);
    const std::string extension = OutputExtension(settings.outputType);
    if (settings.mode == kNameBySequence) {
        int32_t width = settings.numberWidth;
        if (width < 1)
            width = 1;
        // The upper bound also keeps the number inside digits: 20 characters at most from padding,
        // or 11 from the longest int32_t.
        if (width > 20)
            width = 20;
        char digits[40];
        // The width is a minimum and cuts nothing: with width 4, 7 gives "0007" and 12345 gives
        // "12345".
        std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(width), static_cast<int>(number));
        return folder + settings.prefix + digits + extension;
    }
    const std::string fileName = FileNameOfPath(inputPath);
    if (settings.mode == kNameByTitle) {
        const size_t dot = fileName.rfind('.');
        const std::string title = dot == std::string::npos ? std::string() : fileName.substr(0, dot);
        return folder + title + extension;
    }
    // Reached by kNameByFileName and by any mode value not handled above: "a.bmp" becomes
    // "a.bmp.jpg".
    return folder + fileName + extension;
}

std::string WhyOutputCannotBeNamed(const std::string& outputPath)
{
    return WhyNameCannotBeMade(FileNameOfPath(outputPath).c_str());
}
