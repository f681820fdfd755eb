// CImagePropertiesDlg: the modal "Properties" dialog of one file: icon,
// name, type, location, size and dates, and a list of details (the camera's
// Exif values of a JPEG, else dimensions and colour depth).
#pragma once

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/String.h"

struct ThumbnailItem;

class CImagePropertiesDlg : public CDialog
{
    DECLARE_DYNAMIC(CImagePropertiesDlg)
public:
    // item is not owned and may be null (the dialog then shows nothing).
    CImagePropertiesDlg(ThumbnailItem* item, CWnd* pParent = nullptr);

    CStatic m_icon;
    CListCtrl m_details;
    CString m_createdText;
    CString m_name;
    CString m_typeName;
    CString m_path;
    CString m_modifiedText;
    CString m_sizeText;
    ThumbnailItem* m_item;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Reads the file's facts afresh (a list's copy may be stale after a save,
// and the editor's items hold only a path) and shows the dialog.
INT_PTR ShowImageProperties(LPCSTR path, CWnd* pParent);
