// The editor's open and save dialog filters in the '|' form CFileDialog
// takes. The save list is the middle of the open list, so the two are built
// from one definition. The save dialog starts on its second pair (JPEG) with
// the default extension "jpg"; the open dialog on its first.
#pragma once

#define ORVANE_SAVE_FILTER_PAIRS                                              \
    "Windows Bitmap Files(*.bmp)|*.bmp|"                                      \
    "JPEG Files(*.jpg,*.jpeg)|*.jpg;*.jpeg|"                                  \
    "Graphics Interchange Format(*.gif)|*.gif|"                               \
    "Portable NetWork Graphics(*.png)|*.png|"                                 \
    "Tag Image File Format(*.tif,*.tiff)|*.tif;*.tiff|"                       \
    "TGA Image(*.tga)|*.tga|"                                                 \
    "PCX Image(*.pcx)|*.pcx|"                                                 \
    "Wireless Bitmap(*.wbmp)|*.wbmp|"                                         \
    "Windows (Enhanced)Metafile Format(*.wmf,*.emf)|*.wmf;*.emf|"             \
    "RAS File(*.ras)|*.ras|"                                                  \
    "PNM File(*.pnm)|*.pnm|"                                                  \
    "PGX File(*.pgx)|*.pgx|"

inline constexpr char kEditorSaveFilter[] = ORVANE_SAVE_FILTER_PAIRS "|";

inline constexpr char kEditorOpenFilter[] =
    "All Support Image Files|"
    "*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff;*.tga;*.pcx;*.wbmp;*.wmf;*.emf;*.j2k;*.jp2;*.jbg;*.psd;*.pcd;*.ico;*.cur|"
    ORVANE_SAVE_FILTER_PAIRS
    "PSD Image(*.psd)|*.psd|"
    "PCD Image(*.pcd)|*.pcd|"
    "Icon File(*.ico)|*.ico|"
    "Cursor File(*.cur)|*.cur|"
    "All Files(*.*)|*.*||";

#undef ORVANE_SAVE_FILTER_PAIRS

// 1-based index of the save dialog's first filter (OPENFILENAME's
// nFilterIndex): JPEG.
inline constexpr unsigned kEditorSaveFilterIndex = 2;
inline constexpr char kEditorSaveDefaultExt[] = "jpg";
