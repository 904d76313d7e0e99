#pragma once
// The target a queue is played onto: a device context (borrowed; may be
// null, then only the path-building commands give useful results) and a
// stack of drawing states. A state holds where the drawing goes (destination
// and clip rectangles in device pixels, the drawing's bounds in inches) and
// the current path, pen, font description, colour list, clip region and
// current point, and the command played last. A queue pushes a state before
// it plays its children and pops it afterwards, so nothing set inside a
// nested queue leaks out of it.
//
// Commands map a point p in inches to the device as: p in screen pixels
// (fraction kept) divided by Aspect, plus the destination's left and top when
// the destination is not empty.
#include <memory>
#include <vector>

#include "kvnlib/foundation/CTRect.h"
#include "platform/gdiplus/CRect.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/Region.h"
#include "platform/win/WinTypes.h"

namespace Penrune {

class VectorCommand;

struct VectorCanvasState {
  CRect destClipRect;
  CRect destRect;
  CTRect<double> bounds;
  kvn::gdi::PointF currentPoint;
  kvn::gdi::Pen pen{kvn::gdi::Color(0), 0.0f};
  kvn::gdi::Region region;
  kvn::gdi::GraphicsPath path;
  LOGFONTA logfont{};
  std::vector<kvn::gdi::Color> colors;
  std::vector<kvn::gdi::Region> clipStack;
  VectorCommand* previousCmd = nullptr;
};

class VectorCanvas {
 public:
  VectorCanvas();
  VectorCanvas(const VectorCanvas& other);
  VectorCanvas& operator=(const VectorCanvas& other);
  ~VectorCanvas();

  // The device context drawn on (borrowed; may be null).
  kvn::gdi::DeviceContext* m_pDC = nullptr;

  // Geometry of the current state.
  void set_dest_rect(const CRect* r);
  const CRect& dest_rect() const { return m_current->destRect; }
  void set_dest_clip_rect(const CRect* r);
  const CRect& dest_clip_rect() const { return m_current->destClipRect; }
  void set_bounds(const CTRect<double>& b);
  const CTRect<double>& bounds() const { return m_current->bounds; }
  // Screen pixels of the bounds per device pixel of the destination, per
  // axis (1.0 without a destination, or when the ratio is not a finite
  // positive number), and the larger of the two.
  double AspectX() const { return m_aspectX; }
  double AspectY() const { return m_aspectY; }
  float Aspect() const { return m_aspect; }
  kvn::gdi::PointF& current_point() { return m_current->currentPoint; }
  VectorCommand* previous_cmd() const { return m_current->previousCmd; }
  void set_previous_cmd(VectorCommand* cmd) { m_current->previousCmd = cmd; }

  // A point in inches on the device (the command coordinate convention).
  kvn::gdi::PointF devicePoint(const CTPoint<double>& inches) const;

  // Drawing state.
  kvn::gdi::Pen& pen() { return m_current->pen; }
  kvn::gdi::Region& region() { return m_current->region; }
  kvn::gdi::GraphicsPath& path() { return m_current->path; }
  LOGFONTA& logfont() { return m_current->logfont; }
  // The path's bounds as whole device pixels: left and top truncated, right
  // and bottom the truncated far edge + 0.5 (summed in single precision).
  CRect getPathBounds() const;

  // Colour list. pushColor answers the new colour's index, or -1.
  int pushColor(kvn::gdi::Color c);
  // The colour at an index (negative counts from the end) as adjusted for
  // output; stored receives it unadjusted. An index that designates no
  // colour answers colour 0 and leaves stored alone.
  kvn::gdi::Color color(int index, kvn::gdi::Color* stored = nullptr) const;
  // Removes the last colour and answers it adjusted (colour 0 when the list
  // is empty, stored then left alone).
  kvn::gdi::Color popColor(kvn::gdi::Color* stored = nullptr);
  int numColors() const { return int(m_current->colors.size()); }
  void clearColors() { m_current->colors.clear(); }
  // Greyscale and the print adjustment, applied to a stored colour.
  kvn::gdi::Color adjustColor(kvn::gdi::Color c) const;

  // Graphics objects on the device context (null without one).
  std::unique_ptr<kvn::gdi::Graphics> createGraphics() const;
  static void destroyGraphics(std::unique_ptr<kvn::gdi::Graphics>& g) { g.reset(); }
  // With a region: it becomes the clip. Without: the clip is saved into
  // saved (when given), then intersected with the destination clip
  // rectangle (when it has a width) and the state's clip region.
  void clip(kvn::gdi::Graphics* g, const kvn::gdi::Region* replace, kvn::gdi::Region* saved) const;
  // The same two limits applied to the device context itself, and undone.
  void clip();
  void unclip();
  // Saves the clip and limits it to the current path, or to its bounds;
  // unclip(graphics) restores the last saved clip.
  void clipPath(kvn::gdi::Graphics* g);
  void clipBounds(kvn::gdi::Graphics* g);
  void unclip(kvn::gdi::Graphics* g);

  bool isPrinting() const;
  bool isPrintPreview() const;
  // Printing to a printer itself (not a preview).
  bool isPrintingDirect() const { return isPrinting() && !isPrintPreview(); }

  void pushState();
  void popState();
  int stateDepth() const { return int(m_states.size()); }

  // Output settings, kept across pushes and pops.
  void set_greyscale(bool on) { m_greyscale = on; }
  bool greyscale() const { return m_greyscale; }
  void set_high_print_quality(bool on) { m_highPrintQuality = on; }
  bool high_print_quailty() const { return m_highPrintQuality; }

  // A canvas for off-screen playback: a copy of this canvas's current state
  // and settings, drawing on another device context.
  std::unique_ptr<VectorCanvas> offscreenCopy(kvn::gdi::DeviceContext* dc) const;

 private:
  void recomputeAspect();

  std::vector<std::unique_ptr<VectorCanvasState>> m_states;
  VectorCanvasState* m_current = nullptr;
  double m_aspectX = 1.0, m_aspectY = 1.0;
  float m_aspect = 1.0f;
  bool m_greyscale = false;
  bool m_highPrintQuality = false;
  // Entries pushed by clip() for unclip(): which of the two limits were set.
  std::vector<int> m_dcClips;
};

}  // namespace Penrune
