// The four codec option dialogs of the format and size page: GIF, JPEG,
// PNG and TIFF. Each shows its codec's option word as a group of radio
// buttons (JPEG adds its quality on a track bar) and keeps it in the
// process-wide g_codecOptions, stored into the profile by its OK.
#pragma once

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "tools/FormatSizeSettings.h"

// What the four dialogs share: the radio group bound to one option word.
class CCodecOptionsDlg : public CDialog
{
public:
    typedef void (*LoadOrStoreProc)(bool store, CWinApp* app);

    CCodecOptionsDlg(UINT templateId, CWnd* parent, CodecRadioSet radios, int* value, LoadOrStoreProc loadOrStore);
    ~CCodecOptionsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    // The radio to check when the dialog opens.
    virtual int InitialRadio() const { return RadioForValue(m_radios, *m_value); }
    // The checked radio of the set, 0 when none is.
    int CheckedRadio() const;

    CodecRadioSet m_radios;
    int* m_value;
    LoadOrStoreProc m_loadOrStore;
};

class CGifOptionsDlg : public CCodecOptionsDlg
{
public:
    explicit CGifOptionsDlg(CWnd* parent = nullptr);
};

class CPngOptionsDlg : public CCodecOptionsDlg
{
public:
    explicit CPngOptionsDlg(CWnd* parent = nullptr);
};

class CTiffOptionsDlg : public CCodecOptionsDlg
{
public:
    explicit CTiffOptionsDlg(CWnd* parent = nullptr);
};

class CJpegOptionsDlg : public CCodecOptionsDlg
{
public:
    explicit CJpegOptionsDlg(CWnd* parent = nullptr);
    ~CJpegOptionsDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    int InitialRadio() const override { return JpegRadioForValue(*m_value); }
    void ShowQuality();

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

    CSliderCtrl m_qualitySlider;
    CEdit m_qualityText;
};
