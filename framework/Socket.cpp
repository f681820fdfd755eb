// Winsock wrappers; CSocket's waits use event selection so that the thread
// can dispatch window messages while a call is pending.
// Winsock first: its headers must precede the C library's, and they
// define min and max unless told not to.
#define NOMINMAX
#include <winsock2.h>
#include <ws2tcpip.h>

#include "framework/Socket.h"
#include "framework/Wnd.h"

#include <cstdio>

namespace {

// Never stopped: the system releases Winsock with the process, and a
// WSACleanup from a static destructor during exit makes Wine end the
// process with code 0, whatever the program returned.
struct WinsockSession
{
    WSADATA data = {};
    BOOL bStarted = FALSE;
    WinsockSession() { bStarted = ::WSAStartup(MAKEWORD(2, 2), &data) == 0; }
};

} // namespace

BOOL AfxSocketInit(struct WSAData* lpwsaData)
{
    // A function-local static is built on the first call, so WSAStartup runs once however often
    // Create calls here, and a failed start is remembered rather than tried again.
    static WinsockSession s_session;
    if (lpwsaData != nullptr)
        *lpwsaData = s_session.data;
    return s_session.bStarted;
}

IMPLEMENT_DYNAMIC(CAsyncSocket, CObject)
IMPLEMENT_DYNAMIC(CSocket, CAsyncSocket)

// ---- CAsyncSocket ------------------------------------------------------

CAsyncSocket::CAsyncSocket() : m_hSocket(INVALID_SOCKET)
{
}

int CAsyncSocket::GetLastError()
{
    return ::WSAGetLastError();
}

CAsyncSocket::~CAsyncSocket()
{
    if (m_hSocket != INVALID_SOCKET)
        CAsyncSocket::Close();
}

// Opens the socket and binds it only when a port or an address is asked for. An object that
// already holds a socket is refused, so that its handle is not overwritten and lost.
BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, LPCSTR lpszSocketAddress)
{
    if (m_hSocket != INVALID_SOCKET || !AfxSocketInit())
        return FALSE;
    m_hSocket = ::socket(AF_INET, nSocketType, 0);
    if (m_hSocket == INVALID_SOCKET)
        return FALSE;
    if (nSocketPort == 0 && lpszSocketAddress == nullptr)
        return TRUE;
    if (Bind(nSocketPort, lpszSocketAddress))
        return TRUE;
    // Close makes Winsock calls of its own that may change the thread's last error, so the reason
    // Bind failed is kept across it and put back.
    int nError = GetLastError();
    Close();
    ::WSASetLastError(nError);
    return FALSE;
}

// Fills in an IPv4 address in network byte order. A null host means any local address, which suits
// Bind; Connect refuses null before it gets here.
BOOL CAsyncSocket::ResolveAddress(LPCSTR lpszHost, UINT nPort, struct sockaddr_in* pAddr)
{
    *pAddr = SOCKADDR_IN();
    pAddr->sin_family = AF_INET;
    pAddr->sin_port = ::htons((u_short)nPort);
    if (lpszHost == nullptr)
    {
        pAddr->sin_addr.s_addr = ::htonl(INADDR_ANY);
        return TRUE;
    }
    // With a host given, the port must fit 16 bits: the cast above keeps only the low half, which
    // would turn 65616 into 80.
    if (*lpszHost == '\0' || nPort > 0xFFFF)
    {
        ::WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    ADDRINFOA hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOA* pResult = nullptr;
    int nError = ::getaddrinfo(lpszHost, nullptr, &hints, &pResult);
    if (nError != 0 || pResult == nullptr)
    {
        ::WSASetLastError(nError != 0 ? nError : WSAHOST_NOT_FOUND);
        return FALSE;
    }
    // Only the first address found is used. AF_INET in the hints makes the cast to SOCKADDR_IN
    // valid, and the address is copied out before the list is freed.
    pAddr->sin_addr = reinterpret_cast<SOCKADDR_IN*>(pResult->ai_addr)->sin_addr;
    ::freeaddrinfo(pResult);
    return TRUE;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, LPCSTR lpszSocketAddress)
{
    SOCKADDR_IN addr;
    if (!ResolveAddress(lpszSocketAddress, nSocketPort, &addr))
        return FALSE;
    return ::bind(m_hSocket, reinterpret_cast<SOCKADDR*>(&addr), sizeof(addr)) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog)
{
    return ::listen(m_hSocket, nConnectionBacklog) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    // The target must be closed, or storing the new handle would lose the one it holds.
    if (rConnectedSocket.m_hSocket != INVALID_SOCKET)
        return FALSE;
    SOCKET hSocket = ::accept(m_hSocket, lpSockAddr, lpSockAddrLen);
    if (hSocket == INVALID_SOCKET)
        return FALSE;
    rConnectedSocket.m_hSocket = hSocket;
    return TRUE;
}

BOOL CAsyncSocket::Connect(LPCSTR lpszHostAddress, UINT nHostPort)
{
    SOCKADDR_IN addr;
    if (lpszHostAddress == nullptr || !ResolveAddress(lpszHostAddress, nHostPort, &addr))
        return FALSE;
    // Virtual: a CSocket arrives in its own helper here and waits for the connection.
    return ConnectHelper(reinterpret_cast<SOCKADDR*>(&addr), sizeof(addr));
}

BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    return ConnectHelper(lpSockAddr, nSockAddrLen);
}

