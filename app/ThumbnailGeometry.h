// The sizes and places of thumbnails: decode scale, the fit into the box,
// the cell height, and the four pictures of a folder thumbnail.
#pragma once

#include <cstdint>

// The 1/n decode scale for an image of width x height listed for a box of
// boxWidth x boxHeight: 20, 16, 8 or 4, or 0 when the image is decoded at
// full size.
int32_t ThumbnailDecodeScale(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight);

// The display size of a width x height picture in the box: reduced by the
// larger of the two ratios (single precision, truncated) when it is wider or
// higher than the box, else its own size. True when it was reduced. A box or
// picture without area is left as it is.
bool FitThumbnailSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t* fitWidth,
                      int32_t* fitHeight);

// Height of a thumbnail cell: the box, its two margins and the caption row;
// the caption row is dropped (captionFits 0) when that would exceed the
// thumbnail width.
int32_t ThumbnailCellHeight(int32_t thumbWidth, int32_t thumbHeight, int32_t margin, int32_t captionHeight,
                            uint8_t* captionFits);

// One of the four picture cells of a folder thumbnail W x H.
struct FolderCell
{
    int32_t width;
    int32_t height;
    // False when the box leaves no cell of at least 1 x 1: the thumbnail is
    // the folder picture alone.
    bool usable;
};
FolderCell FolderPictureCell(int32_t boxWidth, int32_t boxHeight);

// A w x h picture sized for the cell (keeping its aspect); false for a
// picture without area.
bool FolderPictureSize(int32_t width, int32_t height, const FolderCell& cell, int32_t* newWidth,
                       int32_t* newHeight);

// Where picture k (0..3, left to right, top to bottom) of newWidth x
// newHeight goes: x from the left, y from the top.
void FolderPicturePlace(int32_t k, const FolderCell& cell, int32_t newWidth, int32_t newHeight, int32_t* x,
                        int32_t* y);
