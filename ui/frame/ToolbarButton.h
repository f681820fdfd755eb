// CUIToolbarButton: one item of a toolbar, of the menu bar and of a popup
// menu. It measures, paints, archives, copies and drags itself; derived items
// (menu items, combo boxes, the options button...) override the virtual
// operations, which are kept in this order.
//
// Stored forms: the archive form of ArchiveState (fields listed there) and,
// for a customise drag, a clipboard block in the private format of
// GetClipboardFormat holding the class record and that archive form.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Geometry.h"

class CArchive;
class CDC;
class CWnd;
class CMenu;
class CUIToolBar;
class CUIImageStrip;
class CUIUserTool;
class COleDataSource;
class COleDataObject;

// Style bits of an item (the framework's toolbar button style values).
enum UIToolbarButtonStyle : UINT
{
    UITB_SEPARATOR = 0x1,
    UITB_CHECKBOX = 0x2,
    UITB_CHECKED = 0x10000,
    UITB_PRESSED = 0x20000,
    UITB_DISABLED = 0x40000,
    UITB_INDETERMINATE = 0x100000,
};

// Stored library version at and above which the item archive holds the
// visible flag (CUIWorkspace::GetDataVersion form).
const int kToolbarButtonVisibleFieldVersion = 0x60410;
// Width of a separator whose stored width is 0 or less.
const int kToolbarSeparatorSize = 8;

// The text without mnemonic markers: "&&" stays one "&", a single "&" goes.
CString StripMnemonicMarkers(LPCSTR text);
// Position, in the stripped text, of the character a single "&" marks; -1
// when there is none.
int FindMnemonicPosition(LPCSTR text);
// The part of a command string after the first newline (the whole string
// when it has none).
CString CommandStringAfterNewline(LPCSTR text);

class CUIToolbarButton : public CObject
{
    DECLARE_SERIAL(CUIToolbarButton)
public:
    CUIToolbarButton();
    CUIToolbarButton(UINT commandId, int image, LPCSTR text = nullptr, BOOL userImage = FALSE, BOOL locked = FALSE);
    ~CUIToolbarButton() override;

    // ---- Virtual operations, in slot order ----
    virtual void ArchiveState(CArchive& ar);
    void Serialize(CArchive& ar) override { ArchiveState(ar); }
    virtual BOOL PrepareDragData(COleDataSource& source);
    virtual BOOL CanDropOn(CUIToolBar* target);
    virtual void AssignFrom(const CUIToolbarButton& source);
    virtual void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE,
                       BOOL customizeMode = FALSE, BOOL highlighted = FALSE, BOOL drawBorder = TRUE,
                       BOOL grayDisabled = TRUE);
    virtual CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal);
    virtual BOOL HandleClick(CWnd* bar, BOOL delay = TRUE);
    virtual BOOL HandleClickUp();
    virtual void AttachToToolbar(CWnd* parent);
    virtual BOOL FillMenuItemText(CUIToolbarButton* menuItem);
    virtual void HandleMove();
    virtual void HandleResize(int width);
    virtual HWND GetControlWindow() const;
    virtual BOOL CanBeStretched() const;
    virtual BOOL AcceptsNotification(UINT code);
    virtual void SyncWithBars();
    virtual HBRUSH GetControlBrush(CDC* dc, UINT controlType);
    virtual void HandleDoubleClick(CWnd* bar);
    virtual BOOL CanBeStored() const;
    virtual BOOL HasHotBorder() const;
    virtual void OnPopupDestroyed();
    virtual void ApplyGlobalFont();
    virtual BOOL CanBeCustomized() const;
    virtual BOOL HandleHelpHitTest(CWnd* bar);
    virtual BOOL PrepareCustomizeMenu(CMenu* menu);
    virtual int PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected);
    virtual BOOL IsDroppedDown() const;
    virtual BOOL ClosePopup();
    virtual BOOL AcceptDrop(CUIToolBar* target);
    virtual INT_PTR ToolHitTest(CWnd* wnd, TOOLINFOA* ti);
    virtual void CloseParentPopups();
    virtual void ShowControl(BOOL show);
    virtual CRect GetRect() const;
    virtual void SetStyle(UINT style);
    virtual void ResetImage();
    virtual BOOL IsSameButton(const CUIToolbarButton& other) const;
    virtual void EnableControl(BOOL enable = TRUE);
    virtual BOOL IsControlVisible() const;
    virtual BOOL OwnsWindow(HWND hWnd) const;
    virtual BOOL HasFocus() const;
    virtual BOOL ReservedHook(LPARAM arg);
    virtual BOOL UpdateToolTip(CUIToolBar* bar, int index, HWND toolTip, CString& text);
    virtual void SetImage(int image);
    virtual void MarkForRedraw();
    virtual BOOL GetOwnerFlag() const;

    // ---- Class-wide ----
    // Registered on first use as "UIToolbarButton<instance in hex>".
    static UINT GetClipboardFormat();
    // The item carried by a drag, or null when the data holds none or it is
    // damaged; the caller owns it.
    static CUIToolbarButton* CreateFromDataObject(COleDataObject& data);
    // While FALSE, standard images given to SetImage are not recorded in the
    // command image map (the workspace clears it during a smart reload).
    static BOOL s_updateImageMap;

    void FillButtonFace(CDC* dc, const CRect& rect, BOOL highlighted);
    // The user tool whose command the item sends, whose icon it shows in
    // place of an image; null for a user-image item or another command.
    CUIUserTool* GetUserTool() const;

    // ---- Plain accessors ----
    int GetImage() const { return m_userImageFlag ? m_userImage : m_image; }
    int GetStandardImage() const { return m_image; }
    int GetUserImage() const { return m_userImage; }
    BOOL IsUserImage() const { return m_userImageFlag; }
    BOOL IsLocked() const { return m_locked; }
    BOOL IsSeparator() const { return (m_nStyle & UITB_SEPARATOR) != 0; }
    BOOL IsHidden() const { return m_hidden; }
    BOOL IsVisible() const { return m_visible; }
    BOOL IsWrapped() const { return m_wrapped; }
    BOOL IsHorizontal() const { return m_horizontal; }
    BOOL IsTextBelow() const { return m_textBelow; }
    void SetRect(const CRect& rect) { m_rect = rect; }
    void SetVisible(BOOL visible) { m_visible = visible; }

    // Fields, in the order of the item record.
    BOOL m_userImageFlag;
    UINT m_nID;
    UINT m_nStyle;
    CString m_strText;
    BOOL m_showText;
    BOOL m_showImage;
    BOOL m_wrapped;
    BOOL m_wholeText;
    BOOL m_textBelow;
    CString m_auxText;
    BOOL m_draggedFromCollection;
    CRect m_rect;
    int m_image;       // for a separator: its width
    int m_userImage;
    BOOL m_locked;
    BOOL m_hidden;
    int m_labelWidth;
    int m_labelHeight;
    BOOL m_noFaceFill;
    BOOL m_usesExtraSize;
    BOOL m_horizontal;
    BOOL m_visible;

protected:
    // Steps 2 to 4 of SetImage, without the separator rule.
    void ApplyImage(int image);
    // Text drawing of Paint.
    void PaintText(CDC* dc, const CRect& rect, CSize imageSize, int dx, int dy, BOOL imageShown);
};
