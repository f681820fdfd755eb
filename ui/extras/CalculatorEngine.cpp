/*
 * Runs a pocket calculator's arithmetic and supplies its key table and key geometry. Each key goes
 * through Press, which works on m_value, m_operand and m_pendingOp and leaves the text to show in
 * m_display. m_newNumber separates two modes: while a number is being typed the text leads and the
 * value is read back from it; otherwise the value leads and Format writes the text. An operator
 * waits in m_pendingOp until a later key applies it. The free functions before and after the
 * engine share no state with it.
 */
#include "ui/extras/CalculatorEngine.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// ---- Keys ----

const std::vector<CalculatorKeyDef>& CalculatorBuiltinKeys()
{
    // The order is also the layout: "<-" goes beside the display and the rest fill the grid row by
    // row, so with five columns "MC" to "CE" form the top row. Moving an entry moves its key.
    static const std::vector<CalculatorKeyDef> keys = {
        {"<-", CalcBackspace, -1, VK_BACK, 0, true, false},
        {"MC", CalcMemoryClear, -1, 'L', 108, true, true},
        {"MR", CalcMemoryRecall, -1, 'R', 114, true, true},
        {"M+", CalcMemoryAdd, -1, 'P', 112, true, true},
        {"C", CalcClearAll, -1, VK_ESCAPE, 0, true, false},
        {"CE", CalcClearEntry, -1, VK_DELETE, 0, true, false},
        {"7", CalcDigit, 7, '7', 0, false, false},
        {"8", CalcDigit, 8, '8', 0, false, false},
        {"9", CalcDigit, 9, '9', 0, false, false},
        {"/", CalcDivide, -1, '/', 0, false, false},
        {"*", CalcMultiply, -1, '*', 0, false, false},
        {"4", CalcDigit, 4, '4', 0, false, false},
        {"5", CalcDigit, 5, '5', 0, false, false},
        {"6", CalcDigit, 6, '6', 0, false, false},
        {"+/-", CalcChangeSign, -1, VK_F9, 0, true, false},
        {"-", CalcSubtract, -1, '-', 0, false, false},
        {"1", CalcDigit, 1, '1', 0, false, false},
        {"2", CalcDigit, 2, '2', 0, false, false},
        {"3", CalcDigit, 3, '3', 0, false, false},
        {"Sqrt", CalcSquareRoot, -1, '@', 0, false, false},
        {"+", CalcAdd, -1, '+', 0, false, false},
        {"0", CalcDigit, 0, '0', 0, false, false},
        {".", CalcPoint, -1, '.', ',', false, false},
        {"=", CalcEquals, -1, VK_RETURN, 0, true, false},
        {"%", CalcPercent, -1, '%', 0, false, false},
        {"1/x", CalcReciprocal, -1, 'R', 'r', false, false},
    };
    return keys;
}

int CalculatorExtraKeyChar(const char* label)
{
    const char* amp = label != nullptr ? strchr(label, '&') : nullptr;
    // A trailing "&" has no character to name, so "Tax&" gives 0 while "&Tax" gives 't'.
    if (amp == nullptr || amp[1] == '\0')
        return 0;
    return tolower((unsigned char)amp[1]);
}

CSize CalculatorGridSize(int extraKeys)
{
    if (extraKeys <= 0)
        return CSize(5, 5);
    // The display and "<-" count as items here, as they always have.
    const int items = 1 + (int)CalculatorBuiltinKeys().size() + extraKeys;
    // The two items counted beyond the grid's own keys make this round up: 5 extra keys give 32 *
    // 0.2 + 0.5 = 6.9, so 6 rows for 30 keys; 6 extra keys give 7.1, so 7 rows for 31.
    return CSize(5, (int)(items * 0.2 + 0.5));
}

// ---- Numbers ----

