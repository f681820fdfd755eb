// The Image and Modify menus: commands that run at once, the two that
// build a levels table first, and those that ask their numbers in an
// effect dialog. Every one ends in StartEffect.
#include "editor/EditImageWnd.h"

#include "editor/BrightnessDlg.h"
#include "editor/ColorizeHslDlg.h"
#include "editor/ColorizeRgbDlg.h"
#include "editor/EffectCommand.h"
#include "editor/EffectParams.h"
#include "editor/EmbossDlg.h"
#include "editor/FreeRotateDlg.h"
#include "editor/GammaDlg.h"
#include "editor/ImageResizeDlg.h"
#include "editor/LevelsDlg.h"
#include "editor/MotionBlurDlg.h"
#include "editor/OilPaintDlg.h"
#include "editor/RadialBlurDlg.h"
#include "editor/SimpleEffectDlg.h"
#include "editor/SkewDlg.h"
#include "image/Levels.h"
#include "res/editor_ids.h"

namespace {

// The marching ants of the selection (mouse tools).
const UINT_PTR kAntsTimer = 771;
// Milliseconds, as SetTimer takes them: 200 gives about five ticks a second.
const UINT kAntsInterval = 200;

// A one-slider dialog's title: the string resource when the program has
// it, else the built-in text.
CString EffectTitle(UINT stringId, LPCSTR fallback)
{
    CString title;
    // Id 0 means no resource and skips the load. A failed load also ends in the fallback, so the
    // title is set either way.
    if (stringId == 0 || !title.LoadString(stringId))
        title = fallback;
    return title;
}

// The dialog's first `slots` parameter slots go to the worker; the others
// keep what the last preview left. Only the levels commands pass a table.
void CopyDialogSlots(const CEffectPreviewDlg& dialog, int slots)
{
    // The cap of 6 holds whatever count the caller passes.
    for (int i = 0; i < slots && i < 6; ++i)
        g_effectParams.slot[i] = dialog.m_params[i];
    // A table pointer left by an earlier levels command must not travel with this run.
    g_effectParams.levels = nullptr;
}

}  // namespace

// Runs without a dialog: TRUE, FALSE makes StartEffect refresh the working copy from the shown
// picture and hand that copy to the history as the undo step.
void CEditImageWnd::OnImageCommand(UINT id)
{
    StartEffect(id, TRUE, FALSE);
}

// One handler serves several depth commands, told apart by m_nID. With no pixels the && stops
// first, so depth and palette are not asked for and the item is unchecked.
void CEditImageWnd::OnUpdateColorDepth(CCmdUI* cmdUI)
{
    const bool pixels = m_image->HasPixels();
    cmdUI->SetCheck(pixels && ColorDepthChecked(cmdUI->m_nID, m_image->BitsPerPixel(), m_image->HasGreyPalette()));
}

void CEditImageWnd::OnAutoLevels()
{
    // Paint what is pending now, because counting the histograms keeps this thread from handling
    // messages.
    UpdateWindow();
    // Counting the histograms reports no progress.
    m_image->m_progressProc = nullptr;
    LevelsTable* table = new LevelsTable;
    BuildAutoLevelsTable(*m_image, *table);
    // The reset clears slots left by an earlier dialog. It has to come before the table is set, or
    // it would wipe the pointer.
    g_effectParams = EffectParams();
    g_effectParams.levels = table;
    g_effectParams.slot[1] = 0.0f;
    g_effectParams.slot[2] = 1.0f;
    // The table goes with the run and is not deleted here. If StartEffect refuses because a wait
    // is in progress, it passes the parameters to ReleaseRunTable.
    StartEffect(ID_EFFECT_AUTO_LEVELS, TRUE, FALSE);
}

// Follows the same path as OnAutoLevels, but the table does not depend on the picture, so no
// pixels are read before the run.
void CEditImageWnd::OnSepia()
{
    UpdateWindow();
    LevelsTable* table = new LevelsTable;
    BuildSepiaTable(*table);
    g_effectParams = EffectParams();
    g_effectParams.levels = table;
    g_effectParams.slot[1] = 0.0f;
    g_effectParams.slot[2] = 1.0f;
    StartEffect(ID_EFFECT_SEPIA, TRUE, FALSE);
}

// For dialogs that need nothing done between OK and the run. Cancel returns before g_effectParams
// is touched. The command comes from the dialog's m_commandId, not from the menu id.
BOOL CEditImageWnd::RunEffectDialog(CEffectPreviewDlg& dialog, int slots)
{
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // The dialog's window is gone by now, but the object still lives in the caller, so its values
    // can be read.
    CopyDialogSlots(dialog, slots);
    return StartEffect((UINT)dialog.m_commandId, TRUE, TRUE);
}

