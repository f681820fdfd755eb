// A stand-in TWAIN source manager (see FakeTwainManager.h). Built as a
// Winelib DLL whose entry point is ordinal 1, like the real manager's.
#include "tests/app/FakeTwainManager.h"

#include <cstring>

using namespace faketwain;

namespace {

// Plays a TWAIN manager and its one source from a script and keeps a record of the calls.
// DSM_Entry logs a call and hands it to ManagerCall when it has no destination, otherwise to
// SourceCall. Both check the open and enabled flags in the record, so a client must open the
// manager, open the source, enable it, transfer, disable, and close in reverse order. A refused
// call leaves its reason in g_condition for a later DAT_STATUS query. Source events travel as
// window messages posted to the parent, which the client hands back through MSG_PROCESSEVENT.
Script g_script = {TRUE, TWRC_SUCCESS, TWRC_SUCCESS, TWCC_SUCCESS, FALSE, 0, 0, FALSE, FALSE, FALSE};
Record g_record;
// Holds the reason of the last failure until DAT_STATUS reads it; a successful call in between
// does not clear it.
TW_UINT16 g_condition = TWCC_SUCCESS;
// Set when enabling starts a scan and lowered by MSG_ENDXFER, not by the image transfer itself.
int g_pending = 0;
// The transfer count last agreed through CAP_XFERCOUNT; -1 means any number of images.
TW_INT16 g_count = -1;

void FillSource(TW_IDENTITY& identity, TW_UINT32 id, const char* name)
{
    std::memset(&identity, 0, sizeof(identity));
    identity.Id = id;
    identity.Version.MajorNum = 1;
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 9;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    // lstrcpynA counts the terminator in the size, so a longer text is cut but still terminated.
    lstrcpynA(identity.Manufacturer, "Test Works", sizeof(TW_STR32));
    lstrcpynA(identity.ProductFamily, "Flatbed", sizeof(TW_STR32));
    lstrcpynA(identity.ProductName, name, sizeof(TW_STR32));
}

TW_UINT16 Fail(TW_UINT16 condition)
{
    g_condition = condition;
    return TWRC_FAILURE;
}

void PostSourceEvent(TW_UINT16 event)
{
    ::PostMessageA(g_record.parent, kSourceEventMessage, event, 0);
}

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowPos(dialog, nullptr, kChooserLeft, kChooserTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return TRUE;
    }
    // Escape and the caption's close button also arrive as IDCANCEL; the id becomes the result of
    // the dialog call.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// A template of one dialog with OK and Cancel, built in memory.
class ChooserTemplate
{
public:
    // The order of the writes is the layout the dialog manager parses: header, menu, class, title,
    // font, then the items.
    ChooserTemplate()
    {
        DLGTEMPLATE head = {};
        head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        // Must equal the number of Button calls below.
        head.cdit = 2;
        head.cx = 160;
        head.cy = 60;
        Put(&head, sizeof(head));
        Word(0);  // no menu
        Word(0);  // the standard class
        Text(kChooserTitle);
        // The point size and the face name after it are read only because DS_SETFONT is in the
        // style.
        Word(8);
        Text("MS Shell Dlg");
        Button(IDOK, "OK", 20, 36, TRUE);
        Button(IDCANCEL, "Cancel", 90, 36, FALSE);
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words); }

private:
    void Put(const void* data, size_t size)
    {
        std::memcpy(reinterpret_cast<BYTE*>(m_words) + m_size, data, size);
        m_size += size;
    }
    void Word(WORD w) { Put(&w, sizeof(w)); }
    void Text(const char* text)
    {
        // Widens each character to 16 bits, through BYTE so that one above 127 is not
        // sign-extended.
        for (; *text != '\0'; ++text)
            Word((WORD)(BYTE)*text);
        Word(0);
    }
    void Button(WORD id, const char* text, short x, short y, BOOL isDefault)
    {
        // Each item must start on a 4-byte boundary. The header, title and font end at byte 78, so
        // one zero word moves the OK button to 80.
        while (m_size % 4 != 0)
            Word(0);
        DLGITEMTEMPLATE item = {};
        item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        item.x = x;
        item.y = y;
        item.cx = 50;
        item.cy = 14;
        item.id = id;
        Put(&item, sizeof(item));
        // 0xFFFF announces a predefined class number in the next word instead of a class name.
        Word(0xFFFF);
        Word(0x0080);  // a button
        Text(text);
        Word(0);  // no creation data
    }

