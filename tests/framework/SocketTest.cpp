// Blocking sockets against a small server on 127.0.0.1 run by a worker
// thread: a mail-like exchange by address and by name, a large send that
// must arrive whole, window messages served while a call waits, a call
// cancelled from such a message, and connections that cannot be made.
#include <gtest/gtest.h>

#include <string>

#include "framework/App.h"
#include "framework/Socket.h"
#include "framework/Thread.h"
#include "tests/ui/UiTestSupport.h"

namespace {

const int kWsaEintr = 10004;         // WSAEINTR
const int kWsaEconnrefused = 10061;  // WSAECONNREFUSED

// Picks the script that ServeOne runs for its one connection. A new mode needs its own case in
// that switch, or the client meets an immediate close.
enum ServerMode
{
    ServeGreeting,  // greet, answer one line, close
    CountBytes,     // read until the client closes
    GreetLate,      // greet once the client has served a message while it waits, and close
    WaitForRelease, // send nothing until released, then close
};

// Shared by the test thread and the worker. The mode is set before the worker runs, and nBytes has
// no lock, so it is read only after StopServer has seen the thread end.
struct Server
{
    ServerMode mode = ServeGreeting;
    CAsyncSocket listener;
    UINT nPort = 0;
    long long nBytes = 0;
    // Both events are manual-reset and start unset. A SetEvent that comes before the worker waits
    // is therefore not lost, but the event stays set until StartServer resets it.
    CEvent release{FALSE, TRUE};
    CEvent served{FALSE, TRUE};  // the client served its message while waiting

    // Port 0 lets the system pick a free port, and GetSockName then puts the chosen number in
    // nPort for the tests to connect to. Listening starts before the worker does, so an early
    // client waits in the backlog.
    BOOL Start()
    {
        if (!listener.Create(0, AFX_SOCK_STREAM, "127.0.0.1") || !listener.Listen())
            return FALSE;
        CString strAddress;
        return listener.GetSockName(strAddress, nPort);
    }
};

// Thread procedure for exactly one connection. Its result becomes the thread's exit code: 0 after
// a finished script, 1 if accepting failed, 2 if the client went away before sending a whole line.
UINT ServeOne(LPVOID pParam)
{
    Server* pServer = static_cast<Server*>(pParam);
    CAsyncSocket conn;
    if (!pServer->listener.Accept(conn))
        return 1;
    char buf[65536];
    switch (pServer->mode)
    {
    case ServeGreeting:
    {
        conn.Send("220 ready\r\n", 11);
        std::string line;
        // TCP keeps no message borders, so a line may come in several pieces. They are joined
        // until the line end shows up.
        while (line.find("\r\n") == std::string::npos)
        {
            int n = conn.Receive(buf, sizeof(buf));
            if (n <= 0)
                return 2;
            line.append(buf, (size_t)n);
        }
        // The line still holds its own "\r\n", so "HELO test\r\n" becomes "250 HELO test\r\n" with
        // nothing more to add.
        std::string reply = "250 " + line;
        conn.Send(reply.data(), (int)reply.size());
        break;
    }
    case CountBytes:
        for (;;)
        {
            int n = conn.Receive(buf, sizeof(buf));
            if (n <= 0)
                break;
            pServer->nBytes += n;
        }
        break;
    case GreetLate:
        // The greeting is held back until the client's handler has run, which forces the client's
        // Receive to wait. If the wait times out the greeting goes out anyway, and the test then
        // fails on m_bServedWhileBlocking.
        pServer->served.Lock(uitest::kHangMs);
        conn.Send("220 late\r\n", 10);
        break;
    case WaitForRelease:
        pServer->release.Lock(uitest::kHangMs);
        break;
    }
    conn.Close();
    return 0;
}

// Receives until the peer closes (or fails); what arrived.
std::string ReceiveAll(CSocket& socket)
{
    std::string text;
    char buf[256];
    for (;;)
    {
        int n = socket.Receive(buf, sizeof(buf));
        if (n <= 0)
            break;
        text.append(buf, (size_t)n);
    }
    return text;
}

class CWatchWnd : public CWnd
{
public:
    CSocket* m_pSocket = nullptr;
    CEvent* m_pServed = nullptr;  // set once the message has been served
    bool m_bServed = false;
    bool m_bServedWhileBlocking = false;
    bool m_bCancel = false;
    afx_msg LRESULT OnPoke(WPARAM, LPARAM)
    {
        m_bServed = true;
        // Sampled here because the state exists only while Receive is still on the stack below
        // this handler. After Receive returns it would be too late to ask.
        m_bServedWhileBlocking = m_pSocket != nullptr && m_pSocket->IsBlocking();
        // Makes the waiting Receive return -1 with WSAEINTR, which the second case of the test
        // expects.
        if (m_bCancel && m_pSocket != nullptr)
            m_pSocket->CancelBlockingCall();
        if (m_pServed != nullptr)
            m_pServed->SetEvent();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWatchWnd, CWnd)
    ON_MESSAGE(WM_APP + 5, OnPoke)
END_MESSAGE_MAP()

class SocketTest : public ::testing::Test
{
protected:
    CWinApp m_app{"OrvaneSocketTest"};
    Server m_server;
    CWinThread* m_pThread = nullptr;

