/*
 * Runs category additions, renames and deletions on an EVENT_ARRAY and checks that the category
 * pool, field 9 of the events and the fills of the charts change together. An edit that is to be
 * undone follows jstartTransaction, so one Undo or Redo of the driver carries all three along.
 * Refused edits are checked by the journal position, which must stay where it was. The last test
 * covers sorted names and field input from text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"
#include "kvnlib/model/UndoRedoDriver.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"

namespace {

// A document with the working copy at position 0 (a bar timeline), a bar
// timeline, a flag chart and a chronology, slides for the three, and
// events of the categories Work (written in two letter cases) and Home.
class CategoryChange : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    // Keeps the set-up out of the journal, so an Undo in a test meets that test's edit and not
    // these inserts.
    cKVNobjectDisableJournal quiet;
    list_.Categories().Init();
    for (int kind : {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART,
                     KvnTypes::KVN_RT_CHRONOLOGY})
      ASSERT_NE(list_.Charts().Add(kind, -1), nullptr);
    list_.Charts().FixSlides();
    for (auto [title, category] : {std::pair{"A", "Work"}, {"B", "work"}, {"C", "Home"}}) {
      cEVENT e(&list_.Schema());
      e.Set(4, title);
      e.Set(9, category);
      ASSERT_GE(list_.Insert(e, -1), 0);
    }
    for (int i = 0; i < list_.Charts().Length(); ++i) {
      Engine(i).MakeCategoryFill("Work") = CFillStyle(0x0000FFu);
      Engine(i).MakeCategoryFill("Home") = CFillStyle(0x00FF00u);
    }
    cKVNobject::ResetStack();
    cKVNobject::setCursor();
  }

  CReportEngine& Engine(int position) { return *list_.Charts()[position].GetActiveChart(); }
  std::vector<std::string> EventCategories() const {
    std::vector<std::string> out;
    for (int i = 0; i < list_.Length(); ++i) out.push_back(list_[i].Get(9));
    return out;
  }
  // The colour of the fill every chart keeps under the name, or -1 when a
  // chart has none; -2 when the charts disagree.
  long long FillEverywhere(const std::string& name) {
    long long seen = 0;
    for (int i = 0; i < list_.Charts().Length(); ++i) {
      const CFillStyle* fill = Engine(i).FindCategoryFill(name);
      long long here = fill ? static_cast<long long>(fill->GetColor1()) : -1;
      // The first chart only sets the value to compare with, as seen starts at 0, which is also
      // black.
      if (i > 0 && here != seen) return -2;
      seen = here;
    }
    return seen;
  }

  EVENT_ARRAY list_{10, 10};
  CColumnMap columns_;
  // Declared after list_ and columns_ because it is handed both: members are built in this order
  // and destroyed in reverse.
  UndoRedoDriver undo_{list_, &columns_, nullptr};
};

TEST_F(CategoryChange, AddingGivesEveryChartAFillAndUndoes) {
  list_.jstartTransaction();
  ASSERT_TRUE(list_.AddCategory("Play"));
  // The new fill exists but has no colour, which differs from the -1 for no fill at all.
  EXPECT_EQ(FillEverywhere("Play"), static_cast<long long>(CFillStyle::kNoColor));
  EXPECT_EQ(Engine(1).FindCategoryFill("Play")->GetKind(), CFillStyle::NONE);  // the bar timeline takes part
  EXPECT_TRUE(list_.GetCategoryID("PLAY").IsValid());

  ASSERT_TRUE(undo_.Undo());
  EXPECT_FALSE(list_.GetCategoryID("Play").IsValid());
  EXPECT_EQ(FillEverywhere("Play"), -1);
  // The empty category from Init, Work and Home: "work" joined "Work" in the pool.
  EXPECT_EQ(list_.Categories().Length(), 3);

  ASSERT_TRUE(undo_.Redo());
  EXPECT_TRUE(list_.GetCategoryID("Play").IsValid());
  EXPECT_EQ(FillEverywhere("Play"), static_cast<long long>(CFillStyle::kNoColor));

  // An existing name in another case changes nothing and writes nothing.
  const std::int64_t end = cKVNobject::GetPosition();
  EXPECT_FALSE(list_.AddCategory("play"));
  EXPECT_EQ(cKVNobject::GetPosition(), end);
}

TEST_F(CategoryChange, RenamingReachesEventsOfAnyCaseAndEveryChartAsOneStep) {
  CAttributeID<CCategory> work = list_.GetCategoryID("Work");
  list_.jstartTransaction();
  ASSERT_TRUE(list_.RenameCategory(work, "Job"));
  EXPECT_EQ(EventCategories(), (std::vector<std::string>{"Job", "Job", "Home"}));
  EXPECT_EQ(FillEverywhere("Job"), 0x0000FF);
  EXPECT_EQ(FillEverywhere("Work"), -1);
  EXPECT_EQ(FillEverywhere("Home"), 0x00FF00);
  // The id taken before the rename still finds the category under its new name.
  EXPECT_EQ(list_.Categories()[work].GetName(), "Job");

  ASSERT_TRUE(undo_.Undo());
  // Each event gets back its own spelling, so the old texts must come from the journal; renaming
  // Job to Work would lose the lowercase "work".
  EXPECT_EQ(EventCategories(), (std::vector<std::string>{"Work", "work", "Home"}));
  EXPECT_EQ(FillEverywhere("Work"), 0x0000FF);
  EXPECT_EQ(FillEverywhere("Job"), -1);
  EXPECT_EQ(list_.Categories()[work].GetName(), "Work");

  ASSERT_TRUE(undo_.Redo());
  EXPECT_EQ(EventCategories(), (std::vector<std::string>{"Job", "Job", "Home"}));
  EXPECT_EQ(FillEverywhere("Job"), 0x0000FF);
}

TEST_F(CategoryChange, RenamingOntoAnotherCategoryIsRefused) {
  CAttributeID<CCategory> work = list_.GetCategoryID("Work");
  const std::int64_t end = cKVNobject::GetPosition();
  // Compared without case, "HOME" is the name of a different category, and two categories must not
  // end up with one name.
  EXPECT_FALSE(list_.RenameCategory(work, "HOME"));
  CAttributeID<CCategory> none;
  EXPECT_FALSE(list_.RenameCategory(none, "Else"));
  EXPECT_EQ(cKVNobject::GetPosition(), end);
  EXPECT_EQ(EventCategories(), (std::vector<std::string>{"Work", "work", "Home"}));
  // A change of letter case only is a rename of the category itself.
  list_.jstartTransaction();
  EXPECT_TRUE(list_.RenameCategory(work, "WORK"));
  EXPECT_EQ(EventCategories(), (std::vector<std::string>{"WORK", "WORK", "Home"}));
}

TEST_F(CategoryChange, DeletingClearsExactlyItsEventsAndFillsAndUndoRestoresThem) {
  CAttributeID<CCategory> home = list_.GetCategoryID("home");
  list_.jstartTransaction();
  list_.DeleteCategory(home);
  EXPECT_FALSE(home.IsValid());
  EXPECT_FALSE(list_.GetCategoryID("Home").IsValid());
  // The event stays in the list with an empty category.
  EXPECT_EQ(EventCategories(), (std::vector<std::string>{"Work", "work", ""}));
  EXPECT_EQ(FillEverywhere("Home"), -1);
  EXPECT_EQ(FillEverywhere("Work"), 0x0000FF);

  ASSERT_TRUE(undo_.Undo());
  EXPECT_EQ(EventCategories(), (std::vector<std::string>{"Work", "work", "Home"}));
  EXPECT_EQ(FillEverywhere("Home"), 0x00FF00);
  // The deletion made the earlier id invalid, so the restored category is looked up afresh.
  CAttributeID<CCategory> back = list_.GetCategoryID("Home");
  ASSERT_TRUE(back.IsValid());
  EXPECT_EQ(back.Index(), 2);  // at its old place in the pool

  // An id that is not valid deletes nothing and writes nothing.
  CAttributeID<CCategory> none;
  const std::int64_t end = cKVNobject::GetPosition();
  list_.DeleteCategory(none);
  EXPECT_EQ(cKVNobject::GetPosition(), end);
  EXPECT_EQ(list_.Categories().Length(), 3);
}

TEST_F(CategoryChange, AnIdOfADeletedCategoryNeverNamesALaterOne) {
  CAttributeID<CCategory> home = list_.GetCategoryID("Home");
  // A second id, since DeleteCategory is handed home itself and could reset just that one; the
  // copy must go invalid as well.
  CAttributeID<CCategory> held(home);
  list_.jstartTransaction();
  list_.DeleteCategory(home);
  EXPECT_FALSE(held.IsValid());
  ASSERT_TRUE(list_.AddCategory("Garden"));  // takes the storage Home left
  EXPECT_FALSE(held.IsValid());
  EXPECT_EQ(held.Get(), nullptr);
  EXPECT_EQ(list_.Categories().GetReferenceCount(held), 0);
  EXPECT_TRUE(list_.GetCategoryID("Garden").IsValid());
}

TEST_F(CategoryChange, GetCategoriesSortsWithoutCaseAndFromStringMakesSureOfTheCategory) {
  cKVNobjectDisableJournal quiet;
  list_.AddCategory("beta");
  list_.AddCategory("alpha");
  list_.AddCategory("Beta2");
  ARRAY<std::string> names;
  list_.GetCategories(names);
  std::vector<std::string> got(names.begin(), names.end());
  // A case-sensitive order would put "Beta2" and "Home" before "alpha"; here the empty name leads
  // and "beta" precedes the longer "Beta2".
  EXPECT_EQ(got, (std::vector<std::string>{"", "alpha", "beta", "Beta2", "Home", "Work"}));

  cEVENT& event = list_[2];
  // The tab becomes a space in the stored text, and the category is pooled under that changed
  // name. Both accepted calls return 0.
  EXPECT_EQ(list_.FromString(event, 9, "Field\twork"), 0u);
  EXPECT_EQ(event.Get(9), "Field work");
  EXPECT_TRUE(list_.GetCategoryID("field work").IsValid());
  EXPECT_EQ(list_.FromString(event, 4, "Renamed"), 0u);
  EXPECT_EQ(event.Get(4), "Renamed");
}

}  // namespace