    // DWORD elements give the template the alignment it needs. The two buttons bring it to 150 of
    // the 1024 bytes; Put does not check the bound, so keep additions within it.
    DWORD m_words[256] = {};
    size_t m_size = 0;
};

TW_UINT16 ShowChooser()
{
    static const ChooserTemplate chooser;
    // No owner: the handle given with MSG_OPENDSM is not used for it.
    const INT_PTR answer = ::DialogBoxIndirectParamA(nullptr, chooser.Get(), nullptr, ChooserProc, 0);
    // Anything but OK counts as a cancel, a dialog that could not be created included.
    return answer == IDOK ? TWRC_SUCCESS : TWRC_CANCEL;
}

TW_UINT16 ManagerCall(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    // Handled ahead of the check below because it is the one manager call allowed while the
    // manager is closed.
    if (dat == DAT_PARENT && msg == MSG_OPENDSM) {
        g_record.parent = *static_cast<HWND*>(data);
        g_record.managerOpen = TRUE;
        return TWRC_SUCCESS;
    }
    if (!g_record.managerOpen)
        return Fail(TWCC_SEQERROR);
    auto* identity = static_cast<TW_IDENTITY*>(data);
    // Folds two message sets into one switch: bit 0x10000 lies above any 16-bit message, so parent
    // and identity messages cannot collide. Any other dat becomes 0 and reaches the default.
    switch (dat == DAT_PARENT ? 0x10000 | msg : dat == DAT_IDENTITY ? msg : 0) {
    case 0x10000 | MSG_CLOSEDSM:
        if (g_record.sourceOpen)
            return Fail(TWCC_SEQERROR);
        g_record.managerOpen = FALSE;
        return TWRC_SUCCESS;
    case MSG_GETDEFAULT:
        if (!g_script.hasDefault)
            return Fail(TWCC_NODS);
        FillSource(*identity, 7, "Default Scanner");
        return TWRC_SUCCESS;
    case MSG_USERSELECT:
        if (g_script.showChooser) {
            const TW_UINT16 answer = ShowChooser();
            if (answer == TWRC_SUCCESS)
                FillSource(*identity, 8, "Picked Scanner");
            return answer;
        }
        // Only success fills the identity, and only failure sets a condition; a scripted cancel
        // touches neither.
        if (g_script.userSelect == TWRC_SUCCESS)
            FillSource(*identity, 8, "Picked Scanner");
        else if (g_script.userSelect == TWRC_FAILURE)
            g_condition = TWCC_NODS;
        return g_script.userSelect;
    case MSG_OPENDS:
        if (g_record.sourceOpen)
            return Fail(TWCC_SEQERROR);
        if (g_script.openSource != TWRC_SUCCESS) {
            g_condition = g_script.openCondition;
            return g_script.openSource;
        }
        // An identity without a product name asks for the default source; the caller gets the
        // filled identity back.
        if (identity->ProductName[0] == '\0')
            FillSource(*identity, 7, "Default Scanner");
        g_record.sourceOpen = TRUE;
        return TWRC_SUCCESS;
    case MSG_CLOSEDS:
        if (!g_record.sourceOpen || g_record.sourceEnabled)
            return Fail(TWCC_SEQERROR);
        g_record.sourceOpen = FALSE;
        return TWRC_SUCCESS;
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

TW_UINT16 Capability(TW_UINT16 msg, TW_CAPABILITY& capability)
{
    if (capability.Cap != CAP_XFERCOUNT)
        return Fail(TWCC_BADCAP);
    if (msg == MSG_GET) {
        capability.ConType = TWON_ONEVALUE;
        capability.hContainer = ::GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
        auto* one = static_cast<TW_ONEVALUE*>(::GlobalLock(capability.hContainer));
        one->ItemType = TWTY_INT16;
        // The cast through 16 bits stores -1 as 0xFFFF, not as 0xFFFFFFFF, in the 32-bit Item.
        one->Item = static_cast<TW_UINT16>(g_count);
        ::GlobalUnlock(capability.hContainer);
        return TWRC_SUCCESS;
    }
    // The count can be set only before the source is enabled.
    if (msg != MSG_SET || g_record.sourceEnabled)
        return Fail(TWCC_SEQERROR);
    const auto* one = static_cast<const TW_ONEVALUE*>(::GlobalLock(capability.hContainer));
    if (one == nullptr)
        return Fail(TWCC_BADVALUE);
    // Recorded before the type is looked at, so the test sees what the client sent even when the
    // source keeps another count.
    g_record.capabilitySets++;
    g_record.lastSetType = one->ItemType;
    g_record.lastSetValue = one->Item;
    // Copied out because the pointer must not be used after the unlock.
    const TW_UINT16 type = one->ItemType;
    const TW_INT16 value = static_cast<TW_INT16>(one->Item);
    ::GlobalUnlock(capability.hContainer);
    // With a scripted count of 1, setting -1 as INT16 leaves g_count at 1 and tells the client to
    // check. Other item types are taken as sent.
    if (type == TWTY_INT16 && g_script.countCheckStatus) {
        g_count = static_cast<TW_INT16>(g_script.sourceCount);
        return TWRC_CHECKSTATUS;
    }
    g_count = value;
    return TWRC_SUCCESS;
}

HANDLE MakeDib(int width, int height)
{
    // Rows of a DIB are padded to 4 bytes: width 110 needs 330 bytes and gets 332.
    const int stride = (width * 3 + 3) & ~3;
    // GHND zeroes the block, so the pixels are black; the client frees the handle, as TWAIN has it
    // for native transfers.
    HANDLE dib = ::GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * height);
    auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = stride * height;
    ::GlobalUnlock(dib);
    return dib;
}

// Pages are told apart by their width.
int PageWidth() { return 100 + 10 * (g_script.pages - g_pending); }

TW_UINT16 SourceCall(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    if (!g_record.sourceOpen)
        return Fail(TWCC_SEQERROR);
    if (group == DG_CONTROL && dat == DAT_CAPABILITY)
        return Capability(msg, *static_cast<TW_CAPABILITY*>(data));
    if (group == DG_CONTROL && dat == DAT_USERINTERFACE) {
        auto* ui = static_cast<TW_USERINTERFACE*>(data);
        if (msg == MSG_ENABLEDS) {
            if (g_record.sourceEnabled)
                return Fail(TWCC_SEQERROR);
            g_record.sourceEnabled = TRUE;
            ui->ModalUI = 0;
            if (g_script.scanOnEnable) {
                // Set before the event is posted, so the images are pending when the client reacts
                // to it.
                g_pending = g_script.pages;
                PostSourceEvent(MSG_XFERREADY);
            }
            return TWRC_SUCCESS;
        }
        if (msg == MSG_DISABLEDS && g_record.sourceEnabled) {
            g_record.sourceEnabled = FALSE;
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_SEQERROR);
    }
    if (group == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
        auto* event = static_cast<TW_EVENT*>(data);
        const MSG* message = static_cast<const MSG*>(event->pEvent);
        // Set first, so a message that is not the source's leaves no stale event behind.
        event->TWMessage = MSG_NULL;
        if (!g_record.sourceEnabled || message == nullptr || message->message != kSourceEventMessage)
            return TWRC_NOTDSEVENT;
        event->TWMessage = static_cast<TW_UINT16>(message->wParam);
        return TWRC_DSEVENT;
    }
    if (group == DG_IMAGE && dat == DAT_IMAGEINFO && msg == MSG_GET) {
        if (!g_record.sourceEnabled || g_pending <= 0)
            return Fail(TWCC_SEQERROR);
        auto* info = static_cast<TW_IMAGEINFO*>(data);
        std::memset(info, 0, sizeof(*info));
        info->XResolution.Whole = 300;
        info->YResolution.Whole = 300;
        // With three pages the widths are 100, 110 and 120. The image transfer uses the same
        // formula, so both agree until MSG_ENDXFER moves on.
        info->ImageWidth = PageWidth();
        info->ImageLength = 50;
        info->SamplesPerPixel = 3;
        info->BitsPerSample[0] = info->BitsPerSample[1] = info->BitsPerSample[2] = 8;
        info->BitsPerPixel = 24;
        info->PixelType = 2;
        return TWRC_SUCCESS;
    }
    if (group == DG_IMAGE && dat == DAT_IMAGENATIVEXFER && msg == MSG_GET) {
        if (!g_record.sourceEnabled || g_pending <= 0)
            return Fail(TWCC_SEQERROR);
        *static_cast<TW_HANDLE*>(data) = MakeDib(PageWidth(), 50);
        g_record.imagesSent++;
        return TWRC_XFERDONE;
    }
    if (group == DG_CONTROL && dat == DAT_PENDINGXFERS) {
        auto* pending = static_cast<TW_PENDINGXFERS*>(data);
        // With two pages and a count of -1, the first MSG_ENDXFER reports 0xFFFF and the second 0.
        // MSG_RESET drops whatever is left and is accepted at zero too.
        if (msg == MSG_ENDXFER && g_pending > 0)
            g_pending--;
        else if (msg == MSG_RESET)
            g_pending = 0;
        else
            return Fail(TWCC_SEQERROR);
        // A source asked for "any number" does not know how many follow.
        pending->Count = g_pending == 0 ? 0 : g_count == -1 ? 0xFFFF : static_cast<TW_UINT16>(g_pending);
        if (g_pending == 0 && g_script.closeAfterScan)
            PostSourceEvent(MSG_CLOSEDSREQ);
        return TWRC_SUCCESS;
    }
    return Fail(TWCC_BADPROTOCOL);
}

} // namespace

