/*
 * Draws the application button's word over the look's face and tracks the entry under the mouse in
 * the category menus. The remaining constructors store what a menu entry carries, for its command
 * handler to read back.
 */
#include "kvnpro/shell/ui/ribbon/RibbonButtons.h"

#include <QFont>
#include <QPainter>

#include <cmath>

#include "platform/afx/ribbon/RibbonLook.h"

namespace kvn::shell {

CKVNRibbonApplicationButton::CKVNRibbonApplicationButton() : afx::RibbonApplicationButton(cmd::ID_FILE_MENU, "FILE") {}

void CKVNRibbonApplicationButton::DrawImage(QPainter& p, const QRect& r, bool highlighted, const afx::RibbonLook& look,
                                            const QPalette& pal) const {
  look.DrawApplicationButton(p, r, highlighted, pal);
  // A painter without a device is taken to draw at 96 dpi.
  const double dpiY = p.device() ? p.device()->logicalDpiY() : 96.0;
  QRect text = r;
  // Only the top edge moves, by 4 pixels at 96 dpi and 6 at 144, so the centred word sits lower by
  // half of that.
  text.setTop(r.top() + static_cast<int>(std::lround(4.0 * dpiY / 96.0)));
  // Save and restore keep the bold font, the white pen and the hint from leaking into the caller's
  // later drawing.
  p.save();
  QFont bold = p.font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(Qt::white);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("FILE"));
  p.restore();
}

void CRibbonCategoriesButton::OnMenuHighlight(afx::RibbonElement* hot) {
  // Any other kind of element, or none, resets the id to 0, so no earlier entry stays remembered.
  const bool button = hot && (hot->Kind() == afx::RibbonElementKind::Button ||
                              hot->Kind() == afx::RibbonElementKind::ColorButton);
  m_hotItem = button ? hot->Id() : 0;
}

CRibbonFormatButton::CRibbonFormatButton(afx::CommandId id, std::string text, std::string format)
    : afx::RibbonButton(id, std::move(text)), m_format(std::move(format)) {}

CRibbonCaptionButton::CRibbonCaptionButton(afx::CommandId id, std::string text, FieldPart part)
    : afx::RibbonButton(id, std::move(text)), m_part(std::move(part)) {}

CRibbonThemeItem::CRibbonThemeItem(afx::CommandId id, std::string text, int index, std::string path)
    : afx::RibbonButton(id, std::move(text)), m_index(index), m_path(std::move(path)) {}

CRibbonChartItem::CRibbonChartItem(afx::CommandId id, std::string text, int chartIndex)
    : afx::RibbonButton(id, std::move(text)), m_chart(chartIndex) {}

CRibbonColumnItem::CRibbonColumnItem(afx::CommandId id, std::string text, int property, int mapIndex)
    : afx::RibbonButton(id, std::move(text)), m_property(property), m_mapIndex(mapIndex) {}

}  // namespace kvn::shell