BOOL FormatCalculatorValue(double value, std::string& text)
{
    text.clear();
    if (!isfinite(value))
        return FALSE;
    char buffer[400];
    if (fabs(value) <= 1e22)
    {
        // +0.0 turns a negative zero into "0".
        snprintf(buffer, sizeof(buffer), "%.16lf", value + 0.0);
        text = buffer;
        // The point stops this loop, so 100 shrinks from "100.0000000000000000" to "100." and then
        // "100" without losing its own zeros.
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    else
    {
        snprintf(buffer, sizeof(buffer), "%le", value);
        text = buffer;
    }
    return TRUE;
}

double ReadCalculatorNumber(const std::string& text)
{
    double value = 0.0;
    if (sscanf(text.c_str(), "%lf", &value) != 1)
        return 0.0;
    return value;
}

// ---- Engine ----

void CCalculatorEngine::Reset(double value)
{
    m_value = value;
    m_operand = 0.0;
    m_memory = 0.0;
    m_pendingOp = 0;
    m_error = FALSE;
    m_afterEquals = FALSE;
    m_newNumber = TRUE;
    // Must follow the clearing of m_error, because a starting value that is not finite sets it
    // again here.
    Format();
}

void CCalculatorEngine::Format()
{
    // The flag is set here but not cleared, so an error raised earlier in the same key press
    // survives the formatting.
    if (!FormatCalculatorValue(m_value, m_display))
        m_error = TRUE;
}

void CCalculatorEngine::ApplyPending()
{
    const double o = m_operand;
    const double v = m_value;
    // After "=" the operand holds the right-hand number, so the sides swap: 10 - 3 = gives 7 and
    // keeps 3, and the next "=" gives 7 - 3 = 4. Adding and multiplying need no swap.
    switch (m_pendingOp)
    {
    case CalcAdd:
        m_value = o + v;
        break;
    case CalcSubtract:
        m_value = m_afterEquals ? v - o : o - v;
        break;
    case CalcMultiply:
        m_value = o * v;
        break;
    case CalcDivide:
        // The divisor is the operand on a repeated "=" and the value otherwise. When it is zero
        // the value stays as it was.
        if (m_afterEquals ? o == 0.0 : v == 0.0)
            m_error = TRUE;
        else
            m_value = m_afterEquals ? v / o : o / v;
        break;
    default:
        break;
    }
}

void CCalculatorEngine::AddDigit(int digit)
{
    if (m_newNumber)
    {
        m_value = 0.0;
        m_display = "0";
        m_newNumber = FALSE;
    }
    // A lone zero is replaced, so 0 then 5 shows "5" and not "05"; "0." does not match and keeps
    // its zero.
    if (m_display == "0")
        m_display.clear();
    m_display += (char)('0' + digit);
    m_value = ReadCalculatorNumber(m_display);
}

void CCalculatorEngine::ClearEntry()
{
    // The operand and the pending operation stay, so 5 + 9 CE 3 = gives 8.
    m_value = 0.0;
    m_display = "0";
    m_error = FALSE;
    m_newNumber = TRUE;
    m_afterEquals = FALSE;
}

BOOL CCalculatorEngine::Press(int command, int digit)
{
    if (m_error && command != CalcClearEntry && command != CalcClearAll)
        return FALSE;
    if (command >= CalcFirstExtra)
    {
        ApplyPending();
        Format();
        m_newNumber = TRUE;
        return TRUE;
    }
    if (command != CalcEquals)
        m_afterEquals = FALSE;

    switch (command)
    {
    case CalcDigit:
        if (digit >= 0 && digit <= 9)
            AddDigit(digit);
        // Typing returns without Format, which would trim the zero of "1.50" while the user is
        // still entering digits.
        return TRUE;
    case CalcClearAll:
        // The memory is left alone; "MC" is the key that empties it.
        m_operand = 0.0;
        m_pendingOp = 0;
        ClearEntry();
        break;
    case CalcClearEntry:
        ClearEntry();
        break;
    case CalcMemoryClear:
        m_memory = 0.0;
        return TRUE;
    case CalcMemoryRecall:
        m_value = m_memory;
        break;
    case CalcMemoryAdd:
        ApplyPending();
        m_memory += m_value;
        m_newNumber = TRUE;
        break;
    case CalcChangeSign:
        m_value = -m_value;
        m_newNumber = TRUE;
        break;
    case CalcPoint:
        if (m_newNumber)
        {
            m_value = 0.0;
            m_display = "0.";
            m_newNumber = FALSE;
        }
        // A second point is ignored. The value needs no update, since "5." and "5" read the same.
        if (m_display.find('.') == std::string::npos)
            m_display += '.';
        return TRUE;
    case CalcSquareRoot:
        if (m_value < 0.0)
            m_error = TRUE;
        else
        {
            m_value = sqrt(m_value);
            m_newNumber = TRUE;
        }
        break;
    case CalcPercent:
        // The percentage is taken of the waiting operand: 200 + 10 % turns the value into 20, and
        // "=" then gives 220.
        m_value = m_value * m_operand * 0.01;
        m_newNumber = TRUE;
        break;
    case CalcEquals:
    {
        // ApplyPending overwrites the value, so the number just typed is saved for a repeated "=".
        // On the repeat m_newNumber is already TRUE and the operand keeps that number.
        const double before = m_value;
        ApplyPending();
        if (!m_newNumber)
            m_operand = before;
        m_newNumber = TRUE;
        m_afterEquals = TRUE;
        break;
    }
    case CalcReciprocal:
        if (m_value == 0.0)
            m_error = TRUE;
        else
        {
            m_value = 1.0 / m_value;
            m_newNumber = TRUE;
        }
        break;
    case CalcBackspace:
        // Only a number being typed can be shortened; a finished result is left as it is.
        if (m_newNumber)
            return TRUE;
        if (m_display.size() < 2)
            m_display = "0";
        else
            m_display.pop_back();
        m_value = ReadCalculatorNumber(m_display);
        return TRUE;
    case CalcAdd:
    case CalcSubtract:
    case CalcMultiply:
    case CalcDivide:
        // With a number typed, 2 + 3 * first works out 5 and then waits with "*". Straight after
        // another operator nothing is computed and the new operator replaces the old.
        if (!m_newNumber)
        {
            ApplyPending();
            Format();
        }
        m_pendingOp = command;
        m_operand = m_value;
        m_newNumber = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
    Format();
    return TRUE;
}

// ---- Layout ----

CalculatorLayout LayoutCalculator(const CRect& client, int textHeight, int columns, int rows, int keyCount)
{
    CalculatorLayout layout;
    columns = columns < 1 ? 1 : columns;
    rows = rows < 1 ? 1 : rows;
    const int m = (client.Width() < 150 || client.Height() < 150) ? 1 : 3;
    layout.margin = m;
    CRect inner = client;
    inner.DeflateRect(m, m);
    // Cells do not go below 25 pixels, so in a small client area the grid runs past the edge
    // instead of shrinking further.
    const int w = inner.Width() / columns > 25 ? inner.Width() / columns : 25;
    layout.keyWidth = w;

    CRect row(inner.left, inner.top, inner.right, inner.top + textHeight + 4 * m + 2);
    row.DeflateRect(m, m);
    const int gridTop = row.bottom + m;
    const int h = (inner.bottom - gridTop) / rows > 25 ? (inner.bottom - gridTop) / rows : 25;
    layout.keyHeight = h;

    const int lastColumnLeft = inner.left + (columns - 1) * w;
    const int gridRight = inner.left + columns * w;
    // "<-" lines up with the last column, not with the client edge, which can lie a few pixels
    // further right: 194 pixels in 5 columns give 38 each and leave 4 over.
    layout.backspace = CRect(lastColumnLeft + m, row.top, gridRight - m, row.bottom);
    layout.display = CRect(row.left, row.top, layout.backspace.left - 2 * m, row.bottom);

    for (int i = 0; i < keyCount; ++i)
    {
        const int r = i / columns;
        const int c = i % columns;
        CRect cell(inner.left + c * w, gridTop + r * h, inner.left + (c + 1) * w, gridTop + (r + 1) * h);
        cell.DeflateRect(m, m);
        layout.keys.push_back(cell);
    }
    return layout;
}

CSize CalculatorContentSize(CSize widestLabel, int marginH, int marginV, int columns, int rows,
                            int regularFontHeight)
{
    int kw = 2 * marginH + 25;
    if (widestLabel.cx + 2 * marginH + 8 > kw)
        kw = widestLabel.cx + 2 * marginH + 8;
    int kh = 2 * marginV + 25;
    if (widestLabel.cy + 2 * marginV + 8 > kh)
        kh = widestLabel.cy + 2 * marginV + 8;
    // The height mirrors LayoutCalculator: the display row takes the text height plus 2 and four
    // margins, and the outer border two more. Change both together.
    return CSize(kw * columns + 2 * marginH, kh * rows + (regularFontHeight + 2) + 6 * marginV);
}
