/*
 * Builds a complete bar for each test and lets the test see what comes out of it. Input goes to
 * the bar or its panel area, a command travels from there through the router to the recording
 * target, and the test reads the target's lists. Enabled states take the opposite way: the bar
 * asks through the router and the target answers. SetUp must have run before any element is used,
 * and fixtures that add their own SetUp call this one first.
 */
#pragma once
// A small ribbon for the widget's tests: an application menu, two standing
// categories and one context, with buttons (large, small, split, menu),
// check boxes, a group, a gallery shown in the ribbon, a colour button and
// a combo box, sending their commands to a target that records them.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/afx/CommandRouting.h"
#include "platform/afx/ribbon/RibbonBar.h"
#include "platform/afx/ribbon/RibbonColorButton.h"
#include "platform/afx/ribbon/RibbonComboBox.h"
#include "platform/afx/ribbon/RibbonGallery.h"
#include "platform/afx/ribbon/RibbonPanelArea.h"
#include "platform/afx/ribbon/RibbonPopups.h"
#include "testsupport/qt/QtTestApp.h"

namespace kvn::test {

// Command ids of the test ribbon.
enum TestRibbonId : afx::CommandId {
  // RecordingTarget registers for 1 to 100000, so an id outside that range would be neither
  // recorded nor enabled by it.
  kNew = 100,
  kPaste = 1,
  kCut = 2,
  kCopy = 3,
  kSplit = 10,
  kSplitFirst = 11,
  kSplitSecond = 12,
  kMenu = 20,
  kMenuFirst = 21,
  kMenuSecond = 22,
  kCheck = 30,
  kBold = 31,
  kItalic = 32,
  kPicture = 40,
  kGallery = 50,
  kColor = 60,
  kCombo = 70,
  kEmptyMenu = 80,
  kContext = 900,
  kFormat = 901,
  kUndo = 57643,
};

// Handles the ids it is given (all of them when none were given) and
// counts the update requests of every id.
class RecordingTarget : public afx::CCmdTarget {
 public:
  // The set is copied, so later changes to the caller's set do not reach the target. The bar is
  // held by reference and must be alive whenever a command runs.
  RecordingTarget(afx::RibbonBar& bar, std::set<afx::CommandId> handled = {}) : m_bar(bar), m_handled(handled) {
    Commands().OnCommandRange(1, 100000, [this](afx::CommandId id) {
      ran.push_back(id);
      // The invoking element is asked for while the command runs and stored in step with the id,
      // so invoked[i] belongs to ran[i].
      invoked.push_back(m_bar.InvokedElement());
    });
    Commands().OnUpdateRange(1, 100000, [this](afx::CCmdUI& ui) {
      ++updates[ui.Id()];
      // An empty set enables every id in the range. With {1, 2}, id 1 is enabled and id 3 is
      // disabled.
      ui.Enable(m_handled.empty() || m_handled.count(ui.Id()));
    });
  }
  std::vector<afx::CommandId> ran;
  std::vector<afx::RibbonElement*> invoked;
  std::map<afx::CommandId, int> updates;

