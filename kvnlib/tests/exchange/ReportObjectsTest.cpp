// The parts of chart text boxes that the HTML report reads: text styles,
// macro expansion, visibility, and their journal records.
#include <gtest/gtest.h>

#include <cstring>

#include "ImportExportFixture.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "platform/win/LogFont.h"

namespace {

// Stands in for a macro's value: both arguments are ignored, and the result is a string literal,
// so the pointer stays valid after the call.
const char* TestYear(const char*, void*) { return "2024"; }

class ReportObjects : public ImportExportTest {
 protected:
  // Reads the record that was written last into the object.
  static bool ReadBack(cKVNobject& object) {
    // The order matters: rewind comes first, startRead then fills in the operation, and jread is
    // given that operation. A failing step returns false, which ends the calling test at its
    // ASSERT_TRUE.
    if (!object.rewind()) return false;
    JOURNAL_OPERATIONS op;
    std::uint16_t type;
    if (!object.startRead(op, type)) return false;
    return object.jread(op);
  }
};

TEST_F(ReportObjects, TextStyles) {
  CDeviceTextProperties a, b;
  EXPECT_EQ(a.GetFont(), nullptr);
  EXPECT_EQ(a.GetColor(), nullptr);
  LOGFONTA font{};
  font.lfHeight = 12;
  SetLogFontFaceName(font, "Liberation Sans");
  const unsigned long blue = RGB(0, 0, 255);
  a.SetFont(&font);
  b.SetFont(&font);
  a.SetColor(&blue);
  b.SetColor(&blue);
  EXPECT_TRUE(a == b);  // equal values share their pooled ids
  a.SetAlignment(DIR_NONE);
  b.SetAlignment(DIR_LEFT);
  // DIR_NONE counts as DIR_LEFT in comparisons, so the two styles stay equal although different
  // alignments were set.
  EXPECT_EQ(a.CompareAlignment(DIR_LEFT), 0);
  EXPECT_TRUE(a == b);
  // 100 is cast in as an alignment that FixAlignment has to replace; it falls back to DIR_NONE,
  // not to DIR_LEFT.
  b.SetAlignment(static_cast<DIRECTION>(100));
  b.FixAlignment();
  EXPECT_EQ(b.GetAlignment(), DIR_NONE);
  ARRAY<unsigned long> colors;
  a.GetColors(colors);
  ASSERT_EQ(colors.Length(), 1);
  EXPECT_EQ(colors[0], blue);
  a.Clear();
  EXPECT_EQ(a.GetFont(), nullptr);
  EXPECT_EQ(a.GetAlignment(), DIR_LEFT);
  // Emptied first so that colors[0] below comes from the second call and not from the blue found
  // earlier. A style without a colour still delivers one entry.
  colors.Clear();
  a.GetColors(colors);
  EXPECT_EQ(colors[0], 0xFFFFFFFFul);  // no colour
}

TEST_F(ReportObjects, MacrosAreExpanded) {
  CDeviceText::FuncParser.AddSzFunction("KVNTESTYEAR", &TestYear, nullptr);
  CDeviceText expanding(true, true);
  // GetText keeps the macro as typed and only GetExpandedText replaces it, so the stored text is
  // not changed by expansion.
  expanding.SetText("Year @KVNTESTYEAR");
  EXPECT_EQ(expanding.GetText(), "Year @KVNTESTYEAR");
  EXPECT_EQ(expanding.GetExpandedText(), "Year 2024");
  CDeviceText plain(false, true);
  plain.SetText("Year @KVNTESTYEAR");
  EXPECT_EQ(plain.GetExpandedText(), "Year @KVNTESTYEAR");
  // The copy takes over the expanding setting along with the text, otherwise it would give the
  // macro name back.
  CDeviceText copy(expanding);
  EXPECT_EQ(copy.GetExpandedText(), "Year 2024");
}

TEST_F(ReportObjects, TextBoxes) {
  const struct {
    std::uint16_t type;
    const char* name;
    int offset, size;
  } kinds[] = {{KvnTypes::KVN_ANNOTATION, "CGAnnotation", 15, 15},
               {KvnTypes::KVN_TITLE, "CGTitle", 12, 14},
               {KvnTypes::KVN_FOOTER, "CGFooter", 12, 15}};
  for (const auto& k : kinds) {
    CGAnnotation box(true, k.type);
    EXPECT_STREQ(box.whoAmI(), k.name);
    EXPECT_EQ(box.CanOffset(), k.offset);
    EXPECT_EQ(box.CanSize(), k.size);
  }

  CGAnnotation box;
  box.SetRect(1.0, 2.0, 4.0, 3.5);
  box.Text().SetText("Header");
  box.SetVisible(false);
  EXPECT_FALSE(box.isVisible());
  CGAnnotation copy(box);
  // Copying takes the id too, so box and copy are two objects with one id.
  EXPECT_EQ(copy.getId(), box.getId());
  EXPECT_EQ(copy.Text().GetText(), "Header");
  EXPECT_EQ(copy.bounds().right, 4.0);
  box.Clear();
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(box.Text().GetText(), "");
  EXPECT_EQ(box.bounds().right, 4.0);  // the rectangle stays
}

TEST_F(ReportObjects, TextBoxRecordsCarryTextAndStyle) {
  CGAnnotation writer;
  writer.SetRect(0.5, 0.25, 3.0, 1.0);
  writer.SetVisible(false);
  LOGFONTA font{};
  font.lfHeight = 18;
  font.lfWeight = 700;
  SetLogFontFaceName(font, "DejaVu Serif");
  writer.Text().SetFont(&font);
  writer.Text().SetColor(RGB(10, 20, 30));
  writer.Text().SetAlignment(DIR_RIGHT);
  writer.Text().SetText("Kings & queens");
  // The transaction is started before the record is written; ReadBack then fetches that record.
  writer.jstartTransaction();
  ASSERT_TRUE(writer.jwrite(JOURNAL_OPERATIONS::ChangeAfter));

  // Starts without the writer's values, so the text, font, colour and rectangle checked below must
  // come from the record.
  CGAnnotation reader;
  ASSERT_TRUE(ReadBack(reader));
  EXPECT_FALSE(reader.isVisible());
  EXPECT_EQ(reader.bounds().left, 0.5);
  EXPECT_EQ(reader.bounds().bottom, 1.0);
  EXPECT_EQ(reader.Text().GetText(), "Kings & queens");
  ASSERT_NE(reader.Text().GetFont(), nullptr);
  EXPECT_STREQ(reader.Text().GetFont()->lfFaceName, "DejaVu Serif");
  EXPECT_EQ(reader.Text().GetFont()->lfWeight, 700);
  EXPECT_EQ(reader.Text().GetColor(), RGB(10, 20, 30));
  EXPECT_EQ(reader.Text().GetAlignment(), DIR_RIGHT);
}

}  // namespace
