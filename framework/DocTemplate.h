// Document templates: what the application knows about each kind of
// document it opens. Only the parts the toolkit walks are here: the
// resource id, the shared menu and accelerator table that an MDI child of
// the kind shows, and the application's list of templates. Documents and
// views are not made through them.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/CmdTarget.h"
#include "framework/Collections.h"  // POSITION of the application's template walk

class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)
protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

public:
    ~CDocTemplate() override;

    // Called once when the template joins the application's list.
    virtual void LoadTemplate();

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    // Deleted with the application (AddDocTemplate hands it over).
    BOOL m_bAutoDelete;
};

// The template of documents shown in MDI children: its menu and
// accelerators (resource m_nIDResource) replace the main frame's while a
// child of the kind is active.
class CMultiDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    // Loads the menu and accelerator table of m_nIDResource; either stays
    // null when the resources have none.
    void LoadTemplate() override;

    // Owned: the menu is destroyed with the template. Whoever replaces the
    // accelerator table destroys the table it replaced.
    HMENU m_hMenuShared;
    HACCEL m_hAccelTable;
};
