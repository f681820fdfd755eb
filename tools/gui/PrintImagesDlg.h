// CPrintImagesDlg: the "Print" dialog (template 157). It collects the
// printer and its paper, copies, the page range, the layout (one image per
// page or a contact sheet of rows x columns), the placement of a single
// image and three text blocks (caption, header, footer) with their fonts and
// tags. On "&Print" it freezes its settings; the print job then reads them
// from this object, which the opener keeps alive until the job has ended.
//
// The printer, paper and tag services are members too (they work on the
// dialog's fields): see PrintImagesDlgPrinter.cpp and PrintImagesDlgText.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include <windows.h>
#include <winspool.h>

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "framework/String.h"
#include "ui/looks/UIMenuButton.h"

struct ThumbnailItem;
class CPxImage;

// One text block of a print job: the caption under each image, the header
// or the footer of each page.
struct PrintTextBlock
{
    PrintTextBlock();

    BYTE enabled;     // printed; 0 from construction
    int32_t alignment; // DrawText horizontal flag: 0 left, 1 centre, 2 right
    // Height in pixels of a 96 dots-per-inch screen (-9 "Arial" at first);
    // the job and the preview scale it to their device.
    LOGFONTA font;
    CString text;     // may hold tags
};

class CPrintImagesDlg : public CDialog
{
public:
    enum { IDD = 157 };

    explicit CPrintImagesDlg(CWnd* pParent = nullptr);
    ~CPrintImagesDlg() override;
    CPrintImagesDlg(const CPrintImagesDlg&) = delete;
    CPrintImagesDlg& operator=(const CPrintImagesDlg&) = delete;

    // ---- Controls, in template order of their roles ----
    CComboBox m_textAlignBox;      // 1113
    CEdit m_textEdit;              // 1067
    CUIMenuButton m_insertButton;  // 1068
    CButton m_fontButton;          // 1069
    CStatic m_previewFrame;        // 1077, hidden: the preview's rectangle
    CButton m_prevButton;          // 1072 "<"
    CButton m_nextButton;          // 1073 ">"
    CButton m_lastButton;          // 1074 ">|"
    CButton m_firstButton;         // 1071 "|<"
    CComboBox m_imageAlignBox;     // 1057
    CButton m_stretchCheck;        // 1106
    CSpinButtonCtrl m_copiesSpin;  // 1056
    CStatic m_rowsLabel;           // 1105
    CStatic m_columnsLabel;        // 1104
    CSliderCtrl m_rowsSlider;      // 1061
    CSliderCtrl m_columnsSlider;   // 1060
    CEdit m_toEdit;                // 1053
    CEdit m_fromEdit;              // 1052
    CEdit m_paperEdit;             // 1049
    CEdit m_statusEdit;            // 1047
    CComboBox m_printerBox;        // 1045

    // ---- Settings ----
    int m_copies;          // edit 1055, 1 to 999
    int m_fromPage;        // edit 1052
    int m_toPage;          // edit 1053
    int m_stretch;         // check 1106
    CString m_pageLabel;   // read-only edit 1075
    int m_useText;         // check 1066: the edited block's enabled flag
    CString m_text;        // edit 1067: the edited block's text
    PrintTextBlock m_captionBlock;
    PrintTextBlock m_headerBlock;
    PrintTextBlock m_footerBlock;
    PrintTextBlock* m_editedBlock;  // one of the three
    // The caller's ordered items (not owned); each item's path is printed.
    const std::vector<ThumbnailItem*>* m_items;
    int m_sheetCount;      // contact-sheet pages
    int m_alignment;       // image alignment 0..8, taken on Print
    int m_rows;            // contact-sheet grid
    int m_columns;
    int m_printerIndex;    // taken on Print; -1 when none
    int m_printerCount;
    // One global memory block of m_printerCount PRINTER_INFO_2A records.
    HGLOBAL m_printers;
    PRINTER_INFO_2A* m_printer;  // the chosen record, set on Print
    // Pixels of the device context last used: the chosen printer's, whose
    // units the preview lays its page out in.
    int m_paperWidth;
    int m_paperHeight;
    BYTE m_printAll;       // radio 1050 against 1051
    BYTE m_fullImage;      // radio 1058 against 1059
    int m_printableWidth;  // paper less margins, pixels
    int m_printableHeight;
    float m_marginInches[4];  // left, right, top, bottom: 0.5 each
    float m_marginPixels[4];  // the same in pixels of the last context
    int m_pageDpiX;        // that context's resolution
    int m_pageDpiY;
    int m_currentImage;    // 0-based, Full Image preview
    int m_currentSheet;    // 1-based, Contact Sheet preview

