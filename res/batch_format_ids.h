// Resource ids of the batch_format windows: the format and size page of the
// batch wizards and the four codec option dialogs.
#pragma once

#define IDD_FORMAT_SIZE_PAGE 177
#define IDD_TIFF_OPTIONS 174
#define IDD_GIF_OPTIONS 237
#define IDD_JPEG_OPTIONS 238
#define IDD_PNG_OPTIONS 240

// The tall picture every batch page shows on its left (drawn for all pages).
#define IDB_BATCH_PAGE_PICTURE 235

// The format and size page.
#define IDC_FMT_FORMAT 1003
#define IDC_FMT_CONFIG 1004
#define IDC_FMT_WIDTH 1005
#define IDC_FMT_HEIGHT 1006
#define IDC_FMT_KEEP_ASPECT 1007
#define IDC_FMT_RESIZE 1012
#define IDC_FMT_WIDTH_LABEL 1013
#define IDC_FMT_HEIGHT_LABEL 1014
#define IDC_FMT_BACK_COLOR 1054
#define IDC_FMT_USE_BACK_COLOR 1114
#define IDC_FMT_BY_WIDTH 1115
#define IDC_FMT_BY_HEIGHT 1116
#define IDC_FMT_ALGORITHM 1148

// The option dialogs (the same ids in each, by the value they stand for).
#define IDC_CODEC_QUALITY_SLIDER 1136
#define IDC_CODEC_QUALITY_TEXT 1137
#define IDC_CODEC_DEFAULT 1138
#define IDC_CODEC_PROGRESSIVE 1139
#define IDC_CODEC_OPTIMIZE 1140
#define IDC_CODEC_NONE 1141
#define IDC_CODEC_RLE 1142
#define IDC_CODEC_FAX 1143
#define IDC_CODEC_PACKBITS 1144
#define IDC_CODEC_JPEG 1145
#define IDC_CODEC_LZW 1146
#define IDC_CODEC_INTERLACE 1147
