#pragma once
// One cell of a flag: a shaped box with a text inside it.
#include <memory>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/primitives/CDeviceNode.h"
#include "kvnlib/primitives/CDeviceText.h"

namespace Penrune {
class VectorQueue;
}

class CGFlagCell {
 public:
  // A box and a text as made are as Clear leaves them: a chart makes two
  // cells per flag and does not clear them again.
  CGFlagCell() = default;
  CGFlagCell(const CGFlagCell& other) { *this = other; }
  // The text, then the box.
  CGFlagCell& operator=(const CGFlagCell& other);

  // Clears the text, then the box.
  void Clear();
  // Shows or hides both rectangles.
  void Show(bool show);
  // The box's or the text's rectangle is visible.
  bool IsVisible() const { return m_node.IsVisible() || m_text.IsVisible(); }
  bool CanAutoArrange() const { return m_node.CanAutoArrange() && m_text.CanAutoArrange(); }
  void SetAutoArrange(bool on);
  // Moves both rectangles.
  void Offset(const CTPoint<double>& by);
  // The box when visible, united with the text when that is visible (the
  // text alone when the box is empty).
  CTRect<double> GetBoundingRect() const;

  // The box's drawing, then the text's when it shows, then a ClearPath,
  // in a queue of the cell's own appended to queue.
  void asVector(std::shared_ptr<Penrune::VectorQueue>& queue);
  void AppendDrawing(Penrune::VectorQueue& queue);
  std::shared_ptr<Penrune::VectorQueue> asVector();

  CDeviceNode& Node() { return m_node; }
  const CDeviceNode& Node() const { return m_node; }
  CDeviceText& Text() { return m_text; }
  const CDeviceText& Text() const { return m_text; }

  // The text's record, then the box's, under the owner's journal number.
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op);
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 protected:
  // The text's rectangle shows, it has wrapped lines and text.
  bool IsTextVisible() const;

 private:
  CDeviceNode m_node;
  CDeviceText m_text;
};
