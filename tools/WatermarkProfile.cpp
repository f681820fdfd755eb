/*
 * Moves the watermark settings between memory and the application profile. Loading and saving
 * index one table of names with the same fixed numbers, so a value returns to the field it came
 * from only while both functions and the table agree. Loading offers each field's present value as
 * the default, so the caller's settings must be initialised beforehand, and an entry absent from
 * the profile leaves its field as it was. Flags and percentages are brought into range on the way
 * in.
 */
#include "tools/WatermarkProfile.h"

#include <cstring>

#include "framework/App.h"
#include "framework/Utf8Text.h"

namespace {

const char kSection[] = "watermark";

int32_t ReadInt(CWinApp* app, const char* name, int32_t current)
{
    return static_cast<int32_t>(app->GetProfileInt(kSection, name, current));
}

// Reduces whatever is stored to 0 or 1, so a stored 2 or -1 both read as 1.
uint8_t ReadFlag(CWinApp* app, const char* name, uint8_t current)
{
    return app->GetProfileInt(kSection, name, current) != 0 ? 1 : 0;
}

// Clamps while the value is still 32 bits wide. Narrowed first, a stored 300 would turn into 44
// and -1 into 255, and neither could be recognised as out of range afterwards.
uint8_t ReadPercent(CWinApp* app, const char* name, uint8_t current)
{
    int32_t v = ReadInt(app, name, current);
    if (v < 0)
        v = 0;
    if (v > 100)
        v = 100;
    return static_cast<uint8_t>(v);
}

}  // namespace

// The position is the index used by load and save: inserting or moving a name shifts what the
// later indices mean. Renaming one leaves values already stored under the old name unread.
const char* const kWatermarkProfileNames[27] = {
    "hasText",         "horz align",      "vert align",      "font name",        "font height",
    "font bold",       "font italic",     "font underline",  "font strikeout",   "text color",
    "text",            "hasBackground",   "opacity",         "back color",       "has shadow",
    "shadow offset x", "shadow offset y", "shadow color",    "text pos x",       "text pos y",
    "has image",       "image horz align", "image vert align", "image opacity",   "image pos x",
    "image pos y",     "image mark",
};

// Overwrites the fields one by one. Of the font, only face, height, weight and the three style
// flags are stored; the rest, such as the character set, keeps what the caller's settings hold.
void LoadWatermarkProfile(CWinApp* app, WatermarkSettings& s)
{
    if (app == nullptr)
        return;
    const char* const* n = kWatermarkProfileNames;
    s.textOn = ReadFlag(app, n[0], s.textOn);
    // Read as a plain number and not reduced to a flag. The drawing code compares it with 1, so a
    // stored 2 measures from the left edge just as 0 does.
    s.textFromRight = ReadInt(app, n[1], s.textFromRight);
    s.textFromBottom = ReadInt(app, n[2], s.textFromBottom);
    // Held in a string of its own, since the current face name is both the default passed here and
    // the buffer overwritten next.
    const CString face = app->GetProfileString(kSection, n[3], s.font.lfFaceName);
    // Whole characters: a face's name may have letters of up to four bytes.
    Utf8CopyCut(s.font.lfFaceName, LF_FACESIZE, face);
    s.font.lfHeight = ReadInt(app, n[4], s.font.lfHeight);
    // Despite the name "font bold", this is the full weight, such as 400 or 700, and not a yes or
    // no.
    s.font.lfWeight = ReadInt(app, n[5], s.font.lfWeight);
    s.font.lfItalic = ReadFlag(app, n[6], s.font.lfItalic);
    s.font.lfUnderline = ReadFlag(app, n[7], s.font.lfUnderline);
    s.font.lfStrikeOut = ReadFlag(app, n[8], s.font.lfStrikeOut);
    // The profile holds signed integers, so colours pass through int32_t in both directions with
    // their bits unchanged: 0x00C800 is stored as 51200.
    s.textColor = static_cast<COLORREF>(ReadInt(app, n[9], static_cast<int32_t>(s.textColor)));
    s.text = app->GetProfileString(kSection, n[10], s.text);
    s.backgroundOn = ReadFlag(app, n[11], s.backgroundOn);
    s.backgroundPercent = ReadPercent(app, n[12], s.backgroundPercent);
    s.backgroundColor = static_cast<COLORREF>(ReadInt(app, n[13], static_cast<int32_t>(s.backgroundColor)));
    s.shadowOn = ReadFlag(app, n[14], s.shadowOn);
    s.shadowOffsetX = ReadInt(app, n[15], s.shadowOffsetX);
    s.shadowOffsetY = ReadInt(app, n[16], s.shadowOffsetY);
    s.shadowColor = static_cast<COLORREF>(ReadInt(app, n[17], static_cast<int32_t>(s.shadowColor)));
    s.textX = ReadInt(app, n[18], s.textX);
    s.textY = ReadInt(app, n[19], s.textY);
    s.imageOn = ReadFlag(app, n[20], s.imageOn);
    s.imageFromRight = ReadInt(app, n[21], s.imageFromRight);
    s.imageFromBottom = ReadInt(app, n[22], s.imageFromBottom);
    s.imagePercent = ReadPercent(app, n[23], s.imagePercent);
    s.imageX = ReadInt(app, n[24], s.imageX);
    s.imageY = ReadInt(app, n[25], s.imageY);
    s.imagePath = app->GetProfileString(kSection, n[26], s.imagePath);
}

