// A text's drawing sets its font with the commands the shared table holds
// for the font's values, whether the font is the one drawn just before or
// another; once the table holds no more values of a field, a text draws
// with commands of its own for that field, never with one another drawing
// holds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Penrune/SharedFontCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "platform/win/LogFont.h"
#include "testsupport/LibraryFixture.h"

namespace {

using TextFontShared = Penrune::SharedFontCommands;

class DeviceTextFontCommands : public kvn::test::LibraryFixture {
 protected:
  // A text drawn in the font: its drawing starts with its colour, then the
  // nine font commands.
  static std::shared_ptr<Penrune::VectorQueue> Drawn(const LOGFONTA& font, const std::string& words) {
    CDeviceText text;
    text.SetFont(&font);
    text.SetColor(RGB(0, 0, 0));
    text.SetText(words.c_str());
    const CTRect<double> r(1, 1, 3, 2);
    text.PrepareRect(&r, 0);
    auto q = text.asVector();
    EXPECT_GE(q->num_commands(), 10);
    return q;
  }

  // The commands the table gives for the font, in the drawing's order.
  static std::vector<Penrune::VectorCommandPtr> Expected(const LOGFONTA& font) {
    return {TextFontShared::face(std::string_view(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName))),
            TextFontShared::value(TextFontShared::Escapement, font.lfEscapement),
            TextFontShared::value(TextFontShared::Height, font.lfHeight),
            TextFontShared::value(TextFontShared::Italic, font.lfItalic),
            TextFontShared::value(TextFontShared::Orientation, font.lfOrientation),
            TextFontShared::value(TextFontShared::StrikeOut, font.lfStrikeOut),
            TextFontShared::value(TextFontShared::Underline, font.lfUnderline),
            TextFontShared::value(TextFontShared::Weight, font.lfWeight),
            TextFontShared::value(TextFontShared::Width, font.lfWidth)};
  }
};

LOGFONTA TextFont(int i) {
  LOGFONTA f{};
  static const char* const kFaces[] = {"Arial", "DejaVu Serif", "Liberation Sans", "Courier New"};
  SetLogFontFaceName(f, kFaces[i % 4]);
  f.lfHeight = 6 + i % 11;
  f.lfWeight = i % 3 == 0 ? 700 : 400;
  f.lfItalic = i % 5 == 0;
  f.lfUnderline = i % 7 == 0;
  f.lfStrikeOut = i % 9 == 0;
  f.lfWidth = i % 6 == 0 ? 4 : 0;
  return f;
}

}  // namespace

TEST_F(DeviceTextFontCommands, EveryDrawingSetsItsFontWithTheSharedCommands) {
  // Runs of one font (the same font again) and changes at every text.
  int checked = 0;
  for (int i = 0; i < 360; ++i) {
    const int which = i < 120 ? i / 6 : i < 240 ? i : (i * 7) % 23;
    const LOGFONTA font = TextFont(which);
    auto q = Drawn(font, "Caption " + std::to_string(i));
    const auto expected = Expected(font);
    for (int k = 0; k < 9; ++k) {
      EXPECT_EQ(q->command(1 + k), expected[static_cast<std::size_t>(k)]) << i << " " << k;
      EXPECT_TRUE(TextFontShared::holds(q->command(1 + k).get())) << i << " " << k;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 360);
}

TEST_F(DeviceTextFontCommands, AFieldTheTableHasNoRoomForGetsCommandsOfEachDrawingsOwn) {
  // The escapements texts are drawn with in the other suites, then enough
  // others to fill the table's room for the field.
  for (int e : {0, 900, 1800, 2700}) TextFontShared::value(TextFontShared::Escapement, e);
  for (int e = 1; e <= static_cast<int>(TextFontShared::kLimit); ++e)
    TextFontShared::value(TextFontShared::Escapement, 10000 + e);
  LOGFONTA beyond = TextFont(1);
  beyond.lfEscapement = 99999;
  ASSERT_FALSE(TextFontShared::holds(TextFontShared::value(TextFontShared::Escapement, beyond.lfEscapement).get()));
  // The same font twice in a row, then after another font and again.
  const LOGFONTA shared = TextFont(2);
  std::vector<std::shared_ptr<Penrune::VectorQueue>> drawings;
  for (const LOGFONTA* font : std::vector<const LOGFONTA*>{&beyond, &beyond, &shared, &beyond, &shared})
    drawings.push_back(Drawn(*font, "Overflow"));
  std::vector<const Penrune::VectorCommand*> own;
  for (int d : {0, 1, 3}) {
    const auto& escapement = drawings[static_cast<std::size_t>(d)]->command(2);
    ASSERT_NE(escapement, nullptr);
    EXPECT_EQ(escapement->commandNameAsStr(), "SetFontEscapement");
    EXPECT_FALSE(TextFontShared::holds(escapement.get())) << d;
    for (const auto* other : own) EXPECT_NE(escapement.get(), other) << d;
    own.push_back(escapement.get());
    // The fields that still have room are shared as ever.
    EXPECT_EQ(drawings[static_cast<std::size_t>(d)]->command(3), Expected(beyond)[2]) << d;
  }
  for (int d : {2, 4}) {
    const auto expected = Expected(shared);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(drawings[static_cast<std::size_t>(d)]->command(1 + k), expected[static_cast<std::size_t>(k)]);
  }
}