extern "C" TW_UINT16 WINAPI DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 group, TW_UINT16 dat,
                                      TW_UINT16 msg, TW_MEMREF data)
{
    if (origin == nullptr)
        return Fail(TWCC_BADPROTOCOL);
    // Answered before the recording, so status queries never appear in the calls, and before any
    // open check.
    if (dat == DAT_STATUS && msg == MSG_GET) {
        static_cast<TW_STATUS*>(data)->ConditionCode = g_condition;
        g_condition = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    // Calls past kMaxCalls are still served, just not recorded.
    if (g_record.callCount < kMaxCalls)
        g_record.calls[g_record.callCount++] = Call{dest != nullptr, group, dat, msg};
    if (dat == DAT_PARENT && msg == MSG_OPENDSM)
        g_record.origin = *origin;
    return dest == nullptr ? ManagerCall(dat, msg, data) : SourceCall(group, dat, msg, data);
}

// Hands out the live script, so a change takes effect from the next call that reads it.
extern "C" Script* __cdecl FakeTwainScript() { return &g_script; }

extern "C" void __cdecl FakeTwainReset()
{
    // Repeats the initial values of g_script above; keep the two in step.
    g_script = Script{TRUE, TWRC_SUCCESS, TWRC_SUCCESS, TWCC_SUCCESS, FALSE, 0, 0, FALSE, FALSE, FALSE};
    // Clears the record in place: pointers from FakeTwainRecord stay valid, but the manager and
    // source count as closed again.
    std::memset(&g_record, 0, sizeof(g_record));
    g_condition = TWCC_SUCCESS;
    g_pending = 0;
    g_count = -1;
}

extern "C" Record* __cdecl FakeTwainRecord() { return &g_record; }