// Counterpart of the load, with the same index for each field; a field added to one must be added
// to the other. A null application writes nothing.
void SaveWatermarkProfile(CWinApp* app, const WatermarkSettings& s)
{
    if (app == nullptr)
        return;
    const char* const* n = kWatermarkProfileNames;
    // Flags are normalised here too, so the profile holds 0 or 1 whatever non-zero value the field
    // has.
    app->WriteProfileInt(kSection, n[0], s.textOn ? 1 : 0);
    app->WriteProfileInt(kSection, n[1], s.textFromRight);
    app->WriteProfileInt(kSection, n[2], s.textFromBottom);
    app->WriteProfileString(kSection, n[3], s.font.lfFaceName);
    app->WriteProfileInt(kSection, n[4], s.font.lfHeight);
    app->WriteProfileInt(kSection, n[5], s.font.lfWeight);
    app->WriteProfileInt(kSection, n[6], s.font.lfItalic ? 1 : 0);
    app->WriteProfileInt(kSection, n[7], s.font.lfUnderline ? 1 : 0);
    app->WriteProfileInt(kSection, n[8], s.font.lfStrikeOut ? 1 : 0);
    app->WriteProfileInt(kSection, n[9], static_cast<int32_t>(s.textColor));
    app->WriteProfileString(kSection, n[10], s.text);
    app->WriteProfileInt(kSection, n[11], s.backgroundOn ? 1 : 0);
    // Written as it stands; the range 0..100 is enforced when the value is read back.
    app->WriteProfileInt(kSection, n[12], s.backgroundPercent);
    app->WriteProfileInt(kSection, n[13], static_cast<int32_t>(s.backgroundColor));
    app->WriteProfileInt(kSection, n[14], s.shadowOn ? 1 : 0);
    app->WriteProfileInt(kSection, n[15], s.shadowOffsetX);
    app->WriteProfileInt(kSection, n[16], s.shadowOffsetY);
    app->WriteProfileInt(kSection, n[17], static_cast<int32_t>(s.shadowColor));
    app->WriteProfileInt(kSection, n[18], s.textX);
    app->WriteProfileInt(kSection, n[19], s.textY);
    app->WriteProfileInt(kSection, n[20], s.imageOn ? 1 : 0);
    app->WriteProfileInt(kSection, n[21], s.imageFromRight);
    app->WriteProfileInt(kSection, n[22], s.imageFromBottom);
    app->WriteProfileInt(kSection, n[23], s.imagePercent);
    app->WriteProfileInt(kSection, n[24], s.imageX);
    app->WriteProfileInt(kSection, n[25], s.imageY);
    app->WriteProfileString(kSection, n[26], s.imagePath);
}
