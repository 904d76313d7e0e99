/*
 * Checks a capped list of recent paths against a store in memory: its order, removal, reading back
 * and menu texts. The list reaches the store only through two callbacks, so a test can count
 * writes or change the stored paths behind the list's back.
 */
#include "platform/afx/RecentFileList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using afx::RecentFileList;

struct Store {
  std::vector<std::string> stored;
  int writes = 0;
  // Both callbacks hold this, so the Store must stay in place and outlive the list using it.
  RecentFileList::Storage Bind() {
    return {[this]() { return stored; }, [this](const std::vector<std::string>& list) {
              stored = list;
              ++writes;
            }};
  }
};

TEST(RecentFileList, NewestFirstWithoutRepeatsCappedAndWrittenAtOnce) {
  Store store;
  RecentFileList list(3, store.Bind());
  list.ReadList();
  // Adding a again moves it to the front, giving a, c, b; d then pushes b out of the three places.
  // Each Add writes once, the repeat included.
  for (const char* p : {"/t/a.kvn4", "/t/b.kvn4", "/t/c.kvn4", "/t/a.kvn4", "/t/d.kvn4"}) list.Add(p);
  EXPECT_EQ(list.Files(), (std::vector<std::string>{"/t/d.kvn4", "/t/a.kvn4", "/t/c.kvn4"}));
  EXPECT_EQ(store.stored, list.Files());
  EXPECT_EQ(store.writes, 5);
  // Letter case counts.
  list.Add("/t/D.kvn4");
  EXPECT_EQ(list[0], "/t/D.kvn4");
  EXPECT_EQ(list[1], "/t/d.kvn4");
  list.Remove(7);  // nothing outside the list
  list.Remove(0);
  EXPECT_EQ(store.stored, (std::vector<std::string>{"/t/d.kvn4", "/t/a.kvn4"}));
}

TEST(RecentFileList, ReadingBackTakesWhatOtherInstancesWrote) {
  Store store;
  RecentFileList mine(6, store.Bind());
  mine.ReadList();
  mine.Add("/t/mine.kvn4");
  // Another instance writes the shared store meanwhile.
  store.stored = {"/t/theirs.kvn4", "", "/t/mine.kvn4", "/t/theirs.kvn4"};
  // The empty entry and the second theirs are dropped, and the stored order replaces the order in
  // memory.
  mine.ReadList();
  EXPECT_EQ(mine.Files(), (std::vector<std::string>{"/t/theirs.kvn4", "/t/mine.kvn4"}));
}

TEST(RecentFileList, MenuTextsShortenPathsAndShowAmpersands) {
  struct Case {
    std::size_t index;
    const char* path;
    const char* text;
  };
  // The shortcut digit is index + 1, with 0 for the tenth entry. The longer paths keep their last
  // two parts.
  const Case cases[] = {
      {0, "/root.kvn4", "&1 /root.kvn4"},
      {1, "/home/Q&A.kvn4", "&2 /home/Q&&A.kvn4"},
      {2, "/home/me/My Timelines/history/rome.kvn4", "&3 /.../history/rome.kvn4"},
      {9, "/a/b/c.kvn4", "&0 /.../b/c.kvn4"},
      {3, "relative.kvn4", "&4 relative.kvn4"},
  };
  for (const Case& c : cases) EXPECT_EQ(RecentFileList::MenuText(c.index, c.path), c.text) << c.path;
}

}  // namespace
