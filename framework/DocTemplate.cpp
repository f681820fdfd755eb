#include "framework/DocTemplate.h"
#include "framework/App.h"
#include "framework/Collections.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass),
      m_bAutoDelete(TRUE)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_hMenuShared(nullptr), m_hAccelTable(nullptr)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    if (m_hMenuShared != nullptr)
        ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    HINSTANCE hInst = AfxGetResourceHandle();
    if (m_nIDResource != 0 && m_hMenuShared == nullptr)
        m_hMenuShared = ::LoadMenuA(hInst, MAKEINTRESOURCEA(m_nIDResource));
    if (m_nIDResource != 0 && m_hAccelTable == nullptr)
        m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(m_nIDResource));
}

// ---- The application's template list -------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate == nullptr)
        return;
    if (m_pDocTemplateList == nullptr)
        m_pDocTemplateList = new CPtrList;
    pTemplate->LoadTemplate();
    m_pDocTemplateList->AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocTemplateList != nullptr ? m_pDocTemplateList->GetHeadPosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const
{
    return static_cast<CDocTemplate*>(m_pDocTemplateList->GetNext(rPosition));
}

void CWinApp::DeleteDocTemplates()
{
    if (m_pDocTemplateList == nullptr)
        return;
    for (POSITION pos = m_pDocTemplateList->GetHeadPosition(); pos != nullptr;)
    {
        CDocTemplate* pTemplate = static_cast<CDocTemplate*>(m_pDocTemplateList->GetNext(pos));
        if (pTemplate->m_bAutoDelete)
            delete pTemplate;
    }
    delete m_pDocTemplateList;
    m_pDocTemplateList = nullptr;
}
