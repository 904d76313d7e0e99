#pragma once
// The shared device context of the screen. It draws nowhere visible (a one
// pixel bitmap); it answers the screen's resolution, 96 pixels per inch
// unless a screen said otherwise before it was first taken. Each thread
// has a context of its own.
#include "platform/gdiplus/DeviceContext.h"

// Takes a reference to the thread's context, made on the first call (or
// the first after the last release). Every call is paired with one release
// on the same thread.
kvn::gdi::DeviceContext* getDesktopDC();
// Gives back one reference; the context is freed with the last one.
void releaseDesktopDC();

namespace kvn::gdi {
// The resolution the screen reports (values of 0 or less mean 96); takes
// effect for contexts made afterwards.
void SetScreenResolution(int dpiX, int dpiY);
int ScreenResolutionX();
int ScreenResolutionY();
}  // namespace kvn::gdi
