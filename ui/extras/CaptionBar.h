// CUICaptionBar: a thin bar across a frame, above or below its client area,
// that shows a one-line message: an image (an icon, or the first image of an
// image strip), a text and an optional push button that sends its command to
// the owner when pressed. Background and border strips are painted by the
// current look; the button's hot state ends through the toolkit's mouse-leave
// emulation.
//
// The placement of image, button and text is a pure function of the client
// rectangle and the measured sizes (LayoutCaptionBar), so that it can be
// checked without a window.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"
#include "framework/String.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/ImageStrip.h"

// Alignment codes of the image, the text and the button.
enum UICaptionAlignment
{
    UICAPTION_ALIGN_LEFT = 1,
    UICAPTION_ALIGN_RIGHT = 2,
    UICAPTION_ALIGN_CENTER = 3,
};

// The width a button with a command keeps at its right for the drop arrow.
const int kCaptionButtonArrowWidth = 10;

// What the placement needs: the client rectangle, the metrics and, for each
// element, whether it is shown, its measured size and its alignment.
struct CaptionBarLayoutInput
{
    CRect client;
    int margin = 4;
    int spacing = 4;
    BOOL hasImage = FALSE;
    CSize imageSize = CSize(0, 0);
    BOOL stretchImage = FALSE;
    int imageAlign = UICAPTION_ALIGN_LEFT;
    BOOL hasButton = FALSE;
    int buttonLabelWidth = 0;
    BOOL buttonHasArrow = FALSE;  // a command and an active button
    int buttonAlign = UICAPTION_ALIGN_LEFT;
    BOOL hasText = FALSE;
    CSize textSize = CSize(0, 0);
    int textAlign = UICAPTION_ALIGN_LEFT;
};

// The placed elements; textDraw is the text rectangle less what image and
// button take from it.
struct CaptionBarLayout
{
    CRect image = CRect(0, 0, 0, 0);
    CRect button = CRect(0, 0, 0, 0);
    CRect text = CRect(0, 0, 0, 0);
    CRect textDraw = CRect(0, 0, 0, 0);
};

// Places image, button and text on the client rectangle. An element that is
// not shown gets an empty rectangle. An alignment of the button or the text
// other than 1, 2 or 3 ends the placement there: the elements after it keep
// the rectangles `layout` held. Nothing changes for an empty client.
void LayoutCaptionBar(const CaptionBarLayoutInput& input, CaptionBarLayout& layout);

// The bar's height: the fixed height unless it is -1, else one border strip,
// the margins and the taller of the image and the text line.
int CalcCaptionBarHeight(int fixedHeight, int borderSize, int margin, int imageHeight, int textHeight);

class CUICaptionBar : public CUIControlBar
{
    DECLARE_DYNCREATE(CUICaptionBar)
public:
    CUICaptionBar();
    ~CUICaptionBar() override;

    // A bar that stays docked at its edge (it cannot be dragged off): top
    // by default, CBRS_ALIGN_BOTTOM in the style puts it under the view.
    BOOL CreateBar(CWnd* pParent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, UINT id = 0xE805);

    // ---- What the owner shows; each lays the bar out again ----
    void SetText(LPCSTR text, int align = UICAPTION_ALIGN_LEFT);
    void SetTextAlignment(int align);
    // The icon stays the caller's; null removes it.
    void SetIcon(HICON icon, int align = UICAPTION_ALIGN_LEFT);
    // A copy of the bitmap cut into images of that size; image 0 is shown
    // instead of the icon. A null bitmap empties the strip.
    BOOL SetBitmap(HBITMAP bitmap, CSize imageSize, int align = UICAPTION_ALIGN_LEFT);
    void SetImageAlignment(int align);
    void SetStretchImage(BOOL stretch);
    // An empty label removes the button; command 0 shows a label that does
    // nothing. dropDown: the button reacts and carries its drop arrow.
    void SetButton(LPCSTR label, UINT command, BOOL dropDown = TRUE, int align = UICAPTION_ALIGN_RIGHT);
    void SetButtonAlignment(int align);
    // -1 in any of them: the look's colour for that part.
    void SetColors(COLORREF text, COLORREF back = (COLORREF)-1, COLORREF border = (COLORREF)-1);
    void SetFlatBorder(BOOL flat);
    // -1: computed from the contents.
    void SetFixedHeight(int height);
    void SetMetrics(int borderSize, int margin, int spacing);

    // ---- Replaced operations of the bar ----
    void AdjustLayout() override;
    void RecordCurrentPosition() override;
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;
    BOOL ShowBarContextMenu(int x, int y) override;
    void PaintContent(CDC* pDC) override;

    // ---- Own painting steps, in slot order ----
    virtual void PaintBackground(CDC* pDC, CRect rect);
    virtual void PaintBorder(CDC* pDC, CRect rect);
    virtual void PaintText(CDC* pDC, CRect rect, const CString& text);
    virtual void PaintImage(CDC* pDC, CRect rect);
    virtual void PaintButton(CDC* pDC, CRect rect, const CString& label, BOOL active);

    // Cuts `element` around `other` grown by the spacing. keepLeft: the
    // element must stay on the left of `other`, else on its right; an
    // element left on the wrong side, or inside `other`, becomes empty. An
    // empty `other` cuts nothing.
    static void CutAroundElement(CRect& element, CRect other, int spacing, BOOL keepLeft);
    // Holds the element between bounds.left and bounds.right: cut, or
    // shifted when its width must not change.
    static void ClampToClient(CRect& element, const CRect& bounds, BOOL keepWidth);

    // ---- Members, with the look and the layout reading them ----
    COLORREF m_clrCaptionText;   // -1: the look's GetCaptionBarBackColor
    COLORREF m_clrCaptionBack;   // -1: the look's background
    COLORREF m_clrCaptionBorder; // -1: bar face
    HICON m_captionIcon;         // not owned
    CUIImageStrip m_captionImage;
    BOOL m_stretchImage;
    int m_imageAlign;
    CRect m_imageRect;
    HFONT m_captionFont;         // null: the toolkit's regular font
    CString m_captionText;
    int m_textAlign;
    CRect m_textRect;
    CRect m_textDrawRect;
    CString m_buttonText;        // empty: no button
    UINT32 m_buttonCommand;      // 0: none
    int m_buttonAlign;
    CRect m_buttonRect;
    BOOL m_buttonPressed;
    BOOL m_buttonHot;
    BOOL m_trackingLeave;
    BOOL m_buttonActive;
    int m_captionBorderSize;
    int m_captionMargin;
    int m_captionSpacing;
    int m_fixedHeight;
    int m_barHeight;
    BOOL m_flatBorder;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

    BOOL HasImage() const;
    BOOL ButtonHasArrow() const { return m_buttonCommand != 0 && m_buttonActive; }
    HFONT CaptionFont() const;
    // The owner, else the parent: where the command and the menu request go.
    CWnd* CommandTarget() const;
    void RepaintButton();
    void RepaintWithBorders();
    // After a setter: a new layout and a repaint when the bar has a window.
    void ContentChanged();
};
