/*
 * Implements a toolbar item that stores, copies, measures and paints itself, and supplies the
 * neutral defaults that derived items override. An image index passes through SetImage and
 * ApplyImage, which keep the item in step with the shared command image map and decide whether it
 * shows an image or only text. A bar first calls MeasureSize, which caches the label size, and
 * then Paint, which works out offsets and hands the label to PaintText. ArchiveState is the one
 * stored form: Serialize uses it, and a drag wraps it in a clipboard block written by
 * PrepareDragData and read by CreateFromDataObject.
 */
#include "ui/frame/ToolbarButton.h"

#include <stdio.h>
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Ole.h"
#include "framework/Wnd.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/UserTool.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

// Gives the class a runtime record that can create objects, which CreateFromDataObject depends on
// when it turns the class record in a drag block back into an item.
IMPLEMENT_SERIAL(CUIToolbarButton, CObject, VERSIONABLE_SCHEMA | 1)

BOOL CUIToolbarButton::s_updateImageMap = TRUE;

// Null gives an empty string, and a lone "&" at the end is dropped as well. "&Save && Exit"
// becomes "Save & Exit".
CString StripMnemonicMarkers(LPCSTR text)
{
    CString out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                out += '&';
                ++p;
            }
            continue;
        }
        out += *p;
    }
    return out;
}

// Counts just the characters StripMnemonicMarkers would keep, so the result can index its output.
// In "A&&B&C" the pair counts once and the result is 3, the "C" of "A&BC". The first single marker
// wins; one at the very end marks nothing and gives -1.
int FindMnemonicPosition(LPCSTR text)
{
    if (!text)
        return -1;
    int position = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                ++p;
            } else {
                return p[1] ? position : -1;
            }
        }
        ++position;
    }
    return -1;
}

// Null is taken as an empty string. "Open a file\nOpen" gives "Open", and a string that ends in
// its first newline gives an empty result.
CString CommandStringAfterNewline(LPCSTR text)
{
    CString s(text ? text : "");
    const int newline = s.Find('\n');
    return newline < 0 ? s : s.Mid(newline + 1);
}

namespace {

// Refuses the ids 0 and -1 before any lookup, and treats a string that loads but is empty as a
// failure. The output is cleared first, so a refused id leaves no old text in it.
BOOL LoadCommandString(UINT commandId, CString& out)
{
    out.Empty();
    if (commandId == 0 || commandId == (UINT)-1)
        return FALSE;
    return out.LoadString(commandId) && !out.IsEmpty();
}

} // namespace

CUIToolbarButton::CUIToolbarButton()
    : m_userImageFlag(FALSE), m_nID(0), m_nStyle(0), m_showText(FALSE), m_showImage(TRUE), m_wrapped(FALSE),
      m_wholeText(TRUE), m_textBelow(FALSE), m_draggedFromCollection(FALSE), m_rect(0, 0, 0, 0), m_image(-1),
      m_userImage(-1), m_locked(FALSE), m_hidden(FALSE), m_labelWidth(0), m_labelHeight(0), m_noFaceFill(FALSE),
      m_usesExtraSize(FALSE), m_horizontal(TRUE), m_visible(TRUE)
{
}

CUIToolbarButton::CUIToolbarButton(UINT commandId, int image, LPCSTR text, BOOL userImage, BOOL locked)
    : CUIToolbarButton()
{
    m_locked = locked;
    m_userImageFlag = userImage;
    m_nID = commandId;
    // The lock, the user-image flag and the id must be set by now, because ApplyImage reads all
    // three. The style is still 0, so the separator rule cannot apply here.
    CUIToolbarButton::SetImage(image);
    m_strText = text ? text : "";
    // An item with id 0 or a locked item neither reads nor writes the command image map, the same
    // rule as in ApplyImage.
    if (m_nID == 0 || m_locked)
        return;
    CCommandImageMap* map = GetCommandImageMap();
    if (m_userImageFlag) {
        if (m_userImage == -1)
            m_userImage = map->GetCommandImage(m_nID, TRUE);
        else
            map->SetCommandImage(m_nID, m_userImage, TRUE);
    } else {
        if (m_image == -1)
            m_image = map->GetCommandImage(m_nID, FALSE);
        else
            map->SetCommandImage(m_nID, m_image, FALSE);
    }
}

