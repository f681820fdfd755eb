/*
 * Builds a category with its name and icons, a null name becoming empty, and frees its whole
 * subtree when it is destroyed.
 */
#include "ui/looks/PropSheetCategory.h"

IMPLEMENT_DYNAMIC(CUIPropSheetCategory, CObject)

CUIPropSheetCategory::CUIPropSheetCategory(LPCSTR name_, int collapsedIcon_, int expandedIcon_,
                                           CUIPropSheetCategory* parent_)
    : name(name_ != nullptr ? name_ : ""), collapsedIcon(collapsedIcon_), expandedIcon(expandedIcon_),
      parent(parent_)
{
}

CUIPropSheetCategory::~CUIPropSheetCategory()
{
    for (CUIPropSheetCategory* sub : subCategories)
        delete sub;
}
