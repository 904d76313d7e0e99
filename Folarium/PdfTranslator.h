#pragma once
// Translates a prepared page queue (see PdfQueuePrepass) into content
// operators and resources of the selected page of a PdfDocument: one
// translator state per command class, chosen by the command's type.
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Folarium/ClassKindCache.h"
#include "Folarium/EmbeddedFace.h"
#include "Folarium/PdfDocument.h"
#include "Penrune/VectorQueue.h"
#include "platform/win/WinTypes.h"

namespace Penrune {
class VectorColorCommand;
class SetLineWidth;
class MoveTo;
}  // namespace Penrune

namespace Folarium {

class AlphaMask;
class PdfTranslator;

// What the translators share within a page.
struct TranslationState {
  // Points (inches) of the path the PDF holds now, for the bounds of fills.
  std::vector<CTPoint<double>> pathPoints;
  bool pathOpen = false;    // the PDF path holds a subpath
  bool figureOpen = false;  // a further MoveTo joins the current figure
  CTPoint<double> current{0, 0};
  bool pathEnded = false;  // a painting operator ended the path
  bool loneMove = false;   // the subpath holds only its MoveTo so far
  bool needMove = false;   // after ClosePath the next segment starts anew
  int depth = 0;           // open save levels
  const Penrune::MoveTo* lastMove = nullptr;
  const Penrune::SetLineWidth* lineWidth = nullptr;
  const AlphaMask* pendingMask = nullptr;
  // A tiled picture fill set no pattern (it has no picture, or its tiles
  // have no size): the fill after it paints nothing, as on the canvas.
  bool fillWithoutPattern = false;
  LOGFONTA font{};
  double heightPixels = 0;
  std::vector<std::vector<const Penrune::VectorColorCommand*>> colourStacks;
  // The fill and stroke alpha in force at each save level.
  std::vector<float> alpha{1.0f};
  // Where the commands of each save level lie on the page: page point =
  // scale × point + (dx, dy), inches. The scale is the content's matrix;
  // the offset is added to the numbers written (in double precision, so
  // that a page far down a tall chart keeps small, exact numbers).
  struct Placement {
    double scale = 1, dx = 0, dy = 0;
  };
  std::vector<Placement> placements{Placement{}};

  void reset();
  void openLevel() { colourStacks.emplace_back(); }
  void closeLevel() {
    if (!colourStacks.empty()) colourStacks.pop_back();
  }
  void pushColour(const Penrune::VectorColorCommand* c) {
    if (colourStacks.empty()) openLevel();
    colourStacks.back().push_back(c);
  }
};

class TranslatorState {
 public:
  explicit TranslatorState(PdfTranslator& t) : translator_(t) {}
  virtual ~TranslatorState() = default;
  virtual void handle(Penrune::VectorCommand* c) = 0;

 protected:
  PdfDocument& doc();
  TranslationState& state();
  PdfTranslator& translator_;
};

class PdfTranslator {
 public:
  PdfTranslator();
  ~PdfTranslator();
  PdfTranslator(const PdfTranslator&) = delete;
  PdfTranslator& operator=(const PdfTranslator&) = delete;

  void setQueue(Penrune::VectorQueue* queue);
  // A flat list of commands to translate instead of a queue (what the
  // pre-pass makes); null raises std::invalid_argument as setQueue does.
  void setCommands(const std::vector<Penrune::VectorCommandPtr>* commands);
  void selectPage(int row, int col) { document_->selectPage(row, col); }
  void setPageGrid(int rows, int cols) { document_->setPageGrid(rows, cols); }
  void setVersion(const std::string& v) { document_->setVersion(v); version_ = v; }
  void setPageSize(double width, double height);
  void setMargins(double left, double top, double right, double bottom);
  void selectState(Penrune::VectorCommand* c);
  void translate();
  // The same one command at a time, as a page is prepared: beginPage
  // clears the page's working state, translateOne translates a command.
  void beginPage() { state_.reset(); }
  void translateOne(Penrune::VectorCommand* c) {
    selectState(c);
    current_->handle(c);
  }
  void write(std::ostream& out);
  void reset();

  PdfDocument& document() { return *document_; }
  TranslationState& state() { return state_; }
  // A point of the queue (inches, y down) as PDF user space (points, y up),
  // in the coordinates the content is written in.
  float pdfX(double x) const;
  float pdfY(double y) const;
  // The same point in the page's own space, as patterns need it (their
  // space is the page's, whatever the content's matrix).
  float pageX(double x) const;
  float pageY(double y) const;
  // The scale from the content's space to the page's.
  double pageScale() const { return state_.placements.back().scale; }
  // The embedded face of a font file (loaded once per translator).
  std::shared_ptr<const EmbeddedFace> face(const std::string& path, int index);
  // A face with TrueType glyphs for plain text (fontconfig's sans-serif
  // choice), looked up once; null when there is none.
  std::shared_ptr<const EmbeddedFace> plainTextFace();

 private:
  void registerStates();

  Penrune::VectorQueue* queue_ = nullptr;
  const std::vector<Penrune::VectorCommandPtr>* commands_ = nullptr;
  std::unique_ptr<PdfDocument> document_;
  TranslatorState* current_ = nullptr;
  std::vector<std::unique_ptr<TranslatorState>> states_;  // by command kind
  ClassKindCache<int> kinds_;
  TranslationState state_;
  std::string version_;
  std::map<std::pair<std::string, int>, std::shared_ptr<const EmbeddedFace>> faces_;
  std::shared_ptr<const EmbeddedFace> plainTextFace_;
  bool plainTextFaceSought_ = false;
};

}  // namespace Folarium
