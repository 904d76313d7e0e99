// The ribbon's palettes and lists: a gallery's cells in the ribbon and in
// its palette, a colour button's swatches, a combo box, and a menu's
// "More..." list.
#include <QComboBox>
#include <QScrollArea>
#include <QWidgetAction>

#include "platform/afx/ribbon/tests/RibbonTestBar.h"

namespace kvn::test {
namespace {

// Every test here starts on INSERT, the category at index 2, because the gallery, the colour
// button and the combo box live there. The layout is recalculated after the switch so that the
// rectangles the tests click on are those of this category.
class RibbonPalettes : public RibbonWidgetTest {
 protected:
  void SetUp() override {
    RibbonWidgetTest::SetUp();
    ASSERT_TRUE(bar->SetActiveCategory(2));
    bar->RecalcLayout();
  }
  // Looks for the palette among the widget actions of the open menu. The view can be the action's
  // widget itself or lie deeper inside it, as in a resizable frame, so both are tried. The result
  // is null when no menu is open or when the open one holds no palette, so callers assert on it
  // before clicking.
  afx::RibbonPaletteView* OpenPalette() {
    QMenu* open = OpenMenu();
    if (!open) return nullptr;
    for (QAction* a : open->actions())
      if (auto* wa = qobject_cast<QWidgetAction*>(a))
        if (QWidget* w = wa->defaultWidget()) {
          if (auto* view = qobject_cast<afx::RibbonPaletteView*>(w)) return view;
          if (auto* view = w->findChild<afx::RibbonPaletteView*>()) return view;
        }
    return nullptr;
  }
  // The cell's rectangle is in the view's own coordinates, and the pointer moves onto the cell
  // before it is pressed, as with a real mouse.
  void ClickCell(afx::RibbonPaletteView& view, int cell) {
    QTest::mouseMove(&view, view.CellRect(cell).center());
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.CellRect(cell).center());
  }
};

TEST_F(RibbonPalettes, AGalleryCellInTheRibbonIsSelectedAndSent) {
  // RibbonCellRect is relative to the gallery, so it is first moved to the gallery's top left
  // corner and then turned into the panel area's coordinates. The scroll button's rectangle takes
  // the same two steps.
  const QPoint second = Area().ToArea(gallery->RibbonCellRect(1).translated(gallery->Rect().topLeft())).center();
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, second);
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kGallery});
  EXPECT_EQ(gallery->SelectedItem(), 1);
  EXPECT_EQ(gallery->LastSelectedItem(), 1);
  // The next rows scroll into the ribbon.
  QTest::mouseClick(&Area(), Qt::LeftButton, {},
                    Area().ToArea(gallery->ScrollButtonRect(1).translated(gallery->Rect().topLeft())).center());
  EXPECT_EQ(gallery->FirstRow(), 1);
  // With three columns, cells 0 to 2 form row 0 and cells 3 to 5 form row 1. Once row 1 is the
  // first row shown, cell 4 has a rectangle and cell 1 has none.
  EXPECT_FALSE(gallery->RibbonCellRect(4).isEmpty());
  EXPECT_TRUE(gallery->RibbonCellRect(1).isEmpty());
}

TEST_F(RibbonPalettes, TheWholePaletteOpensBelowTheScrollButtonsAndSendsTheCellChosen) {
  QTest::mouseClick(&Area(), Qt::LeftButton, {},
                    Area().ToArea(gallery->ScrollButtonRect(2).translated(gallery->Rect().topLeft())).center());
  afx::RibbonPaletteView* view = OpenPalette();
  ASSERT_NE(view, nullptr);
  // Opening the palette is not a choice: the command goes out only after the click on a cell.
  EXPECT_TRUE(target->ran.empty());
  ClickCell(*view, 5);
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kGallery});
  EXPECT_EQ(gallery->SelectedItem(), 5);
  EXPECT_EQ(OpenMenu(), nullptr);
}

