#include "Penrune/SharedFontCommands.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "Penrune/FontCommands.h"
#include "Penrune/VectorQueue.h"

using namespace Penrune;

// Equal values share one command of the right class and value; other
// values, other fields and other faces get commands of their own.
TEST(SharedFontCommands, EqualValuesShareOneCommand) {
  const auto height = SharedFontCommands::value(SharedFontCommands::Height, 10);
  EXPECT_EQ(SharedFontCommands::value(SharedFontCommands::Height, 10), height);
  EXPECT_NE(SharedFontCommands::value(SharedFontCommands::Height, 11), height);
  EXPECT_NE(SharedFontCommands::value(SharedFontCommands::Width, 10), height);
  EXPECT_TRUE(SharedFontCommands::holds(height.get()));
  EXPECT_FALSE(SharedFontCommands::holds(std::make_shared<SetFontHeight>(10.0).get()));
  const auto* h = dynamic_cast<const SetFontHeight*>(height.get());
  ASSERT_NE(h, nullptr);
  EXPECT_DOUBLE_EQ(h->getValue(), 10);

  struct Case {
    SharedFontCommands::Field field;
    const char* name;
  } cases[] = {
      {SharedFontCommands::Escapement, "SetFontEscapement"}, {SharedFontCommands::Height, "SetFontHeight"},
      {SharedFontCommands::Italic, "SetFontItalic"},         {SharedFontCommands::Orientation, "SetFontOrientation"},
      {SharedFontCommands::StrikeOut, "SetFontStrikeOut"},   {SharedFontCommands::Underline, "SetFontUnderline"},
      {SharedFontCommands::Weight, "SetFontWeight"},         {SharedFontCommands::Width, "SetFontWidth"},
  };
  for (const Case& c : cases) {
    const auto made = SharedFontCommands::value(c.field, 1);
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->commandNameAsStr(), c.name);
  }
  EXPECT_EQ(SharedFontCommands::value(SharedFontCommands::FieldCount, 1), nullptr);
  // Not-a-number has a place of its own too.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(SharedFontCommands::value(SharedFontCommands::Italic, nan),
            SharedFontCommands::value(SharedFontCommands::Italic, nan));

  const auto arial = SharedFontCommands::face("Arial");
  EXPECT_EQ(SharedFontCommands::face("Arial"), arial);
  EXPECT_NE(SharedFontCommands::face("Arial Narrow"), arial);
  EXPECT_EQ(arial->commandNameAsStr(), "SetFontFace");
}

// Scaling a drawing that holds a shared size scales a copy of its own: the
// other drawings keep theirs. Commands held only by the queue are scaled
// in place as before.
TEST(SharedFontCommands, ScalingOneDrawingLeavesTheOthersAlone) {
  VectorQueue first, second;
  first.insert(SharedFontCommands::value(SharedFontCommands::Height, 12), -1);
  second.insert(SharedFontCommands::value(SharedFontCommands::Height, 12), -1);
  const auto own = std::make_shared<SetFontWidth>(6.0);
  first.insert(own, -1);
  first.scale(2, 3);
  const auto* scaled = dynamic_cast<const SetFontHeight*>(first.command(0).get());
  const auto* kept = dynamic_cast<const SetFontHeight*>(second.command(0).get());
  ASSERT_NE(scaled, nullptr);
  ASSERT_NE(kept, nullptr);
  EXPECT_DOUBLE_EQ(scaled->getValue(), 36);
  EXPECT_DOUBLE_EQ(kept->getValue(), 12);
  EXPECT_FALSE(SharedFontCommands::holds(scaled));
  EXPECT_EQ(first.command(1), own);
  EXPECT_DOUBLE_EQ(own->getValue(), 12);
  EXPECT_DOUBLE_EQ(
      dynamic_cast<const SetFontHeight*>(SharedFontCommands::value(SharedFontCommands::Height, 12).get())->getValue(),
      12);
}

// Past the limit, new values still come, unshared.
TEST(SharedFontCommands, ValuesPastTheLimitComeUnshared) {
  for (std::size_t i = 0; i <= SharedFontCommands::kLimit; ++i)
    (void)SharedFontCommands::value(SharedFontCommands::Orientation, 1000.0 + double(i));
  const auto late = SharedFontCommands::value(SharedFontCommands::Orientation, 99999);
  ASSERT_NE(late, nullptr);
  EXPECT_FALSE(SharedFontCommands::holds(late.get()));
  EXPECT_NE(SharedFontCommands::value(SharedFontCommands::Orientation, 99999), late);
}
