/*
 * Gives toolbars their image strips and sizes, builds their buttons from toolbar resources, and
 * keeps bar state and shared options in the registry. Unlocked bars load into strips shared by the
 * process and record a default image index per command; locked bars use strips and sizes of their
 * own. Loading a resource sets sizes, then images, then buttons, as the later steps rely on the
 * earlier ones. Saved state is the bar's archive plus the resource's item list, so that a changed
 * resource can be merged into a customized bar. A damaged archive is rolled back and its key
 * deleted.
 */
#include "ui/frame/ToolBar.h"

#include <string.h>
#include <new>
#include <vector>
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/File.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Registry.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

namespace {

// Root of both the per-bar state keys and the options key; changing it orphans what is already
// stored.
const char kToolbarSection[] = "ORToolBars";

// The shared strips make GDI objects, so they are built on first use and
// never during static initialisation.
CUIImageStrip* SharedStrips()
{
    // The array is never deleted: CleanUpImages clears the strips but leaves them usable, and no
    // static destructor can take them away from late callers.
    static CUIImageStrip* strips = new CUIImageStrip[CUIToolBar::stripCount];
    return strips;
}

// Maps a command id to its image index in the shared main strip. Locked bars add nothing to it,
// because their images sit in their own strips.
CMap<UINT, UINT, int, int>& DefaultImages()
{
    static CMap<UINT, UINT, int, int> map(10);
    return map;
}

int Scaled(int value, double factor)
{
    // The cast cuts off the fraction, so adding 0.5 first rounds the non-negative sizes used here
    // to the nearest pixel: 15 at a factor of 1.5 is 22.5, which becomes 23.
    return (int)(value * factor + 0.5);
}

CSize ScaledSize(CSize size, double factor) { return CSize(Scaled(size.cx, factor), Scaled(size.cy, factor)); }

// FALSE when there is no workspace, in which case the resource's item list is neither saved nor
// merged on load.
BOOL IsSmartUpdate()
{
    CUIWorkspace* workspace = GetWorkspace();
    return workspace && workspace->resourceSmartUpdate;
}

HINSTANCE ResourceModule() { return AfxGetResourceHandle(); }

// Data stamped 6.2 (0x60200) or later carries one more base-bar value at the
// end of a toolbar's archive.
BOOL StoresExtraBaseValue()
{
    CUIWorkspace* workspace = GetWorkspace();
    const int version = workspace ? workspace->GetDataVersion() : -1;
    // ArchiveState asks this both when storing and when loading, so the answer must be the same
    // for the two or the archive's end is misread. Without a workspace the version is -1 and the
    // value is left out.
    return version != -1 && version >= 0x60200;
}

// The registry object on the key, created for writing or opened read-only;
// null when that fails.
CUIRegistry* OpenStateKey(RegistryPtr& holder, const CString& key, BOOL write)
{
    // The returned pointer comes from the holder, so callers declare the holder in their own scope
    // and keep it for as long as they use the registry.
    CUIRegistry* registry = holder.GetRegistry(FALSE, !write);
    if (!registry)
        return nullptr;
    return (write ? registry->CreateKey(key) : registry->OpenKey(key)) ? registry : nullptr;
}

// The bar's archive as "Buttons" holds it; empty when it cannot be taken.
std::vector<BYTE> StoreBarArchive(CUIToolBar& bar)
{
    std::vector<BYTE> bytes;
    try {
        CMemFile file(1024);
        {
            // The archive buffers its output, so it is closed, and its scope ended, before the
            // file's length is taken; otherwise the last part could be missing.
            CArchive ar(&file, CArchive::store, 4096);
            bar.ArchiveState(ar);
            ar.Close();
        }
        // Read before Detach, which resets the file's size to zero.
        const UINT length = (UINT)file.GetLength();
        BYTE* block = file.Detach();
        bytes.assign(block, block + length);
        // CMemFile allocates its block with the C runtime, and Detach hands it over, so it goes
        // back through free and not delete.
        free(block);
    } catch (CException* e) {
        e->Delete();
        bytes.clear();
    } catch (const std::bad_alloc&) {
        bytes.clear();
    }
    return bytes;
}

// Loads an archive that StoreBarArchive took; FALSE when it does not load.
BOOL LoadBarArchive(CUIToolBar& bar, std::vector<BYTE>& bytes)
{
    if (bytes.empty())
        return FALSE;
    try {
        // The file reads straight from the vector's memory without copying, so the vector must
        // stay alive and unchanged until the load ends.
        CMemFile file(bytes.data(), (UINT)bytes.size());
        CArchive ar(&file, CArchive::load, 4096);
        bar.ArchiveState(ar);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

} // namespace

// Reads four little-endian words (version, width, height, item count) and then one word per item
// id, where 0 is a separator. Bytes 01 00 10 00 0F 00 03 00 mean version 1, 16x15 images and 3
// ids, so at least 8 + 6 = 14 bytes are needed. Both size checks come before the first write, so a
// failure leaves out untouched.
BOOL ParseToolbarResource(const BYTE* data, size_t size, ToolbarResourceData& out)
{
    if (!data || size < 8)
        return FALSE;
    auto word = [data](size_t at) { return (UINT)(data[at] | (data[at + 1] << 8)); };
    const size_t count = word(6);
    if (size < 8 + 2 * count)
        return FALSE;
    out.version = (int)word(0);
    out.imageSize = CSize((int)word(2), (int)word(4));
    out.ids.clear();
    for (size_t i = 0; i < count; i++)
        out.ids.push_back(word(8 + 2 * i));
    return TRUE;
}

// An index outside the strip range gives the main strip, so callers get a valid reference whatever
// they pass.
CUIImageStrip& CUIToolBar::GetSharedStrip(int which)
{
    return SharedStrips()[which >= 0 && which < stripCount ? which : stripMain];
}

CCommandUsageStats& CUIToolBar::GetUsageStats()
{
    static CCommandUsageStats stats;
    return stats;
}

// Gives -1 for a command that no unlocked bar's resource has registered; SetButtons and
// MergeOriginalItems both rely on that.
int CUIToolBar::GetDefaultImage(UINT commandId)
{
    int image = -1;
    return DefaultImages().Lookup(commandId, image) ? image : -1;
}

void CUIToolBar::SetDefaultImage(UINT commandId, int image) { DefaultImages().SetAt(commandId, image); }

void CUIToolBar::RestoreDefaultCommandImages()
{
    CCommandImageMap* map = GetCommandImageMap();
    // Cleared first so that commands without a default image lose their entry too, instead of
    // keeping a customized one.
    map->Clear();
    POSITION pos = DefaultImages().GetStartPosition();
    while (pos != nullptr) {
        UINT id = 0;
        int image = -1;
        DefaultImages().GetNextAssoc(pos, id, image);
        map->SetCommandImage(id, image, FALSE);
    }
}

// ---- Sizes ----

void CUIToolBar::SetDefaultSizes(CSize buttonSize, CSize imageSize)
{
    s_buttonSize = buttonSize;
    s_imageSize = imageSize;
    // While large icons are off the large sizes equal the plain ones, so code that reads them
    // needs no check of the switch.
    s_largeButtonSize = s_largeIcons ? ScaledSize(buttonSize, s_largeIconFactor) : buttonSize;
    s_largeImageSize = s_largeIcons ? ScaledSize(imageSize, s_largeIconFactor) : imageSize;
    GetSharedStrip(stripMain).SetImageSize(imageSize);
    GetSharedStrip(stripCold).SetImageSize(imageSize);
    GetSharedStrip(stripDisabled).SetImageSize(imageSize);
    // The large strips take the scaled size even while large icons are off. That lets
    // SetLargeIcons flip the switch without touching a strip.
    const CSize large = ScaledSize(imageSize, s_largeIconFactor);
    GetSharedStrip(stripLargeMain).SetImageSize(large);
    GetSharedStrip(stripLargeCold).SetImageSize(large);
    GetSharedStrip(stripLargeDisabled).SetImageSize(large);
    // The user image strip is optional, and its cells follow the plain size.
    if (s_userImages)
        s_userImages->SetImageSize(imageSize);
}

// Does for one bar what SetDefaultSizes does for all: the results go to the bar's own sizes and
// strips, and the shared ones stay as they are. The bar's two menu strips are not sized here.
void CUIToolBar::SetLockedSizes(CSize buttonSize, CSize imageSize)
{
    m_ownButtonSize = buttonSize;
    m_ownImageSize = imageSize;
    m_ownLargeButtonSize = s_largeIcons ? ScaledSize(buttonSize, s_largeIconFactor) : buttonSize;
    m_ownLargeImageSize = s_largeIcons ? ScaledSize(imageSize, s_largeIconFactor) : imageSize;
    m_ownStrips[stripMain].SetImageSize(imageSize);
    m_ownStrips[stripCold].SetImageSize(imageSize);
    m_ownStrips[stripDisabled].SetImageSize(imageSize);
    const CSize large = ScaledSize(imageSize, s_largeIconFactor);
    m_ownStrips[stripLargeMain].SetImageSize(large);
    m_ownStrips[stripLargeCold].SetImageSize(large);
    m_ownStrips[stripLargeDisabled].SetImageSize(large);
}

// Menu images have sizes of their own that the large-icon factor does not affect.
void CUIToolBar::SetMenuSizes(CSize buttonSize, CSize imageSize)
{
    s_menuButtonSize = buttonSize;
    s_menuImageSize = imageSize;
    GetSharedStrip(stripMenu).SetImageSize(imageSize);
    GetSharedStrip(stripDisabledMenu).SetImageSize(imageSize);
}

// Recomputes the large sizes from the plain ones each time, so switching back and forth adds up no
// rounding error. Bars that have a window are then laid out again.
void CUIToolBar::SetLargeIcons(BOOL on)
{
    s_largeIcons = on;
    s_largeButtonSize = on ? ScaledSize(s_buttonSize, s_largeIconFactor) : s_buttonSize;
    s_largeImageSize = on ? ScaledSize(s_imageSize, s_largeIconFactor) : s_imageSize;
    for (CUIToolBar* bar : GetAllToolbars()) {
        if (!bar || !::IsWindow(bar->GetSafeHwnd()))
            continue;
        if (bar->m_locked) {
            const CSize button = on ? ScaledSize(bar->m_ownButtonSize, s_largeIconFactor) : bar->m_ownButtonSize;
            const CSize image = on ? ScaledSize(bar->m_ownImageSize, s_largeIconFactor) : bar->m_ownImageSize;
            bar->m_ownLargeButtonSize = button;
            bar->m_ownLargeImageSize = image;
        }
        bar->AdjustLayout();
        // A locked bar changes size on its own, so the control bar hosting it must make room
        // again. The class check is what makes the cast below valid.
        if (bar->m_locked) {
            CWnd* parent = bar->GetParent();
            if (parent && parent->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)))
                static_cast<CUIBaseControlBar*>(parent)->AdjustLayout();
        }
    }
}

