// Marks the time a tool (a batch wizard and its job, the print dialog and
// its job, the e-mail wizard) runs. The tools disable only the main window;
// a floating Image Basket would stay usable and could open a second tool
// over the first one's task or free the items a print job reads. So while a
// scope is alive every opener does nothing and the basket's buttons are off.
#pragma once

class CToolRunScope
{
public:
    CToolRunScope();
    ~CToolRunScope();
    CToolRunScope(const CToolRunScope&) = delete;
    CToolRunScope& operator=(const CToolRunScope&) = delete;

    // True while any scope is alive (user-interface thread only).
    static bool IsActive();

    // Called after the first scope starts and after the last one ends; the
    // basket window sets it to refresh its buttons. Null when none.
    typedef void (*ChangeProc)();
    static void SetChangeProc(ChangeProc proc);
};
