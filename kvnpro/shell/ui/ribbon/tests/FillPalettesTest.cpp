// The colour buttons' palettes of fills: the theme's colours once each, the
// standard colours, twins that show one choice, "More Colors".
#include <QPainter>
#include <QWidgetAction>

#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"
#include "platform/afx/ribbon/RibbonPanelArea.h"
#include "platform/afx/ribbon/RibbonPopups.h"

namespace kvn::test {
namespace {

namespace helper = kvn::shell::RibbonContentHelper;
using kvn::shell::CKvnRibbonColorButton;

// Puts a first and b second; the direction is the same in every gradient made here, so an expected
// gradient and a given one can differ only in their colours.
CFillStyle Gradient(unsigned long a, unsigned long b) {
  CFillStyle f;
  f.SetKind(CFillStyle::GRADIENT);
  f.SetColor1(a);
  f.SetColor2(b);
  f.SetGradientDirection(1);
  return f;
}

// One palette group with its fills copied out, so that a whole group can be compared with a list
// of fills in one expectation.
struct Group {
  std::string label;
  std::vector<CFillStyle> fills;
};

// The button keeps its groups as ranges into one run of fills, so a group's fill i is
// GetFill(first + i): a group that starts at 6 and counts 3 gives fills 6, 7 and 8.
std::vector<Group> GroupsOf(const CKvnRibbonColorButton& b) {
  std::vector<Group> out;
  for (const auto& g : b.Groups()) {
    Group group{g.label, {}};
    for (int i = 0; i < g.count; ++i) group.fills.push_back(b.GetFill(g.first + i));
    out.push_back(group);
  }
  return out;
}

TEST(FillPalettes, TheThemesFillsComeOnceEachBeforeTheStandardColoursTheyLeaveOut) {
  const CFillStyle red(RGB(255, 0, 0)), teal(RGB(0, 128, 128)), white(RGB(255, 255, 255));
  const std::vector<CFillStyle>& standard = helper::StandardFills();
  // The last column of the cases counts down from these six, so a longer or shorter standard list
  // has to change those numbers too.
  ASSERT_EQ(standard.size(), 6u);
  CFillStyle picture;
  picture.SetKind(CFillStyle::IMAGE);
  // An empty themeGroup stands for no theme group at all; standardLeft is what remains of the six
  // standard colours once those shown by the theme are left out.
  struct Case {
    const char* what;
    std::vector<CFillStyle> theme;
    bool withGradients;
    std::vector<CFillStyle> themeGroup;
    std::size_t standardLeft;
  };
  // Red and white are standard colours, teal is not. Teal and red as theme fills therefore leave 6
  // - 1 = 5, and a red to white gradient split into its colours leaves 6 - 2 = 4. A gradient kept
  // whole takes nothing away, even with red in it, so 6 remain.
  const Case cases[] = {
      {"no theme fills", {}, true, {}, 6},
      {"repeats once", {teal, teal, red, teal}, true, {teal, red}, 5},
      {"equal gradient colours", {Gradient(RGB(0, 128, 128), RGB(0, 128, 128))}, false, {teal}, 6},
      {"gradient as colours", {Gradient(RGB(255, 0, 0), RGB(255, 255, 255))}, false, {red, white}, 4},
      {"gradient kept", {Gradient(RGB(255, 0, 0), RGB(0, 128, 128))}, true,
       {Gradient(RGB(255, 0, 0), RGB(0, 128, 128))}, 6},
      {"pictures have no swatch", {picture, teal}, true, {teal}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKvnRibbonColorButton button(13889, "Shape Fill");
    helper::FillColorPalette(button, c.theme, c.withGradients);
    const std::vector<Group> groups = GroupsOf(button);
    // Index of the standard group: 0 when it stands alone, 1 when the theme's group comes before
    // it.
    std::size_t g = 0;
    if (!c.themeGroup.empty()) {
      ASSERT_GE(groups.size(), 1u);
      EXPECT_EQ(groups[0].label, "Theme Colors");
      EXPECT_EQ(groups[0].fills, c.themeGroup);
      g = 1;
    }
    // Also rules out an empty theme group or a surplus third one, and makes groups[g] valid for
    // the lines below.
    ASSERT_EQ(groups.size(), g + 1);
    EXPECT_EQ(groups[g].label, "Standard Colors");
    EXPECT_EQ(groups[g].fills.size(), c.standardLeft);
    EXPECT_EQ(button.MoreColorsLabel(), "More Colors");
    EXPECT_EQ(button.Columns(), 6);
  }
}

class FillButtons : public ProgramRibbonTest {
 protected:
  void SetUp() override {
    ProgramRibbonTest::SetUp();
    ShowBar();
  }
  // A palette sits in its menu as the default widget of a QWidgetAction, so plain entries fail the
  // casts and are passed over. A null menu is walked as an empty list and ends in nullptr, which
  // the caller asserts against.
  afx::RibbonPaletteView* Palette(QMenu* menu) {
    for (QAction* a : menu ? menu->actions() : QList<QAction*>{})
      if (auto* wa = qobject_cast<QWidgetAction*>(a))
        if (auto* view = qobject_cast<afx::RibbonPaletteView*>(wa->defaultWidget())) return view;
    return nullptr;
  }
  // Several categories hold a button with this id, so the lookup goes through one category to tell
  // the twins apart. An element of another class gives null.
  CKvnRibbonColorButton* FillIn(int category) {
    return dynamic_cast<CKvnRibbonColorButton*>(bar->Category(category)->FindById(13889));
  }
};

TEST_F(FillButtons, TwinButtonsShowTheFillPickedInEither) {
  const CFillStyle teal(RGB(0, 128, 128));
  for (afx::RibbonElement* e : bar->FindAllById(13889))
    helper::FillColorPalette(*static_cast<CKvnRibbonColorButton*>(e), std::vector<CFillStyle>{teal}, true);
  CKvnRibbonColorButton* timescale = FillIn(4);
  CKvnRibbonColorButton* title = FillIn(9);
  ASSERT_TRUE(timescale && title);
  // The first round picks in the TIMESCALE button and the second in the title's, so the choice is
  // seen to travel in both directions.
  for (int round = 0; round < 2; ++round) {
    CKvnRibbonColorButton* picked = round == 0 ? timescale : title;
    Activate(picked->Panel()->Category()->Index());
    // Open the palette from the button's arrow and choose a swatch.
    const QRect arrow = bar->PanelArea()->ToArea(picked->ArrowRect().translated(picked->Rect().topLeft()));
    QTest::mouseClick(bar->PanelArea(), Qt::LeftButton, {}, arrow.center());
    afx::RibbonPaletteView* view = Palette(OpenMenu());
    ASSERT_NE(view, nullptr);
    const int cell = round == 0 ? 0 : 3;  // teal, then a standard colour
    QTest::mouseClick(view, Qt::LeftButton, {}, view->CellRect(cell).center());
    const CFillStyle chosen = picked->GetFill(cell);
    // Without this, two buttons with nothing chosen would agree and the comparison below would
    // prove nothing.
    ASSERT_NE(chosen.GetKind(), CFillStyle::NONE);
    for (afx::RibbonElement* e : bar->FindAllById(13889))
      EXPECT_EQ(static_cast<CKvnRibbonColorButton*>(e)->GetChosenFill(), chosen);
    EXPECT_EQ(target->ran.back(), 13889u);
    // The twins share their command id, so only the element itself tells which of them was used.
    EXPECT_EQ(target->invoked.back(), picked);
  }
}

TEST_F(FillButtons, MoreColorsInAMenuChangesTheButtonThatMenuBelongsTo) {
  // The function stands in for the dialog, which would otherwise wait for a user. It is set for
  // the class and not for one button, so it is taken back once the entry has been triggered.
  afx::RibbonColorButton::SetColorDialog([](const QColor&, QWidget*) { return QColor(12, 34, 56); });
  Activate(9);
  afx::RibbonElement* outline = bar->Category(9)->FindById(13935);
  ASSERT_NE(outline, nullptr);
  auto* border = dynamic_cast<CKvnRibbonColorButton*>(outline->FindById(13941));
  ASSERT_NE(border, nullptr);
  helper::FillColorPalette(*border, std::vector<CFillStyle>{}, false);
  bar->OpenPopup(*outline, bar->mapToGlobal(QPoint(0, 0)));
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  // The submenu's object name is its button's command id in decimal digits, here "13941".
  QMenu* colors = menu->findChild<QMenu*>(QString::number(13941));
  ASSERT_NE(colors, nullptr);
  // The colour menu's first entry after its palette is "More Colors".
  QAction* more = nullptr;
  for (QAction* a : colors->actions())
    if (a->text() == "More Colors") more = a;
  ASSERT_NE(more, nullptr);
  more->trigger();
  afx::RibbonColorButton::SetColorDialog({});
  const CFillStyle picked(RGB(12, 34, 56));
  EXPECT_EQ(border->GetChosenFill(), picked);
  EXPECT_EQ(target->ran.back(), 13941u);
  // Every other border colour button shows it too.
  for (afx::RibbonElement* e : bar->FindAllById(13941))
    EXPECT_EQ(static_cast<CKvnRibbonColorButton*>(e)->GetChosenFill(), picked);
}

TEST_F(FillButtons, AButtonWithoutIconsShowsItsChosenFillAndTheAutomaticEntryStandsForNone) {
  CKvnRibbonColorButton text(13873, "");
  EXPECT_TRUE(text.IsAutomaticChecked());
  text.SetChosenFill(CFillStyle(RGB(0, 0, 255)));
  EXPECT_FALSE(text.IsAutomaticChecked());
  EXPECT_EQ(text.Color(), QColor(0, 0, 255));
  QImage face(16, 16, QImage::Format_ARGB32);
  face.fill(Qt::white);
  {
    // The painter has a block of its own because it must have finished with the image before the
    // pixels are read.
    QPainter p(&face);
    text.PaintSwatch(p, QRect(0, 0, 16, 16), true);
  }
  EXPECT_EQ(face.pixelColor(8, 8), QColor(0, 0, 255));
  // Framed in light grey (the swatch a pixel in, and a pixel right on an
  // even width).
  EXPECT_EQ(face.pixelColor(8, 1), QColor(197, 197, 197));
  // A gradient is painted from its first colour to its second.
  QImage g(20, 20, QImage::Format_ARGB32);
  g.fill(Qt::white);
  {
    QPainter p(&g);
    CKvnRibbonColorButton::DrawFill(p, Gradient(RGB(255, 0, 0), RGB(0, 0, 255)), QRect(0, 0, 20, 20));
  }
  // Direction 1 runs from top to bottom: row 1 is redder and row 18 bluer. Comparing the two rows
  // leaves the exact blend open.
  EXPECT_GT(g.pixelColor(10, 1).red(), g.pixelColor(10, 18).red());
  EXPECT_LT(g.pixelColor(10, 1).blue(), g.pixelColor(10, 18).blue());
}

}  // namespace
}  // namespace kvn::test
