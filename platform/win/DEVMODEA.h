#pragma once
// A document's printer settings as the library exchanges them with its
// callers: the member layout of the Windows printer-settings structure
// (DEVMODEA, 156 bytes, printer variant of its unions). The data file
// stores it member by member in the printer settings record, never as a
// block of bytes.
#include <cstddef>
#include <cstdint>

#include "platform/win/WinTypes.h"

struct DEVMODEA {
  BYTE dmDeviceName[32];  // not necessarily terminated
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;         // not stored in the data file
  WORD dmDriverExtra;  // not stored in the data file
  DWORD dmFields;
  std::int16_t dmOrientation;
  std::int16_t dmPaperSize;
  std::int16_t dmPaperLength;
  std::int16_t dmPaperWidth;
  std::int16_t dmScale;
  std::int16_t dmCopies;
  std::int16_t dmDefaultSource;
  std::int16_t dmPrintQuality;
  std::int16_t dmColor;
  std::int16_t dmDuplex;
  std::int16_t dmYResolution;
  std::int16_t dmTTOption;
  std::int16_t dmCollate;
  BYTE dmFormName[32];  // not necessarily terminated
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;  // dmNup
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;      // not stored
  DWORD dmReserved2;      // not stored
  DWORD dmPanningWidth;   // not stored
  DWORD dmPanningHeight;  // not stored
};

static_assert(sizeof(DEVMODEA) == 156, "the printer settings keep the platform's layout");
static_assert(offsetof(DEVMODEA, dmFormName) == 70 && offsetof(DEVMODEA, dmBitsPerPel) == 104);
