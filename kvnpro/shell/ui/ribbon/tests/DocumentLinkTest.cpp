// The ribbon's document menus follow the document: on the notices that can
// change what they show, and when the frame hears that categories changed;
// a link whose document went changes nothing.
#include <QObject>

#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ui/ribbon/MainRibbon.h"
#include "kvnpro/shell/ui/ribbon/RibbonDocumentLink.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"

namespace kvn::test {
namespace {

using kvn::shell::DocumentChange;
using kvn::shell::RibbonDocumentLink;

TEST(RibbonDocumentLinkNotices, OnlyNoticesThatCanChangeTheMenusRebuildThem) {
  struct Case {
    DocumentChange::Hint hint;
    bool concerns;
  };
  const Case cases[] = {
      {DocumentChange::NewDocument, true},    {DocumentChange::Opened, true},
      {DocumentChange::Imported, true},       {DocumentChange::Refresh, true},
      {DocumentChange::Saved, false},         {DocumentChange::EventAdded, false},
      {DocumentChange::EventChanged, false},  {DocumentChange::EventsDeleted, false},
      {DocumentChange::Clearing, false},      {DocumentChange::ChartAdded, false},
      {DocumentChange::ChartRenamed, false},  {DocumentChange::SlidesChanged, false},
  };
  for (const Case& c : cases) {
    DocumentChange change;
    change.hint = c.hint;
    EXPECT_EQ(RibbonDocumentLink::Concerns(change), c.concerns) << c.hint;
  }
}

class RibbonDocumentLinkTest : public ProgramRibbonTest {
 protected:
  void SetUp() override {
    ProgramRibbonTest::SetUp();
    ASSERT_TRUE(doc.OnNewDocument());
  }
  // The texts of "Category Names" on HOME that send commands.
  std::vector<std::string> CategoryNames() {
    std::vector<std::string> out;
    for (const auto& e : bar->Category(1)->FindById(12927)->SubItems())
      if (e->SendsCommand() && e->Id() != 15629) out.push_back(e->Text());
    return out;
  }
  void AddCategory(const char* name) { doc.Events().Categories().Add(CCategory(name), -1); }

  kvn::shell::CVelmarDoc doc;
  // Goes with the document (after the bar, which the fixture's TearDown
  // takes down first).
  QObject lifetime;
};

TEST_F(RibbonDocumentLinkTest, TheMenusAreBuiltAtOnceAndAgainWhenTheFrameHearsOfNewCategories) {
  AddCategory("Launch");
  new RibbonDocumentLink(*bar, doc, &lifetime);
  EXPECT_EQ(CategoryNames(), std::vector<std::string>{"Launch"});

  AddCategory("R&D");
  kvn::shell::RefreshDocumentMenus(bar.get());
  EXPECT_EQ(CategoryNames(), (std::vector<std::string>{"Launch", "R&&D"}));
  // A new timeline's notice rebuilds them: no categories of its own.
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(CategoryNames().empty());
  // Without a ribbon there is nothing to refresh.
  kvn::shell::RefreshDocumentMenus(nullptr);
  EXPECT_EQ(RibbonDocumentLink::Of(nullptr), nullptr);
}

TEST_F(RibbonDocumentLinkTest, ALinkWhoseDocumentWentChangesNothing) {
  AddCategory("Launch");
  auto going = std::make_unique<QObject>();
  RibbonDocumentLink* link = new RibbonDocumentLink(*bar, doc, going.get());
  ASSERT_EQ(RibbonDocumentLink::Of(bar.get()), link);
  going.reset();
  AddCategory("Later");
  kvn::shell::RefreshDocumentMenus(bar.get());
  EXPECT_EQ(CategoryNames(), std::vector<std::string>{"Launch"});
  // Nor does a notice, even once the link itself is gone.
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(CategoryNames(), std::vector<std::string>{"Launch"});
  delete link;
  ASSERT_TRUE(doc.OnNewDocument());
}

}  // namespace
}  // namespace kvn::test
