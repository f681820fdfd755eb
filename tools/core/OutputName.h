// Output file names of the batch jobs and the output formats they can write.
// Plain C++ over Windows-style paths (backslash separators): no Win32 here.
#ifndef ORVANE_TOOLS_CORE_OUTPUTNAME_H
#define ORVANE_TOOLS_CORE_OUTPUTNAME_H

#include <cstdint>
#include <string>

// One row of the output format list, in the order the format page shows it.
// The profile keeps the chosen row's index ("Format"), so rows keep their
// places.
struct OutputFormatRow {
    uint8_t hasOptions;     // the format has a codec option dialog
    int32_t imageType;      // the image library's ImageType
    const char* listText;
    const char* extension;  // with its dot
};

const int32_t kOutputFormatCount = 12;
extern const OutputFormatRow kOutputFormatTable[kOutputFormatCount];

// The extension an output of this ImageType gets (".jpg" for 3, ".tga" for
// 7 ...); "" for a type that is no row of the table.
const char* OutputExtension(int32_t imageType);

// Naming modes of a batch job.
enum OutputNameMode : int32_t {
    kNameByTitle = 0,     // file title + output extension
    kNameByFileName = 1,  // whole file name + output extension
    kNameBySequence = 2,  // prefix + zero-padded number + output extension
    kNameOverwrite = 3,   // the input path itself
};

struct OutputNameSettings {
    std::string folder;        // trailing white space is ignored
    int32_t mode = kNameByTitle;
    std::string prefix;
    int32_t numberWidth = 4;   // clamped to 1..20
    int32_t outputType = 3;
};

// The folder with trailing blanks, tabs and line ends removed and one
// backslash at the end (an empty folder becomes "\").
std::string NormaliseOutputFolder(const std::string& folder);

// The output path for the input path and the job's output number.
std::string MakeOutputPath(const OutputNameSettings& settings, const std::string& inputPath, int32_t number);

// Why no file can be written under the name an output path ends in (an
// input's title with a longer extension, or a long prefix before the
// number, may take more bytes than the disk holds): a sentence for the
// user, empty when one can.
std::string WhyOutputCannotBeNamed(const std::string& outputPath);

#endif
