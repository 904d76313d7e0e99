// The font boxes: one list of the system's fonts for all of them, an entry
// per family and script, built when a box first opens.
#include <QComboBox>

#include "kvnpro/shell/ui/ribbon/CKvnRibbonFontComboBox.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"

namespace kvn::test {
namespace {

using kvn::shell::CKvnRibbonFontComboBox;
using kvn::shell::FontDescriptor;

TEST(FontBox, AFamilyInSeveralScriptsIsListedOncePerScriptAndVerticalFacesNever) {
  // The last number of each font is tested against the mask: 1 & 6 is 0, which drops "Fixed",
  // while 1 & 7 lets it in. Arial occurs in two scripts and so carries the script's name; "MS
  // Mincho" has only its vertical twin besides it and stays plain. The nameless font is left out.
  const std::vector<FontDescriptor> list = {
      {"Arial", "Latin", 1, 2, 4},       {"Arial", "Greek", 1, 2, 4},     {"@MS Mincho", "Japanese", 1, 1, 4},
      {"MS Mincho", "Japanese", 1, 1, 4}, {"Fixed", "Latin", 1, 1, 1},     {"", "Latin", 1, 1, 4},
  };
  EXPECT_EQ(CKvnRibbonFontComboBox::ItemTexts(list, 6),
            (std::vector<std::string>{"Arial (Latin)", "Arial (Greek)", "MS Mincho"}));
  // Raster fonts come with their bit in the mask.
  std::vector<int> indices;
  EXPECT_EQ(CKvnRibbonFontComboBox::ItemTexts(list, 7, &indices),
            (std::vector<std::string>{"Arial (Latin)", "Arial (Greek)", "MS Mincho", "Fixed"}));
  // Each entry leads back to its place in the unfiltered list; 2 is the vertical face and 5 the
  // nameless font.
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 3, 4}));
}

TEST(FontBox, TheSharedListHoldsTheSystemsFontsByScript) {
  QtTestApp();
  const std::vector<FontDescriptor>& list = CKvnRibbonFontComboBox::SharedFontList();
  ASSERT_FALSE(list.empty());
  // The same address twice: the list is shared, not made anew for each call.
  EXPECT_EQ(&list, &CKvnRibbonFontComboBox::SharedFontList());
  bool liberation = false;
  for (const std::string& text : CKvnRibbonFontComboBox::ItemTexts(list, 6)) {
    EXPECT_NE(text.front(), '@');
    // Matched from the start only, since a script may follow in brackets. The font has to be
    // installed where the test runs.
    if (text.rfind("Liberation Sans", 0) == 0) liberation = true;
  }
  EXPECT_TRUE(liberation);
}

class FontBoxes : public ProgramRibbonTest {};

TEST_F(FontBoxes, ABoxBuildsItsListWhenItFirstOpensAndAgainOnlyForOtherSettings) {
  ShowBar();
  Activate(9);
  auto* box = dynamic_cast<CKvnRibbonFontComboBox*>(bar->Category(9)->FindById(13871));
  ASSERT_NE(box, nullptr);
  // Nothing is listed before the box opens.
  EXPECT_TRUE(box->Items().empty());
  ASSERT_NE(box->Widget(), nullptr);
  box->Widget()->showPopup();
  const std::size_t built = box->Items().size();
  EXPECT_GT(built, 0u);
  EXPECT_EQ(box->Widget()->count(), static_cast<int>(built));
  box->Widget()->hidePopup();
  // Kept to compare addresses: asking again with the same settings must leave the very same font
  // behind entry 0.
  const FontDescriptor* first = box->ItemFont(0);
  ASSERT_NE(first, nullptr);
  box->BuildFonts(0, 1, CKvnRibbonFontComboBox::kDefaultMask);
  EXPECT_EQ(box->ItemFont(0), first);
  EXPECT_EQ(box->Items().size(), built);
  // Scalable fonts only: no more entries than before.
  box->BuildFonts(0, 1, 4);
  EXPECT_LE(box->Items().size(), built);
  EXPECT_EQ(box->FontTypeMask(), 4);
  // One past the last entry gives null.
  EXPECT_EQ(box->ItemFont(static_cast<int>(box->Items().size())), nullptr);
}

}  // namespace
}  // namespace kvn::test
