// The settings record's stored bytes ("App Settings" / "Settings"): the
// defaults and their exact bytes, every field surviving a round trip, the
// long-folder length escape, a record of another version leaving the
// defaults, and a blob cut at any byte counting as absent.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "app/EnvManager.h"

namespace {

// Checks a settings object against its stored form, partly by building the expected bytes by hand
// and partly by comparing whole records as text. SetDistinctValues moves a record off its
// defaults, StoreBytes turns it into bytes, LoadBytes reads them into a fresh object, and Describe
// renders both objects so that one string comparison covers the fields. The tests share no
// objects. They rely on fixed offsets: twelve 32-bit integers fill bytes 0 to 47, the folder's
// length starts at 48, and six more integers follow its text.
typedef std::vector<BYTE> Bytes;

// Writes the low byte first whatever the host's byte order: 2160 (0x870) becomes 70 08 00 00.
void PutInt(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((BYTE)(v >> (8 * i)));
}

// Every field set away from its default, each to a value of its own.
void SetDistinctValues(CEnvManager& s, LPCSTR folder)
{
    s.m_showFullPath = 0;
    s.m_slideTransitions = 0;
    s.m_slideRepeat = 0;
    s.m_slideBackColor = 0x00102030;
    s.m_slideDelay = 2000000;
    s.m_showProgress = 0;
    s.m_escapeCloses = 1;
    s.m_viewBackColor = 0x00FFEEDD;
    s.m_autoPlayDelay = 600;
    s.m_animatePreview = 0;
    s.m_startInLastFolder = 0;
    s.m_startFolder = folder;
    s.m_shellContextMenu = 1;
    s.m_folderThumbnails = 0;
    s.m_infoTips = 0;
    s.m_thumbShadow = 0;
    s.m_thumbImageBorder = 0;
    // A negative number also shows that the sign survives the four stored bytes.
    s.m_thumbBorder = -7;
}

// The values as text, to compare two records field by field in one line.
std::string Describe(const CEnvManager& s)
{
    char text[1024];
    snprintf(text, sizeof(text), "%d %d %d %d %06x %d %d %d %06x %d %d %d [%s] %d %d %d %d %d %d", s.m_version,
             s.m_showFullPath, s.m_slideTransitions, s.m_slideRepeat, (unsigned)s.m_slideBackColor, s.m_slideDelay,
             s.m_showProgress, s.m_escapeCloses, (unsigned)s.m_viewBackColor, s.m_autoPlayDelay,
             s.m_animatePreview, s.m_startInLastFolder, (LPCSTR)s.m_startFolder, s.m_shellContextMenu,
             s.m_folderThumbnails, s.m_infoTips, s.m_thumbShadow, s.m_thumbImageBorder, s.m_thumbBorder);
    // "%s" stops at a zero character, so the length is added to expose a folder whose text merely
    // looks the same.
    return std::string(text) + " len " + std::to_string(s.m_startFolder.GetLength());
}

TEST(SettingsRecord, DefaultsStoreAsTheDocumentedBytes)
{
    CEnvManager settings;
    // Set by hand, so the expected bytes do not depend on the folder a new object starts with.
    settings.m_startFolder = "";
    Bytes expected;
    for (uint32_t v : {2160u, 1u, 1u, 1u, 0u, 1u, 1u, 0u, 0u, 2u, 1u, 1u})
        PutInt(expected, v);
    // An empty folder is a single zero length byte, with no text and no terminator.
    expected.push_back(0);
    for (uint32_t v : {0u, 1u, 1u, 1u, 1u, 1u})
        PutInt(expected, v);
    // Checks the hand-made table itself: 12 * 4 + 1 + 6 * 4 = 73.
    ASSERT_EQ(expected.size(), 73u);
    EXPECT_EQ(settings.StoreBytes(), expected);
}

TEST(SettingsRecord, EveryFieldSurvivesARoundTrip)
{
    for (const char* folder : {"", "Z:\\Pictures", "C:\\x"}) {
        CEnvManager stored;
        SetDistinctValues(stored, folder);
        const Bytes bytes = stored.StoreBytes();
        EXPECT_EQ(bytes.size(), 73u + strlen(folder)) << folder;
        // Below 255 the length is one byte: "Z:\Pictures" has 11 characters, so byte 48 is 0x0B
        // and the record takes 84 bytes.
        EXPECT_EQ(bytes[48], (BYTE)strlen(folder));

        CEnvManager loaded;
        ASSERT_TRUE(loaded.LoadBytes(bytes.data(), (UINT)bytes.size()));
        EXPECT_EQ(Describe(loaded), Describe(stored));
    }
}

TEST(SettingsRecord, FoldersOf255CharactersOrMoreTakeTheSixteenBitLength)
{
    struct Case
    {
        int length;
        Bytes prefix; // at offset 48
    };
    // 0xFF announces a 16-bit length, so 255 itself can no longer use the short form. 300 is
    // 0x012C, stored low byte first as 2C 01.
    const Case cases[] = {
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
    };
    for (const Case& c : cases) {
        CEnvManager stored;
        SetDistinctValues(stored, std::string((size_t)c.length, 'f').c_str());
        const Bytes bytes = stored.StoreBytes();
        ASSERT_EQ(bytes.size(), 48u + c.prefix.size() + (size_t)c.length + 24u) << c.length;
        EXPECT_EQ(Bytes(bytes.begin() + 48, bytes.begin() + 48 + (long)c.prefix.size()), c.prefix) << c.length;

        CEnvManager loaded;
        ASSERT_TRUE(loaded.LoadBytes(bytes.data(), (UINT)bytes.size()));
        EXPECT_EQ(Describe(loaded), Describe(stored));
        EXPECT_EQ(loaded.m_startFolder.GetLength(), c.length);
    }
}

TEST(SettingsRecord, ARecordOfAnotherVersionLeavesEveryValue)
{
    CEnvManager stored;
    SetDistinctValues(stored, "Z:\\Elsewhere");
    Bytes bytes = stored.StoreBytes();
    // Only the low byte of the version changes (0x870 to 0x86F); the rest of the record stays well
    // formed.
    bytes[0] = 0x6F; // 2159
    CEnvManager loaded;
    const std::string defaults = Describe(loaded);
    loaded.LoadBytes(bytes.data(), (UINT)bytes.size());
    EXPECT_EQ(Describe(loaded), defaults);
}

TEST(SettingsRecord, ABlobCutAtAnyByteCountsAsAbsent)
{
    // The two lengths take the one-byte and the escaped form, so some cuts also fall between the
    // 0xFF and its two length bytes.
    for (int length : {12, 300}) {
        CEnvManager stored;
        SetDistinctValues(stored, std::string((size_t)length, 'p').c_str());
        const Bytes bytes = stored.StoreBytes();
        for (size_t cut = 0; cut < bytes.size(); cut++) {
            CEnvManager loaded;
            const std::string before = Describe(loaded);
            EXPECT_FALSE(loaded.LoadBytes(bytes.data(), (UINT)cut)) << "cut at " << cut;
            // Catches a load that fills in fields before it notices that the data has run out.
            EXPECT_EQ(Describe(loaded), before) << "cut at " << cut;
        }
    }
}

TEST(SettingsRecord, IsCreatedByClassNameWithItsDefaults)
{
    CObject* object = CRuntimeClass::CreateObject("CEnvManager");
    ASSERT_NE(object, nullptr);
    CEnvManager* created = dynamic_cast<CEnvManager*>(object);
    ASSERT_NE(created, nullptr);
    CEnvManager defaults;
    EXPECT_EQ(Describe(*created), Describe(defaults));
    delete object;
}

} // namespace