CUIToolbarButton::~CUIToolbarButton() {}

// Archive form: id, style, current image, text, user-image flag,
// dragged-from-collection, show text, show image, and the visible flag only
// for stored versions at or above kToolbarButtonVisibleFieldVersion, or
// whenever the menu-layout cache archives the bar (it writes and reads both
// ends itself, and hidden items must survive a switch of menus).
void CUIToolbarButton::ArchiveState(CArchive& ar)
{
    CUIWorkspace* workspace = GetWorkspace();
    const int version = workspace ? workspace->GetDataVersion() : -1;
    const BOOL hasVisible =
        g_menuBarFileCache.IsArchiving() || (version != -1 && version >= kToolbarButtonVisibleFieldVersion);
    if (ar.IsLoading()) {
        // Read into a local because the field it belongs to depends on the user-image flag, which
        // comes later in the stream.
        int image = -1;
        ar >> m_nID;
        ar >> m_nStyle;
        ar >> image;
        ar >> m_strText;
        ar >> m_userImageFlag;
        ar >> m_draggedFromCollection;
        ar >> m_showText;
        ar >> m_showImage;
        if (hasVisible)
            ar >> m_visible;
        // Runs last because SetImage needs the id, style and user-image flag just read. For a
        // separator the number is a width. For other items a negative image also overrides the
        // loaded show flags, leaving text only.
        SetImage(image);
    } else {
        ar << m_nID;
        ar << m_nStyle;
        // Only the image selected by the user-image flag is stored; the other index is not in the
        // archive.
        ar << GetImage();
        ar << m_strText;
        ar << m_userImageFlag;
        ar << m_draggedFromCollection;
        ar << m_showText;
        ar << m_showImage;
        if (hasVisible)
            ar << m_visible;
    }
}

// The instance handle is part of the name, so a module with another handle gets a different
// format. Registration returns 0 on failure, and as 0 also means "not yet registered", the next
// call tries again.
UINT CUIToolbarButton::GetClipboardFormat()
{
    static UINT format = 0;
    if (format == 0) {
        char name[64];
        snprintf(name, sizeof(name), "UIToolbarButton%llx",
                 (unsigned long long)(uintptr_t)AfxGetInstanceHandle());
        format = ::RegisterClipboardFormatA(name);
    }
    return format;
}

