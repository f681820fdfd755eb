/*
 * Drives a TWAIN source manager through the one entry point of its library, from loading it to
 * starting an acquisition. Every request goes through CallManager, which keeps the last result
 * and, after a failure, the condition code from which the message to the user is later chosen. The
 * states nest: library loaded, manager open, source open, source enabled. Each has its own member,
 * is entered in that order and is left in the reverse order. An acquisition connects a source,
 * agrees the image count with it and only then enables it.
 */
#include "app/TwainClient.h"

#include <cstring>

namespace {

// Shared by all clients and read when OpenSourceManager loads the library, so a later change does
// not touch a manager that is already loaded.
char g_managerModule[MAX_PATH] = "TWAIN_32.DLL";

// Text that is too long for the field is cut, and the last byte is kept for the terminator.
void CopyText(TW_STR32& target, const char* text)
{
    lstrcpynA(target, text, sizeof(TW_STR32));
}

// Wine's source manager takes the window given with MSG_OPENDSM by value
// where the protocol passes a pointer to it, so the source chooser it shows
// has no owner: it can open behind the program, which stays usable under it.
// While the chooser is up the host window is disabled, and a dialog made on
// this thread with no owner is given the host as its owner, which keeps it
// above the host and ends with it.
class CChooserOwner
{
public:
    // An owner that is not a window turns the whole guard off: no hook is set, nothing is
    // disabled, and the destructor returns at once.
    explicit CChooserOwner(HWND owner)
        : m_owner(::IsWindow(owner) ? owner : nullptr), m_previous(s_current), m_hook(nullptr), m_disabled(FALSE)
    {
        if (m_owner == nullptr)
            return;
        // Set before the hook is installed, because the hook finds its guard only through this
        // pointer.
        s_current = this;
        m_hook = ::SetWindowsHookExA(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
        // EnableWindow answers whether the window was disabled before.
        m_disabled = !::EnableWindow(m_owner, FALSE);
    }
    ~CChooserOwner()
    {
        if (m_owner == nullptr)
            return;
        if (m_hook != nullptr)
            ::UnhookWindowsHookEx(m_hook);
        // Puts back the guard that was current before, so guards on one thread can nest.
        s_current = m_previous;
        // Enabled again only by the guard that disabled it. With two nested guards on one window
        // the inner one finds it already disabled, keeps m_disabled FALSE and leaves it so for the
        // outer one. The window may also have been destroyed while the chooser was up.
        if (m_disabled && ::IsWindow(m_owner))
            ::EnableWindow(m_owner, TRUE);
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        // A hook procedure gets no context argument, so the guard comes from the thread's own
        // pointer.
        CChooserOwner* self = s_current;
        if (code == HCBT_CREATEWND && self != nullptr) {
            HWND created = reinterpret_cast<HWND>(wParam);
            const CBT_CREATEWNDA* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
            char className[16] = "";
            ::GetClassNameA(created, className, sizeof(className));
            // Only a top-level window made without an owner and of the system dialog class,
            // #32770, is changed. Child controls and dialogs that already have an owner pass
            // through. For a top-level window GWLP_HWNDPARENT sets the owner, not a parent.
            if (create != nullptr && (create->lpcs->style & WS_CHILD) == 0 && create->lpcs->hwndParent == nullptr &&
                ::lstrcmpA(className, "#32770") == 0)
                ::SetWindowLongPtrA(created, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(self->m_owner));
        }
        return ::CallNextHookEx(self != nullptr ? self->m_hook : nullptr, code, wParam, lParam);
    }

    // One per thread, to match the hook, which is installed for the current thread only.
    static thread_local CChooserOwner* s_current;

    HWND m_owner;
    CChooserOwner* m_previous;
    HHOOK m_hook;
    BOOL m_disabled;
};

thread_local CChooserOwner* CChooserOwner::s_current = nullptr;

} // namespace

// Takes effect at the next load, so call it before a client is constructed with a host window. A
// name longer than the buffer is cut.
void CTwainClient::SetManagerModule(LPCSTR moduleName)
{
    lstrcpynA(g_managerModule, moduleName != nullptr ? moduleName : "", sizeof(g_managerModule));
}

LPCSTR CTwainClient::GetManagerModule() { return g_managerModule; }

// With a host window the manager is opened at once. A constructor cannot return the outcome; it is
// left in the members, and ConnectSource gives FALSE when the manager did not open.
CTwainClient::CTwainClient(HWND host)
    : m_hManager(nullptr), m_entry(nullptr), m_appIdentity(), m_sourceIdentity(), m_status(),
      m_lastResult(TWRC_SUCCESS), m_hParent(nullptr), m_sourceChosen(FALSE), m_managerOpen(FALSE),
      m_sourceOpen(FALSE), m_sourceEnabled(FALSE), m_uiResult(1), m_imagesWanted(-1), m_transferring(FALSE),
      m_closePending(FALSE), m_failedStep(kTwainStepNone)
{
    if (host != nullptr)
        OpenSourceManager(host);
}

CTwainClient::~CTwainClient()
{
    CloseSourceManager();
}

void CTwainClient::FillIdentity()
{
    // The manager assigns the id when it is opened; from then on this structure identifies the
    // program in each call.
    m_appIdentity.Id = 0;
    m_appIdentity.Version.MajorNum = 3;
    m_appIdentity.Version.MinorNum = 5;
    m_appIdentity.Version.Language = TWLG_ENGLISH_USA;
    m_appIdentity.Version.Country = TWCY_USA;
    CopyText(m_appIdentity.Version.Info, "3.5");
    // Declares protocol 1.8, under which capability containers are plain global memory handles, as
    // GetCapabilityValue and SetCapability treat them.
    m_appIdentity.ProtocolMajor = 1;
    m_appIdentity.ProtocolMinor = 8;
    m_appIdentity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    CopyText(m_appIdentity.Manufacturer, "QUOLM");
    CopyText(m_appIdentity.ProductFamily, "Generic");
    CopyText(m_appIdentity.ProductName, "Zoziz Izar");
}

// ---- Calls ----

TW_UINT16 CTwainClient::CallManager(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                                    TW_MEMREF data)
{
    // Without a loaded manager a call fails like a refused one, so callers need no check of their
    // own. m_status keeps its earlier value.
    if (m_entry == nullptr) {
        m_lastResult = TWRC_FAILURE;
        return TWRC_FAILURE;
    }
    const TW_UINT16 result = m_entry(&m_appIdentity, destination, group, dat, msg, data);
    m_lastResult = result;
    // For DAT_EVENT a result other than success is the normal answer to a window message, not a
    // failure, so no status is asked for.
    if (result != TWRC_SUCCESS && dat != DAT_EVENT) {
        // A status the manager cannot give reads as condition 0.
        TW_STATUS status = {};
        // Calls the entry point directly, so m_lastResult keeps the result of the failed request.
        // SetImageCount and ReportAcquireFailure rely on that.
        m_entry(&m_appIdentity, destination, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
        m_status = status;
    }
    return result;
}

BOOL CTwainClient::Call(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    return CallManager(destination, group, dat, msg, data) == TWRC_SUCCESS;
}

BOOL CTwainClient::CallSource(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    return Call(&m_sourceIdentity, group, dat, msg, data);
}

// ---- Manager ----

BOOL CTwainClient::OpenSourceManager(HWND host)
{
    // A second call keeps the first host window; the new one is ignored until CloseSourceManager
    // has run.
    if (m_hManager != nullptr)
        return TRUE;
    std::memset(&m_appIdentity, 0, sizeof(m_appIdentity));
    if (!::IsWindow(host))
        return FALSE;
    m_hParent = host;
    m_hManager = ::LoadLibraryA(g_managerModule);
    if (m_hManager == nullptr) {
        m_lastResult = TWRC_FAILURE;
        return FALSE;
    }
    // The entry point is looked up by its ordinal, 1, not by name.
    m_entry = reinterpret_cast<DSMENTRYPROC>(::GetProcAddress(m_hManager, MAKEINTRESOURCEA(1)));
    if (m_entry == nullptr) {
        ::FreeLibrary(m_hManager);
        m_hManager = nullptr;
        m_lastResult = TWRC_FAILURE;
        return FALSE;
    }
    FillIdentity();
    // The manager takes a pointer to the window handle.
    HWND parent = m_hParent;
    // The return value says only that the library is loaded. Whether the manager itself opened is
    // kept in m_managerOpen, which ConnectSource checks before it opens a source.
    m_managerOpen = Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent);
    return TRUE;
}

void CTwainClient::CloseSourceManager()
{
    if (m_hManager == nullptr)
        return;
    // The source must go first: closing it needs both the open manager and the loaded library.
    CloseSource();
    if (m_managerOpen) {
        HWND parent = m_hParent;
        Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
        m_managerOpen = FALSE;
    }
    ::FreeLibrary(m_hManager);
    m_hManager = nullptr;
    // Cleared with the library, so that a later CallManager answers TWRC_FAILURE instead of
    // jumping into unloaded code.
    m_entry = nullptr;
}

// ---- Source ----

BOOL CTwainClient::ChooseSource()
{
    m_failedStep = kTwainStepNone;
    // An open source is addressed by its identity: close it before the
    // identity is cleared, or a second Acquire talks to no source and the
    // open one is never closed.
    CloseSource();
    std::memset(&m_sourceIdentity, 0, sizeof(m_sourceIdentity));
    if (!m_sourceChosen)
        m_sourceChosen = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &m_sourceIdentity);
    const TW_IDENTITY chosen = m_sourceIdentity;
    TW_UINT16 answer;
    {
        // The block ends the guard as soon as the chooser returns, so the host window is usable
        // again before the answer is handled.
        CChooserOwner owner(m_hParent);
        answer = CallManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &m_sourceIdentity);
    }
    if (answer == TWRC_SUCCESS) {
        m_sourceChosen = TRUE;
        return TRUE;
    }
    // A cancelled chooser ends the acquisition without a word and leaves
    // the source chosen before (the default, when there is one) for the
    // next time.
    m_sourceIdentity = chosen;
    if (answer != TWRC_CANCEL)
        m_failedStep = m_sourceChosen ? kTwainStepNone : kTwainStepChooseSource;
    return answer != TWRC_CANCEL && m_sourceChosen;
}

