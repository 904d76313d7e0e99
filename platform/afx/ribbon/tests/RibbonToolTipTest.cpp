// Tooltips: an element's name over the line the string table gives its
// command, both shown as plain text whatever they hold.
#include <QHelpEvent>
#include <QToolTip>

#include "platform/afx/ribbon/tests/RibbonTestBar.h"

namespace kvn::test {
namespace {

class RibbonToolTips : public RibbonWidgetTest {
 protected:
  void SetUp() override {
    RibbonWidgetTest::SetUp();
    bar->SetDescriptionSource([](afx::CommandId id) -> std::string {
      switch (id) {
        case kPaste: return "Paste <b>what</b> was cut & copied.";
        case kSplitFirst: return "Only a line.";
        default: return {};
      }
    });
  }
};

TEST_F(RibbonToolTips, NameOverDescriptionEscapedAndNothingWithoutEither) {
  struct Case {
    std::string text;
    afx::CommandId id;
    QString want;
  };
  const Case cases[] = {
      {"Paste", kPaste, "<b>Paste</b><br>Paste &lt;b&gt;what&lt;/b&gt; was cut &amp; copied."},
      // The mnemonic mark goes, a doubled "&" is one "&", escaped.
      {"R&&D <i>plan</i>", kCut, "<b>R&amp;D &lt;i&gt;plan&lt;/i&gt;</b>"},
      {"&New", kNew, "<b>New</b>"},
      {"", kSplitFirst, "Only a line."},
      {"", kCopy, ""},
  };
  for (const Case& c : cases) {
    afx::RibbonButton e(c.id, c.text);
    EXPECT_EQ(bar->ToolTipOf(e), c.want) << c.text;
  }
}

TEST_F(RibbonToolTips, RestingOnAnElementShowsItsTip) {
  const QPoint at = At(*paste);
  QHelpEvent help(QEvent::ToolTip, at, Area().mapToGlobal(at));
  QApplication::sendEvent(&Area(), &help);
  EXPECT_EQ(QToolTip::text(), bar->ToolTipOf(*paste));
  EXPECT_FALSE(QToolTip::text().isEmpty());
  QToolTip::hideText();
}

}  // namespace
}  // namespace kvn::test
