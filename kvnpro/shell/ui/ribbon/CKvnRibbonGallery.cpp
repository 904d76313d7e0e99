/*
 * Builds the gallery's single unnamed cell group from the rendered palette, and notes which part
 * was hit before the base class handles the activation.
 */
#include "kvnpro/shell/ui/ribbon/CKvnRibbonGallery.h"

#include "kvnpro/shell/ui/ribbon/RibbonPalettes.h"

namespace kvn::shell {

CKvnRibbonGallery::CKvnRibbonGallery(afx::CommandId id, std::string text, int paletteId, int ribbonColumns)
    : afx::RibbonGallery(id, std::move(text)), m_palette(paletteId) {
  SetCellSize(QSize(48, 48));
  // Zero or a negative count falls back to three cells per row.
  SetRibbonColumns(ribbonColumns > 0 ? ribbonColumns : 3);
  AddGroup({}, RenderPalette(paletteId));
}

void CKvnRibbonGallery::Activate(afx::RibbonBar& bar, afx::RibbonHitPart part, const QPoint& popupAt) {
  m_fromArrow = part == afx::RibbonHitPart::Arrow || part == afx::RibbonHitPart::More;
  afx::RibbonGallery::Activate(bar, part, popupAt);
}

}  // namespace kvn::shell
