/*
 * Measures and paints the large buttons of an outlook pane, with the label under the image in a
 * column or beside it in a row. Attaching a button to a toolbar records the pane, if it is one,
 * and painting later asks that pane for its background state and text colour. Measuring must come
 * before painting: it records whether the label fits the width, and painting chooses the label's
 * alignment from that. The image size may stay zero, in which case painting takes the strip's.
 */
#include "ui/looks/OutlookButton.h"

#include "framework/Gdi.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/OutlookBarPane.h"

IMPLEMENT_SERIAL(CUIOutlookButton, CUIToolbarButton, VERSIONABLE_SCHEMA | 1)

namespace {

// Distance of the image from the button's top (column) or left (row) edge,
// and the gap between image and label.
const int kImageInset = 5;
const int kLabelGap = 2;

int Max(int a, int b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }

} // namespace

// With 100 x 32 available, a 32 x 32 image and a 60 x 16 label, the width is max(min(100, 60), 36)
// = 60 and the height 32 + 16 + 10 = 58. A label 120 wide is cut to 100 and labelFits becomes
// FALSE. The image plus 4 is the least width, even if that exceeds what is available.
CSize CalcOutlookButtonSize(CSize available, CSize imageSize, BOOL labels, CSize labelSize, BOOL& labelFits)
{
    if (!labels)
        labelSize = CSize(0, 0);
    labelFits = labelSize.cx <= available.cx;
    const int width = Max(Min(available.cx, labelSize.cx), imageSize.cx + 4);
    const int height = available.cy + labelSize.cy + 10;
    return CSize(width, height);
}

CUIOutlookButton::CUIOutlookButton() : m_pane(nullptr), m_imageWidth(0), m_imageHeight(0), m_labelFits(TRUE) {}

// A null target is refused, as is any toolbar that is not an outlook pane.
BOOL CUIOutlookButton::CanDropOn(CUIToolBar* target)
{
    return target != nullptr && target->IsKindOf(RUNTIME_CLASS(CUIOutlookBarPane));
}

void CUIOutlookButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarButton::AttachToToolbar(parent);
    // The class is checked before the cast; on any other parent, or none, m_pane becomes null, and
    // Paint tests for that before each use.
    m_pane = parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CUIOutlookBarPane))
                 ? static_cast<CUIOutlookBarPane*>(parent)
                 : nullptr;
}

void CUIOutlookButton::SetImage(int image)
{
    m_image = image;
}

CSize CUIOutlookButton::MeasureSize(CDC* dc, const CSize& available, BOOL horizontal)
{
    if (!m_visible)
        return CSize(0, 0);
    const CSize imageSize(m_imageWidth, m_imageHeight);
    // Without a device context the text cannot be measured, so the button is sized as if it had no
    // label.
    const BOOL labels = m_textBelow && !m_strText.IsEmpty() && dc != nullptr;
    CSize label(0, 0);
    if (labels) {
        const int spaces = dc->GetTextExtent("   ").cx;
        // The label wraps three spaces short of the offered width, but never at less than 1 pixel.
        // DT_CALCRECT widens the rectangle for a single word that is too long, which is how a
        // label can come out wider than the pane.
        CRect measure(0, 0, Max(available.cx - spaces, 1), 0xFFFF);
        dc->DrawText(m_strText, &measure, DT_CALCRECT | DT_WORDBREAK);
        label = measure.Size();
    }
    if (!horizontal)
        return CalcOutlookButtonSize(available, imageSize, labels, label, m_labelFits);
    // In a row the label stands beside the image.
    m_labelFits = TRUE;
    // An image 32 wide with a label 40 wide gives 5 + 32 + 5 + 40 + 5 = 87; without a label it is
    // 5 + 32 + 5 = 42.
    return CSize(kImageInset + imageSize.cx + (labels ? kImageInset + label.cx : 0) + kImageInset,
                 Max(imageSize.cy, label.cy) + 10);
}

