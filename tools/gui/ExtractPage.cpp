/*
 * Fills the page with one checked thumbnail per frame of m_sourcePath and hands the checked frame
 * numbers to the task. A one-shot timer starts the thread, which decodes the file afresh for each
 * frame and sends the bitmap to OnFrameReady, so list and image list are filled on the window's
 * own thread. m_running lets the thread go on, and m_finished lets CollectFrames accept Next.
 * StopThumbnails clears m_running, aborts the decode it reaches through m_image under m_imageLock,
 * and waits; that has to happen before the windows, the lock or the page itself go away.
 */
#include "tools/gui/ExtractPage.h"

#include "framework/App.h"
#include "image/AppImage.h"
#include "res/batch_progress_ids.h"
#include "tools/CurrentTask.h"
#include "tools/ExtractFramesTask.h"

namespace {

// A cell for a frame that could not be decoded: plain white.
HBITMAP MakeWhiteCell(int size)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Made compatible with the screen and not with the memory DC, which starts out holding a
    // monochrome bitmap and would give a monochrome cell. The caller owns the returned bitmap.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all = {0, 0, size, size};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

}  // namespace

BEGIN_MESSAGE_MAP(CExtractPage, CUIPropertyPage)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_EXTRACT_ALL, OnAllFrames)
    ON_NOTIFY(NM_CLICK, IDC_EXTRACT_LIST, OnListClick)
    ON_NOTIFY(NM_DBLCLK, IDC_EXTRACT_LIST, OnListDoubleClick)
    ON_MESSAGE(WM_EXTRACT_FRAME_READY, OnFrameReady)
END_MESSAGE_MAP()

CExtractPage::CExtractPage()
    : CUIPropertyPage(IDD_EXTRACT_PAGE),
      m_running(0),
      m_finished(0),
      m_sheetWnd(nullptr),
      m_task(new CExtractFramesTask),
      m_thread(nullptr),
      m_image(nullptr)
{
    ::InitializeCriticalSection(&m_imageLock);
    // Other code, such as CFormatSizePage::OnWizardNext, reaches the task through this pointer.
    g_pCurrentTask = m_task;
}

CExtractPage::~CExtractPage()
{
    // The window normally stopped the thread; a page whose window was
    // never destroyed still must not leave it reading the page.
    StopThumbnails();
    // Cleared only while it still names this page's task, since another task may have been made
    // current meanwhile.
    if (g_pCurrentTask == m_task)
        g_pCurrentTask = nullptr;
    delete m_task;
    ::DeleteCriticalSection(&m_imageLock);
}

void CExtractPage::DoDataExchange(CDataExchange* pDX)
{
    CUIPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXTRACT_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_EXTRACT_LIST, m_list);
    DDX_Text(pDX, IDC_EXTRACT_FRAMES_TEXT, m_framesText);
    DDX_Text(pDX, IDC_EXTRACT_RANGE_TEXT, m_rangeText);
}

BOOL CExtractPage::OnInitDialog()
{
    CUIPropertyPage::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    m_list.InsertColumn(0, "Frame", LVCFMT_LEFT, 120);
    m_images.Create(kThumbSize, kThumbSize, ILC_COLOR16, 1, 1);
    m_list.SetImageList(m_images.GetSafeHandle(), LVSIL_SMALL);
    m_list.SetImageList(m_images.GetSafeHandle(), LVSIL_NORMAL);
    m_progress.SetRange(0, 100);

    m_sheetWnd = ::GetParent(m_hWnd);
    m_running = 0;
    m_finished = 0;
    // The thread starts from a timer and not here, so this handler returns before any decoding
    // begins.
    if (!m_sourcePath.IsEmpty())
        SetTimer(kStartTimer, 40, nullptr);

    // With the range and frame-list controls hidden, the check boxes in the list decide which
    // frames are taken.
    static const int kHidden[] = {IDC_EXTRACT_RANGE, IDC_EXTRACT_RANGE_TEXT, IDC_EXTRACT_RANGE_EXAMPLE,
                                  IDC_EXTRACT_FRAMES, IDC_EXTRACT_FRAMES_TEXT, IDC_EXTRACT_FRAMES_EXAMPLE};
    for (int id : kHidden)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(control, SW_HIDE);
    OnAllFrames();
    return TRUE;
}

