#include "app/ThumbnailGeometry.h"

int32_t ThumbnailDecodeScale(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight)
{
    static const int32_t kScales[] = {20, 16, 8, 4};
    for (int32_t n : kScales) {
        if (width / n > boxWidth || height / n > boxHeight)
            return n;
    }
    return 0;
}

bool FitThumbnailSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t* fitWidth,
                      int32_t* fitHeight)
{
    *fitWidth = width;
    *fitHeight = height;
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return false;
    if (width <= boxWidth && height <= boxHeight)
        return false;
    const float rw = static_cast<float>(width) / static_cast<float>(boxWidth);
    const float rh = static_cast<float>(height) / static_cast<float>(boxHeight);
    const float r = rw > rh ? rw : rh;
    *fitWidth = static_cast<int32_t>(static_cast<float>(width) / r);
    *fitHeight = static_cast<int32_t>(static_cast<float>(height) / r);
    // A very wide or very high picture would otherwise lose its short side.
    if (*fitWidth < 1)
        *fitWidth = 1;
    if (*fitHeight < 1)
        *fitHeight = 1;
    return true;
}

int32_t ThumbnailCellHeight(int32_t thumbWidth, int32_t thumbHeight, int32_t margin, int32_t captionHeight,
                            uint8_t* captionFits)
{
    int32_t cell = thumbHeight + 2 * margin + captionHeight;
    uint8_t fits = 1;
    if (cell > thumbWidth) {
        cell = thumbHeight + 2 * margin;
        fits = 0;
    }
    if (captionFits)
        *captionFits = fits;
    return cell;
}

FolderCell FolderPictureCell(int32_t boxWidth, int32_t boxHeight)
{
    FolderCell cell;
    cell.width = (boxWidth - 30) / 2;
    cell.height = (boxHeight - 40) / 2;
    cell.usable = cell.width >= 1 && cell.height >= 1;
    return cell;
}

bool FolderPictureSize(int32_t width, int32_t height, const FolderCell& cell, int32_t* newWidth,
                       int32_t* newHeight)
{
    if (width <= 0 || height <= 0 || !cell.usable)
        return false;
    const float rw = static_cast<float>(width) / static_cast<float>(cell.width);
    const float rh = static_cast<float>(height) / static_cast<float>(cell.height);
    const float r = rw > rh ? rw : rh;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const bool landscape = width > height;
    if (r > 1.0f) {
        *newWidth = landscape ? cell.width : static_cast<int32_t>(static_cast<float>(cell.height) * aspect);
        *newHeight = landscape ? static_cast<int32_t>(static_cast<float>(cell.width) / aspect) : cell.height;
    } else {
        *newWidth = landscape ? width : static_cast<int32_t>(static_cast<float>(height) * aspect);
        *newHeight = landscape ? static_cast<int32_t>(static_cast<float>(width) / aspect) : height;
    }
    // A sliver of a panorama still shows as one row or column.
    if (*newWidth < 1)
        *newWidth = 1;
    if (*newHeight < 1)
        *newHeight = 1;
    return true;
}

void FolderPicturePlace(int32_t k, const FolderCell& cell, int32_t newWidth, int32_t newHeight, int32_t* x,
                        int32_t* y)
{
    *x = (cell.width + 10) * (k % 2) + (cell.width - newWidth) / 2 + 10;
    *y = (cell.height + 10) * (k / 2) + (cell.height - newHeight) / 2 + 20;
}
