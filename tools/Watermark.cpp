/*
 * Draws the watermark in layers, each covering the one before: the image mark, the box behind the
 * text, the shadow, the text. The text is measured first, because its height fixes the baseline
 * position that box, shadow and text share. Measuring and stamping cut the text through the same
 * routine to the same buffer size, so the measured size belongs to the text that is drawn. A mark
 * or box that can't be made is left out and the remaining layers still go on.
 */
#include "tools/Watermark.h"

#include <cstdlib>
#include <memory>
#include <cstring>

#include "framework/Gdi.h"
#include "image/AppImage.h"
#include "image/ImageType.h"
#include "image/TextStamp.h"
#include "framework/Utf8Text.h"

// ApplyWatermark copies the font into the stamp record byte for byte, so the two structures must
// stay the same size.
static_assert(sizeof(PxLogFont) == sizeof(LOGFONTA), "the stamp's font record is a LOGFONTA");

// Walks the text one character at a time and stops before the first that would overrun the room.
// With outSize 4 and two double-byte characters, the room is 3: the first takes 2, the second
// would need 4, so 2 bytes are copied. A null text gives an empty string.
size_t CopyStampText(const char* text, char* out, size_t outSize, UINT codePage)
{
    if (!out || outSize == 0)
        return 0;
    // UTF-8, the program's code page: a character takes up to four bytes,
    // none of which IsDBCSLeadByteEx knows.
    if ((codePage == CP_ACP ? ::GetACP() : codePage) == CP_UTF8)
        return Utf8CopyCut(out, outSize, text);
    size_t length = 0;
    if (text) {
        const size_t room = outSize - 1;
        size_t i = 0;
        while (text[i] != '\0') {
            const bool lead = ::IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[i])) != 0;
            // A lead byte right before the terminator counts as a single byte; a step of 2 would
            // carry the loop past the end of the text.
            const size_t step = (lead && text[i + 1] != '\0') ? 2 : 1;
            if (i + step > room)
                break;
            i += step;
        }
        length = i;
        std::memcpy(out, text, length);
    }
    out[length] = '\0';
    return length;
}

int32_t WatermarkWeight(int32_t percent)
{
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    // Single precision, truncated: 30 % gives 178.
    return static_cast<int32_t>((1.0f - static_cast<float>(percent) * 0.01f) * 255.0f);
}

namespace {

// Blends the mark file into the picture; with no path, or a file that gives no pixels, the picture
// stays as it is.
void BlendImageMark(const WatermarkSettings& settings, CAppImage& image)
{
    if (!settings.imageOn || settings.imagePath.IsEmpty())
        return;
    CAppImage mark;
    const int32_t type = ImageTypeFromExtension(settings.imagePath);
    if (!mark.LoadFromFile(settings.imagePath, static_cast<uint32_t>(type)) || !mark.HasPixels())
        return;
    const int32_t w = image.Width(), h = image.Height();
    int32_t x = settings.imageX, y = settings.imageY;
    // In a picture 800 wide, a mark 100 wide at distance 10 from the right starts at 799 - 10 -
    // 100 = 689.
    if (settings.imageFromRight == 1)
        x = (w - 1) - settings.imageX - mark.Width();
    if (settings.imageFromBottom == 1)
        y = (h - 1) - settings.imageY - mark.Height();
    image.BlendImage(&mark, x, y, WatermarkWeight(settings.imagePercent));
}

// The text's width and height in the settings' font, and the font's
// external leading.
void MeasureText(const WatermarkSettings& settings, HDC dc, int32_t* width, int32_t* height, int32_t* leading)
{
    *width = *height = *leading = 0;
    // Set only when the context is taken here, so that a caller's context is never released below.
    HDC screen = nullptr;
    if (!dc)
        dc = screen = ::GetDC(nullptr);
    if (!dc)
        return;
    HFONT font = ::CreateFontIndirectA(&settings.font);
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics;
    if (::GetTextMetricsA(dc, &metrics))
        *leading = metrics.tmExternalLeading;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    char text[sizeof(TextStampRecord::text)];
    const size_t length = CopyStampText(settings.text, text, sizeof text);
    RECT rect = {0, 0, 0, 0};
    // DT_CALCRECT only grows the empty rectangle to the text's size and draws nothing; DT_NOPREFIX
    // makes "&" count as a character.
    AfxDrawText(dc, text, static_cast<int>(length), &rect, DT_CALCRECT | DT_NOPREFIX);
    ::SetBkMode(dc, oldMode);
    // GDI does not delete a font that is still selected, so the old one goes back first.
    if (oldFont)
        ::SelectObject(dc, oldFont);
    if (font)
        ::DeleteObject(font);
    if (screen)
        ::ReleaseDC(nullptr, screen);
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
}

}  // namespace

void ApplyWatermark(WatermarkSettings settings, CAppImage* image, HDC dc)
{
    if (!image || !image->HasPixels())
        return;
    BlendImageMark(settings, *image);
    if (!settings.textOn || settings.text.IsEmpty())
        return;

    int32_t tw, th, leading;
    MeasureText(settings, dc, &tw, &th, &leading);
    const int32_t w = image->Width(), h = image->Height();
    const bool fromRight = settings.textFromRight == 1;
    int32_t x = settings.textX;
    // y is the text's lower edge. Distance 10 from the top with a height of 20 gives 30, and the
    // box then starts at 30 - 20 = 10.
    int32_t y = settings.textY + th;
    if (fromRight)
        x = (w - 1) - settings.textX;
    if (settings.textFromBottom == 1)
        y = (h - 1) - settings.textY;
    const int32_t xs = x + settings.shadowOffsetX;
    const int32_t ys = y + settings.shadowOffsetY;

    // The record is 4 KiB: on the heap, not the worker's stack.
    std::unique_ptr<TextStampRecord> record(new TextStampRecord());
    CopyStampText(settings.text, record->text, sizeof record->text);
    std::memcpy(&record->font, &settings.font, sizeof record->font);
    record->alignment = fromRight ? 2 : 0;
    // The record's own background stays off: the box below is blended separately, with its own
    // percentage.
    record->hasBackground = 0;

    if (settings.backgroundOn) {
        const int32_t grow = std::abs(settings.shadowOffsetY) + leading;
        CAppImage box;
        if (tw + grow > 0 && th + grow > 0 && box.AllocateDib(tw + grow, th + grow, 24, IMAGE_TYPE_BMP)) {
            for (int32_t by = 0; by < box.Height(); ++by)
                for (int32_t bx = 0; bx < box.Width(); ++bx)
                    box.WritePixelColor(bx, by, static_cast<uint32_t>(settings.backgroundColor));
            // Right-aligned text ends at x: the box lies under it, not to its right.
            const int32_t left = fromRight ? x - tw : x;
            image->BlendImage(&box, left, y - th, WatermarkWeight(settings.backgroundPercent));
        }
    }
    // The shadow goes on before the text, which must lie over it; both use the same record and
    // only the colour changes.
    if (settings.shadowOn) {
        record->textColour = settings.shadowColor;
        image->StampText(dc, xs, ys, record.get());
    }
    record->textColour = settings.textColor;
    image->StampText(dc, x, y, record.get());
}
