#include "platform/gdiplus/DesktopDC.h"

#include <atomic>
#include <memory>

namespace {

// Set at start-up (or by a test) and read by every thread's context.
std::atomic<int> g_dpiX{96}, g_dpiY{96};
// One context per thread: those who take it change its state (fonts,
// mapping) while they measure, and pictures may be painted on several
// threads at once.
thread_local int g_refs = 0;
thread_local std::unique_ptr<kvn::gdi::Bitmap> g_bitmap;
thread_local std::unique_ptr<kvn::gdi::DeviceContext> g_dc;

}  // namespace

kvn::gdi::DeviceContext* getDesktopDC() {
  if (!g_dc) {
    g_bitmap = std::make_unique<kvn::gdi::Bitmap>(1, 1, kvn::gdi::PixelFormat::RGB32);
    g_dc = std::make_unique<kvn::gdi::DeviceContext>(g_bitmap.get(), g_dpiX.load(), g_dpiY.load());
  }
  ++g_refs;
  return g_dc.get();
}

void releaseDesktopDC() {
  if (g_refs <= 1) {
    g_dc.reset();
    g_bitmap.reset();
    g_refs = 0;
    return;
  }
  --g_refs;
}

namespace kvn::gdi {

void SetScreenResolution(int dpiX, int dpiY) {
  g_dpiX = dpiX > 0 ? dpiX : 96;
  g_dpiY = dpiY > 0 ? dpiY : 96;
}

int ScreenResolutionX() { return g_dpiX.load(); }
int ScreenResolutionY() { return g_dpiY.load(); }

}  // namespace kvn::gdi