// ---- Images and resources ----

BOOL CUIToolBar::LoadImagesById(UINT mainId, UINT coldId, UINT menuId, BOOL locked, UINT disabledId,
                                UINT disabledMenuId)
{
    ToolbarImageIds ids;
    ids.main = mainId;
    ids.cold = coldId;
    ids.menu = menuId;
    ids.disabled = disabledId;
    ids.disabledMenu = disabledMenuId;
    return LoadImages(ids, locked);
}

// The main bitmap id stands last in this parameter list. When it is 0, LoadFromResource uses the
// resource id for the bitmap as well.
BOOL CUIToolBar::LoadFromResourceById(UINT resourceId, UINT coldId, UINT menuId, BOOL locked, UINT disabledId,
                                      UINT disabledMenuId, UINT mainId)
{
    ToolbarImageIds ids;
    ids.main = mainId;
    ids.cold = coldId;
    ids.menu = menuId;
    ids.disabled = disabledId;
    ids.disabledMenu = disabledMenuId;
    return LoadFromResource(resourceId, ids, locked);
}

// A locked bar fills its own strips and keeps no offset. An unlocked one appends to the shared
// main strip, notes where its images begin, and then brings the other shared strips level with it.
BOOL CUIToolBar::LoadImages(const ToolbarImageIds& ids, BOOL locked)
{
    m_locked = locked;
    HINSTANCE module = ResourceModule();
    auto load = [module](CUIImageStrip& strip, UINT id) {
        // An id of 0 means the resource has no images for that strip, which counts as success.
        return id == 0 || strip.LoadBitmapResource(id, module, TRUE);
    };
    if (ids.main == 0)
        return FALSE;
    if (locked) {
        return load(m_ownStrips[stripMain], ids.main) && load(m_ownStrips[stripCold], ids.cold) &&
               load(m_ownStrips[stripDisabled], ids.disabled) &&
               load(m_ownStrips[stripLargeMain], ids.largeMain) &&
               load(m_ownStrips[stripLargeCold], ids.largeCold) &&
               load(m_ownStrips[stripLargeDisabled], ids.largeDisabled) &&
               load(m_ownStrips[stripMenu], ids.menu) && load(m_ownStrips[stripDisabledMenu], ids.disabledMenu);
    }
    // The images are of the size the resource gave SetDefaultSizes.
    CUIImageStrip& main = GetSharedStrip(stripMain);
    if (!main.LoadBitmapResource(ids.main, module, TRUE, main.GetImageSize()))
        return FALSE;
    // Index of this resource's first image in the shared main strip. If earlier resources brought
    // 10 images, the offset is 10 and the first command here gets image 10.
    m_imagesOffset = main.GetResourceOffset(ids.main);
    const struct
    {
        int strip;
        UINT id;
    } others[] = {
        {stripCold, ids.cold},           {stripMenu, ids.menu},
        {stripDisabled, ids.disabled},   {stripDisabledMenu, ids.disabledMenu},
        {stripLargeMain, ids.largeMain}, {stripLargeCold, ids.largeCold},
        {stripLargeDisabled, ids.largeDisabled},
    };
    // Runs after the main strip has loaded, because KeepInStepWithMain looks up the place and cell
    // size of the resource there.
    for (const auto& other : others)
        if (!KeepInStepWithMain(GetSharedStrip(other.strip), ids.main, other.id, module))
            return FALSE;
    return TRUE;
}

