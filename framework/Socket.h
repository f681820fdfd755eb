// Stream sockets over Winsock for the mail client. CAsyncSocket makes plain
// Winsock calls; CSocket blocks until each call completes but keeps
// dispatching the thread's window messages while it waits, so windows stay
// painted during a long send.
//
// Winsock's headers cannot follow the C library's in a Winelib build, so
// this header does without them: m_hSocket holds a SOCKET, addresses are
// struct sockaddr, and only Socket.cpp includes <winsock2.h> (first).
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/String.h"

struct sockaddr;
struct WSAData;
struct _WSANETWORKEVENTS;
struct sockaddr_in;

#define AFX_SOCK_STREAM 1     // SOCK_STREAM
#define AFX_SOL_SOCKET 0xFFFF // SOL_SOCKET

// Starts Winsock for the process (once; the process end releases it).
BOOL AfxSocketInit(struct WSAData* lpwsaData = nullptr);

class CAsyncSocket : public CObject
{
    DECLARE_DYNAMIC(CAsyncSocket)
public:
    CAsyncSocket();
    ~CAsyncSocket() override;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    UINT_PTR m_hSocket; // the SOCKET, INVALID_SOCKET when closed
    operator UINT_PTR() const { return m_hSocket; }

    enum
    {
        receives = 0,
        sends = 1,
        both = 2
    };

    // A socket bound to nSocketPort (0: any) on lpszSocketAddress (null: any).
    BOOL Create(UINT nSocketPort = 0, int nSocketType = AFX_SOCK_STREAM, LPCSTR lpszSocketAddress = nullptr);
    BOOL Bind(UINT nSocketPort, LPCSTR lpszSocketAddress = nullptr);
    BOOL Listen(int nConnectionBacklog = 5);
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, struct sockaddr* lpSockAddr = nullptr,
                        int* lpSockAddrLen = nullptr);
    // lpszHostAddress: a dotted address or a host name (IPv4).
    BOOL Connect(LPCSTR lpszHostAddress, UINT nHostPort);
    BOOL Connect(const struct sockaddr* lpSockAddr, int nSockAddrLen);
    // Bytes sent or received; SOCKET_ERROR on failure (GetLastError says
    // why); Receive returns 0 when the peer closed the connection.
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    BOOL ShutDown(int nHow = sends);
    virtual void Close();
    BOOL GetSockName(CString& rSocketAddress, UINT& rSocketPort) const;
    BOOL GetPeerName(CString& rPeerAddress, UINT& rPeerPort) const;
    BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel = AFX_SOL_SOCKET);
    static int GetLastError();

protected:
    // The address of lpszHost (dotted or a name) and port; FALSE when unknown.
    static BOOL ResolveAddress(LPCSTR lpszHost, UINT nPort, struct sockaddr_in* pAddr);
    // The calls that may have to wait; CSocket waits in them.
    virtual BOOL ConnectHelper(const struct sockaddr* lpSockAddr, int nSockAddrLen);
    virtual int SendHelper(const void* lpBuf, int nBufLen, int nFlags);
    virtual int ReceiveHelper(void* lpBuf, int nBufLen, int nFlags);
};

class CSocket : public CAsyncSocket
{
    DECLARE_DYNAMIC(CSocket)
public:
    CSocket();
    ~CSocket() override;

    BOOL Create(UINT nSocketPort = 0, int nSocketType = AFX_SOCK_STREAM, LPCSTR lpszSocketAddress = nullptr);
    BOOL Accept(CAsyncSocket& rConnectedSocket, struct sockaddr* lpSockAddr = nullptr,
                int* lpSockAddrLen = nullptr) override;
    // Sends all nBufLen bytes (or fails).
    int Send(const void* lpBuf, int nBufLen, int nFlags = 0) override;
    int Receive(void* lpBuf, int nBufLen, int nFlags = 0) override;
    void Close() override;

    BOOL IsBlocking() const { return m_bBlocking; }
    // A deadline for the calls that wait: from now on they give up after
    // dwMilliseconds in all (not per call) with WSAETIMEDOUT. INFINITE, the
    // default, waits as long as it takes.
    void SetTimeout(DWORD dwMilliseconds);
    // Ends the call in progress with WSAEINTR (from a message handler).
    void CancelBlockingCall();
    // Called while a call waits and window messages arrive; the default
    // dispatches them. WM_QUIT cancels the call and is posted again.
    virtual BOOL OnMessagePending();

protected:
    BOOL ConnectHelper(const struct sockaddr* lpSockAddr, int nSockAddrLen) override;
    int SendHelper(const void* lpBuf, int nBufLen, int nFlags) override;
    int ReceiveHelper(void* lpBuf, int nBufLen, int nFlags) override;
    // Waits for any network event on the socket, dispatching messages
    // meanwhile; FALSE (with the error set) when cancelled or failed. The
    // caller retries its call: Winsock signals again only after a call
    // that would have blocked.
    BOOL WaitForEvent(struct _WSANETWORKEVENTS* pEvents);
    BOOL Attach(UINT_PTR hSocket);

    HANDLE m_hEvent; // a WSAEVENT
    BOOL m_bBlocking;
    BOOL m_bCancelled;
    BOOL m_bDeadline;
    DWORD m_dwDeadline; // GetTickCount value
};
