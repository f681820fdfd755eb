/*
 * Counts the live CToolRunScope objects and calls the registered procedure when the count leaves
 * zero or returns to it, so nested scopes cause no extra calls.
 */
#include "tools/gui/ToolRunScope.h"

namespace {
int g_toolRuns = 0;
CToolRunScope::ChangeProc g_onToolRunChanged = nullptr;
}

CToolRunScope::CToolRunScope()
{
    if (++g_toolRuns == 1 && g_onToolRunChanged)
        g_onToolRunChanged();
}

CToolRunScope::~CToolRunScope()
{
    if (--g_toolRuns == 0 && g_onToolRunChanged)
        g_onToolRunChanged();
}

bool CToolRunScope::IsActive()
{
    return g_toolRuns > 0;
}

void CToolRunScope::SetChangeProc(ChangeProc proc)
{
    g_onToolRunChanged = proc;
}