// A command's image index is its place in the shared main strip, and bars
// and menus use that index in the other shared strips too. So each of them
// holds every resource at the place the main strip holds it: where a
// resource brought no images for a strip, the strip takes its main images.
// A strip that has never had images of its own stays empty (bars and menus
// draw from the main strip then).
BOOL CUIToolBar::KeepInStepWithMain(CUIImageStrip& strip, UINT mainId, UINT id, HINSTANCE module)
{
    if (id == 0 && strip.GetCount() == 0)
        return TRUE;
    const UINT wanted = id != 0 ? id : mainId;
    // The strip already holds this resource, so a second load would only shift what comes after
    // it.
    if (strip.GetResourceOffset(wanted) >= 0)
        return TRUE;
    const CUIImageStrip& main = GetSharedStrip(stripMain);
    const int offset = main.GetResourceOffset(mainId);
    CSize cell(0, 0);
    // Fills the gap left by resources this strip missed, in main-strip order. Say main holds A at
    // 0, B at 10 and C at 15, and the cold strip has just A's 10 images. Loading C skips A, finds
    // B starting at 10 where the strip ends, loads B's main images to reach 15, and then takes C's
    // cell size.
    for (int i = 0; i < main.GetResourceCount(); i++) {
        const UINT earlier = main.GetResourceId(i);
        if (earlier == mainId)
            cell = main.GetResourceCellSize(i);
        else if (main.GetResourceOffset(earlier) == strip.GetCount() && strip.GetCount() < offset &&
                 !strip.LoadBitmapResource(earlier, (HINSTANCE)main.m_modules[i], TRUE, main.GetResourceCellSize(i)))
            return FALSE;
    }
    // If the strip still does not end where main placed this resource, fail: appending here would
    // give its commands the wrong pictures.
    return strip.GetCount() == offset && strip.LoadBitmapResource(wanted, module, TRUE, cell);
}

