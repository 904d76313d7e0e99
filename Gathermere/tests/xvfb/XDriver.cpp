/*
 * Drives another program's windows through one X connection, opened in the constructor and closed
 * in the destructor. A test finds a window by title, takes its screen rectangle, captures that and
 * searches the picture for colours. Points found there count from the picture's corner, so the
 * rectangle's x and y must be added before a click. The methods need an open connection: ask
 * Connected() first.
 */
#include "Gathermere/tests/xvfb/XDriver.h"

#include <algorithm>

// Last: the X library's macros would change the names above.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>

namespace gathermere::test {

namespace {

// WM_NAME is tried first; a missing or empty one falls through to _NET_WM_NAME. Xlib allocates
// both buffers, so each is copied into the string and then freed.
std::string TitleOf(Display* display, Window window) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(display, window, &name) && name != nullptr) title = name;
  if (name != nullptr) XFree(name);
  if (!title.empty()) return title;
  // Programs that set only the UTF-8 title.
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length 1024 counts 32-bit units, so at most 4096 bytes are read. UTF-8 text comes in 8-bit
  // items, which makes count a number of bytes.
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

// The point must lie inside a picture of four bytes per pixel. Alpha is masked off, so a colour
// compared with the result needs a zero top byte.
unsigned PixelOf(const kvn::gdi::Bitmap& picture, int x, int y) {
  const std::uint8_t* p = picture.Bits() + static_cast<std::ptrdiff_t>(y) * picture.Stride() + x * 4;
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word & 0xFFFFFFu;
}

}  // namespace

XDriver::XDriver() : m_display(XOpenDisplay(nullptr)) {
  if (m_display == nullptr) return;
  int event = 0, error = 0, major = 0, minor = 0;
  m_hasTest = XTestQueryExtension(m_display, &event, &error, &major, &minor);
}

XDriver::~XDriver() {
  if (m_display != nullptr) XCloseDisplay(m_display);
}

// Only direct children of the root are listed, from the bottom of the stack to the top; with equal
// titles FindByTitle therefore returns the lowest window.
std::vector<Window> XDriver::MappedTopLevels() const {
  std::vector<Window> windows;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return windows;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
      windows.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return windows;
}

std::optional<Window> XDriver::FindByTitle(const std::string& title) const {
  for (Window window : MappedTopLevels())
    if (TitleOf(m_display, window) == title) return window;
  return std::nullopt;
}

ScreenRect XDriver::RectOf(Window window) const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(m_display, window, &attributes)) return {};
  int x = 0, y = 0;
  Window child = 0;
  // The attributes hold a position relative to the parent, so the window's own origin is
  // translated to root coordinates instead.
  XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
  return ScreenRect{x, y, attributes.width, attributes.height};
}

std::unique_ptr<kvn::gdi::Bitmap> XDriver::Capture(const ScreenRect& rect) const {
  XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), rect.x, rect.y,
                            static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
  if (image == nullptr) return nullptr;
  auto picture = std::make_unique<kvn::gdi::Bitmap>(rect.width, rect.height, kvn::gdi::PixelFormat::ARGB32);
  // Counts the zero bits below a channel's mask: 0xFF0000 gives 16. The test for a zero mask keeps
  // the loop from running forever.
  auto shift = [](unsigned long mask) {
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int rs = shift(image->red_mask), gs = shift(image->green_mask), bs = shift(image->blue_mask);
  for (int y = 0; y < rect.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(picture->Bits() + static_cast<std::ptrdiff_t>(y) * picture->Stride());
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned r = (pixel & image->red_mask) >> rs, g = (pixel & image->green_mask) >> gs,
                     b = (pixel & image->blue_mask) >> bs;
      row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  picture->MarkDirty();
  XDestroyImage(image);
  return picture;
}

// The motion goes first because the button acts where the pointer is. Xlib buffers requests; the
// flush sends them.
void XDriver::Click(int x, int y) const {
  XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
  XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
  XFlush(m_display);
}

void XDriver::Kill(Window window) const {
  XKillClient(m_display, window);
  XFlush(m_display);
}

// The limits keep the square inside the picture: with a width of 10 and size 3, x runs from 0 to
// 7.
std::optional<std::pair<int, int>> FindSquare(const kvn::gdi::Bitmap& picture, unsigned rgb, int size) {
  for (int y = 0; y + size <= picture.GetHeight(); ++y) {
    for (int x = 0; x + size <= picture.GetWidth(); ++x) {
      bool all = true;
      for (int dy = 0; dy < size && all; ++dy)
        for (int dx = 0; dx < size && all; ++dx) all = PixelOf(picture, x + dx, y + dy) == rgb;
      if (all) return std::pair{x, y};
    }
  }
  return std::nullopt;
}

std::optional<ScreenRect> ColourBounds(const kvn::gdi::Bitmap& picture, unsigned rgb, int tolerance) {
  auto near = [&](unsigned pixel) {
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
      if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
  };
  // The start values lie outside the picture, so the first match replaces all four. Matches at x 4
  // and 9 give a width of 9 - 4 + 1 = 6; right still at -1 means no match.
  int left = picture.GetWidth(), top = picture.GetHeight(), right = -1, bottom = -1;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) {
      if (!near(PixelOf(picture, x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return ScreenRect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace gathermere::test
