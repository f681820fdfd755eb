// The preview control's geometry, painting and rotation drag.
#include "editor/ImagePreviewCtrl.h"

#include <algorithm>
#include <cmath>

#include "app/FlickerFreeDC.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "res/app_ids.h"

namespace {

const int kMargin = 5;
const int kRotationSquare = 320;
const int kMarkRadius = 5;
const float kDegreesPerRadian = 57.295776f;

}  // namespace

// ---- Geometry ----

int PreviewReduction(int w, int h, int cw, int ch)
{
    cw = std::max(cw, 1);
    ch = std::max(ch, 1);
    int s = std::max(w / cw, h / ch);
    if (s % 2 != 0)
        s--;
    return std::min(std::max(s, 1), 256);
}

CRect PreviewTargetRect(const CRect& client, int mode)
{
    if (mode == CImagePreviewCtrl::ModeRotation) {
        const CPoint c = client.CenterPoint();
        const int half = kRotationSquare / 2;
        return CRect(c.x - half, c.y - half, c.x + half, c.y + half);
    }
    CRect target = client;
    target.DeflateRect(kMargin, kMargin);
    return target;
}

CRect PreviewDrawRect(int w, int h, const CRect& target)
{
    const int tw = target.Width();
    const int th = target.Height();
    int dw = w;
    int dh = h;
    if ((w >= tw || h >= th) && w > 0 && h > 0 && tw > 0 && th > 0) {
        const float aspect = (float)w / (float)h;
        if ((float)w / (float)tw > (float)h / (float)th) {
            dw = tw;
            dh = (int)((float)tw / aspect);
        } else {
            dh = th;
            dw = (int)((float)th * aspect);
        }
    }
    const int left = target.left + (tw - dw) / 2;
    const int top = target.top + (th - dh) / 2;
    return CRect(left, top, left + dw, top + dh);
}

CPoint RotatePreviewPoint(CPoint p, CPoint centre, float degrees)
{
    const double a = (double)degrees / (double)kDegreesPerRadian;
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    const double x = centre.x + dx * std::cos(a) - dy * std::sin(a);
    const double y = centre.y + dx * std::sin(a) + dy * std::cos(a);
    return CPoint((int)std::lround(x), (int)std::lround(y));
}

BOOL PreviewRotationStep(float angle, CPoint last, CPoint point, CPoint centre, float* result)
{
    // A move message at the same point (the system sends them, around a
    // button press for one) is no turn; taken as one it would add 360.
    if (point == last)
        return FALSE;
    const float ux = (float)(last.x - centre.x), uy = (float)(last.y - centre.y);
    const float vx = (float)(point.x - centre.x), vy = (float)(point.y - centre.y);
    const float lu = std::sqrt(ux * ux + uy * uy);
    const float lv = std::sqrt(vx * vx + vy * vy);
    // A point on the centre has no direction: the dot product would divide
    // by zero and the angle become NaN.
    if (lu == 0.0f || lv == 0.0f)
        return FALSE;
    const float cosine = std::min(1.0f, std::max(-1.0f, (ux * vx + uy * vy) / (lu * lv)));
    const float turn = std::acos(cosine) * kDegreesPerRadian;
    // With y growing downwards a positive cross product is a clockwise move.
    float next = angle + ((ux * vy - uy * vx) > 0.0f ? turn : 360.0f - turn);
    next = (float)(int)(next * 1000.0f) / 1000.0f;
    if (next > 360.0f)
        next -= 360.0f;
    *result = next;
    return TRUE;
}

// ---- Painting ----

BOOL CImagePreviewCtrl::OnEraseBkgnd(CDC* dc)
{
    // Without a picture the background is all the painting draws: paint it
    // here too, so that the pane is not left black (its frame clips its
    // children) while a long start-up holds back WM_PAINT. With a picture
    // the painting covers everything, without a flash of background.
    CAppImage* shown = m_shown;
    if (dc != nullptr && (shown == nullptr || !shown->HasPixels())) {
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, m_backColor);
    }
    return TRUE;
}

