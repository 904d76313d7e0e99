/*
 * Fills a ribbon combo box with the system's fonts and draws each name in its own face. The fonts
 * are read once into a list shared by the process, and each item carries its index in that list as
 * its data, which ItemFont turns back into a descriptor for painting. Dropping the list down
 * builds the items on first use and again only when they are gone or the filter has changed.
 */
#include "kvnpro/shell/ui/ribbon/CKvnRibbonFontComboBox.h"

#include <QFontDatabase>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <map>

namespace kvn::shell {

namespace {

// The list's icon of a scalable font: a small "T" in a box.
void PaintScalableFontIcon(QPainter& p, const QRect& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(90, 110, 150));
  p.setBrush(QColor(235, 240, 248));
  // Half coordinates let the one pixel pen cover whole pixels, so the box stays sharp under
  // antialiasing.
  p.drawRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
  QFont f = p.font();
  f.setPixelSize(std::max(6, r.height() - 5));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(40, 60, 110));
  p.drawText(r, Qt::AlignCenter, QStringLiteral("T"));
  p.restore();
}

// Makes one descriptor for each writing system of a family, so a face can appear several times;
// ItemTexts tells these apart by script.
std::vector<FontDescriptor> SystemFonts() {
  std::vector<FontDescriptor> out;
  for (const QString& family : QFontDatabase::families()) {
    const int type = QFontDatabase::isScalable(family) ? 4 : 1;
    const int pitch = QFontDatabase::isFixedPitch(family) ? 1 : 2;
    QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    systems.removeAll(QFontDatabase::Any);
    // A family with no listed writing system still gets one descriptor, or it would be missing
    // from the list.
    if (systems.isEmpty()) systems.push_back(QFontDatabase::Other);
    for (QFontDatabase::WritingSystem ws : systems) {
      FontDescriptor d;
      d.face = family.toStdString();
      d.script = QFontDatabase::writingSystemName(ws).toStdString();
      d.charset = ws == QFontDatabase::Symbol ? 2 : 1;
      d.pitchAndFamily = pitch;
      d.type = type;
      out.push_back(std::move(d));
    }
  }
  return out;
}

}  // namespace

CKvnRibbonFontComboBox::CKvnRibbonFontComboBox(afx::CommandId id, std::string text, int width, bool hasEditBox)
    : afx::RibbonComboBox(id, std::move(text), width, hasEditBox) {}

// Pointers returned by ItemFont point into this list and stay good because it never changes. Fonts
// installed after the first call don't appear.
const std::vector<FontDescriptor>& CKvnRibbonFontComboBox::SharedFontList() {
  // Filled once from the system's fonts; kept until the process ends.
  static const std::vector<FontDescriptor> list = SystemFonts();
  return list;
}

std::vector<std::string> CKvnRibbonFontComboBox::ItemTexts(const std::vector<FontDescriptor>& list, int fontTypeMask,
                                                           std::vector<int>* indices) {
  // Counted over the whole list before filtering. A face listed for Latin and Greek becomes "Name
  // (Latin)" and "Name (Greek)", and keeps the script even if the mask leaves only one of them.
  std::map<std::string, int> count;
  for (const FontDescriptor& d : list) ++count[d.face];
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const FontDescriptor& d = list[i];
    // The empty test has to precede the look at the first character. On Windows a leading "@"
    // marks the vertical variant of a font.
    if (!(d.type & fontTypeMask) || d.face.empty() || d.face[0] == '@') continue;
    texts.push_back(count[d.face] == 1 ? d.face : d.face + " (" + d.script + ")");
    if (indices) indices->push_back(static_cast<int>(i));
  }
  return texts;
}

void CKvnRibbonFontComboBox::BuildFonts(int pitchAndFamily, int charset, int fontTypeMask) {
  if (m_built && !Items().empty() && pitchAndFamily == m_pitch && charset == m_charset && fontTypeMask == m_mask)
    return;
  m_pitch = pitchAndFamily;
  m_charset = charset;
  m_mask = fontTypeMask;
  // The edit text is saved and put back, so that refilling the list doesn't change what the box
  // shows.
  const std::string text = EditText();
  RemoveAllItems();
  std::vector<int> indices;
  const std::vector<std::string> texts = ItemTexts(SharedFontList(), m_mask, &indices);
  for (std::size_t i = 0; i < texts.size(); ++i) AddItem(texts[i], indices[i]);
  m_built = true;
  SetEditText(text);
}

// Gives null for an index outside the items and for an item whose data is no place in the shared
// list.
const FontDescriptor* CKvnRibbonFontComboBox::ItemFont(int index) const {
  if (index < 0 || index >= static_cast<int>(Items().size())) return nullptr;
  const std::intptr_t at = Items()[index].data;
  const std::vector<FontDescriptor>& list = SharedFontList();
  return at >= 0 && at < static_cast<std::intptr_t>(list.size()) ? &list[at] : nullptr;
}

void CKvnRibbonFontComboBox::OnDropDown() { BuildFonts(m_pitch, m_charset, m_mask); }

void CKvnRibbonFontComboBox::PaintListItem(QPainter& p, const QStyleOptionViewItem& option, int index) const {
  const FontDescriptor* font = ItemFont(index);
  // ItemFont accepts a bad index, but Items() below does not, so the check must stay ahead of the
  // drawing.
  if (index < 0 || index >= static_cast<int>(Items().size())) return;
  const QRect r = option.rect;
  if (font && (font->type & 6)) PaintScalableFontIcon(p, QRect(r.left() + 3, r.center().y() - 8, 16, 16));
  QFont face = option.font;
  // Symbol fonts are named in the regular font.
  if (font && font->charset != 2) face.setFamily(QString::fromStdString(font->face));
  // QFontInfo gives the size in pixels even for a font set in points, where QFont::pixelSize()
  // would give -1.
  face.setPixelSize(QFontInfo(option.font).pixelSize() + 4);
  p.save();
  p.setFont(face);
  p.setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
  // The icon ends at 3 + 16 = 19, so text starting at 22 leaves a gap of three pixels. Items
  // without an icon are indented alike.
  p.drawText(r.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QString::fromStdString(Items()[index].text));
  p.restore();
}

QSize CKvnRibbonFontComboBox::ListItemSize(const QStyleOptionViewItem& option, int index) const {
  QSize s = afx::RibbonComboBox::ListItemSize(option, index);
  QFontMetrics fm(option.font);
  // Makes room for the name, which is painted four pixels larger than option.font; the 22 added to
  // the width is the text's indent.
  s.setHeight(std::max(s.height(), fm.height() + 8));
  return s + QSize(22, 0);
}

}  // namespace kvn::shell
