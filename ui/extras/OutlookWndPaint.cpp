// Painting of the outlook window: the frame, the navigation-pane caption
// and splitter, and the page buttons through the look.
#include "ui/extras/OutlookWnd.h"

#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/OutlookBar.h"

namespace {

// Space left of a page button's image and between the image and the label.
const int kImageInset = 4;
// Room a detachable page keeps at the right for its gripper.
const int kGripperWidth = 11;

int Min(int a, int b) { return a < b ? a : b; }

} // namespace

// Everything is drawn into the buffer's target, later steps over earlier ones: background, frame,
// page buttons, then the caption and splitter or the arrow strip. Drawing the buttons last would
// let them cover the caption band.
void CUIOutlookWnd::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CGlobalUIData& data = GetGlobalData();
    COffscreenDC buffer(&paint, client, CUIToolBar::s_doubleBuffer);
    CDC* dc = buffer.Target();
    HBRUSH face = (HBRUSH)data.brushBarFace.GetSafeHandle();

    ::FillRect(dc->GetSafeHdc(), &client, face);
    CRect framed = client;
    if (border > 0)
        framed.DeflateRect(border, border);
    dc->Draw3dRect(&framed, data.colorBarShadow, data.colorBarShadow);
    // A line one pixel high directly under the page, reaching one pixel past it on both sides.
    dc->FillSolidRect(pageArea.left - 1, pageArea.bottom, pageArea.Width() + 2, 1, data.colorBarShadow);

    // The previous font is kept and selected back at the end, so that the label font is not left
    // in the DC.
    HGDIOBJ oldFont = ::SelectObject(dc->GetSafeHdc(), LabelFont()->GetSafeHandle());
    dc->SetBkMode(TRANSPARENT);
    // With hideSingleTab set, a window with one visible page or none paints no page buttons at
    // all.
    if (VisibleTabCount() > 1 || !hideSingleTab)
        for (int i = 0; i < TabCount(); i++)
            PaintPageButton(dc, i, TRUE);

    CUIVisualManager* look = GetVisualManager();
    if (IsNavigationPaneLayout()) {
        CRect band(captionRect.left, captionRect.top - 5, captionRect.right, captionRect.top);
        ::FillRect(dc->GetSafeHdc(), &band, face);
        COLORREF textColor = data.colorBarText;
        look->PaintOutlookWndCaption(dc, captionRect, textColor);
        CString label;
        // Without a label for the active page the caption keeps its background and gets no text.
        // The look paints first, as its background would otherwise cover the label.
        if (GetTabLabel(activeTab, label)) {
            CRect text = captionRect;
            text.DeflateRect(5, 5);
            dc->SetTextColor(textColor);
            dc->DrawText(label, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
        look->PaintOutlookWndSplitter(dc, splitterRect);
    } else if (arrowsShown && activeTab >= 0 && activeTab == LastVisibleTab()) {
        CRect inner = client;
        inner.DeflateRect(border + 1, border + 1);
        CRect band(inner.left, inner.bottom - buttonHeight, inner.right, inner.bottom);
        ::FillRect(dc->GetSafeHdc(), &band, face);
    }
    ::SelectObject(dc->GetSafeHdc(), oldFont);
}

// An empty rectangle marks a page that has no large button, and such a page is skipped.
void CUIOutlookWnd::PaintPageButton(CDC* dc, int index, BOOL pressedAllowed)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr || entry->rect.IsRectEmpty())
        return;
    const BOOL navigation = IsNavigationPaneLayout();
    CRect rect = entry->rect;
    BOOL highlighted = index == hotTab;
    BOOL pressed = pressedAllowed && index == pressedTab;
    // In the navigation pane the active page always looks highlighted, and looks pressed as well
    // while it is the hot one. This replaces the state taken from pressedTab.
    if (navigation && index == activeTab) {
        pressed = highlighted;
        highlighted = TRUE;
    }
    CUIVisualManager* look = GetVisualManager();
    COLORREF textColor = GetGlobalData().colorBarText;
    look->PaintOutlookButtonFace(dc, rect, highlighted, pressed, textColor);
    look->PaintOutlookButtonBorder(dc, rect, highlighted, pressed);

    CSize image = GetImageSize();
    // Without an image list a page's icon is drawn at the small-icon size,
    // so that it stays inside its button.
    if (entry->icon != nullptr && (image.cx == 0 || image.cy == 0)) {
        // With 16-pixel small icons, a button 24 high gets a 16-pixel icon and one 14 high gets a
        // 12-pixel icon.
        const int side = Min(::GetSystemMetrics(SM_CXSMICON), rect.Height() - 2);
        image = CSize(side, side);
    }
    // A button too narrow for the inset and the image drops the image, but the label below still
    // starts where it would with one.
    if (rect.Width() >= image.cx + kImageInset) {
        const int y = rect.top + (rect.Height() - image.cy) / 2;
        if (entry->icon != nullptr) {
            ::DrawIconEx(dc->GetSafeHdc(), rect.left + kImageInset, y, entry->icon, image.cx, image.cy, 0, nullptr,
                         DI_NORMAL);
        } else if (CImageList* list = GetImageList()) {
            if (entry->image >= 0)
                ImageList_Draw(list->GetSafeHandle(), entry->image, dc->GetSafeHdc(), rect.left + kImageInset, y,
                               ILD_TRANSPARENT);
        }
    }
    // The label starts after the inset, the image and a second inset: 24 pixels in for a 16-pixel
    // image, 8 when there is neither image list nor icon.
    CRect label(rect.left + image.cx + 2 * kImageInset, rect.top, rect.right - kImageInset, rect.bottom);
    UINT align = DT_CENTER;
    if (navigation || labelAlignment == 0)
        align = DT_LEFT;
    else if (labelAlignment == 2)
        align = DT_RIGHT;
    // The label gives up the gripper's 11 pixels so that its text never runs under it. After
    // deflating, the gripper is 3 pixels wide and 4 lower than the button's height.
    if (!navigation && entry->detachable) {
        label.right -= kGripperWidth;
        CRect gripper(rect.right - kGripperWidth, rect.top, rect.right, rect.bottom);
        gripper.DeflateRect(4, 2);
        look->PaintBarGripper(dc, gripper, FALSE, nullptr);
    }
    dc->SetTextColor(textColor);
    dc->DrawText(entry->label, &label, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}
