/*
 * Carries option values between the settings record and the plain structures the pages work with,
 * and connects those pages to the shell. Each Read function fills a structure from the record and
 * the matching Write function copies back only the fields that its page may store. Colours are
 * converted on the way, so that a page gets one that can be painted and the record keeps a real
 * one. OptionShell() holds the one shared set of shell services, and ApplyAssociationChecks works
 * on whichever set it is given.
 */
#include "app/OptionSettings.h"

#include <shlobj.h>
#include "app/EnvManager.h"
#include "app/PathAccess.h"
#include "app/ShellIntegration.h"
#include "framework/TypedPath.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"

namespace {

OptionShellServices MakeProgramShellServices()
{
    OptionShellServices services;
    services.isFolderVerbRegistered = [](BOOL directory) { return IsFolderVerbRegistered(directory); };
    services.registerFolderVerb = [](BOOL directory, BOOL enable) { RegisterFolderVerb(directory, enable); };
    services.computeShellIconIndexes = [] { ComputeShellIconIndexes(nullptr); };
    services.rowCount = [] { return kAssociationRowCount; };
    services.row = [](int row) {
        // There is no range check: row must lie between 0 and kAssociationRowCount - 1.
        const AssociationRow& entry = AssociationTable()[row];
        OptionAssocRow view;
        view.format = entry.format;
        view.description = entry.description;
        view.extensions = entry.extensions;
        view.iconId = entry.iconId;
        return view;
    };
    services.rowHasCheckBox = [](int row) { return RowHasMappedExtension(row); };
    services.isRowAssociated = [](int row) { return IsRowAssociated(row); };
    services.applyAssociationRow = [](int row, BOOL reg) { ApplyAssociationRow(row, reg); };
    // SHCNF_FLUSHNOWAIT returns without waiting for the receivers to handle the event. An
    // association change names no item, hence the two nulls.
    services.notifyAssociationsChanged = [] {
        ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr);
    };
    services.browseForFolder = [](CWnd* owner, CString& folder) {
        // Copied first because folder is also where the browser puts its result.
        // BIF_RETURNONLYFSDIRS limits the choice to file system folders.
        const CString initial = folder;
        // The toolkit's helper exists once the application made it; a
        // sheet opened without one (a test) makes its own for the call.
        if (g_shellHelper != nullptr)
            return g_shellHelper->BrowseForFolder(folder, owner, initial, nullptr, BIF_RETURNONLYFSDIRS);
        CShellHelper helper;
        return helper.BrowseForFolder(folder, owner, initial, nullptr, BIF_RETURNONLYFSDIRS);
    };
    return services;
}

}  // namespace

// The verb states come in as arguments because they live in the shell's registrations, not in the
// record. Any non-zero start choice is read as 1.
GeneralOptions ReadGeneralOptions(const CEnvManager& settings, BOOL folderVerb, BOOL driveVerb)
{
    GeneralOptions options;
    options.startInLastFolder = settings.m_startInLastFolder != 0;
    options.startFolder = settings.m_startFolder;
    options.animatePreview = settings.m_animatePreview;
    options.showFullPath = settings.m_showFullPath;
    options.folderVerb = folderVerb ? 1 : 0;
    options.driveVerb = driveVerb ? 1 : 0;
    return options;
}

// Leaves both verbs out: the page passes them to registerFolderVerb itself.
void WriteGeneralOptions(const GeneralOptions& options, CEnvManager& settings)
{
    settings.m_showFullPath = options.showFullPath;
    settings.m_animatePreview = options.animatePreview;
    settings.m_startInLastFolder = options.startInLastFolder ? 1 : 0;
    settings.m_startFolder = options.startFolder;
}

