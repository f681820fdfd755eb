// What each page of the options sheet shows and stores, as values apart from
// the windows: a page reads its values from the settings record when it
// opens and writes them back on its confirmation. Keeping the two directions
// here lets the rules (which fields a page never writes, the colour the
// "Default" entry stands for, the interval's range) be checked without a
// sheet on screen.
//
// The shell registrations the General and File Association pages edit are
// reached through OptionShell(), which the program points at its shell
// integration and tests point at a recorder.
#pragma once

#include <windows.h>
#include <functional>
#include "framework/String.h"

class CEnvManager;
class CWnd;

// General page. The "..." button writes the start folder at once when a
// folder is chosen; one typed into the page is stored with the rest, once
// CheckStartFolder has taken it.
struct GeneralOptions
{
    int startInLastFolder = 0;
    CString startFolder;
    int animatePreview = 0;
    int showFullPath = 0;
    int folderVerb = 0;      // "Browse with" on folders
    int driveVerb = 0;       // "Browse with" on drives
    int utilitiesMenu = 0;   // shown disabled; nothing reads it
};

GeneralOptions ReadGeneralOptions(const CEnvManager& settings, BOOL folderVerb, BOOL driveVerb);
// The page's confirmation: full path, animation, start choice and folder.
void WriteGeneralOptions(const GeneralOptions& options, CEnvManager& settings);
// Whether the folder typed as the start folder can be one: TRUE with the
// folder it names (`folder`, in the form the file functions take), FALSE
// with the reason in a sentence.
BOOL CheckStartFolder(LPCSTR typed, CString* folder, CString* reason);
// What Apply stores before it runs the confirmation.
void WriteGeneralApplyOptions(const GeneralOptions& options, CEnvManager& settings);

struct ThumbnailOptions
{
    int folderThumbnails = 0;
    int infoTips = 0;
    int shellContextMenu = 0;
    int thumbShadow = 0;
    int thumbImageBorder = 0;
    int thumbBorder = 0;
};

ThumbnailOptions ReadThumbnailOptions(const CEnvManager& settings);
void WriteThumbnailOptions(const ThumbnailOptions& options, CEnvManager& settings);

// The colour of the Viewer page's "Default" entry.
const COLORREF kDefaultViewBackColor = RGB(0, 0, 0);
// The auto-play interval the page accepts, in seconds.
const int kMinAutoPlayDelay = 0;
const int kMaxAutoPlayDelay = 600;

struct ViewerOptions
{
    int showProgress = 0;
    int escapeCloses = 0;
    COLORREF backColor = kDefaultViewBackColor;
    int autoPlayDelay = 0;
};

ViewerOptions ReadViewerOptions(const CEnvManager& settings);
void WriteViewerOptions(const ViewerOptions& options, CEnvManager& settings);

// The colour button answers -1 after its automatic entry was chosen; the
// record keeps a real colour, the one that entry shows.
COLORREF StoredBackColorFromButton(COLORREF buttonColor);
// A record written before that rule may hold -1 (0xFFFFFFFF): it paints as
// the "Default" entry's colour.
COLORREF ViewBackColorToPaint(COLORREF stored);

BOOL IsAutoPlayDelayAccepted(int seconds);

// One row of the association table as the File Association page shows it.
struct OptionAssocRow
{
    CString format;
    CString description;
    CString extensions;
    UINT iconId = 0;
};

// The shell services the pages use; each member may be empty (then the page
// leaves that part alone).
struct OptionShellServices
{
    std::function<BOOL(BOOL directory)> isFolderVerbRegistered;
    std::function<void(BOOL directory, BOOL enable)> registerFolderVerb;
    std::function<void()> computeShellIconIndexes;
    std::function<int()> rowCount;
    std::function<OptionAssocRow(int row)> row;
    // FALSE for a row with no extension the program can open: it shows no
    // check box and is never applied.
    std::function<BOOL(int row)> rowHasCheckBox;
    std::function<BOOL(int row)> isRowAssociated;
    std::function<void(int row, BOOL reg)> applyAssociationRow;
    std::function<void()> notifyAssociationsChanged;
    // The shell's folder browser for the start folder; TRUE with a folder.
    std::function<BOOL(CWnd* owner, CString& folder)> browseForFolder;
};

// The services the pages use in this process.
OptionShellServices& OptionShell();

// The association page's confirmation: every row that has a check box is
// registered when checked and removed when clear, in table order; then the
// shell hears that associations changed. checked(row) gives a row's box.
void ApplyAssociationChecks(const OptionShellServices& shell, const std::function<BOOL(int row)>& checked);
