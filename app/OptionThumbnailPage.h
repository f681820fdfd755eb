// COptionThumbnailPage: the options sheet's "Thumbnail View Options" page
// (dialog 217): how the browser's list draws and explains its thumbnails.
#pragma once

#include "framework/PropertySheet.h"

class COptionThumbnailPage : public CPropertyPage
{
    DECLARE_DYNCREATE(COptionThumbnailPage)
public:
    COptionThumbnailPage();
    ~COptionThumbnailPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The boxes 1188, 1189, 1192, 1191, 1193, 1190.
    int m_thumbShadow;
    int m_thumbImageBorder;
    int m_folderThumbnails;
    int m_shellContextMenu;
    int m_infoTips;
    int m_thumbBorder;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