// With an identity, switches to that source; with null, keeps the current choice or asks the
// manager for its default. Returns TRUE at once when a source is already open and no other is
// given.
BOOL CTwainClient::ConnectSource(const TW_IDENTITY* identity)
{
    if (identity != nullptr) {
        // Closed before the identity is overwritten, since CloseSource addresses the source
        // through it.
        if (m_sourceOpen)
            CloseSource();
        m_sourceIdentity = *identity;
        m_sourceChosen = TRUE;
    }
    if (m_managerOpen && !m_sourceOpen) {
        if (!m_sourceChosen)
            m_sourceChosen = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &m_sourceIdentity);
        // The manager completes the identity while opening, and CallSource uses that same
        // structure as the destination from then on.
        m_sourceOpen = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_sourceIdentity);
    }
    return m_sourceOpen;
}

void CTwainClient::CloseSource()
{
    if (!m_sourceOpen)
        return;
    // A source has to be disabled before it can be closed.
    CloseSourceUi();
    Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_sourceIdentity);
    // Cleared whatever the source answered, so closing is not tried twice.
    m_sourceOpen = FALSE;
}

// The count is set between opening and enabling, since capabilities are negotiated while the
// source is open but not yet enabled. A failed step is noted for ReportAcquireFailure and leaves
// the source open, so the next try goes straight to the count.
BOOL CTwainClient::StartAcquire(int count)
{
    m_failedStep = kTwainStepNone;
    if (!m_sourceOpen && !ConnectSource(nullptr)) {
        m_failedStep = kTwainStepOpenSource;
        return FALSE;
    }
    if (!SetImageCount(count)) {
        m_failedStep = kTwainStepTransferCount;
        return FALSE;
    }
    if (!EnableSource(TRUE)) {
        m_failedStep = kTwainStepEnableSource;
        return FALSE;
    }
    return TRUE;
}

