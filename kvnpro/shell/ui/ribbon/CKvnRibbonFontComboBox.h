#pragma once
// The font boxes of the ribbon. Every box lists the fonts of one list
// shared by all of them, built once from the system's fonts: one entry per
// family and script, so a family that covers several scripts stands once
// for each, as "Face (Script)"; a face named once stands by its name.
// Vertical faces (names beginning with "@") are never listed. A box builds
// its items when its list first opens, and again only when its settings
// change.
#include <QIcon>

#include <string>
#include <vector>

#include "platform/afx/ribbon/RibbonComboBox.h"

namespace kvn::shell {

// One font of the shared list.
struct FontDescriptor {
  std::string face;
  std::string script;
  int charset = 1;
  int pitchAndFamily = 0;
  int type = 4;  // 1 raster, 2 device, 4 scalable (TrueType)
};

class CKvnRibbonFontComboBox : public afx::RibbonComboBox {
 public:
  static constexpr int kDefaultMask = 7;

  CKvnRibbonFontComboBox(afx::CommandId id, std::string text, int width, bool hasEditBox);

  // Builds the items for the settings unless the box has items made for the
  // same settings already.
  void BuildFonts(int pitchAndFamily, int charset, int fontTypeMask);
  int FontTypeMask() const { return m_mask; }
  int Charset() const { return m_charset; }
  int PitchAndFamily() const { return m_pitch; }
  // The descriptor of an item (null outside the list).
  const FontDescriptor* ItemFont(int index) const;

  // The process's font list, built on first use from the system's fonts.
  static const std::vector<FontDescriptor>& SharedFontList();
  // The item texts of a list for a font-type mask, in list order.
  static std::vector<std::string> ItemTexts(const std::vector<FontDescriptor>& list, int fontTypeMask,
                                            std::vector<int>* indices = nullptr);

  void OnDropDown() override;
  bool DrawsListItems() const override { return true; }
  void PaintListItem(QPainter& p, const QStyleOptionViewItem& option, int index) const override;
  QSize ListItemSize(const QStyleOptionViewItem& option, int index) const override;

 private:
  int m_mask = kDefaultMask;
  int m_charset = 1;
  int m_pitch = 0;
  bool m_built = false;
};

}  // namespace kvn::shell
