// The application's help file and the window's call of the help engine.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Wnd.h"

#include <string>

namespace {

std::string ModulePath()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, sizeof(path));
    return path;
}

TEST(HelpTest, HelpFileIsTheModulePathWithHlpInPlaceOfItsExtension)
{
    CWinApp app("OrvaneHelpPathTest");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    ASSERT_NE(app.m_pszHelpFilePath, nullptr);
    const std::string module = ModulePath();
    const std::string help = app.m_pszHelpFilePath;
    // Same folder and name; only the extension differs.
    const size_t dot = module.rfind('.');
    ASSERT_NE(dot, std::string::npos);
    ASSERT_GT(dot, module.find_last_of("\\/"));
    EXPECT_EQ(help, module.substr(0, dot) + ".HLP");
}

TEST(HelpTest, APathTheApplicationSetItselfIsKept)
{
    CWinApp app("OrvaneHelpOwnPathTest");
    app.m_pszHelpFilePath = "C:\\help\\own.hlp";
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    EXPECT_STREQ(app.m_pszHelpFilePath, "C:\\help\\own.hlp");
}

// A stand-in for the help engine: the engine's window class, which receives
// every request as a WM_COPYDATA block (a 16-byte header with the command at
// offset 2, then the help file's path).
struct CFakeHelpEngine
{
    HWND m_hWnd = nullptr;
    static HWND s_hFrom;
    static WORD s_nCommand;
    static std::string s_block;
    static int s_nRequests;

    CFakeHelpEngine()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "MS_WINHELP";
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowExA(0, "MS_WINHELP", "engine", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   wc.hInstance, nullptr);
    }
    ~CFakeHelpEngine() { ::DestroyWindow(m_hWnd); }

    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_COPYDATA)
        {
            const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            s_hFrom = reinterpret_cast<HWND>(wParam);
            s_block.assign(static_cast<const char*>(cds->lpData), cds->cbData);
            s_nCommand = s_block.size() >= 4 ? *reinterpret_cast<const WORD*>(s_block.data() + 2) : 0xFFFF;
            ++s_nRequests;
            return TRUE;
        }
        return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    }
};
HWND CFakeHelpEngine::s_hFrom = nullptr;
WORD CFakeHelpEngine::s_nCommand = 0;
std::string CFakeHelpEngine::s_block;
int CFakeHelpEngine::s_nRequests = 0;

class HelpWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, "help", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                     nullptr));
        ASSERT_TRUE(m_child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, m_frame.m_hWnd,
                                     nullptr));
    }
    void TearDown() override
    {
        if (m_frame.m_hWnd != nullptr)
            m_frame.DestroyWindow();
    }
    CWinApp m_app{"OrvaneHelpWindowTest"};
    CWnd m_frame;
    CWnd m_child;
};

// The program ships no help file, and no help engine runs: closing help
// comes back without starting one.
TEST_F(HelpWindowTest, ClosingHelpWithNoEngineRunningComesBack)
{
    ASSERT_EQ(::GetFileAttributesA(m_app.m_pszHelpFilePath), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(::FindWindowA("MS_WINHELP", nullptr), nullptr);
    m_child.WinHelp(0, HELP_QUIT);
    m_frame.WinHelp(0, HELP_QUIT);
    EXPECT_EQ(::FindWindowA("MS_WINHELP", nullptr), nullptr);
    EXPECT_TRUE(::IsWindow(m_frame.m_hWnd));
}

// Each request reaches the engine with the application's help file, the
// command, and the top-level window as the one asking, whichever child asked.
TEST_F(HelpWindowTest, RequestsCarryTheHelpFileAndTheTopLevelWindow)
{
    CFakeHelpEngine engine;
    ASSERT_NE(engine.m_hWnd, nullptr);
    const struct
    {
        CWnd* window;
        UINT command;
    } cases[] = {
        {&m_child, HELP_CONTEXT},
        {&m_frame, HELP_FINDER},
        {&m_child, HELP_QUIT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        const int before = CFakeHelpEngine::s_nRequests;
        c.window->WinHelp(7, c.command);
        ASSERT_EQ(CFakeHelpEngine::s_nRequests, before + 1);
        EXPECT_EQ(CFakeHelpEngine::s_hFrom, m_frame.m_hWnd);
        EXPECT_EQ(CFakeHelpEngine::s_nCommand, (WORD)c.command);
        EXPECT_NE(CFakeHelpEngine::s_block.find(m_app.m_pszHelpFilePath), std::string::npos);
    }
}

}  // namespace
