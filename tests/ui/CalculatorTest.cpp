// The calculator: its arithmetic and display text as tables of key
// sequences, the number formatting with overflow and undefined results,
// the key grid and layout; then a calculator control driven with the
// mouse and the keyboard through the message loop.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <math.h>
#include <string>
#include <vector>
#include "framework/App.h"
#include "framework/Wnd.h"
#include "ui/extras/Calculator.h"
#include "ui/extras/CalculatorEngine.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// One character a key: digits and "+-*/=." as on the keypad; C clear, E
// clear entry, S square root, % percent, R reciprocal, N change sign, B
// backspace, M memory add, r memory recall, c memory clear.
int CommandOf(char key, int& digit)
{
    digit = -1;
    if (key >= '0' && key <= '9') {
        digit = key - '0';
        return CalcDigit;
    }
    switch (key) {
    case '+': return CalcAdd;
    case '-': return CalcSubtract;
    case '*': return CalcMultiply;
    case '/': return CalcDivide;
    case '=': return CalcEquals;
    case '.': return CalcPoint;
    case 'C': return CalcClearAll;
    case 'E': return CalcClearEntry;
    case 'S': return CalcSquareRoot;
    case '%': return CalcPercent;
    case 'R': return CalcReciprocal;
    case 'N': return CalcChangeSign;
    case 'B': return CalcBackspace;
    case 'M': return CalcMemoryAdd;
    case 'r': return CalcMemoryRecall;
    case 'c': return CalcMemoryClear;
    default: ADD_FAILURE() << "no key " << key; return -1;
    }
}

// Spaces only group the keys for the reader.
void PressAll(CCalculatorEngine& engine, const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        if (*k == ' ')
            continue;
        int digit = -1;
        const int command = CommandOf(*k, digit);
        engine.Press(command, digit);
    }
}

} // namespace

// ---- Arithmetic ----

TEST(CalculatorEngine, KeySequencesShowTheirResult)
{
    struct Case
    {
        double start;
        const char* keys;
        const char* shown;
    } cases[] = {
        {0, "12+3=", "15"},
        {0, "12+3==", "18"},                 // "=" again repeats "+ 3"
        {0, "9-2==", "5"},                   // after "=" the operand is taken from the value
        {0, "8/2==", "2"},
        {0, "2/0=", "Error"},
        {0, "2/0=5", "Error"},               // digits wait for a clear
        {0, "2/0=+3=", "Error"},
        {0, "2/0=E", "0"},
        {0, "2/0=C5", "5"},
        {0, ".5", "0.5"},
        {0, ".5.", "0.5"},                   // a second point changes nothing
        {0, "1.5.2", "1.52"},
        {0, "1/3=", "0.3333333333333333"},   // sixteen decimals
        {0, "2+3*4=", "20"},                 // no precedence: left to right
        {0, "4S", "2"},
        {0, "4NS", "Error"},
        {0, "0R", "Error"},
        {0, "4R", "0.25"},
        {0, "50+10%", "5"},                  // value x operand / 100
        {0, "123B", "12"},
        {0, "1B", "0"},
        {0, "12+B", "12"},                   // nothing to take back: a new number is due
        {0, "0N", "0"},                      // no negative zero on the display
        {0, "5MC r", "5"},
        {0, "5ME3r1", "51"},                 // a digit after MR extends the recalled number
        {0, "5MCr1", "1"},                   // unless a new number was due
        {0, "5Mc r", "0"},
        {7, "", "7"},
        {3.5, "*2=", "7"},
        {1e22, "", "10000000000000000000000"},
        {1e23, "", "1.000000e+23"},
        {-1e23, "", "-1.000000e+23"},
        // Overflow to infinity: glibc would print "inf", which no check for
        // "#INF" catches.
        {1e308, "*9=", "Error"},
        {-1e308, "*9=", "Error"},
        {1e308, "+=", "Error"},              // 1e308 + 1e308
    };
    for (const Case& c : cases) {
        CCalculatorEngine engine(c.start);
        PressAll(engine, c.keys);
        EXPECT_EQ(c.shown, engine.Shown()) << c.start << " then " << c.keys;
    }
}

