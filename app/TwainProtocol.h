// The TWAIN protocol's records, groups, messages and codes as the program
// uses them, with fixed-width fields. The source manager was built for
// Windows with 2-byte packing, so every record here is packed the same way:
// TW_IDENTITY is 156 bytes and a handle inside a record may sit on a 2-byte
// boundary.
#pragma once

#include <windows.h>

#include <cstdint>

typedef uint8_t TW_UINT8;
typedef int16_t TW_INT16;
typedef uint16_t TW_UINT16;
typedef int32_t TW_INT32;
typedef uint32_t TW_UINT32;
// Two bytes wide, unlike the four-byte Win32 BOOL, so the two must not be swapped inside a record.
typedef uint16_t TW_BOOL;
// Holds 32 characters and a terminator, padded to an even length.
typedef char TW_STR32[34];
typedef HANDLE TW_HANDLE;
typedef void* TW_MEMREF;

#include <pshpack2.h>

struct TW_VERSION
{
    TW_UINT16 MajorNum;
    TW_UINT16 MinorNum;
    TW_UINT16 Language;
    TW_UINT16 Country;
    TW_STR32 Info;
};

// The size adds up as 4 for Id, 42 for Version, 2 + 2 for the protocol, 4 for the groups and 3 *
// 34 for the names: 156.
struct TW_IDENTITY
{
    TW_UINT32 Id;
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor;
    TW_UINT16 ProtocolMinor;
    TW_UINT32 SupportedGroups;
    TW_STR32 Manufacturer;
    TW_STR32 ProductFamily;
    TW_STR32 ProductName;
};

struct TW_STATUS
{
    TW_UINT16 ConditionCode;
    TW_UINT16 Reserved;
};

// The handle follows two 16-bit flags at offset 4, so the record takes 8 bytes in a 32-bit build
// and 12 in a 64-bit one.
struct TW_USERINTERFACE
{
    TW_BOOL ShowUI;
    TW_BOOL ModalUI;
    TW_HANDLE hParent;
};

// Count is how many transfers remain, and any nonzero value keeps the transfer loop going.
// Two-byte packing puts Reserved at offset 2; default alignment would move it to 4 and grow the
// record to 8 bytes.
struct TW_PENDINGXFERS
{
    TW_UINT16 Count;
    TW_UINT32 Reserved;
};

// pEvent points at the caller's MSG, which must outlive the call; the source's answer comes back
// in TWMessage.
struct TW_EVENT
{
    TW_MEMREF pEvent;
    TW_UINT16 TWMessage;
};

// ConType tells how to read the global memory block behind hContainer, for example as a
// TW_ONEVALUE.
struct TW_CAPABILITY
{
    TW_UINT16 Cap;
    TW_UINT16 ConType;
    TW_HANDLE hContainer;
};

// Item is a 32-bit slot whatever the type, and ItemType says how to interpret it.
struct TW_ONEVALUE
{
    TW_UINT16 ItemType;
    TW_UINT32 Item;
};

// Fixed point: the value is Whole + Frac / 65536. 300.5 is Whole 300 and Frac 32768; -0.5 is Whole
// -1 and Frac 32768, because the fraction always adds.
struct TW_FIX32
{
    TW_INT16 Whole;
    TW_UINT16 Frac;
};

struct TW_IMAGEINFO
{
    TW_FIX32 XResolution;
    TW_FIX32 YResolution;
    TW_INT32 ImageWidth;
    TW_INT32 ImageLength;
    TW_INT16 SamplesPerPixel;
    TW_INT16 BitsPerSample[8];
    TW_INT16 BitsPerPixel;
    TW_BOOL Planar;
    TW_INT16 PixelType;
    TW_UINT16 Compression;
};

#include <poppack.h>

// These checks stop the build when a changed field or lost packing would make the manager read
// fields at wrong offsets.
static_assert(sizeof(TW_IDENTITY) == 156, "TW_IDENTITY must match the manager's packing");
static_assert(sizeof(TW_USERINTERFACE) == 4 + sizeof(TW_HANDLE), "TW_USERINTERFACE packing");
static_assert(sizeof(TW_PENDINGXFERS) == 6, "TW_PENDINGXFERS packing");
static_assert(sizeof(TW_ONEVALUE) == 6, "TW_ONEVALUE packing");
static_assert(sizeof(TW_IMAGEINFO) == 42, "TW_IMAGEINFO packing");

