// CEnvManager: the program's settings record. One instance lives in the
// application object; readers use its fields directly and see a change the
// next time they look. Worker threads (thumbnail loaders, the preview
// control's animation) read single fields with plain 32-bit reads; only the
// user-interface thread writes.
//
// Stored as the raw-bytes profile value "App Settings" / "Settings": the
// archive bytes of the fields in declaration order, every integer 4 bytes
// little-endian, the start folder as an archive string (1-byte length below
// 255, else 0xFF and a 16-bit length, ...). With a folder of n < 255
// characters the value is 73 + n bytes.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"

class CArchive;

class CEnvManager : public CObject
{
    DECLARE_SERIAL(CEnvManager)
public:
    // The marker of the stored record this program writes and accepts.
    enum { kCurrentVersion = 2160 };

    CEnvManager();
    ~CEnvManager() override;

    // Storing writes all nineteen values. Loading reads the marker and, only
    // when it equals m_version, the other eighteen; otherwise every field
    // keeps its value. A short archive throws CArchiveException.
    void Serialize(CArchive& ar) override;

    // The stored form of the record.
    std::vector<BYTE> StoreBytes();
    // Reads a stored form. A blob that ends before every value is read
    // counts as absent: FALSE, and the record is left as it was.
    BOOL LoadBytes(const BYTE* data, UINT size);

    // Every value of another record, the marker included.
    void CopyValuesFrom(const CEnvManager& other);

    int m_version;
    int m_showFullPath;
    int m_slideTransitions;
    int m_slideRepeat;
    COLORREF m_slideBackColor;
    int m_slideDelay;           // seconds, 0 to 2,000,000
    int m_showProgress;
    int m_escapeCloses;
    COLORREF m_viewBackColor;
    int m_autoPlayDelay;        // seconds, 0 to 600
    int m_animatePreview;
    int m_startInLastFolder;    // 0: start in m_startFolder
    CString m_startFolder;      // default: the user's My Pictures folder
    int m_shellContextMenu;
    int m_folderThumbnails;
    int m_infoTips;
    int m_thumbShadow;
    int m_thumbImageBorder;
    int m_thumbBorder;
};