// An item that may not be stored returns TRUE without adding any data, so success does not prove
// that a block was cached. FALSE means that archiving threw or gave no memory block.
BOOL CUIToolbarButton::PrepareDragData(COleDataSource& source)
{
    if (!CanBeStored())
        return TRUE;
    try {
        CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
        {
            // The archive lives in its own scope so that its buffer is flushed and it is gone
            // before Detach takes the memory away from the file.
            CArchive ar(&file, CArchive::store, 4096);
            ar.WriteClass(GetRuntimeClass());
            ArchiveState(ar);
            ar.Close();
        }
        HGLOBAL block = file.Detach();
        if (!block)
            return FALSE;
        source.CacheGlobalData((CLIPFORMAT)GetClipboardFormat(), block);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

CUIToolbarButton* CUIToolbarButton::CreateFromDataObject(COleDataObject& data)
{
    // A copy of the offered block, ours to free whatever happens below.
    HGLOBAL block = data.GetGlobalData((CLIPFORMAT)GetClipboardFormat());
    if (!block)
        return nullptr;
    // Declared outside the try block so that the handler can delete an item whose fields were only
    // partly read.
    CUIToolbarButton* item = nullptr;
    try {
        CSharedFile file;
        file.SetHandle(block, FALSE);
        CArchive ar(&file, CArchive::load, 4096);
        // The class record names the dragged item's real class, which must derive from
        // CUIToolbarButton. The new object's own ArchiveState override then reads the fields that
        // the same class wrote.
        CRuntimeClass* cls = ar.ReadClass(RUNTIME_CLASS(CUIToolbarButton));
        CObject* object = cls ? cls->CreateObject() : nullptr;
        item = static_cast<CUIToolbarButton*>(object);
        if (item)
            item->ArchiveState(ar);
    } catch (CException* e) {
        e->Delete();
        delete item;
        item = nullptr;
    }
    ::GlobalFree(block);
    return item;
}

BOOL CUIToolbarButton::CanDropOn(CUIToolBar*) { return TRUE; }

// Copies what the item is, not its place on a bar: the rectangle, hidden flag, label size and
// extra-size flag stay as they were. The copy never counts as dragged from the collection.
void CUIToolbarButton::AssignFrom(const CUIToolbarButton& source)
{
    m_nID = source.m_nID;
    m_locked = source.m_locked;
    m_userImageFlag = source.m_userImageFlag;
    m_nStyle = source.m_nStyle;
    // Must follow the id, lock, user-image flag and style, which decide where the number goes. It
    // must also precede the show flags below, since a negative image changes them and the source's
    // values have to win.
    SetImage(source.GetImage());
    m_strText = source.m_strText;
    m_showText = source.m_showText;
    m_showImage = source.m_showImage;
    m_wrapped = source.m_wrapped;
    m_auxText = source.m_auxText;
    m_visible = source.m_visible;
    m_draggedFromCollection = FALSE;
}

// A separator keeps its width in m_image, so the number must not reach the command image map or
// switch the item to text.
void CUIToolbarButton::SetImage(int image)
{
    if (IsSeparator()) {
        m_image = image;
        return;
    }
    ApplyImage(image);
}

// Stores the index in the field chosen by the user-image flag, then syncs with the map unless the
// item is locked or has id 0. An image of -1 asks the map for both indexes; another value is
// recorded there.
void CUIToolbarButton::ApplyImage(int image)
{
    if (m_userImageFlag)
        m_userImage = image;
    else
        m_image = image;
    if (!m_locked && m_nID != 0) {
        CCommandImageMap* map = GetCommandImageMap();
        if (image == -1) {
            m_image = map->GetCommandImage(m_nID, FALSE);
            m_userImage = map->GetCommandImage(m_nID, TRUE);
            // Two rules in turn: a command with neither image ends up a
            // standard item again.
            if (m_image == -1 && !m_userImageFlag)
                m_userImageFlag = TRUE;
            // With no standard image but user image 4, the first rule sets the flag and this one
            // leaves it, so image 4 shows. With standard image 7 and no user image, a set flag is
            // cleared here and 7 shows. With neither, the first rule sets the flag and this one
            // clears it again.
            if (m_userImage == -1 && m_userImageFlag)
                m_userImageFlag = FALSE;
        } else if (m_userImageFlag || s_updateImageMap) {
            map->SetCommandImage(m_nID, image, m_userImageFlag);
        }
    }
    // This switch goes one way: a later valid image does not turn m_showImage back on, so a caller
    // that wants the image visible must set it.
    if (GetImage() < 0) {
        m_showImage = FALSE;
        m_showText = TRUE;
    }
}

CUIUserTool* CUIToolbarButton::GetUserTool() const
{
    if (m_userImageFlag || g_userToolsManager == nullptr)
        return nullptr;
    return g_userToolsManager->FindToolByCommand(m_nID);
}

void CUIToolbarButton::ResetImage()
{
    // A tool's item shows the tool's icon, which no default image replaces.
    if (m_userImageFlag || (int)m_nID <= 0 || GetUserTool() != nullptr)
        return;
    const int image = CUIToolBar::GetDefaultImage(m_nID);
    if (image >= 0) {
        SetImage(image);
        return;
    }
    // Without a default image the item becomes text only. Just the flags change and the image
    // index stays. The command string is loaded only when the item has no text, so a custom label
    // survives.
    if (m_showImage) {
        m_showImage = FALSE;
        m_showText = TRUE;
        if (m_strText.IsEmpty()) {
            CString s;
            if (LoadCommandString(m_nID, s))
                m_strText = CommandStringAfterNewline(s);
        }
    }
}

CSize CUIToolbarButton::MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal)
{
    if (!m_visible)
        return CSize(0, 0);
    if (IsSeparator()) {
        // A stored width of 12 gives 12 pixels across a horizontal bar, while 0 or less gives 8.
        // On a vertical bar the stored width is ignored and the height is 8.
        if (horizontal)
            return CSize(m_image >= 1 ? m_image : kToolbarSeparatorSize, defaultSize.cy);
        return CSize(defaultSize.cx, kToolbarSeparatorSize);
    }
    CSize size = defaultSize;
    // With no image to show, the default extent along the bar is dropped, so that a text item
    // starts from the extra size alone, or from 0.
    if (!m_showImage || GetImage() < 0) {
        CSize extra(0, 0);
        if (m_usesExtraSize)
            extra = GetVisualManager()->GetButtonExtraSize();
        if (horizontal)
            size.cx = extra.cx;
        else
            size.cy = extra.cy;
    }
    // Reset before the early return so that no old label size is left behind. PaintText uses the
    // cached width to centre text below the image, so it relies on this method having run.
    m_labelWidth = 0;
    m_labelHeight = 0;
    if (m_strText.IsEmpty() || !dc)
        return size;
    // The label may wrap within three default widths. With a default of 23 by 22 and a label
    // measured at 40 by 26, m_labelWidth is 46 and the item is 46 + 12 = 58 wide and 22 + 26 + 1 =
    // 49 high.
    if (m_textBelow && horizontal) {
        CRect rect(0, 0, defaultSize.cx * 3, defaultSize.cy);
        dc->DrawText(m_strText, &rect, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
        m_labelWidth = rect.Width() + 6;
        m_labelHeight = rect.Height();
        size.cx = (size.cx > m_labelWidth ? size.cx : m_labelWidth) + 12;
        size.cy += m_labelHeight + 1;
    } else if (m_showText) {
        // The text runs along the bar, so its length is added to the height on a vertical one.
        // With an image, a default of 23 by 22 and text 40 long, the item is 72 wide or 71 high.
        const CSize extent = dc->GetTextExtent(StripMnemonicMarkers(m_strText));
        if (horizontal)
            size.cx += extent.cx + 9;
        else
            size.cy += extent.cx + 9;
    }
    return size;
}

// State 2 means highlighted, 1 checked or pressed, and 0 plain; highlighting wins over checked. In
// customize mode an unlocked item is filled as plain whatever its style.
void CUIToolbarButton::FillButtonFace(CDC* dc, const CRect& rect, BOOL highlighted)
{
    if (m_noFaceFill)
        return;
    int state = 0;
    if (!(CUIToolBar::IsCustomizeMode() && !m_locked)) {
        if (highlighted)
            state = 2;
        else if (m_nStyle & (UITB_CHECKED | UITB_PRESSED))
            state = 1;
    }
    GetVisualManager()->PaintButtonInterior(dc, this, rect, state);
}

void CUIToolbarButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal,
                             BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL grayDisabled)
{
    // Kept in the item because PaintText takes the orientation from this field and not from a
    // parameter.
    m_horizontal = horizontal;
    FillButtonFace(dc, rect, highlighted);
    CUIVisualManager* look = GetVisualManager();
    const CSize imageSize = strip ? strip->GetImageSize() : CSize(0, 0);

    CRect work = rect;
    if (m_usesExtraSize) {
        const CSize extra = look->GetButtonExtraSize();
        work.DeflateRect(extra.cx / 2, extra.cy / 2);
    }
    const BOOL below = m_textBelow && horizontal;
    int textWidth = 0;
    if (m_showText && !m_strText.IsEmpty() && !below)
        textWidth = dc->GetTextExtent(StripMnemonicMarkers(m_strText)).cx + 6;

    // The image is centred in what the text leaves free. In a 72 by 22 item with no extra size and
    // text 40 long, 46 pixels go to the text and 26 by 22 remain, so a 16 by 16 image sits at
    // offset 5, 3.
    CSize area;
    if (horizontal && !below)
        area = CSize(work.Width() - textWidth, work.Height());
    else if (below)
        area = CSize(work.Width(), imageSize.cy + 6);
    else
        area = CSize(work.Width(), work.Height() - textWidth);
    CPoint imageOffset((area.cx - imageSize.cx) / 2, (area.cy - imageSize.cy) / 2);
    int dx = 3;
    int dy = 3;
    // Centres the text line across the bar. For vertical text dx is a distance from the right
    // edge, as PaintText subtracts it from rect.right.
    if (!below) {
        TEXTMETRICA tm;
        dc->GetTextMetrics(&tm);
        if (horizontal)
            dy = (area.cy - tm.tmHeight - 1) / 2;
        else
            dx = (area.cx - tm.tmHeight + 1) / 2;
    }
    const UINT style = m_nStyle;
    const BOOL checkedOrPressed = (style & (UITB_CHECKED | UITB_PRESSED)) != 0;
    // The raised look is for a highlighted item at rest; a checked, pressed, disabled or
    // dropped-down one is drawn flat.
    const BOOL shadow = highlighted && !customizeMode && !IsDroppedDown() && look->m_raisedHotImages &&
                        !(style & (UITB_CHECKED | UITB_PRESSED | UITB_DISABLED));
    if (checkedOrPressed && !customizeMode && !look->m_raisedHotImages && look->ShiftsPressedContent()) {
        imageOffset.x++;
        imageOffset.y++;
        dy++;
        // On a vertical bar a smaller dx moves the text right, so subtracting 1 shifts it the same
        // way as the image.
        dx += horizontal ? 1 : -1;
    }
    const BOOL faded = !highlighted && look->m_fadeInactiveImages;
    const BOOL imageShown = m_showImage && GetImage() >= 0 && strip;
    if (imageShown) {
        const CPoint at(work.left + imageOffset.x, work.top + imageOffset.y);
        const BOOL disabled = (style & UITB_DISABLED) && !(style & UITB_PRESSED) && !customizeMode && grayDisabled;
        if (CUIUserTool* tool = GetUserTool()) {
            tool->PaintIcon(dc, CRect(at, imageSize));
        } else if (shadow) {
            // The first draw stays at the normal place and the second covers it one pixel up and
            // to the left, which makes the image look lifted. The order matters, since the later
            // draw lies on top.
            strip->DrawImage(dc, at.x, at.y, GetImage(), FALSE, FALSE, FALSE, TRUE, FALSE);
            strip->DrawImage(dc, at.x - 1, at.y - 1, GetImage(), FALSE, FALSE, FALSE, FALSE, FALSE);
        } else {
            strip->DrawImage(dc, at.x, at.y, GetImage(), FALSE, disabled, (style & UITB_INDETERMINATE) != 0,
                             FALSE, faded && !disabled);
        }
    }
    // Text below the image is drawn even when m_showText is off, matching MeasureSize, which
    // reserves room for it in the same case.
    if (below || (m_showText && !m_strText.IsEmpty())) {
        int state = 0;
        if (highlighted)
            state = 2;
        else if (checkedOrPressed)
            state = 1;
        dc->SetTextColor(look->GetToolbarButtonTextColor(this, state));
        dc->SetBkMode(TRANSPARENT);
        PaintText(dc, rect, imageSize, dx, dy, imageShown);
    }
    // Checked or pressed takes precedence over highlighted. A disabled or indeterminate item gets
    // no highlight border, but it still gets the other one when checked or pressed.
    if (!customizeMode && HasHotBorder() && drawBorder) {
        if (checkedOrPressed)
            look->PaintToolbarButtonBorder(dc, this, rect, 1);
        else if (highlighted && !(style & (UITB_CHECKED | UITB_DISABLED | UITB_INDETERMINATE)))
            look->PaintToolbarButtonBorder(dc, this, rect, 2);
    }
}

void CUIToolbarButton::PaintText(CDC* dc, const CRect& rect, CSize imageSize, int dx, int dy, BOOL imageShown)
{
    if (m_textBelow && m_horizontal) {
        dy += imageSize.cy + 3;
        // Centres the label by the width MeasureSize cached. For an item from 0 to 58 with a label
        // width of 46 and dx 3, the text rectangle runs from 9 to 52.
        CRect text(dx + (rect.left + rect.right - m_labelWidth) / 2, rect.top + dy,
                   (rect.left + rect.right + m_labelWidth) / 2, rect.bottom);
        if (m_usesExtraSize)
            text.OffsetRect(0, GetVisualManager()->GetButtonExtraSize().cy / 2);
        dc->DrawText(m_strText, &text, DT_CENTER | DT_WORDBREAK);
        return;
    }
    // Moves the text past the image along the bar. With dx 3 and an image 16 wide, horizontal text
    // starts 3 + 16 + 3 + 3 = 25 pixels from the left edge.
    if (imageShown) {
        if (m_horizontal)
            dx += imageSize.cx + 3;
        else
            dy += imageSize.cy + 3;
    }
    if (m_horizontal) {
        CRect text(rect.left + dx + 3, rect.top + dy, rect.right, rect.bottom);
        dc->DrawText(m_strText, &text, DT_SINGLELINE);
        return;
    }
    // The vertical font runs downwards; the system draws no mnemonic
    // underline for it, so the marker is removed and the line drawn here.
    const CString plain = StripMnemonicMarkers(m_strText);
    const int mnemonic = FindMnemonicPosition(m_strText);
    const int x = rect.right - dx;
    const int y = rect.top + dy + 3;
    CRect text(x, y, rect.right, rect.bottom);
    // The rectangle is only as wide as the gap to the right edge, so clipping has to be off for
    // the downward text to appear in full.
    dc->DrawText(plain, &text, DT_SINGLELINE | DT_NOCLIP);
    if (mnemonic >= 0) {
        // Text widths run down the screen here, so the widths of the text before and through the
        // marked character give the top and bottom of the underline.
        const int from = dc->GetTextExtent(plain, mnemonic).cx;
        const int to = dc->GetTextExtent(plain, mnemonic + 1).cx;
        HPEN pen = ::CreatePen(PS_SOLID, 1, dc->GetTextColor());
        HGDIOBJ old = dc->SelectObject((HGDIOBJ)pen);
        dc->MoveTo(rect.left + 3, y + from);
        dc->LineTo(rect.left + 3, y + to);
        // The old pen goes back first, because GDI must not be asked to delete a pen that is still
        // selected.
        dc->SelectObject(old);
        ::DeleteObject(pen);
    }
}

BOOL CUIToolbarButton::HandleClick(CWnd*, BOOL) { return FALSE; }
BOOL CUIToolbarButton::HandleClickUp() { return FALSE; }

// A null parent or a window that is not a toolbar clears the flag. MeasureSize, Paint and
// PaintText all read it, so attaching must come before measuring.
void CUIToolbarButton::AttachToToolbar(CWnd* parent)
{
    CUIToolBar* bar = parent && parent->IsKindOf(RUNTIME_CLASS(CUIToolBar)) ? static_cast<CUIToolBar*>(parent)
                                                                           : nullptr;
    m_usesExtraSize = bar && bar->UsesButtonExtraSize();
}

// Sets the menu item's text only when this item has none of its own. TRUE is returned in either
// case and does not show that a text was found.
BOOL CUIToolbarButton::FillMenuItemText(CUIToolbarButton* menuItem)
{
    if (m_strText.IsEmpty() && m_nID != 0 && menuItem) {
        CString s;
        if (LoadCommandString(m_nID, s))
            menuItem->m_strText = CommandStringAfterNewline(s);
    }
    return TRUE;
}

void CUIToolbarButton::HandleMove() {}
void CUIToolbarButton::HandleResize(int) {}
// A derived item that hosts a window overrides this one method, and EnableControl,
// IsControlVisible, OwnsWindow and HasFocus then work with it. With null, the first does nothing
// and the others return FALSE.
HWND CUIToolbarButton::GetControlWindow() const { return nullptr; }
BOOL CUIToolbarButton::CanBeStretched() const { return FALSE; }
BOOL CUIToolbarButton::AcceptsNotification(UINT) { return FALSE; }
void CUIToolbarButton::SyncWithBars() {}
HBRUSH CUIToolbarButton::GetControlBrush(CDC*, UINT) { return nullptr; }
void CUIToolbarButton::HandleDoubleClick(CWnd*) {}
// An override that returns FALSE keeps the item out of drag data, as PrepareDragData asks this
// first.
BOOL CUIToolbarButton::CanBeStored() const { return TRUE; }
BOOL CUIToolbarButton::HasHotBorder() const { return TRUE; }
void CUIToolbarButton::OnPopupDestroyed() {}
void CUIToolbarButton::ApplyGlobalFont() {}

BOOL CUIToolbarButton::CanBeCustomized() const
{
    const UINT id = m_nID;
    // The closed ranges include both ends: 0xE11F is refused and 0xE120 goes on to the later
    // tests. From 0xFF00 up there is no limit, so an id of -1, which is the largest UINT, is
    // refused too.
    if ((id >= 0xE110 && id <= 0xE11F) || (id >= 0xF000 && id <= 0xF1EF) || id >= 0xFF00 ||
        (id >= 0xE210 && id <= 0xE21F))
        return FALSE;
    // The tools placeholder stands for the tools in a menu, never on a bar.
    if (g_userToolsManager != nullptr && g_userToolsManager->GetPlaceholderCommand() != 0 &&
        id == g_userToolsManager->GetPlaceholderCommand())
        return FALSE;
    return !CUIToolBar::IsNonCustomizableCommand(id);
}

BOOL CUIToolbarButton::HandleHelpHitTest(CWnd*) { return FALSE; }
BOOL CUIToolbarButton::PrepareCustomizeMenu(CMenu*) { return FALSE; }

int CUIToolbarButton::PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected)
{
    // Text is switched off while Paint runs so that it centres the image in the column without
    // reserving room beside it. The saved value must be restored before the first return.
    const BOOL savedShowText = m_showText;
    m_showText = FALSE;
    CUIImageStrip* strip = nullptr;
    if (m_userImageFlag) {
        strip = CUIToolBar::GetUserImages();
    } else {
        CUIImageStrip& menu = CUIToolBar::GetSharedStrip(CUIToolBar::stripMenu);
        CUIImageStrip& main = CUIToolBar::GetSharedStrip(CUIToolBar::stripMain);
        // The menu strip is used only when it holds as many images as the main one, so that the
        // item's index is valid in both; otherwise the main strip serves.
        strip = menu.GetCount() == main.GetCount() ? &menu : &main;
    }
    const CSize menuImage = CUIToolBar::GetMenuImageSize();
    const int column = menuImage.cx + 6;
    CUIUserTool* tool = GetUserTool();
    const BOOL hasImage = tool != nullptr || (GetImage() >= 0 && strip);
    CRect background = rect;
    // The selection background starts to the right of the image column, so the image itself is not
    // covered by it.
    if (selected && hasImage)
        background.left += column;
    CUIVisualManager* look = GetVisualManager();
    const COLORREF textColor = look->PaintCommandListItem(dc, background, selected);
    if (tool != nullptr) {
        tool->PaintIcon(dc, CRect(rect.left, rect.top, rect.left + column, rect.bottom));
    } else if (hasImage) {
        CRect imageRect(rect.left, rect.top, rect.left + column, rect.bottom);
        ImageStripDrawState state;
        if (strip->BeginDraw(state, 0, 0, look->m_fadeInactiveImages)) {
            // Customize mode is passed as TRUE, which keeps the border, the pressed shift and the
            // disabled look out of the list.
            Paint(dc, imageRect, strip, TRUE, TRUE, selected, TRUE, TRUE);
            strip->EndDraw(state);
        }
    }
    m_showText = savedShowText;
    if (m_strText.IsEmpty())
        return column;
    CRect text(rect.left + menuImage.cx + 10, rect.top, rect.right, rect.bottom);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColor);
    dc->DrawText(m_strText, &text, DT_SINGLELINE | DT_VCENTER);
    const int extent = dc->GetTextExtent(m_strText).cx;
    const int available = text.Width();
    // Returns the width used, with the text capped at the room left. With menu images 16 wide and
    // a row of 126, the column is 22 and 100 pixels remain, so a text of 140 gives 122.
    return column + (extent < available ? extent : available);
}