TEST(CalculatorEngine, OnlyClearKeysActWhileInError)
{
    for (char key : std::string("0123456789+-*/=.SR%NBMrc")) {
        CCalculatorEngine engine;
        PressAll(engine, "2/0=");
        int digit = -1;
        const int command = CommandOf(key, digit);
        EXPECT_FALSE(engine.Press(command, digit)) << key;
        EXPECT_EQ("Error", engine.Shown()) << key;
    }
}

TEST(CalculatorEngine, MemoryFlagFollowsTheMemory)
{
    CCalculatorEngine engine;
    PressAll(engine, "5M");
    EXPECT_TRUE(engine.HasMemory());
    EXPECT_EQ(5.0, engine.m_memory);
    PressAll(engine, "2+3M");  // M+ applies "2 +" first
    EXPECT_EQ(10.0, engine.m_memory);
    PressAll(engine, "c");
    EXPECT_FALSE(engine.HasMemory());
}

TEST(CalculatorEngine, FormattingRefusesValuesThatAreNotFinite)
{
    struct Case
    {
        double value;
        BOOL ok;
        const char* text;
    } cases[] = {
        {0.0, TRUE, "0"},
        {-2.5, TRUE, "-2.5"},
        {1.0 / 3.0, TRUE, "0.3333333333333333"},
        {123456789.0, TRUE, "123456789"},
        {1e22, TRUE, "10000000000000000000000"},
        {1e23, TRUE, "1.000000e+23"},
        {INFINITY, FALSE, ""},
        {-INFINITY, FALSE, ""},
        {NAN, FALSE, ""},
        {-NAN, FALSE, ""},
    };
    for (const Case& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(c.ok, FormatCalculatorValue(c.value, text)) << c.value;
        EXPECT_EQ(c.text, text) << c.value;
    }
    CCalculatorEngine nan(NAN);
    EXPECT_EQ("Error", nan.Shown());
}

// ---- Keys and layout ----

TEST(CalculatorKeys, ExtraKeyCharacterAndGridRows)
{
    struct CharCase
    {
        const char* label;
        int ch;
    } chars[] = {{"&Tax", 't'}, {"Ta&X", 'x'}, {"None", 0}, {"End&", 0}, {"", 0}, {"A&1", '1'}};
    for (const CharCase& c : chars)
        EXPECT_EQ(c.ch, CalculatorExtraKeyChar(c.label)) << c.label;

    struct GridCase
    {
        int extra;
        int rows;
    } grids[] = {{0, 5}, {1, 6}, {3, 6}, {5, 6}, {6, 7}, {8, 7}, {10, 7}, {11, 8}};
    for (const GridCase& g : grids) {
        const CSize grid = CalculatorGridSize(g.extra);
        EXPECT_EQ(5, grid.cx) << g.extra;
        EXPECT_EQ(g.rows, grid.cy) << g.extra << " extra keys";
        // Every key has a cell.
        EXPECT_GE(grid.cx * grid.cy, 25 + g.extra) << g.extra;
    }
}

TEST(CalculatorKeys, TableHoldsEveryKeyWithItsCodes)
{
    const std::vector<CalculatorKeyDef>& keys = CalculatorBuiltinKeys();
    ASSERT_EQ(26u, keys.size());
    EXPECT_STREQ("<-", keys[0].label);
    EXPECT_STREQ("1/x", keys.back().label);
    int digits = 0;
    for (const CalculatorKeyDef& k : keys)
        digits += k.digit >= 0;
    EXPECT_EQ(10, digits);
    // Memory keys need Ctrl; "=" is Enter; "." also takes ",".
    for (const CalculatorKeyDef& k : keys) {
        if (k.command == CalcMemoryClear)
            EXPECT_TRUE(k.ctrl && k.virtualKey && k.key == 'L');
        if (k.command == CalcEquals)
            EXPECT_TRUE(k.virtualKey && k.key == VK_RETURN);
        if (k.command == CalcPoint)
            EXPECT_TRUE(!k.virtualKey && k.key == '.' && k.keyAlt == ',');
    }
}

