// CMenuGlyphs: the toolkit's 9x9 monochrome symbols (arrows, check mark,
// radio bullet, window buttons, pins, chevrons), from bitmap 16129 in five
// colours. The strips are built on the first Draw, never during static
// initialisation, and cleared by CleanUp whenever system colours change.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"

class CDC;
class CUIImageStrip;

class CMenuGlyphs
{
public:
    // Glyph indexes in the bitmap.
    enum Glyph
    {
        ArrowDown = 0,
        ArrowRight = 1,
        Check = 2,
        Minimize = 3,
        Restore = 4,
        Close = 5,
        Maximize = 6,
        ArrowUp = 7,
        ChevronDownDouble = 8,
        ArrowLeft = 9,
        CloseSmall = 10,
        ChevronRightDouble = 11,
        Bullet = 12,
        TriangleDownWide = 13,
        TriangleRight = 14,
        PinHorizontal = 15,
        PinVertical = 16,
        TriangleLeft = 17,
        TriangleBarLeft = 18,
        TriangleBarRight = 19,
        TriangleLargeRight = 20,
        TriangleLargeLeft = 21,
        TriangleOutlineRight = 22,
        TriangleOutlineLeft = 23,
        TriangleUpWide = 24,
        TriangleBarSmallLeft = 25,
        TriangleBarSmallRight = 26,
        ArrowLargeLeft = 27,
        ArrowLargeRight = 28,
        BarOverTriangleDown = 29,
        BarTriangleRight = 30,
        ArrowDoubleRightSmall = 31,
        ArrowDoubleDownSmall = 32,
        LinesOverTriangleDown = 33,
        CloseLarge = 34,
        GlyphCount = 35,
    };
    // Colour indexes of Draw; any other value draws white.
    enum Color
    {
        Black = 0,
        Gray = 1,
        LightGray = 2,
        White = 3,
        DarkGray = 4,
    };

    static BOOL Initialize();
    static BOOL Draw(CDC* dc, int glyph, CPoint topLeft, int color = Black, CSize size = CSize(0, 0));
    static void CleanUp();
    static void CopyAndRecolour(CUIImageStrip& target, COLORREF color);
    // 9 x 9.
    static CSize GetSize();
    // The strip Draw uses for that colour index (null before Initialize).
    static CUIImageStrip* GetStrip(int color);
};