// Reads the resource, sets sizes, loads images, registers default images and fills the bar, in
// that order.
BOOL CUIToolBar::LoadFromResource(UINT resourceId, const ToolbarImageIds& givenIds, BOOL locked)
{
    HINSTANCE module = ResourceModule();
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(0xF1));
    if (!found)
        return FALSE;
    HGLOBAL loaded = ::LoadResource(module, found);
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    ToolbarResourceData resource;
    // The parser refuses null data, so a resource that could not be loaded or locked ends here as
    // well.
    if (!ParseToolbarResource(data, ::SizeofResource(module, found), resource))
        return FALSE;

    // A button is its image plus 6 pixels each way, so 16x15 images give 22x21 buttons.
    const CSize button(resource.imageSize.cx + 6, resource.imageSize.cy + 6);
    // Sizes go in before the images because LoadImages loads the shared main bitmap at the size
    // set here.
    if (locked)
        SetLockedSizes(button, resource.imageSize);
    else
        SetDefaultSizes(button, resource.imageSize);

    ToolbarImageIds ids = givenIds;
    if (ids.main == 0)
        ids.main = resourceId;
    // A failed image load leaves the bar as it was; the load reports it.
    if (m_resourceId == 0 && !LoadImages(ids, locked))
        return FALSE;
    m_locked = locked;
    if (!m_locked) {
        // Separators have no picture and use up no index. With an offset of 10, the ids 100, 0,
        // 101 register 100 as image 10 and 101 as image 11. SetButtons counts the same way from
        // the same offset, so the two must be changed together.
        int image = m_imagesOffset;
        for (UINT id : resource.ids)
            if (id != 0)
                SetDefaultImage(id, image++);
    }
    // Set before SetButtons, which sends it to the frame with the reset message. Once it is
    // nonzero, later calls skip the image load and reuse the strips and the offset.
    m_resourceId = (int)resourceId;
    SetButtons(resource.ids.empty() ? nullptr : resource.ids.data(), (int)resource.ids.size(), TRUE);
    return TRUE;
}

// Makes copies of the items' own runtime classes, so derived buttons stay what they are. The
// receiving list owns them and must delete them; items whose class cannot be created dynamically
// are left out.
void CUIToolBar::CopyItemsTo(CObList& list) const
{
    for (CUIToolbarButton* item : m_items) {
        CObject* object = item->GetRuntimeClass()->CreateObject();
        CUIToolbarButton* copy = dynamic_cast<CUIToolbarButton*>(object);
        if (!copy) {
            delete object;
            continue;
        }
        copy->AssignFrom(*item);
        list.AddTail(copy);
    }
}

// Rebuilds the bar from a list of ids and records that list in m_originalItems. With remapImages
// the images are numbered from m_imagesOffset; without it they come from the registered defaults.
void CUIToolBar::SetButtons(const UINT* ids, int count, BOOL remapImages)
{
    // Copied before RemoveAllButtons empties the bar and put back once the new items are in, so
    // the options button survives the rebuild.
    CCustomizeButton* keptOptions = TakeOptionsButtonCopy();
    RemoveAllButtons();
    DeleteObjectList(m_originalItems);
    if (ids && count > 0) {
        int image = m_imagesOffset;
        for (int i = 0; i < count; i++) {
            const UINT id = ids[i];
            // The record takes all ids, separators and refused buttons included, and has no image
            // (-1). It stands for the resource's list, not for what the bar shows.
            m_originalItems.AddTail(new CUIToolbarButton(id, -1, nullptr, FALSE, FALSE));
            if (id == 0) {
                InsertSeparator();
            } else if (remapImages) {
                if (InsertButtonCopy(CUIToolbarButton(id, image, nullptr, FALSE, m_locked)) >= 0 && !m_locked)
                    SetDefaultImage(id, image);
                // Advances even when the button was not inserted, since the bitmap still has a
                // picture for it; otherwise the buttons after it would show their neighbour's
                // image.
                image++;
            } else {
                // A command with no registered image is left off the bar here, though it stays in
                // m_originalItems.
                const int known = GetDefaultImage(id);
                if (known >= 0)
                    InsertButtonCopy(CUIToolbarButton(id, known, nullptr, FALSE, m_locked));
            }
        }
    }
    RestoreOptionsButton(keptOptions);
    if (m_hWnd) {
        ResetHook();
        CWnd* site = GetDockSiteFrame();
        if (!site)
            site = GetParent();
        // SendMessage returns after the frame has handled the reset, so the copies taken below
        // include whatever the handler changed on the bar.
        if (site)
            ::SendMessageA(site->GetSafeHwnd(), GetToolbarMessage(UITBM_RESETTOOLBAR), (WPARAM)m_resourceId, 0);
        DeleteObjectList(m_resetItems);
        CopyItemsTo(m_resetItems);
    }
}