BOOL CUIToolbarButton::IsDroppedDown() const { return FALSE; }
BOOL CUIToolbarButton::ClosePopup() { return TRUE; }
BOOL CUIToolbarButton::AcceptDrop(CUIToolBar*) { return TRUE; }

// Looks for a frame in three steps: the override, the window's top-level frame, then the main
// window if it is a frame. The frame kind found does the hit test; without one the result is 0.
INT_PTR CUIToolbarButton::ToolHitTest(CWnd* wnd, TOOLINFOA* ti)
{
    CFrameWnd* frame = TopLevelFrameOverride;
    if (!frame && wnd)
        frame = wnd->GetTopLevelFrame();
    if (!frame) {
        CWnd* main = AfxGetMainWnd();
        frame = main && main->IsFrameWnd() ? static_cast<CFrameWnd*>(main) : nullptr;
    }
    CUIFrameKind* uiFrame = FindFrameKind(frame);
    return uiFrame ? uiFrame->MenuButtonToolHitTest(this, ti) : 0;
}

void CUIToolbarButton::CloseParentPopups() {}
void CUIToolbarButton::ShowControl(BOOL) {}
CRect CUIToolbarButton::GetRect() const { return m_rect; }
// Replaces all the bits at once. Changing UITB_SEPARATOR also changes the meaning of m_image
// between a width and an image index.
void CUIToolbarButton::SetStyle(UINT style) { m_nStyle = style; }

