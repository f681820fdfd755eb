// CBrowserListCtrl: the thumbnail list in the middle of the folder browser
// window. It adds the view modes, paints the thumbnail cells (picture,
// caption, borders, shadow, label), fills the report columns and tooltips,
// sorts by a column, shows the context menus and keeps the window title and
// the status bar's item count up to date.
//
// Painting reads an item's thumbnail, display size and thumbReady under the
// list's item lock (the loader threads write them); every list-view query of
// a paint is made before the lock is taken, so a worker waiting on a sent
// message is never blocked by the painter.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <cstdint>
#include <functional>

#include "app/BlockProgressCtrl.h"
#include "app/ThumbnailListCtrl.h"
#include "framework/Gdi.h"
#include "framework/String.h"

// ---- Pure computations of the list (no window needed) ----

// A label too wide for its room, shortened in the middle: ".." goes before
// the last '.', then characters are taken away just before the dots (the
// last one before them stays) while the text is still too wide. A name
// without a '.' only gets ".." in front. When nothing is left to take away
// the text is returned as it is, still too wide: the painter then ends it
// with an ellipsis. `width` measures a text in pixels.
CString ShortenLabel(const CString& name, int maxWidth, const std::function<int(const CString&)>& width);

// The label of a selected item too wide for its cell, in lines that each
// fit `maxWidth` pixels (appcore::WrapLabel).
CString WrapLabel(const CString& name, int maxWidth, const std::function<int(const CString&)>& width);

// The Size column: "%d Bytes" below 1,024, "%.2f KB" below 1,048,576, else
// "%.2f MBs". The tooltip's form: the same with "%.2f MB".
CString FormatSizeColumn(uint32_t size);
CString FormatSizeTip(uint32_t size);

// The tooltip of a file item; a last line says why it shows no picture
// when its file gave none.
CString FormatItemTip(const ThumbnailItem& item);

// The list's row comparison: the SECOND item against the first, so that
// the toolkit's "ascending" (result used as it is) orders from the largest
// key down. Columns: 0 name, 2 type name (byte-wise), 1 size and 3 width
// (unsigned), 4 frames (signed), 5 creation time; others compare equal.
int CompareBrowserItems(const ThumbnailItem& first, const ThumbnailItem& second, int column);

// Where a thumbnail of a display size goes in a cell whose usable height
// leaves `captionHeight` pixels below: centred, re-fitted inside the margin
// when it would start above or left of the cell. Empty for a size of 0.
CRect PlaceThumbnail(const CRect& cell, int captionHeight, int margin, int width, int height);

class CBrowserListCtrl : public CThumbnailListCtrl
{
    DECLARE_DYNAMIC(CBrowserListCtrl)
public:
    // View modes; the low two bits are the list-view style's view bits.
    enum
    {
        kModeIcon = 0,
        kModeDetails = 1,
        kModeSmallIcon = 2,
        kModeList = 3,
        kModeThumbnails = 4,
        kModeDetailThumbnails = 5
    };
    // The browser toolbar's size slider; it is disabled while a folder's
    // thumbnails are being made (the toolbar's other buttons stay usable).
    enum { kSizeSliderId = 124 };

    CBrowserListCtrl();
    ~CBrowserListCtrl() override;

    // ---- Custom-draw hooks ----
    BOOL IsDrawControl() override;
    BOOL OnDrawControl(CDC* pDC, const CRect& rect) override;
    BOOL IsNotifyItemDraw() override;
    BOOL IsPostDrawControl() override { return FALSE; }
    CFont* GetItemFont(int item, UINT state, LPARAM lParam) override;
    BOOL IsDrawItem(int item, UINT state, LPARAM lParam) override;
    BOOL IsNotifySubItemDraw(int item, UINT state, LPARAM lParam) override;
    BOOL PaintItem(CDC* pDC, int item, UINT state, LPARAM lParam) override;

    // ---- Thumbnail list hooks ----
    void FillItemColumns(HWND hList, int index, ThumbnailItem* item) override;
    int GetTipText(int index, CString& text) override;
    void OnFolderShown() override;
    void OnItemCountChanged() override;
    // SetUpImageLists, and the shell's large list for the Properties dialog.
    virtual int SetUpThumbnailLists();
    virtual CFont* GetLabelFont();

    int CompareRows(LPARAM itemData1, LPARAM itemData2, int column) override;

    void SetViewMode(int mode);
    int GetViewMode();
    // In Detail + Thumbnails the name is drawn right of the thumbnail's
    // cell: widens the name column (never narrows it) so that
    // kNameColumnRoom pixels remain for the name at the current size.
    void FitNameColumn();
    enum { kNameColumnRoom = 120 };
    // Hands the selected items, in selection order, to the Image Basket.
    void AddSelectionToBasket();

    uint8_t m_thumbView;
    uint8_t m_detailThumbView;
    CFont m_labelFont;
    CPen m_focusPen;
    CPen m_borderPen;
    CPen m_whitePen;
    CBrush m_hollowBrush;
    CBrush m_whiteBrush;
    // Its window is never created: nothing in the program starts it.
    CBlockProgressCtrl m_progress;

protected:
    // The size slider among the parent's windows, null when none.
    HWND FindSizeSlider() const;
    // The menu for the selection, tracked at a screen point; the chosen
    // command is run or posted to the parent.
    void ShowContextMenu(CPoint screen);
    // Where the menu asked for from the keyboard shows, on the screen: on
    // the focused item when it is selected, else on the first selected one
    // (scrolled into view), else near the list's corner.
    CPoint KeyboardMenuPoint();
    // A cut item's picture greyed in the system's dithered state style.
    void DrawCutOverlay(CDC* pDC, ThumbnailItem* record, const CRect& picture);
    void DrawLabel(CDC* pDC, int item, ThumbnailItem* record, const CRect& cell, const CRect& labelRect,
                   bool selected, bool inactive);
    // Wine's list view draws its dotted focus frame, after every paint
    // while it has the focus, where it last drew the focused item itself;
    // in the thumbnail modes it never draws an item, so the frame stayed at
    // the focused item's place in the previous view (across another cell).
    // The control draws the focused item once off screen, so that its frame
    // follows the item; again whenever the item or its place changes.
    void PlaceFocusFrame();
    int m_focusPass;       // the item the control draws itself, -1 none
    int m_focusFrameItem;  // what the last pass placed the frame on
    CRect m_focusFrameRect;
    int m_focusFrameMode;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg BOOL OnRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnCompletePreparing(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

// The browser's list (one per process), null while none exists.
extern CBrowserListCtrl* g_browserList;
// The shell's large system image list, recorded for the Properties dialog.
extern HIMAGELIST g_systemLargeImageList;
// The Image Basket's list, set by the basket list when its window is made
// and cleared when it goes; null without one ("Add to Basket" is then
// unavailable).
extern CThumbnailListCtrl* g_pBasketList;
