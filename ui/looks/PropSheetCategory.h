// CUIPropSheetCategory: a category of the property sheet's page tree. It is
// the data of its tree item (the tree tells it from a page by its run-time
// class), holds its sub-categories and pages, and remembers the item last
// selected below it, so that selecting the category returns to that page.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"

class CUIPropertyPage;

class CUIPropSheetCategory : public CObject
{
    DECLARE_DYNAMIC(CUIPropSheetCategory)
public:
    CUIPropSheetCategory(LPCSTR name, int collapsedIcon, int expandedIcon, CUIPropSheetCategory* parent);
    // Deletes the sub-categories; the pages are the sheet owner's.
    ~CUIPropSheetCategory() override;
    CUIPropSheetCategory(const CUIPropSheetCategory&) = delete;
    CUIPropSheetCategory& operator=(const CUIPropSheetCategory&) = delete;

    CString name;
    int collapsedIcon;
    int expandedIcon;
    CUIPropSheetCategory* parent;
    HTREEITEM item = nullptr;
    std::vector<CUIPropSheetCategory*> subCategories;  // owned
    std::vector<CUIPropertyPage*> pages;
    HTREEITEM lastSelected = nullptr;
};
