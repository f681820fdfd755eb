// CUIButton: the toolkit's owner-drawn push button. It stands in for the
// standard push, check and radio buttons of the toolkit's and the
// application's dialogs: background, 3-D border, image or menu glyph, caption
// and focus frame are drawn here through the current look, with hover
// tracking, up to six images (normal, hot, disabled, each unchecked and
// checked), check-box and radio emulation with their keys, auto-repeat, a
// tooltip, its own cursor and per-button colours.
//
// The window's type becomes BS_OWNERDRAW as soon as its style is seen (at
// creation, or when an existing control is subclassed), so the system keeps
// no check state for it: BM_GETCHECK and BM_SETCHECK are answered here.
#pragma once

#include <windows.h>
#include "framework/Controls.h"
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "ui/frame/ImageStrip.h"

class CDC;

// Where the image and the caption of a button go inside its content
// rectangle (what the border leaves).
struct ButtonContentRects
{
    CRect image;  // empty without an image
    CRect text;
};

// The image and caption rectangles for an image of that size (0 wide: no
// image) and a caption that is empty or not. The image rectangle is centred
// on the image horizontally (it may grow for that) and vertically (never
// growing).
ButtonContentRects ComputeButtonContentRects(const CRect& content, CSize image, BOOL hasCaption, BOOL imageOnTop,
                                             BOOL imageOnRight, int horzMargin, int vertMargin);

// Moves the caption rectangle in from the side it is aligned to (0 left,
// 1 right, 2 centre) and answers the DrawText flags for that alignment.
UINT AlignButtonText(CRect& text, int alignment, int horzMargin);

// The size a button needs for a caption of that extent (0 x 0 when empty)
// and an image of that size.
CSize ComputeButtonContentSize(CSize text, CSize image, BOOL imageOnTop, int horzMargin, int vertMargin);

class CUIButton : public CButton
{
    DECLARE_DYNCREATE(CUIButton)
public:
    enum BorderStyle
    {
        Border3D = 0,
        BorderFlat = 1,
        BorderSemiFlat = 2,
        BorderNone = 3,
    };
    enum TextAlignment
    {
        AlignLeft = 0,
        AlignRight = 1,
        AlignCenter = 2,
    };
    // The auto-repeat timer.
    static const UINT_PTR kRepeatTimerId = 1;

    CUIButton();
    ~CUIButton() override;
    CUIButton(const CUIButton&) = delete;
    CUIButton& operator=(const CUIButton&) = delete;

    // ---- Images ----
    // Each loader first empties the three strips of its set (unchecked or
    // checked), then fills them; a null normal image leaves the set empty.
    // Icons: autoDestroy destroys the normal and hot icon afterwards (the
    // disabled one stays the caller's); alpha keeps the icons' own alpha.
    void SetImageFromIcons(HICON normal, BOOL autoDestroy = TRUE, HICON hot = nullptr, BOOL checkedSet = FALSE,
                           HICON disabled = nullptr, BOOL alpha = FALSE);
    // Bitmaps: grayTransparent makes light grey (192, 192, 192) the
    // transparent colour instead of the button face.
    void SetImageFromBitmaps(HBITMAP normal, BOOL autoDestroy = TRUE, HBITMAP hot = nullptr,
                             BOOL grayTransparent = FALSE, BOOL checkedSet = FALSE, HBITMAP disabled = nullptr);
    // Bitmap resources of the resource module, 3-D colours mapped.
    void SetImageFromResources(UINT normalId, UINT hotId = 0, UINT disabledId = 0, BOOL checkedSet = FALSE);
    // Releases the images and draws that menu glyph (CMenuGlyphs) instead, in
    // that colour; the disabled glyph, when not -1 or 0, stands for it while
    // the button is disabled.
    void UseStandardGlyph(int glyph, int colorState = 0, int disabledGlyph = -1);

    // ---- Options ----
    // Null deactivates the tooltip.
    void SetHintText(LPCSTR text);
    const CString& GetHintText() const { return m_hintText; }
    // 0: no auto-repeat.
    void SetRepeatDelay(int milliseconds) { repeatDelay = milliseconds; }
    // Null: the class cursor.
    void SetMouseCursor(HCURSOR handle) { cursor = handle; }
    // The toolkit's hand cursor, loaded once into the global UI data.
    void SetHandCursor();
    BOOL IsChecked() const { return checked; }
    void SetBorderStyle(int style) { borderStyle = style; }
    void SetDrawFocus(BOOL draw) { drawFocus = draw; }
    // -1: the system's colour for that role.
    void SetFaceColor(COLORREF color, BOOL redraw = TRUE);
    void SetTextColor(COLORREF color) { textColor = color; }
    void SetTextHotColor(COLORREF color) { hotTextColor = color; }
    void EnableAutoTooltip(BOOL enable = TRUE) { autoTooltip = autoTooltipPending = enable; }
    // Whether the look may draw buttons through the system theme (all
    // buttons). The first button whose style is seen switches it on unless
    // it was set before.
    static void EnableThemedButtons(BOOL enable);
    static BOOL AreThemedButtonsEnabled() { return s_themedButtons; }