TEST_F(RibbonPalettes, AResizablePaletteFlowsItsCellsIntoTheWidthAndStaysBetweenOneCellAndAll) {
  auto openWhole = [this]() {
    QTest::mouseClick(&Area(), Qt::LeftButton, {},
                      Area().ToArea(gallery->ScrollButtonRect(2).translated(gallery->Rect().topLeft())).center());
    return OpenPalette();
  };
  // Without the setting the palette has no grip.
  afx::RibbonPaletteView* plain = openWhole();
  ASSERT_NE(plain, nullptr);
  // Without the setting the view does not sit directly in a resizable frame. The menu is then
  // closed so that the next click opens a palette made under the new setting.
  EXPECT_EQ(qobject_cast<afx::RibbonResizablePalette*>(plain->parentWidget()), nullptr);
  bar->CloseMenus();

  gallery->SetMenuResizable(true);
  afx::RibbonPaletteView* view = openWhole();
  ASSERT_NE(view, nullptr);
  auto* palette = view->parentWidget() ? view->parentWidget()->findChild<afx::RibbonPaletteView*>() : nullptr;
  ASSERT_EQ(palette, view);
  afx::RibbonResizablePalette* frame = nullptr;
  // Other widgets may lie between the view and its frame, so the search climbs parent by parent
  // until a frame is met.
  for (QWidget* w = view; w && !frame; w = w->parentWidget()) frame = qobject_cast<afx::RibbonResizablePalette*>(w);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(view->Columns(), 3);  // the gallery's own, six cells in two rows
  const QSize whole = frame->size();

  // Dragging the grip in to about one and a half cells: one column, the
  // palette scrolls.
  const QSize step = view->CellStep();
  QWidget* grip = frame->Grip();
  const QPoint from = grip->rect().center();
  QTest::mousePress(grip, Qt::LeftButton, {}, from);
  // The grip moves left by the whole width less one and a half steps. With a whole width of 100
  // and a step of 30 that is 100 - 45 = 55, which leaves a frame 45 wide: room for one full column
  // but not for two.
  QTest::mouseMove(grip, from - QPoint(whole.width() - step.width() * 3 / 2, whole.height() / 2));
  QTest::mouseRelease(grip, Qt::LeftButton, {}, from);
  EXPECT_EQ(view->Columns(), 1);
  EXPECT_LT(frame->width(), whole.width());
  EXPECT_LT(frame->height(), whole.height());
  // Six cells in a single column are taller than the visible part, so there is something to
  // scroll.
  EXPECT_GT(view->height(), frame->Area()->viewport()->height());
  // The menu took the new size.
  EXPECT_LE(OpenMenu()->sizeHint().width(), whole.width() + 40);

  // Never smaller than one cell, never larger than the whole palette.
  frame->ResizeTo(QSize(1, 1));
  EXPECT_GE(frame->width(), step.width());
  EXPECT_GE(frame->height(), step.height());
  frame->ResizeTo(QSize(5000, 5000));
  // At this width all six cells fit into one row, and the frame's height is held to that row plus
  // the grip.
  EXPECT_EQ(view->Columns(), 6);
  EXPECT_LE(frame->height(), view->sizeHint().height() + grip->height());

  // A cell still runs the gallery.
  frame->ResizeTo(whole);
  ClickCell(*view, 4);
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kGallery});
  EXPECT_EQ(gallery->SelectedItem(), 4);
}

TEST_F(RibbonPalettes, ASwatchBecomesTheColourAndIsSent) {
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*color));
  afx::RibbonPaletteView* view = OpenPalette();
  ASSERT_NE(view, nullptr);
  ClickCell(*view, 2);
  // Cells count from 0 in the order in which SetUp gave the colours: red, green, blue. Cell 2 is
  // therefore blue.
  EXPECT_EQ(color->Color(), QColor(Qt::blue));
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kColor});
  EXPECT_TRUE(color->IsCellChecked(2));
}

TEST_F(RibbonPalettes, ChoosingAComboBoxItemSendsItsTextWithTheCommand) {
  QComboBox* box = combo->Widget();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->count(), 3);
  box->setCurrentIndex(2);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
  // emits it itself after setting the index.
  Q_EMIT box->activated(2);
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kCombo});
  EXPECT_EQ(combo->EditText(), "12");
  // Another category hides its boxes.
  bar->SetActiveCategory(1);
  EXPECT_FALSE(box->isVisible());
}

TEST_F(RibbonPalettes, TheMoreListRunsTheEntryChosenWithItsOwnData) {
  auto more = std::make_unique<afx::RibbonMoreButton>();
  for (int i = 0; i < 3; ++i) {
    auto entry = std::make_unique<afx::RibbonButton>(kMenuFirst, "Entry " + std::to_string(i));
    // The three entries share one command id, so only their data, 100 to 102, tells which of them
    // ran.
    entry->SetData(100 + i);
    more->AddEntry(std::move(entry));
  }
  afx::RibbonElement* moreEntry = menu->AddSubItem(std::move(more));
  QStringList offered;
  // The chooser stands in for the list shown to the user: it notes the texts offered and answers
  // with index 2, the third entry.
  afx::RibbonMoreButton::SetChooser([&offered](const QStringList& texts, QWidget*) {
    offered = texts;
    return 2;
  });
  bar->SetActiveCategory(1);
  QTest::mouseClick(&Area(), Qt::LeftButton, {}, At(*menu));
  // The "More..." entry is looked up under id 0, which keeps it apart from the menu's other
  // entries.
  QAction* entry = Entry(OpenMenu(), 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isEnabled());
  entry->trigger();
  // The chooser is static and holds a reference to the local list, so it is cleared before the
  // test ends; a later call would otherwise write into a list that is gone.
  afx::RibbonMoreButton::SetChooser({});
  EXPECT_EQ(offered, (QStringList{"Entry 0", "Entry 1", "Entry 2"}));
  ASSERT_EQ(target->ran, std::vector<afx::CommandId>{kMenuFirst});
  ASSERT_NE(target->invoked[0], nullptr);
  // Index 2 leads to the entry made with 100 + 2.
  EXPECT_EQ(target->invoked[0]->Data(), 102);
  // The entries are not the menu's: looking the id up finds the menu's own.
  EXPECT_EQ(menu->FindById(kMenuFirst), menu->SubItems()[0].get());
  EXPECT_NE(moreEntry, nullptr);
}

}  // namespace
}  // namespace kvn::test