// Works once a resource has been loaded. As m_resourceId is then nonzero, the images are not
// loaded again; the buttons and sizes are.
BOOL CUIToolBar::ReloadFromResource()
{
    if (m_resourceId == 0)
        return FALSE;
    const BOOL result = LoadFromResourceById((UINT)m_resourceId);
    AdjustLayout();
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    return result;
}

void CUIToolBar::ResetAllButtonImages()
{
    // A locked bar's commands are not in the shared defaults, so there is nothing to reset them
    // to.
    if (m_locked)
        return;
    for (CUIToolbarButton* item : m_items)
        item->ResetImage();
    if (IsFloating())
        AdjustLayout();
}

BOOL CUIToolBar::RegisterResourceImages(UINT resourceId, UINT mainId, UINT coldId, UINT menuId, UINT disabledId,
                                        UINT disabledMenuId)
{
    // A bar without a window runs the ordinary unlocked load and is then thrown away. What remains
    // is static: the shared strips, the default sizes and the default image of each command.
    CUIToolBar scratch;
    return scratch.LoadFromResourceById(resourceId, coldId, menuId, FALSE, disabledId, disabledMenuId, mainId);
}

// The default images go together with the strips, because their indexes mean nothing once the
// strips are empty. Usage counts are reset too, and shared strip resources are released last.
void CUIToolBar::CleanUpImages()
{
    for (int i = 0; i < stripCount; i++)
        GetSharedStrip(i).Clear();
    DefaultImages().RemoveAll();
    GetUsageStats().Reset();
    CUIImageStrip::ReleaseSharedResources();
}

