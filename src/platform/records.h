// The program's own definitions of the Windows scalar types, records and constants it passes across
// the seam. Field order and types follow the platform, so the Windows adapter can hand these
// records to the real calls as they are; windows_adapter.cpp checks sizes, offsets and values at
// compile time.
#pragma once

#include <cstdint>

namespace mirdal::win {

#if defined(_WIN32)
// The platform's own choice of C types (LLP64: long is 32 bits), so that pointers to them convert
// to the platform's pointer types without a cast.
using DWORD = unsigned long;
using LONG = long;
#else
using DWORD = std::uint32_t;
using LONG = std::int32_t;
#endif
using BOOL = int;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;

#if defined(_WIN32) && defined(__i386__)
#define MIRDAL_WINAPI __attribute__((stdcall))
#else
#define MIRDAL_WINAPI
#endif

// Distinct pointer types for the platform's handles, so one kind cannot be passed for another.
using HANDLE = void*;
struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
struct HMODULE__;
using HMODULE = HMODULE__*;
using FARPROC = std::intptr_t(MIRDAL_WINAPI*)();

// The spooler's default-printer operation, looked up at run time: older systems lack it.
using GetDefaultPrinterA_t = BOOL(MIRDAL_WINAPI*)(char* buffer, DWORD* count);

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};

// Only the leading public members, up to the last one the program writes: the driver's record goes
// on past them (more public members, then its private part) and is only ever reached through a
// buffer of the size the driver asked for.
struct DEVMODEA {
    BYTE dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
};

struct PRINTER_INFO_2A {
    char* pServerName;
    char* pPrinterName;
    char* pShareName;
    char* pPortName;
    char* pDriverName;
    char* pComment;
    char* pLocation;
    DEVMODEA* pDevMode;
    char* pSepFile;
    char* pPrintProcessor;
    char* pDatatype;
    char* pParameters;
    void* pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};

struct PRINTER_INFO_4A {
    char* pPrinterName;
    char* pServerName;
    DWORD Attributes;
};

struct PRINTER_INFO_5A {
    char* pPrinterName;
    char* pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
};

struct DOCINFOA {
    int cbSize;
    const char* lpszDocName;
    const char* lpszOutput;
    const char* lpszDatatype;
    DWORD fwType;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[260];
    char cAlternateFileName[14];
};

// The platform names these as macros, so ours carry names of their own.
inline constexpr DWORD kPrinterEnumDefault = 0x1;
inline constexpr DWORD kPrinterEnumLocal = 0x2;
inline constexpr DWORD kPrinterEnumConnections = 0x4;
inline constexpr DWORD kPrinterAttributeNetwork = 0x10;
inline constexpr DWORD kPrinterAttributeLocal = 0x40;

inline constexpr DWORD kVerPlatformWin32Windows = 1;
inline constexpr DWORD kVerPlatformWin32Nt = 2;

inline constexpr DWORD kDmOutBuffer = 2;
inline constexpr short kDmOrientPortrait = 1;
inline constexpr short kDmOrientLandscape = 2;

inline constexpr int kMmText = 1;
inline constexpr int kNumColors = 24;
inline constexpr int kRasterCaps = 38;
inline constexpr int kLogPixelsX = 88;
inline constexpr int kLogPixelsY = 90;
inline constexpr int kPhysicalWidth = 110;
inline constexpr int kPhysicalHeight = 111;
inline constexpr int kPhysicalOffsetX = 112;
inline constexpr int kPhysicalOffsetY = 113;
inline constexpr int kRcStretchDib = 0x2000;

inline constexpr int kFwNormal = 400;
inline constexpr DWORD kOutDevicePrecis = 5;
inline constexpr DWORD kClipDefaultPrecis = 0;
inline constexpr DWORD kDraftQuality = 1;

inline constexpr DWORD kGenericRead = 0x80000000;
inline constexpr DWORD kGenericWrite = 0x40000000;
inline constexpr DWORD kCreateAlways = 2;
inline constexpr DWORD kFileAttributeReadonly = 0x1;
inline constexpr DWORD kFileAttributeHidden = 0x2;
inline constexpr DWORD kFileAttributeSystem = 0x4;
inline constexpr DWORD kFileAttributeDirectory = 0x10;
inline constexpr DWORD kFileAttributeNormal = 0x80;

inline const HANDLE kInvalidHandleValue = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

}  // namespace mirdal::win