    // Number of items (0 without an item array).
    int ItemCount() const;
    // Path of item i.
    CString ItemPath(int i) const;

    // ---- Printer and paper services ----
    BOOL EnumeratePrinters();
    void FillPrinterList();
    int DefaultPrinterIndex();
    CString PrinterName(int i) const;
    // The record of printer i, null when i is out of range.
    PRINTER_INFO_2A* PrinterRecord(int i) const;
    static CString PrinterStatusText(DWORD status);
    CString PaperName(int i) const;
    // Paper size of printer i in pixels of dc; (0, 0) when unknown.
    SIZE PaperSizePixels(int i, HDC dc) const;
    void SelectPrinter(int i);
    void ComputePageArea(int i, HDC dc);
    // An information context of the printer last selected (its paper and
    // fonts as it prints them); null without one.
    HDC PrinterContext() const { return m_printerContext; }
    void FreePrinterList();

    // ---- Pages and preview ----
    void UpdatePageRange();
    void InvalidatePreview();
    // Client rectangle of the hidden frame 1077, in dialog client coordinates.
    CRect PreviewRect() const;

    // ---- Tags ----
    static CString ExpandTags(const CString& text, const CString& path, const CPxImage* image);
    static CString ExpandPageTags(const CString& text, int pageNumber, int pageCount);

    void CaptureSettings();

    // Reads every control without a range message (a value that does not
    // parse keeps the field): the paint handler's reading of the controls.
    void ReadControlsQuietly();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    // The controls' enabled states that follow the current page.
    void UpdateNavigationButtons();
    void ShowEditedBlock();
    void SetInsertMenu(UINT menuId);
    int ReadSlider(const CSliderCtrl& slider) const;
    void SetGridLabel(CStatic& label, UINT formatId, int value);
    // The controls refreshed from the fields after the values the user
    // typed or ticked were taken, so that a refresh never undoes them.
    void RefreshControls();
    // The same, keeping copies and range as the fields hold them.
    void RefreshFromFields();
    // The same, keeping also "Use text" and the text as the fields hold them.
    void RefreshControlsKeepingBlock();

    afx_msg void OnPrinterChanged();
    afx_msg void OnPrinterProperties();
    afx_msg void OnPrintAll();
    afx_msg void OnPagesFrom();
    afx_msg void OnFullImage();
    afx_msg void OnContactSheet();
    afx_msg void OnImageAlignmentChanged();
    afx_msg void OnStretchChanged();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnFirstPage();
    afx_msg void OnPreviousPage();
    afx_msg void OnNextPage();
    afx_msg void OnLastPage();
    afx_msg void OnRangeEdited();
    afx_msg void OnCaptionBlock();
    afx_msg void OnHeaderBlock();
    afx_msg void OnFooterBlock();
    afx_msg void OnUseText();
    afx_msg void OnInsertTag();
    afx_msg void OnTextChanged();
    afx_msg void OnTextAlignmentChanged();
    afx_msg void OnChooseFont();
    afx_msg void OnReset();
    afx_msg void OnMargins();
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Device modes that "Property" let the driver change: each is sized by
    // the driver's own size query and replaces its record's pDevMode, so
    // the job prints with what the user chose. Freed with the list.
    std::vector<std::vector<BYTE>> m_devModeCopies;
    // Made for printer i when it is selected, so that the page area is in
    // its units; replaced at the next selection, deleted with the list.
    void UsePrinterContext(int i);
    void ReleasePrinterContext();
    HDC m_printerContext;
    HMENU m_captionMenu;  // menu 178's popup
    HMENU m_pageMenu;     // menu 177's popup
    HMENU m_captionMenuBar;
    HMENU m_pageMenuBar;
    BOOL m_initialized;
};