void CEditImageWnd::OnDialogCommand(UINT id)
{
    // Every dialog starts from the picture shown now.
    if (!m_image->HasPixels())
        return;
    switch (id) {
    case ID_EFFECT_LEVELS: {
        CLevelsDlg dialog(this);
        if (dialog.DoModal() != IDOK)
            break;
        // Repaint the area the closed dialog uncovered before the table is built.
        UpdateWindow();
        // The preview's per-channel table (after Auto) is not kept: the run
        // gets the five shown values for all channels, in a table it owns.
        LevelsTable* table = new LevelsTable;
        BuildUniformLevelsTable(*table, dialog.m_inputBlack, dialog.m_inputWhite, dialog.m_gamma, dialog.m_outputBlack,
                                dialog.m_outputWhite);
        g_effectParams = EffectParams();
        g_effectParams.levels = table;
        g_effectParams.slot[1] = (float)dialog.m_channel;
        g_effectParams.slot[2] = 1.0f;
        StartEffect(id, TRUE, TRUE);
        break;
    }
    case ID_EFFECT_BRIGHTNESS: {
        CBrightnessDlg dialog(this);
        // With 4, slots 0 to 3 are replaced while 4 and 5 stay as they were.
        RunEffectDialog(dialog, 4);
        break;
    }
    case ID_EFFECT_COLORIZE_RGB: {
        CColorizeRgbDlg dialog(this);
        RunEffectDialog(dialog, 4);
        break;
    }
    case ID_EFFECT_COLORIZE_HSL: {
        CColorizeHslDlg dialog(this);
        RunEffectDialog(dialog, 4);
        break;
    }
    case ID_EFFECT_GAMMA: {
        CGammaDlg dialog(this);
        RunEffectDialog(dialog, 6);
        break;
    }
    case ID_EFFECT_NOISE: {
        CSimpleEffectDlg dialog(this);
        RunEffectDialog(dialog, 6);
        break;
    }
    case ID_EFFECT_FROSTED_GLASS:
    case ID_EFFECT_PENCIL:
    case ID_EFFECT_DILATE:
    case ID_EFFECT_MOSAIC:
    case ID_EFFECT_SWIRL:
    case ID_EFFECT_GAUSSIAN_BLUR: {
        // One dialog class serves these six commands. A new case label also needs a row here,
        // otherwise the loop finds no match and no dialog opens.
        static const struct {
            UINT command;
            UINT title;
            LPCSTR fallback;
        } kTitles[] = {
            {ID_EFFECT_FROSTED_GLASS, IDS_TITLE_FROSTED_GLASS, "Frosted Glass"},
            {ID_EFFECT_PENCIL, IDS_TITLE_PENCIL, "Pencil Painting"},
            {ID_EFFECT_DILATE, IDS_TITLE_DILATE, "Dilate"},
            {ID_EFFECT_MOSAIC, IDS_TITLE_MOSAIC, "Mosaic"},
            {ID_EFFECT_SWIRL, IDS_TITLE_SWIRL, "Swirl Effect"},
            {ID_EFFECT_GAUSSIAN_BLUR, IDS_TITLE_GAUSSIAN_BLUR, "Gaussian Blur"},
        };
        for (const auto& entry : kTitles) {
            if (entry.command != id)
                continue;
            const CString title = EffectTitle(entry.title, entry.fallback);
            CSimpleEffectDlg dialog(title, (int32_t)id, this);
            RunEffectDialog(dialog, 6);
            // Leaves only the loop; the break after it leaves the switch.
            break;
        }
        break;
    }
    case ID_EFFECT_OIL_PAINT: {
        COilPaintDlg dialog(this);
        RunEffectDialog(dialog, 6);
        break;
    }
    case ID_EFFECT_MOTION_BLUR: {
        CMotionBlurDlg dialog(this);
        RunEffectDialog(dialog, 6);
        break;
    }
    case ID_EFFECT_EMBOSS: {
        CEmbossDlg dialog(this);
        RunEffectDialog(dialog, 6);
        break;
    }
    case ID_EFFECT_RADIAL_BLUR: {
        CRadialBlurDlg dialog(this);
        RunEffectDialog(dialog, 6);
        break;
    }
    case ID_IMAGE_SIZE: {
        CImageResizeDlg dialog(this);
        // The size must be set before DoModal, so that the dialog opens with the picture's current
        // measures.
        dialog.m_width = (UINT)m_image->Width();
        dialog.m_height = (UINT)m_image->Height();
        RunEffectDialog(dialog, 6);
        break;
    }
    case ID_IMAGE_FREE_ROTATE: {
        KillTimer(kAntsTimer);
        CFreeRotateDlg dialog(this);
        // RunEffectDialog does not fit here, since the selection has to be cleared after OK but
        // before the run starts.
        if (dialog.DoModal() == IDOK) {
            // The turn applies to the whole picture.
            ClearSelection(false);
            CopyDialogSlots(dialog, 5);
            StartEffect(id, TRUE, TRUE);
        } else {
            // Only a cancelled dialog still has its selection to animate; after OK it has been
            // cleared and the timer stays off.
            SetTimer(kAntsTimer, kAntsInterval, nullptr);
        }
        break;
    }
    case ID_EFFECT_SKEW: {
        CSkewDlg dialog(this);
        dialog.m_width = m_image->Width();
        dialog.m_height = m_image->Height();
        KillTimer(kAntsTimer);
        Invalidate(TRUE);
        RunEffectDialog(dialog, 6);
        // The selection is not cleared here, so the ants start again after OK and Cancel alike.
        SetTimer(kAntsTimer, kAntsInterval, nullptr);
        break;
    }
    case ID_EFFECT_THRESHOLD: {
        KillTimer(kAntsTimer);
        CSimpleEffectDlg dialog("Threashold", (int32_t)id, this);
        // The dialog is run directly so that the selection is dropped only on OK; Cancel keeps it.
        if (dialog.DoModal() == IDOK) {
            ClearSelection(true);
            CopyDialogSlots(dialog, 6);
            StartEffect(id, TRUE, TRUE);
        }
        SetTimer(kAntsTimer, kAntsInterval, nullptr);
        break;
    }
    default:
        break;
    }
}