BOOL CExtractPage::OnPageActivated()
{
    if (m_sheetWnd)
        ::SendMessageA(m_sheetWnd, PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
    return CUIPropertyPage::OnPageActivated();
}

LRESULT CExtractPage::OnWizardNext()
{
    return CollectFrames();
}

void CExtractPage::OnTimer(UINT_PTR id)
{
    if (id == kStartTimer) {
        KillTimer(kStartTimer);
        if (!m_thread) {
            // Running before the thread starts, so that a stop that comes
            // first still waits for it.
            m_running = 1;
            m_finished = 0;
            m_thread = ::CreateThread(nullptr, 0, &CExtractPage::ThumbnailThread, this, 0, nullptr);
            if (!m_thread) {
                m_running = 0;
                // With no thread running, nothing else would set m_finished, and CollectFrames
                // would refuse Next for good.
                m_finished = 1;
            }
        }
    }
    CUIPropertyPage::OnTimer(id);
}

DWORD WINAPI CExtractPage::ThumbnailThread(LPVOID parameter)
{
    static_cast<CExtractPage*>(parameter)->RunThumbnails();
    return 0;
}

void CExtractPage::RunThumbnails()
{
    const HWND page = m_hWnd;
    const HWND progress = m_progress.GetSafeHwnd();
    const CString source = m_sourcePath;
    ::ShowWindow(progress, SW_SHOW);

    // The first load only counts the frames. If it fails, count stays 0, the loop is skipped and
    // the thread still runs to its end and sets m_finished.
    int32_t count = 0;
    {
        CAppImage probe;
        ::EnterCriticalSection(&m_imageLock);
        m_image = &probe;
        ::LeaveCriticalSection(&m_imageLock);
        if (probe.LoadByExtension(source))
            count = probe.FrameCount();
        ::EnterCriticalSection(&m_imageLock);
        // Cleared before probe goes out of scope, so that a stop cannot set m_abort on a destroyed
        // image.
        m_image = nullptr;
        ::LeaveCriticalSection(&m_imageLock);
    }
    ::SendMessageA(progress, PBM_SETPOS, 0, 0);

    const PxRGBQuad white = {255, 255, 255, 0};
    for (int32_t number = 0; number < count && m_running; ++number) {
        HBITMAP bitmap = nullptr;
        {
            CAppImage image;
            ::EnterCriticalSection(&m_imageLock);
            m_image = &image;
            // StopThumbnails clears m_running before it takes the lock. Either it finds this image
            // in m_image and aborts it, or it came between two frames and found null, and then the
            // cleared flag is seen here.
            if (!m_running)
                image.m_abort = 1;
            ::LeaveCriticalSection(&m_imageLock);
            if (m_beforeThumbnail)
                m_beforeThumbnail(number, image);
            image.SelectFrame(number);
            if (image.LoadByExtension(source) && image.HasPixels() && m_running) {
                // Images of 8 bits per pixel or fewer are raised to 24 before scaling; deeper ones
                // go in as they are. If either step fails, bitmap stays null and the page shows a
                // white cell.
                bool ok = image.BitsPerPixel() > 8 || image.RaiseDepth(24);
                ok = ok && image.MakeThumbnail(kThumbSize, kThumbSize, white);
                if (ok && m_running)
                    bitmap = image.CreateHBitmap(nullptr);
            }
            ::EnterCriticalSection(&m_imageLock);
            m_image = nullptr;
            ::LeaveCriticalSection(&m_imageLock);
        }
        if (!m_running) {
            // The page has not been sent this bitmap, so the thread still has to free it.
            if (bitmap)
                ::DeleteObject(bitmap);
            break;
        }
        // The page adds the item and its picture on its own thread: the
        // image list is painted from there.
        ::SendMessageA(page, WM_EXTRACT_FRAME_READY, (WPARAM)number, (LPARAM)bitmap);
        ::SendMessageA(progress, PBM_SETPOS, (WPARAM)::MulDiv(number, 100, count), 0);
    }

    ::ShowWindow(progress, SW_HIDE);
    if (m_sheetWnd)
        ::EnableWindow(m_sheetWnd, TRUE);
    // Set last, and after a stop as well. Until then Next is refused, because the list may still
    // lack frames.
    m_finished = 1;
}

LRESULT CExtractPage::OnFrameReady(WPARAM wParam, LPARAM lParam)
{
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(lParam);
    // A frame sent around the time of a stop can still arrive while StopThumbnails waits. It gets
    // no item, but its bitmap already belongs to the page and must be freed.
    if (!m_running || !m_list.GetSafeHwnd()) {
        if (bitmap)
            ::DeleteObject(bitmap);
        return 0;
    }
    if (!bitmap)
        bitmap = MakeWhiteCell(kThumbSize);
    const int number = static_cast<int>(wParam);
    // The image list copies the picture, so the bitmap is deleted right after. A failure returns
    // -1; otherwise, with one picture added per frame, the index equals the frame number.
    int image = ImageList_Add(m_images.GetSafeHandle(), bitmap, nullptr);
    ::DeleteObject(bitmap);
    if (image < 0)
        image = number;

    CString text;
    text.Format("Frame %d", number + 1);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    // Items are appended in frame order and undecodable frames get one too, so item index and
    // 0-based frame number agree: item 3 is frame 3, labelled "Frame 4". CollectFrames relies on
    // this.
    item.iItem = m_list.GetItemCount();
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
    item.iImage = image;
    const int index = m_list.InsertItem(&item);
    if (index >= 0) {
        SetCheck(index, true);
        m_list.RedrawItems(index, index);
    }
    return 0;
}

void CExtractPage::StopThumbnails()
{
    if (!m_thread)
        return;
    if (m_running) {
        m_running = 0;
        ::EnterCriticalSection(&m_imageLock);
        if (m_image)
            m_image->m_abort = 1;
        ::LeaveCriticalSection(&m_imageLock);
    }
    // The thread sends to this thread's windows until it has finished, and
    // its very end may still wait (on a network folder, on the loader):
    // nothing here stops answering meanwhile.
    WaitForThreadServingMessages(&m_thread);
}

void CExtractPage::OnDestroy()
{
    // Comes first, while the page and its controls still exist to receive what the thread sends.
    // The image list goes last, after the items that refer to it.
    StopThumbnails();
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
    CUIPropertyPage::OnDestroy();
    m_images.DeleteImageList();
}

void CExtractPage::SetCheck(int item, bool checked)
{
    m_list.SetItemState(item, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

bool CExtractPage::GetCheck(int item) const
{
    // The state image index sits in bits 12 to 15, where 1 is a clear box and 2 a checked one. A
    // checked item gives 0x2000 >> 12 = 2, less 1 is 1; an item without a box gives -1 and counts
    // as clear.
    return ((m_list.GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1;
}

void CExtractPage::OnAllFrames()
{
    UpdateData(TRUE);
    CheckDlgButton(IDC_EXTRACT_ALL, BST_CHECKED);
    CheckDlgButton(IDC_EXTRACT_RANGE, BST_UNCHECKED);
    CheckDlgButton(IDC_EXTRACT_FRAMES, BST_UNCHECKED);
    if (HWND edit = ::GetDlgItem(m_hWnd, IDC_EXTRACT_RANGE_TEXT))
        ::EnableWindow(edit, FALSE);
    if (HWND edit = ::GetDlgItem(m_hWnd, IDC_EXTRACT_FRAMES_TEXT))
        ::EnableWindow(edit, FALSE);
    // When OnInitDialog calls this the list is still empty; OnFrameReady checks each item as it
    // adds it.
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        SetCheck(i, true);
    UpdateData(FALSE);
}

void CExtractPage::OnListClick(NMHDR* header, LRESULT* result)
{
    // The list has toggled the box itself.
    (void)header;
    *result = 0;
}

void CExtractPage::OnListDoubleClick(NMHDR* header, LRESULT* result)
{
    const NMITEMACTIVATE* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
    const int item = activate->iItem;
    if (item < 0) {
        // No item under the pointer: every box, as the list takes item -1.
        CheckDlgButton(IDC_EXTRACT_ALL, BST_UNCHECKED);
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            SetCheck(i, false);
    } else if (GetCheck(item)) {
        // Clearing a box clears the "all" button too. Checking one leaves the button alone, as
        // other boxes may still be clear.
        CheckDlgButton(IDC_EXTRACT_ALL, BST_UNCHECKED);
        SetCheck(item, false);
    } else {
        SetCheck(item, true);
    }
    *result = 0;
}

LRESULT CExtractPage::CollectFrames()
{
    if (!m_finished)
        return -1;
    // Emptied first, so that a repeated Next does not add to the frames of the one before.
    m_task->m_frames.RemoveAll();
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (GetCheck(i))
            m_task->m_frames.Add(i);
    if (m_task->m_frames.GetSize() > 0) {
        m_task->m_files.AddTail(m_sourcePath);
        return 0;
    }
    AfxMessageBox("No frame selected!", MB_OK);
    return -1;
}
