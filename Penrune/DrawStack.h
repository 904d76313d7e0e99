#pragma once
// Drawing a queue onto a device context: the drawing (inches) is mapped
// into a destination rectangle clipped to a clip rectangle, both in inches
// of the context's logical space as converted at screen resolution.
#include <memory>
#include <string>

#include "Penrune/VectorQueue.h"
#include "platform/gdiplus/DeviceContext.h"

namespace Penrune {

// The printer a print dialog chose.
struct PrinterDeviceNames {
  std::string device;          // the printer's name
  std::string driver;          // its driver's name
  std::string printProcessor;  // its print processor's name
};

// The printer settings of a print dialog.
struct PrinterDeviceMode {
  short color = 2;  // 1 monochrome, 2 colour
};

// What a print job tells the drawing: the chosen printer and settings, and
// the user's explicit quality choice (draft prints translucent colours as
// they would look over white, for printers that cannot blend).
struct PrintInfo {
  const PrinterDeviceNames* deviceNames = nullptr;
  const PrinterDeviceMode* deviceMode = nullptr;
  bool draftQuality = false;
};

// Plays the queue onto the context. The drawing's top-left lands at the
// destination's top-left; the clip rectangle's corner is the device origin.
void drawStack(kvn::gdi::DeviceContext* dc, const CTRect<double>& dest, const CTRect<double>& clip,
               VectorQueue& queue);
// The same, for one part of the destination (a band of a picture painted
// piece by piece): only what can reach `reach` (logical pixels, in the
// device's mapping) is played. The pixels within it are those of playing
// the whole queue.
void drawStackPart(kvn::gdi::DeviceContext* dc, const CTRect<double>& dest, const CTRect<double>& clip,
                   const CRect& reach, VectorQueue& queue);
// The same adapted to a printer: print quality from the printer check and
// the explicit draft choice, greyscale for a monochrome setting.
void drawStack(kvn::gdi::DeviceContext* dc, const PrintInfo* print, const CTRect<double>& dest,
               const CTRect<double>& clip, VectorQueue& queue);
// Prints in bands of the destination's size through a bitmap of twice the
// band's device size.
void printStack(kvn::gdi::DeviceContext* dc, const PrintInfo* print, const CTRect<double>& dest,
                const CTRect<double>& clip, VectorQueue& queue);
void printBand(kvn::gdi::DeviceContext* dc, const PrintInfo* print, const CTRect<double>& dest,
               const CTRect<double>& band, const CTRect<double>& clip, VectorQueue& queue);
// Whether the printer can print translucent colours: false for no printer,
// for print processors whose name begins with "hpzpp" and for the driver
// "IMFPrint".
bool allowHighPrintQuality(const PrinterDeviceNames* names);

}  // namespace Penrune