void CImagePreviewCtrl::OnPaint()
{
    CPaintDC paint(this);
    CFlickerFreeDC dc(&paint);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_backColor);

    // Read once: the animator may switch it while this paints.
    CAppImage* shown = m_shown;
    if (!shown || !shown->HasPixels()) {
        PaintFailure(dc, client);
        return;
    }
    const CRect drawn = PreviewDrawRect(shown->Width(), shown->Height(), PreviewTargetRect(client, m_mode));
    shown->DrawAt(dc.GetSafeHdc(), drawn.left, drawn.top, drawn.Width(), drawn.Height(), nullptr, false);
    if (m_imageRect.IsRectEmpty())
        m_imageRect = drawn;
    if (m_mode != ModeRotation)
        return;

    const CPoint centre = drawn.CenterPoint();
    CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* oldPen = dc.SelectObject(&blue);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&drawn);
    dc.SelectObject(oldBrush);
    dc.Ellipse(drawn.left - kMarkRadius, drawn.top - kMarkRadius, drawn.left + kMarkRadius,
               drawn.top + kMarkRadius);

    dc.SelectObject(&red);
    const POINT corners[4] = {
        RotatePreviewPoint(CPoint(drawn.left, drawn.top), centre, m_angle),
        RotatePreviewPoint(CPoint(drawn.right, drawn.top), centre, m_angle),
        RotatePreviewPoint(CPoint(drawn.right, drawn.bottom), centre, m_angle),
        RotatePreviewPoint(CPoint(drawn.left, drawn.bottom), centre, m_angle),
    };
    oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Polygon(corners, 4);
    dc.SelectObject(oldBrush);
    dc.Ellipse(corners[0].x - kMarkRadius, corners[0].y - kMarkRadius, corners[0].x + kMarkRadius,
               corners[0].y + kMarkRadius);
    dc.SelectObject(oldPen);
}

void DrawPreviewMessage(CDC& dc, CRect area, const CString& text, COLORREF background)
{
    CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    const UINT format = DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
    // Measured first, so that the text stands in the middle as a picture
    // would; a pane too low for all of it shows its start.
    CRect needed(0, 0, area.Width(), 0);
    dc.DrawText(text, &needed, format | DT_CALCRECT);
    if (needed.Height() < area.Height())
        area.top += (area.Height() - needed.Height()) / 2;
    dc.SetBkMode(TRANSPARENT);
    // Black on a light background, white on a dark one.
    const int level = (GetRValue(background) * 299 + GetGValue(background) * 587 + GetBValue(background) * 114) / 1000;
    dc.SetTextColor(level < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    dc.DrawText(text, &area, format);
    dc.SelectObject(oldFont);
}

void CImagePreviewCtrl::PaintFailure(CDC& dc, const CRect& client)
{
    if (m_failure.IsEmpty())
        return;
    DrawPreviewMessage(dc, PreviewTargetRect(client, ModeNormal), "This picture is not shown:\n" + m_failure,
                       m_backColor);
}

// ---- Rotation drag ----

void CImagePreviewCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_mode == ModeRotation) {
        m_rotating = TRUE;
        m_lastPoint = point;
        SetCapture();
    }
    CWnd::OnLButtonDown(flags, point);
}

void CImagePreviewCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (m_mode != ModeRotation || !m_rotating) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    float next = m_angle;
    if (!PreviewRotationStep(m_angle, m_lastPoint, point, m_imageRect.CenterPoint(), &next)) {
        // A drag that started on the centre takes its direction from the
        // first point off it; a move onto the centre is ignored.
        if (m_lastPoint == m_imageRect.CenterPoint())
            m_lastPoint = point;
        return;
    }
    m_angle = next;
    m_lastPoint = point;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_PREVIEW_ROTATED, 0, (LPARAM)(int)(m_angle * 1000.0f));
    Invalidate(TRUE);
}

void CImagePreviewCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_mode == ModeRotation) {
        m_rotating = FALSE;
        ::ReleaseCapture();
    }
    CWnd::OnLButtonUp(flags, point);
}

BOOL CImagePreviewCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_mode == ModeRotation) {
        if (HCURSOR cursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_PREVIEW_ROTATE))) {
            ::SetCursor(cursor);
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CImagePreviewCtrl::OnRButtonUp(UINT flags, CPoint point) { CWnd::OnRButtonUp(flags, point); }

// Deliberately swallowed: a double click must not reach the default handling.
void CImagePreviewCtrl::OnLButtonDblClk(UINT, CPoint) {}