void CUIToolBar::HandleSysColorChange()
{
    // System colours are refreshed first, then the visual manager, then the strips, and the redraw
    // comes last so that it paints with the new colours.
    GetGlobalData().RefreshSystemColors();
    GetVisualManager()->RefreshColors();
    for (int i = 0; i < stripCount; i++) {
        GetSharedStrip(i).ReloadAfterColorChange();
        m_ownStrips[i].ReloadAfterColorChange();
    }
    if (s_userImages)
        s_userImages->ReloadAfterColorChange();
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

// ---- The bar's archive ----

// Base bar values, then (unlocked bars) the storable items as an object
// list, the text-labels flag and the window text. Versions at or above
// 0x60200 would add one more base value; the stamp written here is 0x20200.
void CUIToolBar::ArchiveState(CArchive& ar)
{
    // Base values come first in both directions. For a locked bar they are the whole archive, so
    // the bar must be locked, or not, the same way on load as on save.
    CUIBaseToolBar::ArchiveState(ar);
    if (m_locked)
        return;
    if (ar.IsStoring()) {
        // Borrows the bar's items for writing. CObList does not delete its elements, so the items
        // survive when the list goes.
        CObList storable;
        for (CUIToolbarButton* item : m_items)
            if (item->CanBeStored())
                storable.AddTail(item);
        storable.Serialize(ar);
        ar << m_textLabels;
        // Stays empty without a window but is written all the same, as the reader expects a string
        // in this place.
        CString name;
        if (m_hWnd)
            GetWindowText(name);
        ar << name;
        if (StoresExtraBaseValue())
            ar << 0;
        return;
    }
    // From here on the bar is changed as the archive is read; LoadState keeps a copy beforehand
    // for going back.
    CCustomizeButton* keptOptions = TakeOptionsButtonCopy();
    RemoveAllButtons();
    CObList loaded;
    try {
        loaded.Serialize(ar);
    } catch (...) {
        // A list read halfway may already hold objects that nobody else owns. They are freed, and
        // the exception goes on so that the caller learns the archive is bad.
        while (!loaded.IsEmpty())
            delete loaded.RemoveHead();
        RestoreOptionsButton(keptOptions);
        throw;
    }
    // The whole list is checked before the first item moves to the bar, so an object of another
    // class cannot leave the bar half filled.
    BOOL damaged = FALSE;
    for (POSITION pos = loaded.GetHeadPosition(); pos;) {
        CUIToolbarButton* item = dynamic_cast<CUIToolbarButton*>(loaded.GetNext(pos));
        if (!item) {
            damaged = TRUE;
            break;
        }
    }
    if (damaged) {
        while (!loaded.IsEmpty())
            delete loaded.RemoveHead();
        // The bar falls back to its resource if it has one. The rest of the archive stays unread
        // on this path.
        if (m_resourceId != 0)
            LoadFromResourceById((UINT)m_resourceId);
        RestoreOptionsButton(keptOptions);
        LayoutButtons();
        return;
    }
    while (!loaded.IsEmpty()) {
        CUIToolbarButton* item = static_cast<CUIToolbarButton*>(loaded.RemoveHead());
        // The options item is never stored; one in older data is dropped.
        if (dynamic_cast<CCustomizeButton*>(item)) {
            delete item;
            continue;
        }
        // Checked and pressed describe a moment of use, so a restored button starts without them.
        item->m_nStyle &= ~(UINT)(UITB_CHECKED | UITB_PRESSED);
        // Taken off the list above, the item now belongs to the bar.
        m_items.push_back(item);
        item->AttachToToolbar(this);
    }
    BOOL textLabels = FALSE;
    // Read even when the bar does not allow labels, because the window text follows it in the
    // archive.
    ar >> textLabels;
    if (AllowsTextLabels())
        m_textLabels = textLabels;
    RestoreOptionsButton(keptOptions);
    LayoutButtons();
    CString name;
    ar >> name;
    if (m_hWnd)
        SetWindowText(name);
    if (StoresExtraBaseValue()) {
        // A value of the base bar that later library versions add; this bar
        // has no use for it.
        int unused = 0;
        ar >> unused;
    }
    // Commands that may not be placed on a bar lose their first item.
    std::vector<UINT> dropped;
    // The index moves on only when an item stays, as a removal shifts the next one into its place.
    // With A not customizable, the items A, B, A become B, A: the first A goes and is noted, and
    // the second is then left alone.
    for (int i = 0; i < (int)m_items.size();) {
        const UINT command = m_items[(size_t)i]->m_nID;
        BOOL seen = FALSE;
        for (UINT d : dropped)
            seen = seen || d == command;
        if (!seen && IsNonCustomizableCommand(command)) {
            dropped.push_back(command);
            RemoveButton(i);
            continue;
        }
        i++;
    }
}

// ---- Saved state ----

CString CUIToolBar::StateKeyPath(LPCSTR profileName, int id, UINT subId)
{
    // Save, load and removal all build the key here, so they must be given the same profile, index
    // and sub-id to meet.
    return BuildBarStateSection(BuildRegistryKeyPath(kToolbarSection, profileName), "ORToolBar", id, (int)subId);
}

CString CUIToolBar::ParametersKeyPath(LPCSTR profileName)
{
    return BuildRegistryKeyPath(kToolbarSection, profileName) + "ORToolbarParameters";
}

BOOL CUIToolBar::SaveState(LPCSTR profileName, int index, UINT id)
{
    // An index of -1 stands for the control id, or 0 for a bar without a window. LoadState and
    // RemoveSavedState resolve it the same way, and so find the same key.
    if (index == -1)
        index = m_hWnd ? GetDlgCtrlID() : 0;
    // Archived before the key is opened, so when this fails the values stored earlier are not
    // overwritten here.
    std::vector<BYTE> bytes = StoreBarArchive(*this);
    RegistryPtr holder;
    CUIRegistry* registry = bytes.empty() ? nullptr : OpenStateKey(holder, StateKeyPath(profileName, index, id), TRUE);
    if (registry) {
        if (m_hWnd) {
            CString name;
            GetWindowText(name);
            registry->WriteString("Name", name);
        }
        // The resource's item list is written after the buttons it belongs to; without them a
        // later merge would have nothing to work on.
        if (registry->WriteBinary("Buttons", bytes.data(), (UINT)bytes.size()) && IsSmartUpdate())
            SaveOriginalItems(*registry);
        SaveResetItems(*registry);
    }
    return CUIBaseToolBar::SaveState(profileName, index, id);
}

// Reads the archive into the bar, merges resource changes, then takes the reset items and the base
// bar's state. Without a stored value it returns FALSE and leaves the bar alone; with a damaged
// one it rolls back first.
BOOL CUIToolBar::LoadState(LPCSTR profileName, int index, UINT id)
{
    if (index == -1)
        index = m_hWnd ? GetDlgCtrlID() : 0;
    BOOL damaged = FALSE;
    {
        // The inner scope ends the registry holder before RemoveSavedState deletes the same key
        // below.
        RegistryPtr holder;
        CUIRegistry* registry = OpenStateKey(holder, StateKeyPath(profileName, index, id), FALSE);
        if (!registry)
            return FALSE;
        BYTE* bytes = nullptr;
        UINT length = 0;
        if (!registry->ReadBinary("Buttons", &bytes, &length)) {
            // Nothing stored leaves the bar as it is; so does a value of
            // another type or size, which is dropped below.
            if (!registry->ValueExists("Buttons"))
                return FALSE;
            damaged = TRUE;
        } else {
            // What the bar is now, to go back to when the archive proves
            // damaged: reading it changes the bar as it goes.
            std::vector<BYTE> before = StoreBarArchive(*this);
            // Kept apart from the archive copy so that the style comes back even when the copy
            // does not load and the bar is rebuilt from its resource.
            const DWORD styleBefore = barStyle;
            try {
                CStoredStateReader reader(bytes, length);
                ArchiveState(reader.Archive());
                reader.Finish();
            } catch (CException* e) {
                e->Delete();
                damaged = TRUE;
            }
            // ReadBinary hands over the buffer. It is freed here, after the reader that uses it
            // has gone out of scope, on the good and the damaged path alike.
            delete[] bytes;
            if (damaged) {
                if (!LoadBarArchive(*this, before)) {
                    RemoveAllButtons();
                    if (m_resourceId != 0)
                        LoadFromResourceById((UINT)m_resourceId);
                }
                barStyle = styleBefore;
            } else {
                // The merge edits the items now on the bar, so it has to follow a complete load of
                // the archive.
                if (IsSmartUpdate())
                    LoadOriginalItems(*registry);
                LoadResetItems(*registry);
            }
        }
    }
    // A damaged state is dropped whole, its place too: the bar stays as it
    // was built, and the key goes, so that nothing reads it again before
    // the next save writes the bar's state afresh.
    if (damaged) {
        RemoveSavedState(profileName, index, id);
        stateLoaded = FALSE;
        AdjustLayout();
        return FALSE;
    }
    const BOOL result = CUIBaseToolBar::LoadState(profileName, index, id);
    AdjustLayout();
    return result;
}

BOOL CUIToolBar::RemoveSavedState(LPCSTR profileName, int index, UINT id)
{
    if (index == -1)
        index = m_hWnd ? GetDlgCtrlID() : 0;
    RegistryPtr holder;
    // Opened for writing, since the key is deleted with all its subkeys.
    CUIRegistry* registry = holder.GetRegistry(FALSE, FALSE);
    return registry && registry->DeleteKeyTree(StateKeyPath(profileName, index, id), FALSE);
}

BOOL CUIToolBar::SaveOriginalItems(CUIRegistry& registry)
{
    if (m_originalItems.IsEmpty())
        return TRUE;
    return registry.WriteCollection("OriginalItems", m_originalItems);
}

BOOL CUIToolBar::LoadOriginalItems(CUIRegistry& registry)
{
    CObList saved;
    // A failed read may still have left objects in the list, so it is emptied on both paths. The
    // merge only compares against them and keeps none.
    if (!registry.ReadObjectList("OriginalItems", saved)) {
        DeleteObjectList(saved);
        return FALSE;
    }
    const BOOL modified = MergeOriginalItems(saved);
    DeleteObjectList(saved);
    return modified;
}

// Carries changes in the resource over to a customized bar by comparing the list stored with the
// state to the current one. Stored 1, 2, 3 against current 1, 3, 4 with a bar of 3, 2, 1: 2 is
// gone from the resource and is removed, then 4 is new and goes in at index 2, giving 3, 1, 4. The
// user's order of the rest stays.
BOOL CUIToolBar::MergeOriginalItems(CObList& saved)
{
    BOOL modified = FALSE;
    auto contains = [](CObList& list, const CUIToolbarButton& item) {
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CUIToolbarButton* other = dynamic_cast<CUIToolbarButton*>(list.GetNext(pos));
            if (other && other->IsSameButton(item))
                return TRUE;
        }
        return FALSE;
    };
    for (POSITION pos = saved.GetHeadPosition(); pos;) {
        CUIToolbarButton* old = dynamic_cast<CUIToolbarButton*>(saved.GetNext(pos));
        if (!old || contains(m_originalItems, *old))
            continue;
        modified = TRUE;
        // Negative when the user had already taken the command off the bar, and then there is
        // nothing to remove.
        const int at = FindCommandIndex(old->m_nID);
        if (at >= 0)
            RemoveButton(at);
    }
    int i = 0;
    for (POSITION pos = m_originalItems.GetHeadPosition(); pos; i++) {
        CUIToolbarButton* now = dynamic_cast<CUIToolbarButton*>(m_originalItems.GetNext(pos));
        if (!now || contains(saved, *now))
            continue;
        modified = TRUE;
        // The item's place in the resource is the target, capped at the bar's end because the user
        // may have left fewer items there.
        const int at = i < (int)m_items.size() ? i : (int)m_items.size();
        if (now->m_nID == 0)
            InsertSeparator(at);
        else
            InsertButtonCopy(CUIToolbarButton(now->m_nID, GetDefaultImage(now->m_nID), nullptr, FALSE, m_locked),
                             at);
    }
    // Finds differences the two passes miss, such as a new order: 1, 2 turned into 2, 1 adds and
    // removes nothing, yet the bar counts as modified.
    BOOL same = saved.GetCount() == m_originalItems.GetCount();
    for (POSITION a = saved.GetHeadPosition(), b = m_originalItems.GetHeadPosition(); same && a && b;) {
        CUIToolbarButton* x = dynamic_cast<CUIToolbarButton*>(saved.GetNext(a));
        CUIToolbarButton* y = dynamic_cast<CUIToolbarButton*>(m_originalItems.GetNext(b));
        same = x && y && x->IsSameButton(*y);
    }
    m_modified = same ? modified : TRUE;
    return m_modified;
}

