/*
 * Moves the format and size choices between the profile, the process-wide codec values and a batch
 * task. Loading turns a stored format or interpolation index that is out of range into a default,
 * and ApplyFormatSizeToTask checks both again before it uses them as table indices. The codec
 * words take a separate path: the load-or-store routines exchange them with g_codecOptions, and
 * the radio tables translate them to and from control ids.
 */
#include "tools/FormatSizeSettings.h"

#include "framework/App.h"
#include "res/batch_format_ids.h"
#include "tools/BatchTask.h"

const char* const InterpolationNames[InterpolationCount] = {
    "Nearest Neighbour", "Bilinear (pixel corner)", "Bilinear 2 (pixel center)", "Bicubic (hard)",
    "Bicubic 2 (soft)",  "BSpline (blur)",          "Lanzcos (sharp)",           "Hermite",
};

CodecOptionValues g_codecOptions;

namespace {

const char kConversion[] = "Conversion Options";
const char kImage[] = "Image Options";
const int kDefaultAlgorithm = 2;

// The result is still null when no application object exists. ReadInt and WriteInt allow for that,
// so loading then gives the defaults and saving does nothing.
CWinApp* AppOr(CWinApp* app) { return app != nullptr ? app : AfxGetApp(); }

int ReadInt(CWinApp* app, const char* section, const char* entry, int fallback)
{
    return app != nullptr ? (int)app->GetProfileInt(section, entry, fallback) : fallback;
}

void WriteInt(CWinApp* app, const char* section, const char* entry, int value)
{
    if (app != nullptr)
        app->WriteProfileInt(section, entry, value);
}

const CodecRadio kGifRadios[] = {
    {IDC_CODEC_DEFAULT, 0}, {IDC_CODEC_NONE, 1}, {IDC_CODEC_RLE, 2}};
// These values are single bits, unlike the plain codes of the TIFF table, so a stored word may
// hold both. JpegRadioForValue therefore tests bits and does not look the word up here.
const CodecRadio kJpegRadios[] = {
    {IDC_CODEC_DEFAULT, 0}, {IDC_CODEC_PROGRESSIVE, 16}, {IDC_CODEC_OPTIMIZE, 8}};
const CodecRadio kPngRadios[] = {{IDC_CODEC_DEFAULT, 0}, {IDC_CODEC_INTERLACE, 1}};
const CodecRadio kTiffRadios[] = {
    {IDC_CODEC_DEFAULT, 0}, {IDC_CODEC_NONE, 1},  {IDC_CODEC_RLE, 2}, {IDC_CODEC_FAX, 4},
    {IDC_CODEC_PACKBITS, 32773}, {IDC_CODEC_JPEG, 7}, {IDC_CODEC_LZW, 5}};

// The array's length is deduced from its type, so a radio added to a table is counted without a
// second edit.
template <size_t N>
CodecRadioSet SetOf(const CodecRadio (&radios)[N])
{
    return CodecRadioSet{radios, N};
}

}  // namespace

int FormatRowFromStored(int stored) { return stored >= 0 && stored < kOutputFormatCount ? stored : 0; }

int AlgorithmFromStored(int stored) { return stored >= 0 && stored < InterpolationCount ? stored : kDefaultAlgorithm; }

int ResampleModeForAlgorithm(int algorithm)
{
    // Indexed by list position, so the order must follow InterpolationNames: 0 gives 1, 5 gives 3,
    // and the two bilinear entries 1 and 2 both give 2. An index of 8 is first replaced by 2 and
    // so gives mode 2 as well.
    static const int kModes[InterpolationCount] = {1, 2, 2, 4, 5, 3, 6, 8};
    return kModes[AlgorithmFromStored(algorithm)];
}

FormatSizeValues LoadFormatSizeValues(CWinApp* app)
{
    app = AppOr(app);
    // Starts from the struct's defaults; keepAspect is not read below and so stays 0.
    FormatSizeValues v;
    v.format = FormatRowFromStored(ReadInt(app, kConversion, "Format", 0));
    v.resize = ReadInt(app, kConversion, "Is Thumb", 0);
    v.width = ReadInt(app, kConversion, "Width", 120);
    v.height = ReadInt(app, kConversion, "Height", 120);
    v.backColor = (COLORREF)ReadInt(app, kConversion, "Back Color", 0);
    v.useBackColor = ReadInt(app, kConversion, "Is back color", 0);
    v.byWidth = ReadInt(app, kConversion, "By Width", 1);
    v.byHeight = ReadInt(app, kConversion, "By Height", 0);
    v.algorithm = AlgorithmFromStored(ReadInt(app, kImage, "algorithm", kDefaultAlgorithm));
    return v;
}