    // AfxSocketInit must succeed before any socket is created, so the listener is opened in
    // StartServer and not when the fixture is constructed.
    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_TRUE(AfxSocketInit());
    }
    // May be called again in the same test once StopServer has run. It resets the events but not
    // nBytes, which would go on adding up over several CountBytes runs.
    void StartServer(ServerMode mode)
    {
        m_server.mode = mode;
        m_server.release.ResetEvent();
        m_server.served.ResetEvent();
        ASSERT_TRUE(m_server.Start()) << "the test server could not listen: error " << CAsyncSocket::GetLastError();
        // Created suspended so that m_bAutoDelete is cleared before the thread can finish.
        // Otherwise the thread object could delete itself while StopServer still needs its handle.
        m_pThread = AfxBeginThread(ServeOne, &m_server, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(m_pThread, nullptr);
        m_pThread->m_bAutoDelete = FALSE;
        m_pThread->ResumeThread();
    }
    // The server's exit code once it has ended.
    DWORD StopServer()
    {
        m_server.release.SetEvent();
        // Stays in place when there is no thread or the wait times out, so a test that expects 0
        // fails.
        DWORD dwExit = 0xDEAD;
        if (m_pThread != nullptr && ::WaitForSingleObject(m_pThread->m_hThread, uitest::kHangMs) == WAIT_OBJECT_0)
            ::GetExitCodeThread(m_pThread->m_hThread, &dwExit);
        delete m_pThread;
        m_pThread = nullptr;
        // Closed after the wait because the worker accepts on this socket. Closing it also lets
        // the next StartServer create it anew.
        m_server.listener.Close();
        return dwExit;
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early, with the worker still using m_server.
        // StopServer clears m_pThread, so a normal run doesn't stop it twice.
        if (m_pThread != nullptr)
            StopServer();
        AfxDeleteTempMaps();
    }
};

TEST_F(SocketTest, ExchangeLinesWithAServerByAddressOrName)
{
    for (const char* pszHost : {"127.0.0.1", "localhost"})
    {
        SCOPED_TRACE(pszHost);
        StartServer(ServeGreeting);
        CSocket socket;
        ASSERT_TRUE(socket.Create());
        ASSERT_TRUE(socket.Connect(pszHost, m_server.nPort)) << "error " << CSocket::GetLastError();
        char buf[64] = "";
        int n = socket.Receive(buf, sizeof(buf) - 1);
        ASSERT_EQ(n, 11);
        EXPECT_EQ(std::string(buf, (size_t)n), "220 ready\r\n");
        EXPECT_EQ(socket.Send("HELO test\r\n", 11), 11);
        EXPECT_EQ(ReceiveAll(socket), "250 HELO test\r\n");
        EXPECT_EQ(socket.Receive(buf, sizeof(buf)), 0) << "a closed connection must read as 0 bytes";
        socket.Close();
        EXPECT_EQ(StopServer(), 0u);
    }
}

TEST_F(SocketTest, LargeSendArrivesWhole)
{
    StartServer(CountBytes);
    CSocket socket;
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.Connect("127.0.0.1", m_server.nPort));
    // 4,194,304 bytes against the server's 65,536-byte buffer, so at least 64 reads are needed.
    // Send must report the full count, not a part of it.
    std::string block(4 * 1024 * 1024, 'm');
    EXPECT_EQ(socket.Send(block.data(), (int)block.size()), (int)block.size());
    // The close is what ends the server's counting loop, so it has to come before StopServer waits
    // for the thread.
    socket.Close();
    EXPECT_EQ(StopServer(), 0u);
    EXPECT_EQ(m_server.nBytes, (long long)block.size());
}

TEST_F(SocketTest, WindowMessagesAreServedWhileACallWaits)
{
    struct Case
    {
        const char* pszName;
        ServerMode mode;
        bool bCancel;
        std::string expected;
        int nExpectedError;
    };
    const Case cases[] = {
        {"served, then the data", GreetLate, false, "220 late\r\n", 0},
        {"cancelled from the message", WaitForRelease, true, "", kWsaEintr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        StartServer(c.mode);
        CWatchWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "watch", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr));
        CSocket socket;
        ASSERT_TRUE(socket.Create());
        ASSERT_TRUE(socket.Connect("127.0.0.1", m_server.nPort));
        wnd.m_pSocket = &socket;
        wnd.m_pServed = &m_server.served;
        wnd.m_bCancel = c.bCancel;
        // Posting only queues the message, and nothing here pumps messages before Receive.
        // SendMessage would run the handler at once, before any call is waiting.
        wnd.PostMessage(WM_APP + 5);

        char buf[64] = "";
        int n = socket.Receive(buf, sizeof(buf));
        EXPECT_TRUE(wnd.m_bServedWhileBlocking) << "the posted message was not dispatched during Receive";
        if (c.nExpectedError == 0)
        {
            ASSERT_GT(n, 0);
            EXPECT_EQ(std::string(buf, (size_t)n), c.expected);
        }
        else
        {
            EXPECT_EQ(n, -1);
            EXPECT_EQ(CSocket::GetLastError(), c.nExpectedError);
        }
        // The handler checks this pointer for null, so a message served during the clean-up can't
        // reach the closed socket.
        wnd.m_pSocket = nullptr;
        socket.Close();
        wnd.DestroyWindow();
        StopServer();
    }
}

