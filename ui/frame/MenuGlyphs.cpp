#include "ui/frame/MenuGlyphs.h"

#include "framework/App.h"
#include "framework/Gdi.h"
#include "res/frame_ids.h"
#include "ui/frame/ImageStrip.h"

namespace {

const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kGray = RGB(128, 128, 128);
const COLORREF kLightGray = RGB(192, 192, 192);
const COLORREF kDarkGray = RGB(72, 72, 72);
const COLORREF kWhite = RGB(255, 255, 255);

// The five strips are made on first use: a strip's constructor creates
// shared memory DCs, which must not happen while the module is being
// initialised. They live until the process ends.
struct GlyphStrips
{
    CUIImageStrip black;
    CUIImageStrip gray;
    CUIImageStrip lightGray;
    CUIImageStrip darkGray;
    CUIImageStrip white;
};

GlyphStrips* g_strips = nullptr;

GlyphStrips& Strips()
{
    if (!g_strips)
        g_strips = new GlyphStrips;
    return *g_strips;
}

} // namespace

CSize CMenuGlyphs::GetSize()
{
    return CSize(9, 9);
}

CUIImageStrip* CMenuGlyphs::GetStrip(int color)
{
    GlyphStrips& s = Strips();
    switch (color) {
    case Black: return &s.black;
    case Gray: return &s.gray;
    case LightGray: return &s.lightGray;
    case DarkGray: return &s.darkGray;
    default: return &s.white;
    }
}

void CMenuGlyphs::CopyAndRecolour(CUIImageStrip& target, COLORREF color)
{
    Strips().black.CopyTo(target);
    target.MapColors(FALSE, RGB(0, 0, 0), color);
}

BOOL CMenuGlyphs::Initialize()
{
    GlyphStrips& s = Strips();
    if (s.black.GetBitmap())
        return TRUE;
    s.black.SetImageSize(GetSize());
    if (!s.black.LoadBitmapResource(IDB_UI_MENU_GLYPHS, AfxGetResourceHandle(), FALSE))
        return FALSE;
    if (CUIImageStrip::IsMirroringEnabled())
        s.black.Mirror();
    if (s.black.GetTransparentColor() != kMagenta)
        s.black.SetTransparentColor(kMagenta);
    CopyAndRecolour(s.gray, kGray);
    CopyAndRecolour(s.darkGray, kDarkGray);
    CopyAndRecolour(s.lightGray, kLightGray);
    CopyAndRecolour(s.white, kWhite);
    // Standard colours follow the system: black glyphs take the button
    // text colour and so on; dark grey has no system pair and stays.
    CUIImageStrip* order[] = {&s.black, &s.gray, &s.darkGray, &s.lightGray, &s.white};
    for (CUIImageStrip* strip : order)
        strip->MapColors(FALSE);
    return TRUE;
}

BOOL CMenuGlyphs::Draw(CDC* dc, int glyph, CPoint topLeft, int color, CSize size)
{
    if (!dc || !Initialize())
        return FALSE;
    CUIImageStrip* strip = GetStrip(color);
    ImageStripDrawState state;
    if (!strip->BeginDraw(state, size.cx, size.cy, FALSE))
        return FALSE;
    BOOL drawn = strip->DrawImage(dc, topLeft.x, topLeft.y, glyph);
    strip->EndDraw(state);
    return drawn;
}

void CMenuGlyphs::CleanUp()
{
    // Called from the colour refresh of the global data, which may run
    // while the strips are being constructed: never create them here.
    if (!g_strips)
        return;
    GlyphStrips& s = *g_strips;
    if (!s.black.GetBitmap())
        return;
    s.black.Clear();
    s.gray.Clear();
    s.lightGray.Clear();
    s.darkGray.Clear();
    s.white.Clear();
}