BOOL CAsyncSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    return ::connect(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    return SendHelper(lpBuf, nBufLen, nFlags);
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    return ReceiveHelper(lpBuf, nBufLen, nFlags);
}

int CAsyncSocket::SendHelper(const void* lpBuf, int nBufLen, int nFlags)
{
    return ::send(m_hSocket, static_cast<const char*>(lpBuf), nBufLen, nFlags);
}

int CAsyncSocket::ReceiveHelper(void* lpBuf, int nBufLen, int nFlags)
{
    return ::recv(m_hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags);
}

BOOL CAsyncSocket::ShutDown(int nHow)
{
    return ::shutdown(m_hSocket, nHow) != SOCKET_ERROR;
}

void CAsyncSocket::Close()
{
    if (m_hSocket != INVALID_SOCKET)
    {
        ::closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
}

namespace {

BOOL AddressParts(const SOCKADDR_IN& addr, CString& rAddress, UINT& rPort)
{
    char szAddress[32];
    // sin_addr is in network byte order, so its bytes in memory are already the dotted parts from
    // left to right: 127, 0, 0, 1 prints as 127.0.0.1.
    const BYTE* b = reinterpret_cast<const BYTE*>(&addr.sin_addr);
    snprintf(szAddress, sizeof(szAddress), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    rAddress = szAddress;
    rPort = ::ntohs(addr.sin_port);
    return TRUE;
}

} // namespace

BOOL CAsyncSocket::GetSockName(CString& rSocketAddress, UINT& rSocketPort) const
{
    SOCKADDR_IN addr = {};
    int nLen = sizeof(addr);
    if (::getsockname(m_hSocket, reinterpret_cast<SOCKADDR*>(&addr), &nLen) == SOCKET_ERROR)
        return FALSE;
    return AddressParts(addr, rSocketAddress, rSocketPort);
}

BOOL CAsyncSocket::GetPeerName(CString& rPeerAddress, UINT& rPeerPort) const
{
    SOCKADDR_IN addr = {};
    int nLen = sizeof(addr);
    if (::getpeername(m_hSocket, reinterpret_cast<SOCKADDR*>(&addr), &nLen) == SOCKET_ERROR)
        return FALSE;
    return AddressParts(addr, rPeerAddress, rPeerPort);
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel)
{
    return ::setsockopt(m_hSocket, nLevel, nOptionName, static_cast<const char*>(lpOptionValue), nOptionLen) !=
           SOCKET_ERROR;
}

// ---- CSocket -----------------------------------------------------------

CSocket::CSocket()
    : m_hEvent(WSA_INVALID_EVENT), m_bBlocking(FALSE), m_bCancelled(FALSE), m_bDeadline(FALSE), m_dwDeadline(0)
{
}

void CSocket::SetTimeout(DWORD dwMilliseconds)
{
    m_bDeadline = dwMilliseconds != INFINITE;
    m_dwDeadline = ::GetTickCount() + dwMilliseconds;
}

CSocket::~CSocket()
{
    CSocket::Close();
}

// Any bind has already run by the time Attach makes the socket non-blocking. If Attach fails, the
// half-ready socket is closed again and the error kept for the caller.
BOOL CSocket::Create(UINT nSocketPort, int nSocketType, LPCSTR lpszSocketAddress)
{
    if (!CAsyncSocket::Create(nSocketPort, nSocketType, lpszSocketAddress))
        return FALSE;
    if (Attach(m_hSocket))
        return TRUE;
    int nError = GetLastError();
    Close();
    ::WSASetLastError(nError);
    return FALSE;
}

// Stores the handle before anything can fail, so a caller that gets FALSE can release it through
// Close. An event the object already has is reused.
BOOL CSocket::Attach(UINT_PTR hSocket)
{
    m_hSocket = hSocket;
    if (m_hEvent == WSA_INVALID_EVENT)
        m_hEvent = ::WSACreateEvent();
    if (m_hEvent == WSA_INVALID_EVENT)
        return FALSE;
    // Also makes the socket non-blocking: every call returns at once and
    // the waiting happens in WaitForEvent.
    return ::WSAEventSelect(hSocket, m_hEvent, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE | FD_ACCEPT) == 0;
}

void CSocket::Close()
{
    // A handler dispatched during a wait may close the socket. The flag makes the waiting call end
    // when control returns to its loop, before that loop uses either closed handle.
    if (m_bBlocking)
        CancelBlockingCall();
    CAsyncSocket::Close();
    if (m_hEvent != WSA_INVALID_EVENT)
    {
        ::WSACloseEvent(m_hEvent);
        m_hEvent = WSA_INVALID_EVENT;
    }
}

// Only raises a flag: it does not wake the wait, which looks at the flag once the handler that
// called this has returned.
void CSocket::CancelBlockingCall()
{
    m_bCancelled = TRUE;
}

// Empties the thread's queue. All of it must go, because MsgWaitForMultipleObjects does not wake
// again for input that an earlier look at the queue has already seen.
BOOL CSocket::OnMessagePending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        // Reposted so that the program's own message loop ends too. Peeking must stop here, or
        // this loop would take the same WM_QUIT out again and never finish.
        if (msg.message == WM_QUIT)
        {
            ::PostQuitMessage((int)msg.wParam);
            m_bCancelled = TRUE;
            return FALSE;
        }
        if (!AfxPreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return FALSE;
}

BOOL CSocket::WaitForEvent(WSANETWORKEVENTS* pEvents)
{
    m_bBlocking = TRUE;
    BOOL bResult = FALSE;
    for (;;)
    {
        // Tested on each pass because the handlers run by OnMessagePending may have cancelled the
        // call or closed the socket.
        if (m_bCancelled || m_hEvent == WSA_INVALID_EVENT)
        {
            ::WSASetLastError(WSAEINTR);
            break;
        }
        DWORD dwTimeout = INFINITE;
        if (m_bDeadline)
        {
            // Tick counts wrap; the difference does not.
            LONG nLeft = (LONG)(m_dwDeadline - ::GetTickCount());
            // With the deadline at 0x10 and the clock at 0xFFFFFFF0, the unsigned difference is
            // 0x20, so 32 ms remain. Once the deadline has passed, the difference is negative as a
            // LONG.
            if (nLeft <= 0)
            {
                ::WSASetLastError(WSAETIMEDOUT);
                break;
            }
            dwTimeout = (DWORD)nLeft;
        }
        HANDLE hEvent = m_hEvent;
        // The result is WAIT_OBJECT_0 for the socket's event and one more for queued messages. The
        // time left is worked out afresh on each pass, so a stream of messages does not stretch
        // the deadline.
        DWORD dwWait = ::MsgWaitForMultipleObjects(1, &hEvent, FALSE, dwTimeout, QS_ALLINPUT);
        if (dwWait == WAIT_OBJECT_0)
        {
            // Reads and clears the recorded events and resets the event object in one step. Left
            // signalled, it would end the next wait at once.
            if (::WSAEnumNetworkEvents(m_hSocket, m_hEvent, pEvents) == SOCKET_ERROR)
                break;
            if (pEvents->lNetworkEvents != 0)
            {
                bResult = TRUE;
                break;
            }
        }
        else if (dwWait == WAIT_OBJECT_0 + 1)
        {
            OnMessagePending();
        }
        else if (dwWait == WAIT_TIMEOUT)
        {
            continue; // the deadline check above ends the wait
        }
        else
        {
            ::WSASetLastError(WSAEINTR);
            break;
        }
    }
    // Both flags are cleared on every way out of the loop, so a cancel that ended this wait does
    // not end the next one.
    m_bBlocking = FALSE;
    m_bCancelled = FALSE;
    return bResult;
}

BOOL CSocket::ConnectHelper(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    if (::connect(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR)
        return TRUE;
    if (GetLastError() != WSAEWOULDBLOCK)
        return FALSE;
    // Other events may come first, so the loop waits until FD_CONNECT is reported; its error entry
    // holds the outcome.
    for (;;)
    {
        WSANETWORKEVENTS events = {};
        if (!WaitForEvent(&events))
            return FALSE;
        if (events.lNetworkEvents & FD_CONNECT)
        {
            int nError = events.iErrorCode[FD_CONNECT_BIT];
            if (nError == 0)
                return TRUE;
            ::WSASetLastError(nError);
            return FALSE;
        }
    }
}

BOOL CSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr, int* lpSockAddrLen)
{
    for (;;)
    {
        // Tried before waiting, since a connection may already be queued. After an event the loop
        // simply tries again, whatever the event was.
        if (CAsyncSocket::Accept(rConnectedSocket, lpSockAddr, lpSockAddrLen))
            break;
        if (GetLastError() != WSAEWOULDBLOCK)
            return FALSE;
        WSANETWORKEVENTS events = {};
        if (!WaitForEvent(&events))
            return FALSE;
    }
    // An accepted socket inherits the listener's event selection. Attach gives it an event of its
    // own; otherwise its traffic would signal the listener's event.
    CSocket* pSocket = dynamic_cast<CSocket*>(&rConnectedSocket);
    if (pSocket != nullptr && !pSocket->Attach(pSocket->m_hSocket))
    {
        pSocket->Close();
        return FALSE;
    }
    return TRUE;
}

int CSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    return SendHelper(lpBuf, nBufLen, nFlags);
}

int CSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    return ReceiveHelper(lpBuf, nBufLen, nFlags);
}