TEST(CalculatorLayout, MarginsKeyPitchAndDisplayRow)
{
    struct Case
    {
        CRect client;
        int columns, rows, keys;
        int margin, pitch;
    } cases[] = {
        {CRect(0, 0, 140, 200), 5, 5, 25, 1, 27},   // narrow: margins 1, 138 / 5
        {CRect(0, 0, 200, 140), 5, 5, 25, 1, 39},   // low: margins 1 as well
        {CRect(0, 0, 200, 240), 5, 5, 25, 3, 38},
        {CRect(0, 0, 100, 200), 5, 5, 25, 1, 25},   // never below 25
        {CRect(0, 0, 180, 300), 5, 7, 33, 3, 34},   // rows with extra keys
    };
    const int textHeight = 13;
    for (const Case& c : cases) {
        const CalculatorLayout l = LayoutCalculator(c.client, textHeight, c.columns, c.rows, c.keys);
        SCOPED_TRACE(c.client.Width());
        EXPECT_EQ(c.margin, l.margin);
        EXPECT_EQ(c.pitch, l.keyWidth);
        ASSERT_EQ((size_t)c.keys, l.keys.size());
        const int m = c.margin;
        EXPECT_EQ(c.pitch, l.keys[1].left - l.keys[0].left);
        EXPECT_EQ(c.pitch - 2 * m, l.keys[0].Width());
        EXPECT_EQ(l.keyHeight, l.keys[c.columns].top - l.keys[0].top);
        // The display row: text height + 4m + 2, shrunk by m.
        EXPECT_EQ(2 * m, l.display.top);
        EXPECT_EQ(textHeight + 2 * m + 2, l.display.Height());
        EXPECT_EQ(l.display.bottom + 2 * m, l.keys[0].top);
        // "<-" over the last column; the display ends 2m before it.
        EXPECT_EQ(l.keys[c.columns - 1].left, l.backspace.left);
        EXPECT_EQ(m + c.columns * c.pitch - m, l.backspace.right);
        EXPECT_EQ(l.backspace.left - 2 * m, l.display.right);
        // The last key in its row and column.
        const int last = c.keys - 1;
        EXPECT_EQ(l.keys[last % c.columns].left, l.keys[last].left);
        EXPECT_EQ(l.keys[0].top + (last / c.columns) * l.keyHeight, l.keys[last].top);
    }
}

TEST(CalculatorLayout, ContentSizeFromLabelsAndMargins)
{
    // Keys at least 25 + margins; wide labels widen every key.
    EXPECT_EQ(CSize(31 * 5 + 6, 31 * 5 + 15 + 18), CalculatorContentSize(CSize(10, 13), 3, 3, 5, 5, 13));
    EXPECT_EQ(CSize(40 * 5 + 6, 31 * 6 + 15 + 18), CalculatorContentSize(CSize(26, 13), 3, 3, 5, 6, 13));
    EXPECT_EQ(CSize(27 * 5 + 2, 27 * 5 + 15 + 6), CalculatorContentSize(CSize(10, 13), 1, 1, 5, 5, 13));
}

// ---- A calculator control, with real input ----

namespace {

class CCalcApp : public CWinApp, public CUIWorkspace
{
public:
    explicit CCalcApp(LPCSTR title) : CWinApp(title), CUIWorkspace(TRUE) {}
};

class CHostWindow : public CWnd
{
public:
    BOOL Make(const CRect& rect)
    {
        return CreateEx(WS_EX_TOPMOST,
                        AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                        "Calculator host", WS_POPUP | WS_CAPTION | WS_VISIBLE, rect, nullptr, 0);
    }
};

class CExtraCalculator : public CUICalculator
{
public:
    std::vector<UINT> extra;
    void OnExtraCommand(UINT command) override { extra.push_back(command); }
};

class CalculatorControlTest : public ::testing::Test
{
protected:
    CalculatorControlTest() : m_title(UniqueTitle("OrvaneCalculator")), app(m_title.c_str()) {}

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_TRUE(host.Make(CRect(200, 150, 460, 460)));
        host.SetForegroundWindow();
        CRect client;
        host.GetClientRect(&client);
        ASSERT_TRUE(calculator.CreateControl(&host, client, 3001));
        Pump(150);
    }
    void TearDown() override
    {
        if (Alive(&calculator))
            calculator.DestroyWindow();
        host.DestroyWindow();
        Pump(50);
    }

    void ClickKey(int command, int digit = -1)
    {
        CCalculatorButton* key = calculator.FindKey(command, digit);
        ASSERT_NE(nullptr, key);
        Click(ScreenCentre(calculator, key->GetRect()));
    }

    std::string m_title;
    CCalcApp app;
    CHostWindow host;
    CExtraCalculator calculator;
};

} // namespace