 private:
  afx::RibbonBar& m_bar;
  std::set<afx::CommandId> m_handled;
};

class RibbonWidgetTest : public QtWidgetTest {
 protected:
  void SetUp() override {
    bar = std::make_unique<afx::RibbonBar>();
    // The order of the AddCategory calls fixes the indexes the tests use: File is 0, HOME is 1 and
    // INSERT is 2. A category put in before them would shift those numbers.
    auto main = std::make_unique<afx::RibbonCategory>("File");
    main->AddPanel(std::make_unique<afx::RibbonPanel>(""))->Add(std::make_unique<afx::RibbonButton>(kNew, "&New"));
    bar->AddCategory(std::move(main));

    auto home = std::make_unique<afx::RibbonCategory>("HOME");
    // The second argument makes the panel justify its columns. The "Menus" panel goes without it,
    // so the layout test can compare the two.
    afx::RibbonPanel* clip = home->AddPanel(std::make_unique<afx::RibbonPanel>("Clipboard", true));
    paste = clip->Add(std::make_unique<afx::RibbonButton>(kPaste, "Paste"));
    paste->SetAlwaysLarge(true);
    cut = clip->Add(std::make_unique<afx::RibbonButton>(kCut, "Cut"));
    // The text is much longer than "Cut", so equal widths of the two can only come from the
    // justified column.
    copy = clip->Add(std::make_unique<afx::RibbonButton>(kCopy, "Copy long text"));
    afx::RibbonPanel* menus = home->AddPanel(std::make_unique<afx::RibbonPanel>("Menus"));
    split = menus->Add(std::make_unique<afx::RibbonButton>(kSplit, "Split"));
    split->SetAlwaysLarge(true);
    split->SetDefaultCommand(true);
    split->AddSubItem(std::make_unique<afx::RibbonButton>(kSplitFirst, "First"));
    split->AddSubItem(std::make_unique<afx::RibbonButton>(kSplitSecond, "Second"));
    menu = menus->Add(std::make_unique<afx::RibbonButton>(kMenu, "Menu"));
    menu->SetAlwaysLarge(true);
    // Without a default command of its own, the button opens its menu when chosen and sends
    // nothing.
    menu->SetDefaultCommand(false);
    menu->AddSubItem(std::make_unique<afx::RibbonButton>(kMenuFirst, "One"));
    menu->AddSubItem(std::make_unique<afx::RibbonSeparator>());
    menu->AddSubItem(std::make_unique<afx::RibbonButton>(kMenuSecond, "Two"));
    emptyMenu = menus->Add(std::make_unique<afx::RibbonButton>(kEmptyMenu, "Empty"));
    emptyMenu->SetDefaultCommand(false);
    // Id 0 lies below the range the target handles, so the placeholder can never show up among the
    // recorded commands.
    auto placeholder = std::make_unique<afx::RibbonButton>(0, "PlaceHolder");
    placeholder->SetPlaceholder(true);
    emptyMenu->AddSubItem(std::move(placeholder));
    check = menus->Add(std::make_unique<afx::RibbonCheckBox>(kCheck, "Check"));
    auto row = std::make_unique<afx::RibbonButtonGroup>();
    row->AddSubItem(std::make_unique<afx::RibbonButton>(kBold, "B"));
    row->AddSubItem(std::make_unique<afx::RibbonButton>(kItalic, "I"));
    // The group is filled before it is added, because the move hands its ownership to the panel
    // and leaves row empty.
    group = menus->Add(std::move(row));
    bar->AddCategory(std::move(home));

    auto insert = std::make_unique<afx::RibbonCategory>("INSERT");
    afx::RibbonPanel* pictures = insert->AddPanel(std::make_unique<afx::RibbonPanel>("Pictures"));
    picture = pictures->Add(std::make_unique<afx::RibbonButton>(kPicture, "Picture"));
    picture->SetAlwaysLarge(true);
    auto cells = std::make_unique<afx::RibbonGallery>(kGallery, "Shapes");
    std::vector<QImage> images;
    // Six cells at three to a row give two rows. The hues run 0, 60 and so on up to 300, so no two
    // cells look alike.
    for (int i = 0; i < 6; ++i) {
      QImage cell(24, 24, QImage::Format_ARGB32);
      cell.fill(QColor::fromHsv(i * 60, 200, 220));
      images.push_back(cell);
    }
    cells->SetCellSize(QSize(24, 24));
    cells->SetRibbonColumns(3);
    cells->SetIconsPerRow(3);
    cells->AddGroup({}, images);
    // Add returns the element as its base type; the cast is sound because the object was made as a
    // gallery just above. The colour button and the combo box follow the same pattern.
    gallery = static_cast<afx::RibbonGallery*>(pictures->Add(std::move(cells)));
    auto swatches = std::make_unique<afx::RibbonColorButton>(kColor, "Colour");
    swatches->AddColorGroup("Colours", {Qt::red, Qt::green, Qt::blue});
    swatches->SetColumns(3);
    color = static_cast<afx::RibbonColorButton*>(pictures->Add(std::move(swatches)));
    auto box = std::make_unique<afx::RibbonComboBox>(kCombo, "Size", 40, true);
    for (const char* s : {"8", "10", "12"}) box->AddItem(s);
    combo = static_cast<afx::RibbonComboBox*>(pictures->Add(std::move(box)));
    bar->AddCategory(std::move(insert));

    bar->AddContext({kContext, "CTX", QColor(246, 180, 92)});
    auto format = std::make_unique<afx::RibbonCategory>("FORMAT", kContext);
    format->AddPanel(std::make_unique<afx::RibbonPanel>("Format"))
        ->Add(std::make_unique<afx::RibbonButton>(kFormat, "Format"));
    bar->AddCategory(std::move(format));
    bar->SetQuickAccessCommands({kUndo});

    // The handled set is read here once, so a test that wants to limit the target must fill it
    // before this point.
    target = std::make_unique<RecordingTarget>(*bar, handled);
    router = std::make_unique<afx::CommandRouter>(
        [this](std::vector<afx::CCmdTarget*>& chain) { chain.push_back(target.get()); });
    bar->SetRouter(router.get());
    // The height is asked for only after all categories are in, so the hint can take them into
    // account.
    bar->resize(900, bar->sizeHint().height());
    bar->show();
    // Clicks and visibility checks need a window that is really on the screen, so a failure here
    // ends the set-up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    bar->UpdateCommandElements(*router);
  }
  // Members are destroyed in reverse order, the router and the target before the bar. The bar
  // holds a plain pointer to the router, so it is destroyed here while both still exist, and its
  // menus are closed before it goes.
  void TearDown() override {
    bar->CloseMenus();
    bar.reset();
  }

