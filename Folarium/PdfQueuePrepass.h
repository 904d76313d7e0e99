#pragma once
// Rewrites a page queue into a flat queue shaped for PDF content: nested
// queues become Push/Pop brackets (each nested queue two save levels: its
// own and an inner one that a later clip may close and reopen), path
// commands are held back and written again before every command that
// paints with them, every fill kind gets the brackets it needs, clips are
// resolved into unions of rectangles, and radial gradients become images.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Folarium/ClassKindCache.h"
#include "Folarium/WriterCommands.h"
#include "Penrune/VectorQueue.h"

namespace Folarium {

class PDFQueueState;
class PDFClipState;
class PageTransform;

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
  // The level's own change of coordinates (set again after a clip closed
  // the level), the change in force with those of the levels around it,
  // and the part of the page that can show, in the level's coordinates.
  std::shared_ptr<const PageTransform> transform;
  std::optional<PageTransform> placement;
  std::optional<CTRect<double>> shown;
  // The level lies wholly inside the shown part: nothing in it is culled.
  bool allShown = false;
};

class PdfQueuePrepass {
 public:
  PdfQueuePrepass();
  ~PdfQueuePrepass();
  PdfQueuePrepass(const PdfQueuePrepass&) = delete;
  PdfQueuePrepass& operator=(const PdfQueuePrepass&) = delete;

  void reset(const Penrune::VectorQueuePtr& page);
  // Where the rewritten commands go as they are made (the translator of
  // the page), instead of into the list of commands(): a large page is
  // then never held twice. Kept until the next reset.
  using Sink = std::function<void(const Penrune::VectorCommandPtr&)>;
  void setSink(Sink sink) { sink_ = std::move(sink); }
  // A rectangle (inches) that no drawing of the page may leave: it is the
  // first clip of the page and every later clip is held inside it.
  void setPageLimit(std::optional<CTRect<double>> limit) { limit_ = limit; }
  const std::optional<CTRect<double>>& pageLimit() const { return limit_; }
  void run();
  // The rewritten page as a flat list of commands (shared with the page),
  // and as a queue of them.
  const std::vector<Penrune::VectorCommandPtr>& commands() const { return output_; }
  Penrune::VectorQueuePtr result() const;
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
  // Opens a level: its record starts empty, in the coordinates and with
  // the shown part of the page of the level around it.
  void openLevel();
  // A change of coordinates for the rest of the top level.
  void place(const std::shared_ptr<const PageTransform>& t);
  // The part of the page that can show, in the top level's coordinates;
  // none without a page limit.
  const std::optional<CTRect<double>>& shownPart() const { return records_.back().shown; }
  // Whether a nested queue can show anything: a queue wholly outside the
  // shown part is passed over, as the canvas passes it over.
  bool shows(Penrune::VectorQueue& q);
  // For a nested queue of many commands, the positions of those that may
  // show in the shown part, found through an index of where its nested
  // queues lie (made once, kept for every page of the chart); null when
  // every position is to be looked at.
  const std::vector<int>* visits(const Penrune::VectorCommandPtr& queue);
  const Penrune::VectorCommandPtr& lastColour() const { return lastColour_; }
  const Penrune::VectorCommandPtr& previousColour() const { return previousColour_; }
  PDFClipState& clipState() { return *clip_; }

 private:
  // The state of a command's class, and (in slot_) its slot in an
  // attribute record; both found once per class.
  PDFQueueState& select(const Penrune::VectorCommand& c);
  void buildStates();

  std::vector<Penrune::VectorCommandPtr> output_;
  Sink sink_;
  // Commands made here and handed to the sink, which the sink may point
  // to until the page ends (brackets excepted).
  std::vector<Penrune::VectorCommandPtr> made_;
  Penrune::VectorQueuePtr input_;
  std::optional<CTRect<double>> limit_;
  std::vector<Penrune::VectorCommandPtr> path_;
  std::vector<AttributeRecord> records_;
  Penrune::VectorCommandPtr lastColour_, previousColour_;
  std::vector<std::unique_ptr<PDFQueueState>> states_;  // by state key
  struct ClassKind {
    int state;
    int slot;  // -1: not an attribute
  };
  ClassKindCache<ClassKind> kinds_;
  int slot_ = -1;
  // Whether the nested queue that shows() last let through lies wholly
  // inside the shown part: its level then shows everything it holds.
  bool nextLevelAllShown_ = false;
  // Where the nested queues of a queue lie, in bands from the top of them
  // all down: each band lists the positions of the queues that reach into
  // it; positions of other commands, of queues without bounds and of queues
  // taller than a few bands are listed apart, to be visited on every page.
  struct ChildIndex {
    std::weak_ptr<Penrune::VectorCommand> queue;
    int count = 0;
    double top = 0, band = 0;
    std::vector<std::vector<int>> bands;
    std::vector<int> always;
    std::vector<int> visit;  // the last answer
  };
  std::unordered_map<const Penrune::VectorQueue*, ChildIndex> childIndex_;
  PDFClipState* clip_ = nullptr;
};

}  // namespace Folarium
