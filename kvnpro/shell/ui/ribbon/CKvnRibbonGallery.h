#pragma once
// The galleries of the chart objects' shapes: bar, flag and milestone
// shapes, the connector styles. Their cells are drawn at start-up by the
// objects' own drawing (RibbonPalettes.h), so a cell shows what the shape
// will look like on the chart. The gallery remembers whether its palette
// was opened from its arrow or from its body; a click never sends its
// command by itself, a cell does.
#include "platform/afx/ribbon/RibbonGallery.h"

namespace kvn::shell {

class CKvnRibbonGallery : public afx::RibbonGallery {
 public:
  // A gallery of the palette's cells (48 pixels), showing ribbonColumns
  // of them per row in the ribbon.
  CKvnRibbonGallery(afx::CommandId id, std::string text, int paletteId, int ribbonColumns);

  int PaletteId() const { return m_palette; }
  bool OpenedFromArrow() const { return m_fromArrow; }
  void Activate(afx::RibbonBar& bar, afx::RibbonHitPart part, const QPoint& popupAt) override;

 private:
  int m_palette;
  bool m_fromArrow = false;
};

}  // namespace kvn::shell
