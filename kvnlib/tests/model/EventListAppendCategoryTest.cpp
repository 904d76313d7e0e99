// An event appended to a list makes its category sure from its own text.
// The list remembers the texts it has made sure; an appended event must end
// exactly as when its text is searched and set in full every time: the same
// text on every event, the same categories in the same order, on a few
// hundred varied texts (letter case, spaces and tabs at the ends, NUL bytes,
// non-ASCII letters, empty) while categories are renamed and removed in
// between.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EventFixture.h"
#include "kvnlib/model/EVENT_ARRAY.h"

using namespace std::string_literals;

namespace {

// The category text of row i, as a reader might leave it in the field.
std::string AppendedCategoryText(int i) {
  static const std::vector<std::string> kTexts = {
      "War",        "war",          "WAR",        " War",      "War ",         "\tWar",        "Wa\tr",
      "",           " ",            "\t",         "Art",       "ART ",         "art\t",        "Science",
      "sCIENCE",    "\xC3\x89""conomie", "\xC3\xA9""conomie", "\xC3\x89""CONOMIE", "Cut\0here"s, "\0lead"s,
      "Cut",        "Space Race",   "space  race", "  padded  ", std::string(300, 'x'), std::string(300, 'X'),
      "Politics",   "POLITICS",     "Sport",      "Religion",  "religion ",    "Mixed Case",   "mIXED cASE"};
  std::string text = kTexts[static_cast<std::size_t>(i * 7 % static_cast<int>(kTexts.size()))];
  // Now and then a name seen once only.
  if (i % 41 == 17) text += " " + std::to_string(i);
  return text;
}

class EventListAppendCategory : public EventTest {
 protected:
  // Appends the rows to a list; plain ends each append by searching and
  // setting the category text in full. Every 37th row renames a category and
  // every 53rd removes one, in both lists alike.
  static void AppendRows(EVENT_ARRAY& list, int rows, bool plain,
                         const std::function<std::string(int)>& text = AppendedCategoryText) {
    cKVNobjectDisableJournal quiet;
    list.Categories().Init();
    for (int i = 0; i < rows; ++i) {
      cEVENT* event = list.BeginAppend();
      ASSERT_NE(event, nullptr);
      event->Fields().SetValue(static_cast<std::uint32_t>(KvnTypes::EVENT_PROP_CATEGORY), text(i));
      event->Set(4, ("Row " + std::to_string(i)).c_str());
      if (plain) {
        // What ending the append does, the category searched and set in full.
        event->ResetGraphicEventSets(list.Charts());
        list.SetCategory(*event, event->Get(KvnTypes::EVENT_PROP_CATEGORY, 0).c_str());
        event->DropDateInterpretations();
      } else {
        ASSERT_GE(list.EndAppend(), 0);
      }
      if (i % 37 == 36 && list.Categories().Length() > 1) {
        CAttributeID<CCategory> id = list.Categories().GetPermanentID(1 + i % (list.Categories().Length() - 1));
        list.RenameCategory(id, ("Renamed " + std::to_string(i)).c_str());
      }
      if (i % 53 == 52 && list.Categories().Length() > 1) {
        CAttributeID<CCategory> id = list.Categories().GetPermanentID(1 + i % (list.Categories().Length() - 1));
        list.RemoveCategoryRefs(id);
      }
    }
  }

  static std::string Describe(const EVENT_ARRAY& list) {
    std::string out;
    for (int i = 0; i < list.Categories().Length(); ++i) out += "category [" + list.Categories()[i].GetName() + "]\n";
    for (const cEVENT& event : list) {
      out += event.Get(4) + ": ";
      for (const CEventFieldValue& value : event.Fields())
        if (value.Uid() == static_cast<std::uint32_t>(KvnTypes::EVENT_PROP_CATEGORY)) out += "[" + std::string(value.Value()) + "]";
      out += "\n";
    }
    return out;
  }
};

TEST_F(EventListAppendCategory, RememberedCategoriesEndAsSearchedOnes) {
  EVENT_ARRAY remembered(100, 10);
  EVENT_ARRAY searched(100, 10);
  AppendRows(remembered, 400, false);
  AppendRows(searched, 400, true);
  const std::string expected = Describe(searched);
  EXPECT_EQ(Describe(remembered), expected);
  // The rows did exercise the rules: texts cleaned and cut at a NUL, names
  // of another letter case kept on the events, renamed categories.
  EXPECT_NE(expected.find("[Wa r]"), std::string::npos);
  EXPECT_NE(expected.find(": [Cut]\n"), std::string::npos);
  EXPECT_NE(expected.find(": [WAR]\n"), std::string::npos);
  EXPECT_NE(expected.find("category [Renamed "), std::string::npos);
}

// More distinct categories than the list remembers at once: what it
// forgets is searched again.
TEST_F(EventListAppendCategory, ManyCategoriesEndAsSearchedOnes) {
  auto text = [](int i) { return (i % 3 ? "Topic " : "TOPIC ") + std::to_string(i * 13 % 1250); };
  EVENT_ARRAY remembered(100, 1000);
  EVENT_ARRAY searched(100, 1000);
  AppendRows(remembered, 1300, false, text);
  AppendRows(searched, 1300, true, text);
  EXPECT_EQ(Describe(remembered), Describe(searched));
  EXPECT_GT(remembered.Categories().Length(), 1024);
}

// A list emptied and filled again, or whose categories were replaced from
// outside, still makes every category sure.
TEST_F(EventListAppendCategory, CategoriesReplacedBehindTheListAreMadeAgain) {
  cKVNobjectDisableJournal quiet;
  EVENT_ARRAY list(100, 10);
  list.Categories().Init();
  auto append = [&](const char* category) {
    cEVENT* event = list.BeginAppend();
    ASSERT_NE(event, nullptr);
    event->Set(KvnTypes::EVENT_PROP_CATEGORY, category);
    list.EndAppend();
  };
  append("War");
  ASSERT_TRUE(list.GetCategoryID("War").IsValid());
  list.Categories().Init();
  EXPECT_FALSE(list.GetCategoryID("War").IsValid());
  append("War");
  EXPECT_TRUE(list.GetCategoryID("War").IsValid());
  list.Clear();
  list.Categories().Init();
  append("war");
  EXPECT_TRUE(list.GetCategoryID("War").IsValid());
  EXPECT_EQ(list.Categories().Length(), 2);
}

}  // namespace