void SaveFormatSizeValues(const FormatSizeValues& v, CWinApp* app)
{
    app = AppOr(app);
    WriteInt(app, kConversion, "Format", v.format);
    WriteInt(app, kConversion, "Is Thumb", v.resize);
    WriteInt(app, kConversion, "Width", v.width);
    WriteInt(app, kConversion, "Height", v.height);
    // The profile holds plain integers. The cast here and the one back to COLORREF in
    // LoadFormatSizeValues keep the same 32 bits.
    WriteInt(app, kConversion, "Back Color", (int)v.backColor);
    WriteInt(app, kConversion, "Is back color", v.useBackColor);
    WriteInt(app, kConversion, "By Width", v.byWidth);
    WriteInt(app, kConversion, "By Height", v.byHeight);
    WriteInt(app, kImage, "algorithm", v.algorithm);
}

void GifOptionsLoadOrStore(bool store, CWinApp* app)
{
    app = AppOr(app);
    if (store)
        WriteInt(app, kImage, "gif", g_codecOptions.gif);
    else
        g_codecOptions.gif = ReadInt(app, kImage, "gif", 0);
}

void JpegOptionsLoadOrStore(bool store, CWinApp* app)
{
    app = AppOr(app);
    if (store) {
        WriteInt(app, kImage, "jpeg quality", g_codecOptions.jpegQuality);
        WriteInt(app, kImage, "jpeg", g_codecOptions.jpeg);
    } else {
        // This fallback repeats the default of CodecOptionValues::jpegQuality; the two must be
        // changed together.
        g_codecOptions.jpegQuality = ReadInt(app, kImage, "jpeg quality", 70);
        g_codecOptions.jpeg = ReadInt(app, kImage, "jpeg", 0);
    }
}

void PngOptionsLoadOrStore(bool store, CWinApp* app)
{
    app = AppOr(app);
    if (store)
        WriteInt(app, kImage, "png", g_codecOptions.png);
    else
        g_codecOptions.png = ReadInt(app, kImage, "png", 0);
}

void TiffOptionsLoadOrStore(bool store, CWinApp* app)
{
    app = AppOr(app);
    if (store)
        WriteInt(app, kImage, "tif", g_codecOptions.tif);
    else
        g_codecOptions.tif = ReadInt(app, kImage, "tif", 0);
}

void ApplyFormatSizeToTask(const FormatSizeValues& v, const CodecOptionValues& codecs, CBatchTask* task)
{
    if (task == nullptr)
        return;
    task->m_resampleMode = ResampleModeForAlgorithm(v.algorithm);
    // -1 means no background colour. It cannot be mistaken for an RGB colour, whose top byte is 0:
    // white, for example, is 16777215.
    task->m_backColor = v.useBackColor ? (int32_t)v.backColor : -1;
    task->m_byHeight = v.byHeight != 0;
    task->m_byWidth = v.byWidth != 0;
    // The row is checked again because the values may come from a caller and not from
    // LoadFormatSizeValues; an unchecked one could index past the table.
    task->m_outputType = kOutputFormatTable[FormatRowFromStored(v.format)].imageType;
    task->m_keepAspect = v.keepAspect != 0;
    task->m_jpegQuality = codecs.jpegQuality;
    // The slots are told apart by position alone: 0 TIFF, 1 GIF, 2 JPEG, 3 PNG. This is not the
    // order of the fields in CodecOptionValues.
    task->m_formatOptions[0] = codecs.tif;
    task->m_formatOptions[1] = codecs.gif;
    task->m_formatOptions[2] = codecs.jpeg;
    task->m_formatOptions[3] = codecs.png;
    task->m_resize = v.resize != 0;
    task->m_height = v.height;
    task->m_width = v.width;
}

CodecRadioSet GifRadios() { return SetOf(kGifRadios); }
CodecRadioSet JpegRadios() { return SetOf(kJpegRadios); }
CodecRadioSet PngRadios() { return SetOf(kPngRadios); }
CodecRadioSet TiffRadios() { return SetOf(kTiffRadios); }

// Compares the whole word: in the TIFF set 7 gives IDC_CODEC_JPEG, while 3 matches no entry and
// gives 0.
int RadioForValue(const CodecRadioSet& set, int value)
{
    for (size_t i = 0; i < set.count; i++)
        if (set.radios[i].value == value)
            return set.radios[i].id;
    return 0;
}

int JpegRadioForValue(int value)
{
    // Tested first, so a word with both bits, 24, shows as Progressive. A lookup with
    // RadioForValue would find no entry for 24.
    if (value & 16)
        return IDC_CODEC_PROGRESSIVE;
    if (value & 8)
        return IDC_CODEC_OPTIMIZE;
    return IDC_CODEC_DEFAULT;
}

// Returning current preserves a word the dialog has no radio for: a TIFF word of 3 checks nothing,
// and if the user picks nothing, 3 is kept.
int ValueForRadio(const CodecRadioSet& set, int checkedId, int current)
{
    for (size_t i = 0; i < set.count; i++)
        if (set.radios[i].id == checkedId)
            return set.radios[i].value;
    return current;
}