TEST_F(SocketTest, ConnectionsThatCannotBeMadeFail)
{
    // A port that was just listened on and closed again refuses.
    CAsyncSocket probe;
    ASSERT_TRUE(probe.Create(0, AFX_SOCK_STREAM, "127.0.0.1"));
    ASSERT_TRUE(probe.Listen());
    CString strAddress;
    UINT nClosedPort = 0;
    ASSERT_TRUE(probe.GetSockName(strAddress, nClosedPort));
    EXPECT_EQ(std::string(strAddress), "127.0.0.1");
    probe.Close();

    struct Case
    {
        const char* pszHost;
        UINT nPort;
        int nError;  // 0: any error
    };
    // Port 70000 doesn't fit in 16 bits. Cut down it would be 4464, so Connect has to refuse the
    // number instead of shortening it.
    const Case cases[] = {
        {"127.0.0.1", nClosedPort, kWsaEconnrefused},
        {"", 25, 0},
        {"127.0.0.1", 70000, 0},
    };
    for (const Case& c : cases)
    {
        CSocket socket;
        ASSERT_TRUE(socket.Create());
        EXPECT_FALSE(socket.Connect(c.pszHost, c.nPort)) << "host \"" << c.pszHost << "\" port " << c.nPort;
        if (c.nError != 0)
            EXPECT_EQ(CSocket::GetLastError(), c.nError) << "host \"" << c.pszHost << "\" port " << c.nPort;
    }
}

} // namespace
