// CTwainClient: the source's answers to window messages and the native
// transfers they start.
#include "app/TwainClient.h"

BOOL CTwainClient::FilterTwainMessage(MSG* message)
{
    // Without an enabled source the manager is not asked, and FALSE tells the host to dispatch the
    // message as usual.
    if (!m_sourceEnabled || message == nullptr)
        return FALSE;
    TW_EVENT event = {};
    event.pEvent = message;
    // Preset so that a call that leaves the field alone falls into the default branch of
    // OnSourceAnswer.
    event.TWMessage = MSG_NULL;
    const TW_UINT16 result = CallManager(&m_sourceIdentity, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    // This may run the whole transfer loop and close the source before returning, so the return
    // code was saved first.
    OnSourceAnswer(event.TWMessage);
    return result == TWRC_DSEVENT;
}

void CTwainClient::OnSourceAnswer(TW_UINT16 answer)
{
    switch (answer) {
    case MSG_XFERREADY:
        if (!m_transferring)
            TransferImages();
        break;
    case MSG_CLOSEDSREQ:
        if (m_transferring)
            m_closePending = TRUE;
        else if (ShouldCloseSource())
            CloseSource();
        break;
    default:
        break;
    }
}

void CTwainClient::ResetPendingTransfers()
{
    TW_PENDINGXFERS pending = {};
    CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
}

void CTwainClient::TransferImages()
{
    m_transferring = TRUE;
    m_closePending = FALSE;
    TW_UINT16 pendingCount = 1;
    // The first pass needs no count, since "transfer ready" promises an image. The enabled flag is
    // tested again on each pass because host callbacks run inside the loop.
    while (pendingCount != 0 && m_sourceEnabled) {
        TW_IMAGEINFO info = {};
        if (!CallSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info)) {
            ResetPendingTransfers();
            break;
        }
        const int screen = ScreenImage(info);
        if (screen == kTwainStopTransfers) {
            ResetPendingTransfers();
            break;
        }
        // A skipped image goes straight to MSG_ENDXFER, which discards it and moves the source on
        // to the next.
        if (screen == kTwainTransferImage) {
            // The handle is pointer-sized: the 32-bit slot of older headers
            // would cut a 64-bit handle.
            TW_HANDLE hDib = nullptr;
            const TW_UINT16 result = CallManager(&m_sourceIdentity, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &hDib);
            // A cancelled transfer is not a failure here: no image is delivered, but MSG_ENDXFER
            // must still follow.
            if (result == TWRC_FAILURE) {
                ResetPendingTransfers();
                break;
            }
            if (result == TWRC_XFERDONE && hDib != nullptr)
                OnImageReceived(hDib, info);
            if (hDib != nullptr)
                ::GlobalFree(hDib);
        }
        TW_PENDINGXFERS pending = {};
        if (!CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending))
            break;
        // With three pages the counts come back as 2, 1 and 0, giving three passes.
        pendingCount = pending.Count;
    }
    m_transferring = FALSE;
    if (m_closePending) {
        m_closePending = FALSE;
        if (ShouldCloseSource())
            CloseSource();
    }
}