// The manager's single entry point (ordinal 1).
typedef TW_UINT16(WINAPI* DSMENTRYPROC)(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 group, TW_UINT16 dat,
                                         TW_UINT16 msg, TW_MEMREF data);

// Data groups.
const TW_UINT32 DG_CONTROL = 0x0001;
const TW_UINT32 DG_IMAGE = 0x0002;

// Data argument types.
const TW_UINT16 DAT_CAPABILITY = 0x0001;
const TW_UINT16 DAT_EVENT = 0x0002;
const TW_UINT16 DAT_IDENTITY = 0x0003;
const TW_UINT16 DAT_PARENT = 0x0004;
const TW_UINT16 DAT_PENDINGXFERS = 0x0005;
const TW_UINT16 DAT_STATUS = 0x0008;
const TW_UINT16 DAT_USERINTERFACE = 0x0009;
const TW_UINT16 DAT_IMAGEINFO = 0x0101;
const TW_UINT16 DAT_IMAGENATIVEXFER = 0x0104;

// Messages.
const TW_UINT16 MSG_NULL = 0x0000;
const TW_UINT16 MSG_GET = 0x0001;
const TW_UINT16 MSG_GETDEFAULT = 0x0003;
const TW_UINT16 MSG_SET = 0x0006;
const TW_UINT16 MSG_RESET = 0x0007;
// This and MSG_CLOSEDSREQ travel from the source to the program, arriving in TW_EVENT::TWMessage.
const TW_UINT16 MSG_XFERREADY = 0x0101;
const TW_UINT16 MSG_CLOSEDSREQ = 0x0102;
const TW_UINT16 MSG_OPENDSM = 0x0301;
const TW_UINT16 MSG_CLOSEDSM = 0x0302;
const TW_UINT16 MSG_OPENDS = 0x0401;
const TW_UINT16 MSG_CLOSEDS = 0x0402;
const TW_UINT16 MSG_USERSELECT = 0x0403;
const TW_UINT16 MSG_DISABLEDS = 0x0501;
const TW_UINT16 MSG_ENABLEDS = 0x0502;
const TW_UINT16 MSG_PROCESSEVENT = 0x0601;
const TW_UINT16 MSG_ENDXFER = 0x0701;

// Return codes.
const TW_UINT16 TWRC_SUCCESS = 0;
const TW_UINT16 TWRC_FAILURE = 1;
const TW_UINT16 TWRC_CHECKSTATUS = 2;
const TW_UINT16 TWRC_CANCEL = 3;
const TW_UINT16 TWRC_DSEVENT = 4;
const TW_UINT16 TWRC_NOTDSEVENT = 5;
// A finished native transfer answers this, not TWRC_SUCCESS, so a helper that accepts only success
// would take it for a failure.
const TW_UINT16 TWRC_XFERDONE = 6;
const TW_UINT16 TWRC_ENDOFLIST = 7;

// Condition codes.
const TW_UINT16 TWCC_SUCCESS = 0;
const TW_UINT16 TWCC_BUMMER = 1;
const TW_UINT16 TWCC_LOWMEMORY = 2;
const TW_UINT16 TWCC_NODS = 3;
const TW_UINT16 TWCC_MAXCONNECTIONS = 4;
const TW_UINT16 TWCC_OPERATIONERROR = 5;
const TW_UINT16 TWCC_BADCAP = 6;
const TW_UINT16 TWCC_BADPROTOCOL = 9;
const TW_UINT16 TWCC_BADVALUE = 10;
const TW_UINT16 TWCC_SEQERROR = 11;

// Containers and item types.
const TW_UINT16 TWON_ONEVALUE = 5;
const TW_UINT16 TWON_DONTCARE16 = 0xFFFF;
const TW_UINT16 TWTY_INT16 = 1;
const TW_UINT16 TWTY_UINT16 = 4;

// Capabilities.
const TW_UINT16 CAP_XFERCOUNT = 0x0001;

// Identity values.
const TW_UINT16 TWLG_ENGLISH_USA = 13;
const TW_UINT16 TWCY_USA = 1;
