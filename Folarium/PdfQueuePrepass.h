#pragma once
// Rewrites a page queue into a flat queue shaped for PDF content: nested
// queues become Push/Pop brackets (each nested queue two save levels: its
// own and an inner one that a later clip may close and reopen), path
// commands are held back and written again before every command that
// paints with them, every fill kind gets the brackets it needs, clips are
// resolved into unions of rectangles, and radial gradients become images.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Penrune/VectorQueue.h"

namespace Folarium {

class PDFQueueState;
class PDFClipState;

// The attribute commands in force at one nesting level, re-emitted after a
// clip had to close the level: the last two colours (a gradient needs
// both), then the font and line settings.
struct AttributeRecord {
  enum Slot {
    kPreviousColour,
    kColour,
    kFontEscapement,
    kFontFace,
    kFontHeight,
    kFontItalic,
    kFontOrientation,
    kFontStrikeOut,
    kFontUnderline,
    kFontWeight,
    kFontWidth,
    kLineCap,
    kLineJoin,
    kLineStyle,
    kLineWidth,
    kMiterLimit,
    kSlotCount
  };
  std::array<Penrune::VectorCommandPtr, kSlotCount> slots;
};

class PdfQueuePrepass {
 public:
  PdfQueuePrepass();
  ~PdfQueuePrepass();
  PdfQueuePrepass(const PdfQueuePrepass&) = delete;
  PdfQueuePrepass& operator=(const PdfQueuePrepass&) = delete;

  void reset(const Penrune::VectorQueuePtr& page);
  // A rectangle (inches) that no drawing of the page may leave: it is the
  // first clip of the page and every later clip is held inside it.
  void setPageLimit(std::optional<CTRect<double>> limit) { limit_ = limit; }
  const std::optional<CTRect<double>>& pageLimit() const { return limit_; }
  void run();
  const Penrune::VectorQueuePtr& result() const { return output_; }
  CTRect<double> inputBounds() const;

  // ---- shared with the states ----
  void emit(const Penrune::VectorCommandPtr& c);
  void flushPath();
  std::vector<Penrune::VectorCommandPtr>& pathBuffer() { return path_; }
  std::vector<AttributeRecord>& records() { return records_; }
  // Stores an attribute command in the top record (a colour moves the
  // last colour to previous).
  void record(const Penrune::VectorCommandPtr& c);
  // Emits the top record's commands in slot order.
  void emitTopRecord();
  const Penrune::VectorCommandPtr& lastColour() const { return lastColour_; }
  const Penrune::VectorCommandPtr& previousColour() const { return previousColour_; }
  PDFClipState& clipState() { return *clip_; }

 private:
  PDFQueueState& select(const Penrune::VectorCommand& c);
  void buildStates();

  Penrune::VectorQueuePtr output_;
  Penrune::VectorQueuePtr input_;
  std::optional<CTRect<double>> limit_;
  std::vector<Penrune::VectorCommandPtr> path_;
  std::vector<AttributeRecord> records_;
  Penrune::VectorCommandPtr lastColour_, previousColour_;
  std::map<int, std::unique_ptr<PDFQueueState>> states_;
  std::unordered_map<std::type_index, int> keys_;  // the state of each class, found once
  PDFClipState* clip_ = nullptr;
};

}  // namespace Folarium