// The last two parameters, for the border and the greying of disabled images, are ignored: the
// border follows the button's state and a disabled image is always drawn disabled.
void CUIOutlookButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal, BOOL customizeMode,
                             BOOL highlighted, BOOL, BOOL)
{
    m_horizontal = horizontal;
    CUIVisualManager* look = GetVisualManager();
    CGlobalUIData& data = GetGlobalData();
    const UINT style = m_nStyle;
    const BOOL disabled = (style & UITB_DISABLED) != 0;
    const BOOL pressed = (style & UITB_PRESSED) != 0;
    const BOOL down = (style & UITB_CHECKED) != 0;

    CPoint shift(0, 0);
    // Image and label move one pixel right and down while the button is held with the mouse over
    // it, but not during customisation.
    if (highlighted && pressed && !customizeMode)
        shift = CPoint(1, 1);
    CRect area = rect;
    if (m_usesExtraSize) {
        const CSize extra = look->GetButtonExtraSize();
        if (extra.cx != 0 || extra.cy != 0) {
            // An extra size of 4 x 4 shrinks the area by 3 on each side and moves the content 2
            // further along the direction of the column or row.
            area.DeflateRect(extra.cx / 2 + 1, extra.cy / 2 + 1);
            if (horizontal)
                shift.x += extra.cx / 2;
            else
                shift.y += extra.cy / 2;
        }
    }

    CSize imageSize(m_imageWidth, m_imageHeight);
    if ((imageSize.cx == 0 || imageSize.cy == 0) && strip != nullptr)
        imageSize = strip->GetImageSize();
    CRect image;
    CRect label;
    if (horizontal) {
        image = CRect(CPoint(area.left + kImageInset, area.top + (area.Height() - imageSize.cy) / 2), imageSize);
        label = CRect(image.right + kImageInset, area.top, area.right, area.bottom);
    } else {
        image = CRect(CPoint(area.left + (area.Width() - imageSize.cx) / 2, area.top + kImageInset), imageSize);
        // In an area starting at 0, a 32 pixel high image covers 5 to 37 and the label begins at
        // 32 + 2 + 5 = 39.
        label = CRect(area.left, area.top + imageSize.cy + kLabelGap + kImageInset, area.right, area.bottom);
    }
    image.OffsetRect(shift);
    label.OffsetRect(shift);

    CRect frame = image;
    frame.InflateRect(2, 2);
    const BOOL highColor = m_pane != nullptr && m_pane->HasHighColorBackground();
    // The plain button face would cover a high-colour background, so there the frame is touched
    // only when highlighted.
    if (!highColor) {
        FillButtonFace(dc, frame, highlighted && !customizeMode);
    } else if (highlighted && !customizeMode) {
        CDrawHelper(dc).HighlightRect(frame);
    }

    // A negative index means no image; its space is still kept, so the label does not move.
    if (strip != nullptr && GetImage() >= 0)
        strip->DrawImage(dc, image.left, image.top, GetImage(), FALSE, disabled);

    if (!customizeMode) {
        if (down || (pressed && highlighted))
            look->PaintToolbarButtonBorder(dc, this, frame, 1);
        else if (highlighted)
            look->PaintToolbarButtonBorder(dc, this, frame, 2);
    }

    if (!m_textBelow || m_strText.IsEmpty())
        return;
    const BOOL overImage = m_pane != nullptr && m_pane->HasBackImage();
    COLORREF color;
    // The order decides: disabled comes first, so a text colour set on the pane does not hide that
    // state; then the pane's colour, where -1 means not set; then the window text colour over a
    // back image; last the look's own colour.
    if (disabled) {
        color = overImage ? data.colorGrayText : look->GetToolbarButtonTextColor(this, 0);
    } else if (m_pane != nullptr && m_pane->GetTextColor() != (COLORREF)-1) {
        color = m_pane->GetTextColor();
    } else if (overImage) {
        color = data.colorWindowText;
    } else {
        const int state = highlighted ? 2 : (down || pressed ? 1 : 0);
        color = look->GetToolbarButtonTextColor(this, state);
    }
    dc->SetTextColor(color);
    dc->SetBkMode(TRANSPARENT);
    // A label wider than the pane is drawn left-aligned and may end in an ellipsis; centring it
    // would cut off both ends.
    const UINT format = m_labelFits ? (DT_CENTER | DT_WORDBREAK) : (DT_WORDBREAK | DT_END_ELLIPSIS);
    dc->DrawText(m_strText, &label, format);
}