BOOL CUIToolBar::SaveResetItems(CUIRegistry& registry)
{
    if (m_resetItems.IsEmpty())
        return TRUE;
    return registry.WriteCollection("OrigResetItems", m_resetItems);
}

BOOL CUIToolBar::LoadResetItems(CUIRegistry& registry)
{
    CObList read;
    // An unreadable or empty list keeps the present reset items. Otherwise the buttons read move
    // into m_resetItems, which then owns them, and objects of other classes are deleted.
    if (registry.ReadObjectList("OrigResetItems", read) && !read.IsEmpty()) {
        DeleteObjectList(m_resetItems);
        while (!read.IsEmpty()) {
            CObject* object = read.RemoveHead();
            if (dynamic_cast<CUIToolbarButton*>(object))
                m_resetItems.AddTail(object);
            else
                delete object;
        }
    }
    // Frees whatever a failed read left behind; after a good one the list is already empty.
    DeleteObjectList(read);
    return TRUE;
}

// ---- Options ----

BOOL CUIToolBar::SaveParameters(LPCSTR profileName)
{
    RegistryPtr holder;
    CUIRegistry* registry = OpenStateKey(holder, ParametersKeyPath(profileName), TRUE);
    if (!registry)
        return FALSE;
    const struct
    {
        LPCSTR name;
        int value;
    } values[] = {
        {"Tooltips", s_showTooltips},
        {"ShortcutKeys", s_showShortcutKeys},
        {"LargeIcons", s_largeIcons},
        {"MenuAnimation", s_menuAnimation},
        {"RecentlyUsedMenus", s_recentlyUsedMenus},
        {"MenuShadows", s_menuShadows},
        {"ShowAllMenusAfterDelay", s_showAllMenusAfterDelay},
        {"Look2000", GetVisualManager()->IsLook2000()},
    };
    // Stops at the first failed write; the values before it stay in the key, and the usage counts
    // are not written.
    for (const auto& v : values)
        if (!registry->WriteInt(v.name, v.value))
            return FALSE;
    return registry->WriteSerializable("CommandsUsage", GetUsageStats());
}

