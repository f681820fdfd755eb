// CTwainClient: a mix-in that lets a host window acquire images from a
// scanner or camera through the TWAIN source manager, loaded at run time.
//
// The host creates the client with its window (the manager is opened at
// once), routes every message through FilterTwainMessage while a source is
// enabled (dropping the ones it answers TRUE for) and supplies
// OnImageReceived. Its Acquire command:
//     if (ChooseSource() && !StartAcquire(count)) ReportAcquireFailure();
// and is enabled while IsSourceManagerLoaded().
#pragma once

#include "app/TwainProtocol.h"

// What ScreenImage answers for the next pending image.
enum TwainScreenAnswer
{
    kTwainTransferImage = 0,
    kTwainSkipImage = 1,
    kTwainStopTransfers = 2
};

// The steps of an acquisition, for telling the user which one failed.
enum TwainStep
{
    kTwainStepNone = 0,
    kTwainStepChooseSource,
    kTwainStepOpenSource,
    kTwainStepTransferCount,
    kTwainStepEnableSource
};

// The text shown for a failed step, from the step, the call's return code
// and the condition code the manager reported; null when nothing is to be
// shown (no failure, or the user cancelled).
const char* TwainFailureText(TwainStep step, TW_UINT16 result, TW_UINT16 condition);

class CTwainClient
{
public:
    // With a host window the manager is opened at once.
    explicit CTwainClient(HWND host = nullptr);
    virtual ~CTwainClient();

    // The module loaded as the source manager ("TWAIN_32.DLL"). One setting
    // for the whole process: tests point it at a stand-in manager or at a
    // module that does not exist.
    static void SetManagerModule(LPCSTR moduleName);
    static LPCSTR GetManagerModule();

    virtual void FillIdentity();
    // Lets the user pick a source; TRUE when one (the manager's default or
    // the user's pick) is chosen. FALSE, with nothing to report, when the
    // user cancels the chooser: the acquisition ends there and the source
    // chosen before stays chosen.
    virtual BOOL ChooseSource();
    // Opens the given source, or the chosen/default one for null.
    virtual BOOL ConnectSource(const TW_IDENTITY* identity);
    virtual int ScreenImage(const TW_IMAGEINFO& info);
    virtual void CloseSourceUi();
    virtual BOOL ShouldCloseSource();
    // The DIB handle (a packed bitmap in a global block, which the image
    // library reads with CreateFromGlobalMemory) belongs to the client and is
    // freed after the call: the host copies what it needs.
    virtual void OnImageReceived(HANDLE hDib, const TW_IMAGEINFO& info);

    BOOL OpenSourceManager(HWND host);
    void CloseSourceManager();
    void CloseSource();
    // Opens the source when needed, sets the transfer count (-1: any
    // number) and enables the source with its user interface.
    BOOL StartAcquire(int count);
    BOOL FilterTwainMessage(MSG* message);
    // Shows why the last Acquire failed, owned by the host window; nothing
    // when the user cancelled.
    void ReportAcquireFailure();

    BOOL GetCapability(TW_CAPABILITY& capability, TW_UINT16 containerType = TWON_DONTCARE16);
    BOOL GetCapabilityValue(TW_UINT16 cap, TW_UINT32* value);
    BOOL SetCapability(TW_UINT16 cap, TW_UINT16 value, BOOL isSigned);
    BOOL SetImageCount(int count);
    BOOL EnableSource(BOOL showUi);

    BOOL IsSourceManagerLoaded() const { return m_hManager != nullptr; }
    BOOL IsManagerOpen() const { return m_managerOpen; }
    BOOL IsSourceChosen() const { return m_sourceChosen; }
    BOOL IsSourceOpen() const { return m_sourceOpen; }
    BOOL IsSourceEnabled() const { return m_sourceEnabled; }
    const TW_IDENTITY& GetAppIdentity() const { return m_appIdentity; }
    const TW_IDENTITY& GetSourceIdentity() const { return m_sourceIdentity; }
    const TW_STATUS& GetStatus() const { return m_status; }
    int GetLastResult() const { return m_lastResult; }
    int GetImagesWanted() const { return m_imagesWanted; }
    int GetUiResult() const { return m_uiResult; }
    TwainStep GetFailedStep() const { return m_failedStep; }

protected:
    // Every call to the manager: destination null (the manager) or the
    // source. Succeeds on TWRC_SUCCESS only; DAT_EVENT calls answer the raw
    // return code.
    TW_UINT16 CallManager(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                          TW_MEMREF data);
    BOOL Call(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
    BOOL CallSource(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);

    void OnSourceAnswer(TW_UINT16 answer);
    void TransferImages();
    void ResetPendingTransfers();

    HMODULE m_hManager;
    DSMENTRYPROC m_entry;
    TW_IDENTITY m_appIdentity;
    TW_IDENTITY m_sourceIdentity;
    TW_STATUS m_status;
    int m_lastResult;
    HWND m_hParent;
    BOOL m_sourceChosen;
    BOOL m_managerOpen;
    BOOL m_sourceOpen;
    BOOL m_sourceEnabled;
    int m_uiResult;
    int m_imagesWanted;
    // Transfers may run a host dialog, whose message loop hands messages
    // back to FilterTwainMessage: a second "transfer ready" is ignored and a
    // close request waits until the running transfers end.
    BOOL m_transferring;
    BOOL m_closePending;
    TwainStep m_failedStep;
};