TEST_F(CalculatorControlTest, MouseAndKeyboardComputeAndTheDisplayShowsIt)
{
    EXPECT_EQ(3, calculator.GetMargin()) << "a large control has margins of 3";
    ClickKey(CalcDigit, 1);
    ClickKey(CalcDigit, 2);
    EXPECT_EQ("12", std::string(calculator.GetDisplayText()));
    EXPECT_EQ(::GetFocus(), calculator.GetSafeHwnd()) << "a press gives the calculator the focus";
    TypeText("+3");
    Key(VK_RETURN);
    EXPECT_EQ("15", std::string(calculator.GetDisplayText()));
    Key(VK_RETURN);
    EXPECT_EQ("18", std::string(calculator.GetDisplayText()));
    TypeText("/0");
    Key(VK_RETURN);
    EXPECT_EQ("Error", std::string(calculator.GetDisplayText()));
    TypeText("5");
    EXPECT_EQ("Error", std::string(calculator.GetDisplayText()));
    Key(VK_ESCAPE);  // "C" when no edit owns the calculator
    EXPECT_EQ("0", std::string(calculator.GetDisplayText()));
    Key(VK_F9);
    TypeText("4");
    Key(VK_BACK);
    EXPECT_EQ("0", std::string(calculator.GetDisplayText()));

    // The display row shows the text right-aligned in black.
    ClickKey(CalcDigit, 7);
    Pump(50);
    ClientShot shot(calculator);
    const CRect display = calculator.GetDisplayRect();
    const CRect right(display.right - 20, display.top + 2, display.right - 2, display.bottom - 2);
    EXPECT_GT(shot.Count(right, RGB(0, 0, 0)), 0) << "the digit at the right of the display";
}

TEST_F(CalculatorControlTest, CtrlLClearsTheMemoryAndLAloneDoesNothing)
{
    ClickKey(CalcDigit, 6);
    ClickKey(CalcMemoryAdd);
    ASSERT_TRUE(calculator.GetEngine().HasMemory());
    ASSERT_TRUE(calculator.GetDisplay()->m_bMemory);
    Pump(50);
    // "M" at the left of the display.
    {
        ClientShot shot(calculator);
        const CRect display = calculator.GetDisplayRect();
        const CRect left(display.left + 2, display.top + 1, display.left + 16, display.bottom - 1);
        EXPECT_GT(shot.Count(left, RGB(0, 0, 0)), 0) << "the memory mark";
    }
    Key('L');
    EXPECT_TRUE(calculator.GetEngine().HasMemory()) << "L alone";
    Chord(VK_CONTROL, 'L');
    EXPECT_FALSE(calculator.GetEngine().HasMemory()) << "Ctrl+L";
    EXPECT_FALSE(calculator.GetDisplay()->m_bMemory);
}

TEST_F(CalculatorControlTest, ExtraKeysFollowTheGridAndReachTheOwner)
{
    CStringList labels;
    labels.AddTail("&Tax");
    labels.AddTail("&Vat");
    labels.AddTail("E&uro");
    calculator.SetAdditionalKeys(labels);
    EXPECT_EQ(CSize(5, 6), calculator.GetGridSize());
    EXPECT_EQ(1 + 26 + 3, calculator.GetButtonCount());
    CCalculatorButton* tax = calculator.FindKey(CalcFirstExtra);
    ASSERT_NE(nullptr, tax);
    EXPECT_TRUE(tax->m_bExtraKey);
    EXPECT_EQ('t', tax->m_nKey);
    // In the sixth row, first column.
    CCalculatorButton* seven = calculator.FindKey(CalcDigit, 7);
    EXPECT_EQ(seven->GetRect().left, calculator.FindKey(CalcMemoryClear)->GetRect().left);
    EXPECT_EQ(seven->GetRect().left, tax->GetRect().left);
    EXPECT_GT(tax->GetRect().top, calculator.FindKey(CalcReciprocal)->GetRect().top);

    ClickKey(CalcDigit, 2);
    Click(ScreenCentre(calculator, tax->GetRect()));
    TypeText("u");
    ASSERT_EQ(2u, calculator.extra.size());
    EXPECT_EQ((UINT)CalcFirstExtra, calculator.extra[0]);
    EXPECT_EQ((UINT)CalcFirstExtra + 2, calculator.extra[1]);
    // A new number is due after an extra key.
    TypeText("5");
    EXPECT_EQ("5", std::string(calculator.GetDisplayText()));
}