// Applies what it could read even when it returns FALSE. If MenuAnimation is missing, the tooltip,
// shortcut-key and large-icon values before it take effect, the animation and look flag become 0,
// and the options after it keep their present values.
BOOL CUIToolBar::LoadParameters(LPCSTR profileName)
{
    RegistryPtr holder;
    CUIRegistry* registry = OpenStateKey(holder, ParametersKeyPath(profileName), FALSE);
    if (!registry)
        return FALSE;
    // Read in this order, stopping at the first missing value; the menu
    // animation and the Office 2000 flag take 0 when they were not reached.
    int menuAnimation = 0;
    int look2000 = 0;
    // Read into a local, starting from the current setting, because the change has to go through
    // SetLargeIcons to recompute sizes and lay out the bars.
    int largeIcons = s_largeIcons;
    const struct
    {
        LPCSTR name;
        int* target;
    } values[] = {
        {"Tooltips", &s_showTooltips},
        {"ShortcutKeys", &s_showShortcutKeys},
        {"LargeIcons", &largeIcons},
        {"MenuAnimation", &menuAnimation},
        {"RecentlyUsedMenus", &s_recentlyUsedMenus},
        {"MenuShadows", &s_menuShadows},
        {"ShowAllMenusAfterDelay", &s_showAllMenusAfterDelay},
        {"Look2000", &look2000},
    };
    BOOL ok = TRUE;
    for (const auto& v : values) {
        int value = 0;
        if (!registry->ReadDword(v.name, value)) {
            ok = FALSE;
            break;
        }
        *v.target = value;
    }
    if (ok) {
        // Emptied first so that the stored counts replace those gathered so far.
        GetUsageStats().Reset();
        ok = registry->ReadSerializable("CommandsUsage", GetUsageStats());
        // Counts read whole but followed by junk are as damaged as the rest.
        if (!ok)
            GetUsageStats().Reset();
    }
    s_menuAnimation = menuAnimation;
    // The popups read their own copy of the animation.
    CUIPopupMenu::s_animationType = menuAnimation;
    SetLargeIcons(largeIcons);
    GetVisualManager()->SetLook2000(look2000);
    return ok;
}

BOOL CUIToolBar::LoadLargeIconsSetting(LPCSTR profileName)
{
    RegistryPtr holder;
    CUIRegistry* registry = OpenStateKey(holder, ParametersKeyPath(profileName), FALSE);
    int largeIcons = 0;
    if (!registry || !registry->ReadDword("LargeIcons", largeIcons))
        return FALSE;
    // Sets the flag alone: no size is recomputed and no bar laid out. SetDefaultSizes and
    // SetLockedSizes consult it, so it takes effect for sizes set after this call.
    s_largeIcons = largeIcons;
    return TRUE;
}