  afx::RibbonPanelArea& Area() const { return *bar->PanelArea(); }
  // The middle of an element as the panel area shows it.
  QPoint At(const afx::RibbonElement& e) const { return Area().ToArea(e.Rect()).center(); }
  // ArrowRect is relative to the element, so it is moved to the element's place before it is
  // turned into area coordinates.
  QPoint ArrowOf(const afx::RibbonElement& e) const {
    return Area().ToArea(e.ArrowRect().translated(e.Rect().topLeft())).center();
  }
  // Gives null when no popup is open and also when the open popup is not a menu.
  static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  // Menu actions carry their command id in decimal as object name, so id 21 is found as "21". A
  // null menu gives null, which allows passing OpenMenu() straight in.
  static QAction* Entry(QMenu* m, afx::CommandId id) {
    return m ? m->findChild<QAction*>(QString::number(id)) : nullptr;
  }

  std::set<afx::CommandId> handled;  // set before SetUp runs to limit the target
  std::unique_ptr<afx::RibbonBar> bar;
  std::unique_ptr<RecordingTarget> target;
  std::unique_ptr<afx::CommandRouter> router;
  // The elements belong to the bar's panels. These pointers only borrow them and dangle once
  // TearDown has destroyed the bar.
  afx::RibbonElement* paste = nullptr;
  afx::RibbonElement* cut = nullptr;
  afx::RibbonElement* copy = nullptr;
  afx::RibbonElement* split = nullptr;
  afx::RibbonElement* menu = nullptr;
  afx::RibbonElement* emptyMenu = nullptr;
  afx::RibbonElement* check = nullptr;
  afx::RibbonElement* group = nullptr;
  afx::RibbonElement* picture = nullptr;
  afx::RibbonGallery* gallery = nullptr;
  afx::RibbonColorButton* color = nullptr;
  afx::RibbonComboBox* combo = nullptr;
};

}  // namespace kvn::test