// Only the command id counts, so two separators with id 0 are the same button whatever their
// widths.
BOOL CUIToolbarButton::IsSameButton(const CUIToolbarButton& other) const { return m_nID == other.m_nID; }

void CUIToolbarButton::EnableControl(BOOL enable)
{
    HWND control = GetControlWindow();
    if (control)
        ::EnableWindow(control, enable);
}

BOOL CUIToolbarButton::IsControlVisible() const
{
    HWND control = GetControlWindow();
    return control && ::IsWindowVisible(control);
}

// Child windows count as well, so focus in an edit box inside a hosted combo box makes HasFocus
// true. A null handle, as when no window has the focus, gives FALSE.
BOOL CUIToolbarButton::OwnsWindow(HWND hWnd) const
{
    HWND control = GetControlWindow();
    return control && hWnd && (hWnd == control || ::IsChild(control, hWnd));
}

BOOL CUIToolbarButton::HasFocus() const { return OwnsWindow(::GetFocus()); }
BOOL CUIToolbarButton::ReservedHook(LPARAM) { return FALSE; }
BOOL CUIToolbarButton::UpdateToolTip(CUIToolBar*, int, HWND, CString&) { return FALSE; }
void CUIToolbarButton::MarkForRedraw() {}
BOOL CUIToolbarButton::GetOwnerFlag() const { return m_usesExtraSize; }