BOOL CTwainClient::EnableSource(BOOL showUi)
{
    if (!m_sourceOpen || m_sourceEnabled)
        return FALSE;
    TW_USERINTERFACE ui = {};
    ui.ShowUI = showUi ? 1 : 0;
    ui.ModalUI = 0;
    ui.hParent = m_hParent;
    if (CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui)) {
        m_sourceEnabled = TRUE;
        // The source may change ModalUI during the call, so the value is read back afterwards.
        // When enabling fails, m_uiResult returns to its initial 1.
        m_uiResult = ui.ModalUI;
    } else {
        m_sourceEnabled = FALSE;
        m_uiResult = 1;
    }
    return m_sourceEnabled;
}

void CTwainClient::CloseSourceUi()
{
    if (!m_sourceEnabled)
        return;
    TW_USERINTERFACE ui = {};
    ui.hParent = m_hParent;
    CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    m_sourceEnabled = FALSE;
}

int CTwainClient::ScreenImage(const TW_IMAGEINFO&) { return kTwainTransferImage; }

BOOL CTwainClient::ShouldCloseSource() { return TRUE; }

void CTwainClient::OnImageReceived(HANDLE, const TW_IMAGEINFO&) {}

// ---- Capabilities ----

BOOL CTwainClient::GetCapability(TW_CAPABILITY& capability, TW_UINT16 containerType)
{
    if (!m_sourceOpen)
        return FALSE;
    capability.ConType = containerType;
    // Cleared first, so the caller can tell an answer without a container. On success the caller
    // owns the handle and must free it; it must also have set Cap before the call.
    capability.hContainer = nullptr;
    return CallSource(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &capability);
}

