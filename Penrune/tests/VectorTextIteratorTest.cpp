/*
 * Checks two cooperating pieces: an iterator that walks a command queue from text to text, and the
 * sorted set in which it hands over the commands that precede each text. The first test moves
 * through a queue with a nested queue inside, using first and next, until a null item marks the
 * end. The second fills a set directly and pins its ordering, replacement, lookup and handling of
 * null.
 */
#include <gtest/gtest.h>

#include "Penrune/ColorCommands.h"
#include "Penrune/FontCommands.h"
#include "Penrune/GradientFills.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorTextIterator.h"

using namespace Penrune;

TEST(VectorTextIterator, WalksTextsWithTheCommandsBeforeThem) {
  auto f1 = std::make_shared<SetFontFace>("F1");
  auto t1 = std::make_shared<Text>(L"T1");
  auto f2 = std::make_shared<SetFontFace>("F2");
  auto r = std::make_shared<SetRGB>(1, 0, 0);
  auto t2 = std::make_shared<Text>(L"T2");
  auto inner = std::make_shared<VectorQueue>();
  // Index -1 appends, so the queue keeps the order of these calls. The font and colour go into a
  // nested queue to show that the walk descends into it before reaching t2.
  inner->insert(f2, -1);
  inner->insert(r, -1);
  VectorQueue q;
  q.insert(f1, -1);
  q.insert(t1, -1);
  q.insert(inner, -1);
  q.insert(t2, -1);
  q.insert(std::make_shared<Fill>(), -1);

  // The iterator is given the queue's address, so q is declared first and outlives it. Until first
  // is called there is no current item.
  VectorTextIterator it(&q);
  EXPECT_EQ(it.current(), nullptr);
  auto* item = it.first();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text, t1);
  EXPECT_EQ(item->commands.count(), 1);
  EXPECT_EQ(item->commands.command(typeid(SetFontFace)), f1);
  EXPECT_EQ(it.current(), item);
  item = it.next();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text, t2);
  // Two commands, f2 and r: f1 and f2 share a class, and a set holds one command per class.
  // Neither t1 nor the nested queue is counted.
  EXPECT_EQ(item->commands.count(), 2);
  EXPECT_EQ(item->commands.get<SetFontFace>(), f2);
  EXPECT_EQ(item->commands.get<SetRGB>(), r);
  // Standing on the last text is not yet finished, though only a Fill follows. It takes one more
  // next, which answers null, to get there, so a loop can stop on the null item.
  EXPECT_FALSE(it.isFinished());
  EXPECT_EQ(it.next(), nullptr);
  EXPECT_TRUE(it.isFinished());
  EXPECT_EQ(it.current(), nullptr);
  // first starts over with empty state.
  item = it.first();
  ASSERT_NE(item, nullptr);
  // Only f1 again; an r left over from the earlier walk would make this 2.
  EXPECT_EQ(item->commands.count(), 1);

  VectorQueue none;
  none.insert(std::make_shared<Fill>(), -1);
  VectorTextIterator empty(&none);
  EXPECT_EQ(empty.first(), nullptr);
}

TEST(UniqueVectorCommands, OneCommandOfEachClassInNameOrder) {
  UniqueVectorCommands set;
  // Listed in exactly the reverse of the expected order, so a set that merely appended would fail.
  const std::vector<VectorCommandPtr> all = {
      std::make_shared<VectorQueue>(),
      std::make_shared<TiledImageFill>(),
      std::make_shared<Text>(),
      std::make_shared<Stroke>(),
      std::make_shared<SetRGB>(),
      std::make_shared<SetMiterLimit>(),
      std::make_shared<SetLineWidth>(),
      std::make_shared<SetLineStyle>(),
      std::make_shared<SetLineJoin>(),
      std::make_shared<SetLineCap>(),
      std::make_shared<SetFontWidth>(),
      std::make_shared<SetFontWeight>(),
      std::make_shared<SetFontUnderline>(),
      std::make_shared<SetFontStrikeOut>(),
      std::make_shared<SetFontPitchAndFamily>(),
      std::make_shared<SetFontOrientation>(),
      std::make_shared<SetFontItalic>(),
      std::make_shared<SetFontHeight>(),
      std::make_shared<SetFontFace>(),
      std::make_shared<SetFontEscapement>(),
      std::make_shared<SetCMYK>(),
      std::make_shared<SetARGB>(),
      std::make_shared<RadialGradientFill>(),
      std::make_shared<MoveTo>(),
      std::make_shared<LineTo>(),
      std::make_shared<LinearGradientFill>(),
      std::make_shared<ImageFill>(),
      std::make_shared<Fill>(),
      std::make_shared<CurveTo>(),
      std::make_shared<ClosePath>(),
      std::make_shared<Clip>(),
      std::make_shared<ClearPath>(),
  };
  for (const auto& c : all) set.insert(c);
  // The order ignores case: LinearGradientFill precedes LineTo because a sorts before t, whereas a
  // plain byte comparison would put the capital T first.
  const char* order[] = {"ClearPath",
                         "Clip",
                         "ClosePath",
                         "CurveTo",
                         "Fill",
                         "ImageFill",
                         "LinearGradientFill",
                         "LineTo",
                         "MoveTo",
                         "RadialGradientFill",
                         "SetARGB",
                         "SetCMYK",
                         "SetFontEscapement",
                         "SetFontFace",
                         "SetFontHeight",
                         "SetFontItalic",
                         "SetFontOrientation",
                         "SetFontPitchAndFamily",
                         "SetFontStrikeOut",
                         "SetFontUnderline",
                         "SetFontWeight",
                         "SetFontWidth",
                         "SetLineCap",
                         "SetLineJoin",
                         "SetLineStyle",
                         "SetLineWidth",
                         "SetMiterLimit",
                         "SetRGB",
                         "Stroke",
                         "Text",
                         "TiledImageFill",
                         "VectorQueue"};
  // Asserted, not just expected, so that the loop below never indexes a set of another size.
  ASSERT_EQ(set.count(), 32);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(UniqueVectorCommands::className(set.command(i)->type()), order[i]);

  // A second SetRGB replaces the first.
  auto second = std::make_shared<SetRGB>(0, 1, 0);
  set.insert(second);
  EXPECT_EQ(set.count(), 32);
  // Shared pointers compare by address, so this shows the set holds the very object inserted last.
  EXPECT_EQ(set.command(typeid(SetRGB)), second);
  set.clear();
  // A class that is absent answers index -1 and a null command.
  EXPECT_EQ(set.commandIndex(typeid(SetRGB)), -1);
  EXPECT_EQ(set.command(typeid(SetRGB)), nullptr);
  // Inserting null leaves the set unchanged.
  set.insert(nullptr);
  EXPECT_EQ(set.count(), 0);
}
