// The calculator's arithmetic, its key table and its key layout, free of
// windows: CUICalculator (Calculator.h) puts a bar of keys around them.
#pragma once

#include <windows.h>
#include <string>
#include <vector>
#include "framework/Geometry.h"

// Operation codes of the keys; extra keys count from CalcFirstExtra.
enum CalculatorCommand
{
    CalcDigit = 0,
    CalcClearEntry = 1,
    CalcClearAll = 2,
    CalcMemoryClear = 3,
    CalcMemoryRecall = 4,
    CalcMemoryAdd = 5,
    CalcAdd = 6,
    CalcSubtract = 7,
    CalcMultiply = 8,
    CalcDivide = 9,
    CalcChangeSign = 10,
    CalcPoint = 11,
    CalcSquareRoot = 12,
    CalcPercent = 13,
    CalcEquals = 14,
    CalcReciprocal = 15,
    CalcBackspace = 16,
    CalcFirstExtra = 100,
};

// One key of the table: label, operation, digit (-1 for none), the
// keyboard codes (virtual keys on WM_KEYDOWN, else characters on WM_CHAR)
// and whether Ctrl must be held.
struct CalculatorKeyDef
{
    const char* label;
    int command;
    int digit;
    int key;
    int keyAlt;
    bool virtualKey;
    bool ctrl;
};

// The built-in keys after the display, "<-" first, in the bar's order.
const std::vector<CalculatorKeyDef>& CalculatorBuiltinKeys();
// The character of an extra key: the lower-case form of the character
// after the first "&" of its label; 0 when "&" is missing or last.
int CalculatorExtraKeyChar(const char* label);
// Columns and rows of the key grid for that many extra keys.
CSize CalculatorGridSize(int extraKeys);

// The display text of a value: "%.16lf" trimmed of trailing zeros and a
// trailing point up to 1e22, "%le" beyond. FALSE (and an empty text) for
// a value that is not finite: an overflow or an undefined result.
BOOL FormatCalculatorValue(double value, std::string& text);
// A number read from the display with "%lf"; 0 when there is none.
double ReadCalculatorNumber(const std::string& text);

class CCalculatorEngine
{
public:
    explicit CCalculatorEngine(double value = 0.0) { Reset(value); }

    // Operand and memory 0, no pending operation, no error, a new number
    // due, the display formatted from the value.
    void Reset(double value);
    // A key press: the command and, for digits, the digit. FALSE when the
    // key was ignored (anything but "C" and "CE" while in error).
    BOOL Press(int command, int digit = -1);

    // "Error" while in error, else the display text.
    std::string Shown() const { return m_error ? "Error" : m_display; }
    BOOL HasMemory() const { return m_memory != 0.0; }

    double m_value;
    double m_operand;
    double m_memory;
    std::string m_display;
    int m_pendingOp;
    BOOL m_newNumber;
    BOOL m_error;
    BOOL m_afterEquals;

private:
    void ApplyPending();
    void Format();
    void AddDigit(int digit);
    void ClearEntry();
};

// ---- Layout ----

struct CalculatorLayout
{
    int margin = 0;
    int keyWidth = 0;   // the cell pitch of a column
    int keyHeight = 0;  // the cell pitch of a row
    CRect display;
    CRect backspace;
    std::vector<CRect> keys;  // the keys after "<-", row by row
};

// Places the display, "<-" and `keyCount` keys in the client rectangle
// for a grid of `columns` by `rows`; `textHeight` is the bar font's.
CalculatorLayout LayoutCalculator(const CRect& client, int textHeight, int columns, int rows, int keyCount);
// The bar's size for its grid, from the widest and tallest label and the
// margins (horizontal, vertical) and the regular font's height.
CSize CalculatorContentSize(CSize widestLabel, int marginH, int marginV, int columns, int rows,
                            int regularFontHeight);