// Value may be null when only the presence of an answer matters. It receives the raw 32-bit item,
// so a caller expecting a 16-bit value has to narrow it, as SetImageCount does.
BOOL CTwainClient::GetCapabilityValue(TW_UINT16 cap, TW_UINT32* value)
{
    TW_CAPABILITY capability = {};
    capability.Cap = cap;
    if (!GetCapability(capability, TWON_ONEVALUE))
        return FALSE;
    if (capability.hContainer == nullptr)
        return FALSE;
    BOOL found = FALSE;
    if (const auto* oneValue = static_cast<const TW_ONEVALUE*>(::GlobalLock(capability.hContainer))) {
        if (value != nullptr)
            *value = oneValue->Item;
        found = TRUE;
        ::GlobalUnlock(capability.hContainer);
    }
    ::GlobalFree(capability.hContainer);
    return found;
}

BOOL CTwainClient::SetCapability(TW_UINT16 cap, TW_UINT16 value, BOOL isSigned)
{
    if (!m_sourceOpen)
        return FALSE;
    TW_CAPABILITY capability = {};
    capability.Cap = cap;
    capability.ConType = TWON_ONEVALUE;
    capability.hContainer = ::GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
    if (capability.hContainer == nullptr)
        return FALSE;
    if (auto* oneValue = static_cast<TW_ONEVALUE*>(::GlobalLock(capability.hContainer))) {
        // The sign changes only the declared type, not the bits. A count of -1 arrives as 65535
        // and, marked TWTY_INT16, is read by the source as -1 again.
        oneValue->ItemType = isSigned ? TWTY_INT16 : TWTY_UINT16;
        oneValue->Item = value;
        ::GlobalUnlock(capability.hContainer);
    }
    const BOOL done = CallSource(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
    ::GlobalFree(capability.hContainer);
    return done;
}

BOOL CTwainClient::SetImageCount(int count)
{
    if (SetCapability(CAP_XFERCOUNT, static_cast<TW_UINT16>(count), TRUE)) {
        m_imagesWanted = count;
        return TRUE;
    }
    // This is still the answer to the set request. TWRC_CHECKSTATUS means the source accepted the
    // capability but adjusted the value; any other result is a refusal.
    if (m_lastResult != TWRC_CHECKSTATUS)
        return FALSE;
    // The source took another count than asked: agree to its own.
    TW_UINT32 current = 0;
    if (!GetCapabilityValue(CAP_XFERCOUNT, &current))
        return FALSE;
    const TW_UINT16 own = static_cast<TW_UINT16>(current);
    if (!SetCapability(CAP_XFERCOUNT, own, FALSE))
        return FALSE;
    // Read back as signed, so a source that answers 65535 gives -1, while 5 stays 5.
    m_imagesWanted = static_cast<TW_INT16>(own);
    return TRUE;
}

// ---- Failure text ----

const char* TwainFailureText(TwainStep step, TW_UINT16 result, TW_UINT16 condition)
{
    // Null means there is nothing to tell the user: no step failed, or the user cancelled.
    if (step == kTwainStepNone || result == TWRC_CANCEL)
        return nullptr;
    // Only conditions with a clearer explanation get their own text. Others, including 0 when the
    // manager gave no status, fall to the general sentence of the step.
    switch (step) {
    case kTwainStepChooseSource:
        if (condition == TWCC_NODS)
            return "No scanner or camera is installed.";
        return "No scanner or camera could be chosen.";
    case kTwainStepOpenSource:
        if (condition == TWCC_MAXCONNECTIONS)
            return "The scanner or camera is in use by another program.";
        if (condition == TWCC_LOWMEMORY)
            return "There is not enough memory to open the scanner or camera.";
        return "The scanner or camera could not be opened. Check that it is connected and switched on.";
    case kTwainStepTransferCount:
        return "The scanner or camera refused the number of images to acquire.";
    case kTwainStepEnableSource:
        if (condition == TWCC_LOWMEMORY)
            return "There is not enough memory to start the scanner or camera.";
        return "The scanner or camera could not be started.";
    case kTwainStepNone:
        break;
    }
    return nullptr;
}

// Call it before any further request to the manager, which could replace the result and condition
// the text is chosen from.
void CTwainClient::ReportAcquireFailure()
{
    const char* text = TwainFailureText(m_failedStep, static_cast<TW_UINT16>(m_lastResult), m_status.ConditionCode);
    if (text == nullptr)
        return;
    ::MessageBoxA(::IsWindow(m_hParent) ? m_hParent : nullptr, text, "Acquire", MB_OK | MB_ICONEXCLAMATION);
}