// Offers the unsent rest again until nothing is left. If 10000 bytes are given and the first send
// takes 8192, pData moves on by 8192 and 1808 remain. A length of zero returns 0 without calling
// send. After SOCKET_ERROR, part of the data may already have gone out.
int CSocket::SendHelper(const void* lpBuf, int nBufLen, int nFlags)
{
    const char* pData = static_cast<const char*>(lpBuf);
    int nLeft = nBufLen;
    while (nLeft > 0)
    {
        int nSent = ::send(m_hSocket, pData, nLeft, nFlags);
        if (nSent == SOCKET_ERROR)
        {
            if (GetLastError() != WSAEWOULDBLOCK)
                return SOCKET_ERROR;
            WSANETWORKEVENTS events = {};
            if (!WaitForEvent(&events))
                return SOCKET_ERROR;
            continue;
        }
        pData += nSent;
        nLeft -= nSent;
    }
    return nBufLen;
}

// Waits only while there is nothing to read: the first successful recv ends it, so the caller may
// get fewer bytes than nBufLen and must call again for more.
int CSocket::ReceiveHelper(void* lpBuf, int nBufLen, int nFlags)
{
    for (;;)
    {
        int nReceived = ::recv(m_hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags);
        if (nReceived != SOCKET_ERROR)
            return nReceived;
        if (GetLastError() != WSAEWOULDBLOCK)
            return SOCKET_ERROR;
        WSANETWORKEVENTS events = {};
        if (!WaitForEvent(&events))
            return SOCKET_ERROR;
    }
}
