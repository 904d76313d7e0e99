#pragma once
// Another program's windows on the X server, driven from outside as a user
// would: top-level windows found by their title, pictures of the screen
// taken, the mouse moved and clicked through the XTest extension.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdiplus/Bitmap.h"

// The X library's names stay out of this header: its macros (None,
// Status, Bool...) clash with other headers.
struct _XDisplay;

namespace gathermere::test {

// An X window id.
using Window = unsigned long;

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class XDriver {
 public:
  // Connects to $DISPLAY; Connected() tells whether that worked and the
  // server has the XTest extension.
  XDriver();
  ~XDriver();
  XDriver(const XDriver&) = delete;
  XDriver& operator=(const XDriver&) = delete;

  bool Connected() const { return m_display != nullptr && m_hasTest; }

  // The mapped top-level windows, and the first one with the title.
  std::vector<Window> MappedTopLevels() const;
  std::optional<Window> FindByTitle(const std::string& title) const;
  // The window's place on the screen.
  ScreenRect RectOf(Window window) const;
  // A picture of the screen's rectangle (opaque ARGB).
  std::unique_ptr<kvn::gdi::Bitmap> Capture(const ScreenRect& rect) const;
  // A press and release of the left button at the screen point.
  void Click(int x, int y) const;
  // Ends the window's program (a test that cannot finish its work).
  void Kill(Window window) const;

 private:
  _XDisplay* m_display = nullptr;
  bool m_hasTest = false;
};

// The first square of size x size pixels of exactly the colour, searched
// row by row in the picture; its top-left corner.
std::optional<std::pair<int, int>> FindSquare(const kvn::gdi::Bitmap& picture, unsigned rgb, int size);
// The bounding box of every pixel within tolerance of the colour in each
// channel.
std::optional<ScreenRect> ColourBounds(const kvn::gdi::Bitmap& picture, unsigned rgb, int tolerance);

}  // namespace gathermere::test