    // ---- Virtual operations, in slot order ----
    virtual void ReleaseImages();
    // The size the content needs; unless only calculating, the window takes
    // it (no move, no z-order change, no activation).
    virtual CSize MeasureContent(BOOL calculateOnly = FALSE);
    virtual void PaintBackground(CDC* dc, CRect rect);
    // Draws the border and shrinks the rectangle to the content area.
    virtual void PaintBorder(CDC* dc, CRect& rect, UINT itemState);
    virtual void PaintFocusFrame(CDC* dc, CRect rect);
    virtual void PaintContent(CDC* dc, const CRect& rect, UINT itemState);
    virtual void PaintText(CDC* dc, const CString& text, CRect& rect, UINT drawFlags);
    // Selects the button's font; answers the font it replaced.
    virtual HFONT ChooseFontForDC(CDC* dc);
    virtual int HorzMargin() const { return 10; }
    virtual int VertMargin() const { return 5; }

    // One owner-draw pass: background, border, content, focus frame.
    void DrawOwnerItem(LPDRAWITEMSTRUCT dis);
    void DrawItem(LPDRAWITEMSTRUCT dis) override { DrawOwnerItem(dis); }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The command the button sends its parent: WM_COMMAND with its id and
    // BN_CLICKED.
    void NotifyParent();

    // ---- Options (their fields are their whole effect) ----
    int borderStyle;
    int textAlignment;
    BOOL imageOnRight;
    BOOL imageOnTop;
    BOOL transparent;
    BOOL drawFocus;
    BOOL highlightChecked;
    BOOL grayDisabled;
    BOOL respondOnButtonDown;
    BOOL noTheme;

    // ---- Interaction state ----
    BOOL pushed;
    BOOL clickedInside;
    BOOL hot;
    BOOL captured;
    BOOL hover;

    BOOL checked;
    BOOL checkBox;
    BOOL radioButton;
    BOOL autoCheck;

    CSize imageSize;
    CUIImageStrip imageNormal;
    CUIImageStrip imageHot;
    CUIImageStrip imageDisabled;
    CUIImageStrip imageChecked;
    CUIImageStrip imageCheckedHot;
    CUIImageStrip imageCheckedDisabled;

    // The tooltip shows the whole caption whenever it does not fit.
    BOOL autoTooltip;
    BOOL autoTooltipPending;

    int standardGlyph;
    int disabledStandardGlyph;
    int glyphColorState;

    CToolTipCtrl tooltip;
    HCURSOR cursor;
    CSize pressedOffset;
    COLORREF textColor;     // -1: the system button-text colour
    COLORREF hotTextColor;  // -1: the text colour
    COLORREF faceColor;     // -1: the system button-face colour
    HFONT font;             // null: the stock default GUI font
    int repeatDelay;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCancelMode();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnGetCheck(WPARAM, LPARAM);
    afx_msg LRESULT OnSetCheck(WPARAM, LPARAM);
    afx_msg LRESULT OnGetImage(WPARAM, LPARAM);
    afx_msg LRESULT OnSetImage(WPARAM, LPARAM);
    afx_msg LRESULT OnSetFont(WPARAM, LPARAM);
    afx_msg LRESULT OnGetFont(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    // Reads the button type and alignment from the style, makes the window
    // owner-drawn and drops its default-push bit; answers the new style.
    DWORD TakeStyle(DWORD style);
    // The checked state of this radio button, the others of its dialog group
    // unchecked.
    void CheckRadio();
    // The next (or previous) radio button of the group that is visible and
    // enabled; this one when there is none.
    CUIButton* NextRadioInGroup(BOOL forward) const;
    void ResetClickState();
    void ApplyPendingHint();
    // The strips of one set: normal, hot, disabled.
    void StripsOf(BOOL checkedSet, CUIImageStrip* strips[3]);
    // Whether the look drew the last border through the system theme.
    BOOL ThemeInUse() const { return m_themeDrawn; }

    CString m_hintText;
    BOOL m_themeDrawn;

    static BOOL s_themedButtons;
    static BOOL s_themedButtonsSet;
};