// Tests run from cheap to costly and stop at the first failure: empty, too long, unreadable, not a
// folder. The folder is filled in before any test, so it is set on failure too; a caller must go
// by the return value.
BOOL CheckStartFolder(LPCSTR typed, CString* folder, CString* reason)
{
    const CString full = AfxTypedPath(typed);
    *folder = full;
    if (full.IsEmpty()) {
        *reason = "No folder is named. Type the folder the browser starts in, or choose it with the \"...\" button.";
        return FALSE;
    }
    // The Browse tree selects no folder of a longer path.
    if (ShellPathLength(full) > kLongestShellPath) {
        *reason = FolderFailureReason(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    WIN32_FILE_ATTRIBUTE_DATA facts = {};
    if (!ReadFileFacts(full, &facts)) {
        // Fetched before any other call can overwrite the thread's last error. The errors that
        // mean a missing path then share one sentence.
        const DWORD error = ::GetLastError();
        *reason = IsMissingPathError(error) ? FolderFailureReason(ERROR_PATH_NOT_FOUND) : FolderFailureReason(error);
        return FALSE;
    }
    if ((facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        *reason = "It is a file, not a folder.";
        return FALSE;
    }
    // Clears whatever text the caller's string held before.
    reason->Empty();
    return TRUE;
}

// Must not copy more fields: OnApply fills in just these two, so the full path flag would be
// stored as 0 and the start folder as empty text.
void WriteGeneralApplyOptions(const GeneralOptions& options, CEnvManager& settings)
{
    settings.m_animatePreview = options.animatePreview;
    settings.m_startInLastFolder = options.startInLastFolder ? 1 : 0;
}

ThumbnailOptions ReadThumbnailOptions(const CEnvManager& settings)
{
    ThumbnailOptions options;
    options.folderThumbnails = settings.m_folderThumbnails;
    options.infoTips = settings.m_infoTips;
    options.shellContextMenu = settings.m_shellContextMenu;
    options.thumbShadow = settings.m_thumbShadow;
    options.thumbImageBorder = settings.m_thumbImageBorder;
    options.thumbBorder = settings.m_thumbBorder;
    return options;
}

// Mirrors ReadThumbnailOptions; a new field needs a line in both, or the page's choice is lost.
void WriteThumbnailOptions(const ThumbnailOptions& options, CEnvManager& settings)
{
    settings.m_folderThumbnails = options.folderThumbnails;
    settings.m_infoTips = options.infoTips;
    settings.m_shellContextMenu = options.shellContextMenu;
    settings.m_thumbShadow = options.thumbShadow;
    settings.m_thumbImageBorder = options.thumbImageBorder;
    settings.m_thumbBorder = options.thumbBorder;
}

ViewerOptions ReadViewerOptions(const CEnvManager& settings)
{
    ViewerOptions options;
    options.showProgress = settings.m_showProgress;
    options.escapeCloses = settings.m_escapeCloses;
    options.backColor = ViewBackColorToPaint(settings.m_viewBackColor);
    options.autoPlayDelay = settings.m_autoPlayDelay;
    return options;
}

// The delay is stored as given; its range is tested separately by IsAutoPlayDelayAccepted.
void WriteViewerOptions(const ViewerOptions& options, CEnvManager& settings)
{
    settings.m_showProgress = options.showProgress;
    settings.m_escapeCloses = options.escapeCloses;
    settings.m_viewBackColor = StoredBackColorFromButton(options.backColor);
    settings.m_autoPlayDelay = options.autoPlayDelay;
}

COLORREF StoredBackColorFromButton(COLORREF buttonColor)
{
    // COLORREF is unsigned, so -1 compares as 0xFFFFFFFF and becomes black, while 0x000000FF stays
    // red.
    return buttonColor == static_cast<COLORREF>(-1) ? kDefaultViewBackColor : buttonColor;
}

COLORREF ViewBackColorToPaint(COLORREF stored)
{
    // Anything with bits above the three colour bytes is no colour a
    // device context can fill with.
    return (stored & 0xFF000000u) != 0 ? kDefaultViewBackColor : stored;
}

// Both ends count: 0 and 600 pass, -1 and 601 do not.
BOOL IsAutoPlayDelayAccepted(int seconds)
{
    return seconds >= kMinAutoPlayDelay && seconds <= kMaxAutoPlayDelay;
}

// Built on the first call and kept for the life of the process. The reference is writable, so a
// member replaced through it changes what later callers get.
OptionShellServices& OptionShell()
{
    static OptionShellServices services = MakeProgramShellServices();
    return services;
}

// A row without a box is skipped altogether, neither registered nor removed. With three rows and
// no box on row 1, rows 0 and 2 are applied and then one notification follows. It comes after the
// loop so that the shell hears of the finished set once, and it is sent even when nothing was
// applied.
void ApplyAssociationChecks(const OptionShellServices& shell, const std::function<BOOL(int row)>& checked)
{
    if (shell.rowCount && shell.applyAssociationRow) {
        const int rows = shell.rowCount();
        for (int row = 0; row < rows; row++) {
            if (shell.rowHasCheckBox && !shell.rowHasCheckBox(row))
                continue;
            shell.applyAssociationRow(row, checked(row) ? TRUE : FALSE);
        }
    }
    if (shell.notifyAssociationsChanged)
        shell.notifyAssociationsChanged();
}
