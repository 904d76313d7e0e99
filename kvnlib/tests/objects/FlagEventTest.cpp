// The flag event: its captions, its bounding rectangle, what copies keep,
// and its journal record with cells, captions, connector and look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicEventBaseFixture.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/objects/CGFlagEvent.h"

namespace {

namespace K = KvnTypes;

// Fixture for the flag tests: each test starts with one event running from 3 to 9 June 2024 and
// titled "Harvest". Flags are handed a raw pointer to it, so the fixture owns the event and it
// outlives the flags local to a test body.
class FlagEvent : public GraphicEventTest {
 protected:
  // The base set-up runs first because the event is made from schema_, which belongs to the base
  // fixture.
  void SetUp() override {
    GraphicEventTest::SetUp();
    event_ = std::make_unique<cEVENT>(&schema_);
    event_->set_start_date(Date(2024, 6, 3), true);
    event_->set_end_date(Date(2024, 6, 9), true);
    event_->Set(K::EVENT_PROP_TITLE, "Harvest");
  }
  std::unique_ptr<cEVENT> event_;
};

}  // namespace

// The head shows the dates, the body the title.
TEST_F(FlagEvent, DefaultCaptionsShowTheDatesAndTheTitle) {
  CGFlagEvent flag(event_.get());
  // An ASSERT rather than an EXPECT, since the next two lines index into the parts and must not
  // run on a shorter vector.
  ASSERT_EQ(flag.GetHeadCaption().size(), 2u);
  EXPECT_EQ(flag.GetHeadCaption()[0].m_Uid, static_cast<std::uint32_t>(K::EVENT_PROP_START));
  EXPECT_EQ(flag.GetHeadCaption()[1].m_Uid, static_cast<std::uint32_t>(K::EVENT_PROP_END));
  // In the template "( )" comes out as a plain space, so 3 June gives "03 Jun 2024". The " - "
  // between the two dates is not in the template; it comes from building the caption out of its
  // two parts.
  flag.SetDateFormat("%d( )%b( )%Y");
  flag.BuildCaptions();
  EXPECT_EQ(flag.Head().Text().GetText(), "03 Jun 2024 - 09 Jun 2024");
  EXPECT_EQ(flag.Body().Text().GetText(), "Harvest");
  // The parts of both, without repeats, in key order.
  std::vector<FieldPart> all = flag.GetCaptionParts();
  // Start and end from the head plus the title from the body make three. The title comes first
  // although it belongs to the body, so the order follows the keys and not the cells.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].m_Uid, static_cast<std::uint32_t>(K::EVENT_PROP_TITLE));

  // Without an event nothing is built and the formatters start over.
  CGFlagEvent detached;
  detached.BuildCaptions();
  EXPECT_EQ(detached.Head().Text().GetText(), "");
}

// Flags share their caption parts until one flag's parts change: given
// new parts, or changed by building its caption (a date in parentheses
// whose start is missing takes the lead-in " "); the others keep theirs.
TEST_F(FlagEvent, FlagsShareTheirCaptionPartsUntilOnesChange) {
  // Comparing addresses, not contents, is what proves the sharing: two separate but equal vectors
  // would fail here.
  CGFlagEvent a(event_.get()), b(event_.get());
  EXPECT_EQ(&a.GetHeadCaption(), &b.GetHeadCaption());
  EXPECT_EQ(&a.GetBodyCaption(), &b.GetBodyCaption());
  // Taken by value, so the later checks compare with a snapshot that a change to the shared parts
  // could not alter along with them.
  const std::vector<FieldPart> defaults = b.GetHeadCaption();

  // A build that leaves the parts as they are keeps them shared.
  a.BuildCaptions();
  EXPECT_EQ(&a.GetHeadCaption(), &b.GetHeadCaption());

  // With no start date set, the start part of the head comes out missing, which is the case that
  // makes building rewrite the lead-in of the end part.
  cEVENT endOnly(&schema_);
  endOnly.set_end_date(Date(2024, 6, 9), true);
  CGFlagEvent c(&endOnly);
  // The formatter at index 0 is the one that builds the head, so the parentheses show up in the
  // head's parts.
  c.GetCaptions()[0]->set_date_parenthesis(true);
  c.BuildCaptions();
  ASSERT_EQ(c.GetHeadCaption().size(), 2u);
  EXPECT_EQ(c.GetHeadCaption()[1].m_LeadIn, " ");
  // Both a flag made before the change and one made after it must still have the defaults. If
  // building wrote into the shared parts, the " " lead-in would turn up in one of them.
  EXPECT_EQ(b.GetHeadCaption(), defaults);
  EXPECT_EQ(CGFlagEvent(event_.get()).GetHeadCaption(), defaults);
  // A copy shares the changed parts.
  CGFlagEvent d(c);
  // Copy is needed on top of the copy constructor, which leaves the caption parts at their
  // defaults.
  d.Copy(&c);
  EXPECT_EQ(d.GetHeadCaption(), c.GetHeadCaption());

  a.SetBodyCaption({FieldPart(" ", K::EVENT_PROP_CATEGORY, 0)});
  ASSERT_EQ(a.GetBodyCaption().size(), 1u);
  EXPECT_EQ(a.GetBodyCaption()[0].m_Uid, static_cast<std::uint32_t>(K::EVENT_PROP_CATEGORY));
  ASSERT_EQ(b.GetBodyCaption().size(), 1u);
  EXPECT_EQ(b.GetBodyCaption()[0].m_Uid, static_cast<std::uint32_t>(K::EVENT_PROP_TITLE));
}

// A caption longer than its room is cut, ending in "...", for bars and flags.
TEST_F(FlagEvent, LongCaptionsAreCutWithAnEllipsis) {
  const std::string title(3000, 'w');
  event_->Set(K::EVENT_PROP_TITLE, title.c_str());
  CGFlagEvent flag(event_.get());
  flag.BuildCaptions();
  CGEVENT bar(event_.get());
  bar.BuildCaptions();
  for (const std::string& text : {flag.Body().Text().GetText(), bar.Caption().GetText()}) {
    EXPECT_LE(text.size(), static_cast<std::size_t>(CGEVENT::kMaxCaption));
    // The lower bound catches a cut that throws away far more of the 3000 characters than the
    // limit asks for.
    EXPECT_GT(text.size(), 1000u);
    // Guards the substr below: with fewer than three characters the unsigned subtraction would
    // wrap round and substr would throw.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), "...");
  }
}

TEST_F(FlagEvent, TheBoundingRectangleSkipsEmptyAndHiddenParts) {
  CGFlagEvent flag(event_.get());
  // Nothing has been laid out yet, so all parts are empty and the result is the zero rectangle.
  EXPECT_EQ(flag.GetBoundingRect(), CTRect<double>(0, 0, 0, 0));
  flag.Head().Node().SetRect(1, 1, 2, 1.25);
  flag.Head().Text().SetRect(1.05, 1.05, 1.95, 1.2);
  flag.Body().Node().SetRect(1, 1.24, 2.5, 2);
  flag.Body().Text().SetRect(1.05, 1.3, 2.45, 1.9);
  // The union of the two boxes: the head reaches from 1 to 2 across and starts at 1, the body
  // widens it to 2.5 and takes it down to 2. Both texts lie inside their boxes and add nothing.
  EXPECT_EQ(flag.GetBoundingRect(), CTRect<double>(1, 1, 2.5, 2));
  EXPECT_EQ(flag.bounds(), flag.GetBoundingRect());
  // Measured from the head's top to the body's top, 1.24 - 1 = 0.24, and not the 0.25 of the
  // head's own box, because the body overlaps the head by 0.01.
  EXPECT_NEAR(flag.GetHeadHeight(), 0.24, 1e-12);
  // Icons count when one shows.
  flag.gattachments().SetRect(1, 2, 1.5, 2.2);
  // The icon area already reaches down to 2.2, but no icon is visible yet, so the bottom stays at
  // the body's 2.
  EXPECT_EQ(flag.GetBoundingRect().bottom, 2);
  flag.gattachments().SetVisible(CGDocList::DOC_URL, true);
  EXPECT_EQ(flag.GetBoundingRect().bottom, 2.2);
  // A hidden body does not count.
  flag.Body().Show(false);
  // Without the body the right edge falls back from 2.5 to the head's 2, while the icons still
  // hold the bottom at 2.2.
  EXPECT_EQ(flag.GetBoundingRect(), CTRect<double>(1, 1, 2, 2.2));
  // Moving moves cells and icons, not the connector.
  flag.Offset(1, 1);
  EXPECT_EQ(flag.Head().Node().left, 2);
  EXPECT_EQ(flag.gattachments().top, 3);
  flag.ClearLayout();
  EXPECT_TRUE(flag.Head().Node().IsRectEmpty());
  EXPECT_EQ(flag.GetLayoutState(), 0);
}

// The copy constructor copies the graphic-event base only; Copy copies all.
TEST_F(FlagEvent, CopyConstructionCopiesTheBasePartOnly) {
  CGFlagEvent flag(event_.get());
  flag.SetDateFormat("%Y");
  flag.Head().Text().SetText("head");
  flag.SetBodyCaption({FieldPart(" ", K::EVENT_PROP_PLACE, 5)});
  const CPenStyle pen(CPenStyle::SOLID, 0.02);
  flag.GetConnector().SetOuterPenStyle(&pen);
  // Everything set above differs from what a new flag has, so each check below can tell a copied
  // value from a default one. Of these only the date format belongs to the base part.
  const CGFlagEvent copy(flag);
  EXPECT_EQ(copy.GetDateFormat(), "%Y");
  EXPECT_EQ(copy.Head().Text().GetText(), "");
  EXPECT_EQ(copy.GetBodyCaption().front().m_Uid, static_cast<std::uint32_t>(K::EVENT_PROP_TITLE));
  EXPECT_EQ(copy.GetConnector().GetOuterPenStyle(), nullptr);

  CGFlagEvent full;
  ASSERT_EQ(full.Copy(&flag), &full);
  EXPECT_EQ(full.Head().Text().GetText(), "head");
  EXPECT_EQ(full.GetBodyCaption(), flag.GetBodyCaption());
  EXPECT_EQ(full.GetConnector(), flag.GetConnector());
  // The event is the exception to copying everything: the target was made without one and stays
  // that way, although the source has one.
  EXPECT_EQ(full.GetEvent(), nullptr);
}

TEST_F(FlagEvent, JournalRoundTripKeepsTheWholeFlag) {
  CGFlagEvent flag(event_.get());
  flag.Head().Node().SetRect(1, 1, 2, 1.25);
  flag.Head().Text().SetRect(1.05, 1.05, 1.95, 1.2);
  flag.Body().Node().SetRect(1, 1.24, 2.5, 2);
  flag.SetHeadCaption({FieldPart(" ", K::EVENT_PROP_START, 1)});
  flag.SetBodyCaption({FieldPart("", K::EVENT_PROP_TITLE, 0), FieldPart(" - ", K::EVENT_PROP_NOTES, 6)});
  flag.SetDateFormat("%Y");
  flag.SetMilitaryTimeMode(true, DTU_HOURS);
  // Built after the parts, template and time mode are set, so that the texts going into the
  // journal are the ones these settings produce.
  flag.BuildCaptions();
  const CFlagEventShape shape = CFlagEventShape::FromShape(static_cast<FLAG_SHAPE>(3));
  flag.SetShape(&shape);
  const CShadow shadow = CShadow::GetStandardShadow(2);
  flag.SetShadow(&shadow);
  const CPenStyle pen(CPenStyle::SOLID, 0.02);
  flag.GetConnector().SetOuterPenStyle(&pen);
  flag.GetConnector().SetShape(CConnectorShape::FromSTD_SHAPE(4));
  flag.GetConnector().Build(CTPoint<double>(1.75, 1.6), CTPoint<double>(3, 3), CTPoint<double>(4, 3), 1, 7, false,
                            0.5, true);
  // Without segments the comparison of segment counts after reading back would hold trivially, as
  // 0 equals 0.
  ASSERT_FALSE(flag.GetConnector().m_segments.empty());
  flag.gattachments().SetVisible(CGDocList::DOC_MAIL, true);
  ASSERT_TRUE(flag.jwrite(JOURNAL_OPERATIONS::ChangeBefore));

  // Made without an event, so the captions found in it below can only come from the record and not
  // from building them again.
  CGFlagEvent back;
  ASSERT_TRUE(ReadBack(back));
  EXPECT_EQ(static_cast<const CTRect<double>&>(back.Head().Node()), flag.Head().Node());
  EXPECT_EQ(static_cast<const CTRect<double>&>(back.Head().Text()), flag.Head().Text());
  EXPECT_EQ(static_cast<const CTRect<double>&>(back.Body().Node()), flag.Body().Node());
  EXPECT_EQ(back.Head().Text().GetText(), flag.Head().Text().GetText());
  EXPECT_EQ(back.Body().Text().GetText(), "Harvest");
  EXPECT_EQ(back.GetHeadCaption(), flag.GetHeadCaption());
  EXPECT_EQ(back.GetBodyCaption(), flag.GetBodyCaption());
  EXPECT_EQ(static_cast<const CGFlagEventProperties&>(back), static_cast<const CGFlagEventProperties&>(flag));
  EXPECT_EQ(back.GetConnector(), flag.GetConnector());
  EXPECT_EQ(back.GetConnector().m_segments.size(), flag.GetConnector().m_segments.size());
  EXPECT_TRUE(back.GetMilitaryTimeMode());
  EXPECT_TRUE(back.gattachments().IsShown(CGDocList::DOC_MAIL));
  // The formatters must be set up again on reading too, not just the flag's own properties, or the
  // next build would use other settings.
  EXPECT_EQ(back.HeadCaptionFormatter().date_format(), "%Y");
  EXPECT_TRUE(back.BodyCaptionFormatter().id_postfix());
}

// A flag's captions are those of formatters made afresh with the flag's
// template and settings, for 320 varied events, templates and date modes;
// both formatters hold the template the flag holds.
TEST_F(FlagEvent, CaptionsOfVariedFlagsAreThoseOfFreshFormatters) {
  const char* const templates[] = {"%d( )%b( )%Y", "%Y", "%b %d, %Y", "%#d/%#m/%Y %H:%M", "%A %d %B %Y",
                                   "%Y( )%e"};
  const char* const titles[] = {"Harvest", "", "A title long enough to need a block of its own",
                                "Ünïcödé 日本語", "@TODAY", "x"};
  int built = 0;
  // The different moduli mix the settings. Case 16, for example, has the title "@TODAY", no end
  // date, the template "%Y( )%e", and both the military and the relative mode on.
  for (int i = 0; i < 320; ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    cEVENT event(&schema_);
    // Start years run from 1900 to 2149 and end years from 2150 to 2189, so an end date never
    // precedes its start. Days stay within 1 to 28, which are valid in every month.
    event.set_start_date(Date(1900 + (i * 37) % 250, 1 + i % 12, 1 + (i * 7) % 28), true);
    if (i % 4 != 0) event.set_end_date(Date(2150 + i % 40, 1 + (i * 5) % 12, 1 + (i * 3) % 28), true);
    event.Set(K::EVENT_PROP_TITLE, titles[i % 6]);
    CGFlagEvent flag(i % 9 == 0 ? nullptr : &event);
    if (i % 3 != 0) flag.SetDateFormat(templates[(i / 3) % 6]);
    if (i % 5 == 1) flag.SetMilitaryTimeMode(true, DTU_MINUTES);
    if (i % 7 == 2) flag.SetRelativeDateMode(true, Day(2000, 1, 1), DTU_YEARS);
    flag.BuildCaptions();
    // A flag without an event is left with the default template in its head formatter. Such cases
    // are multiples of 9, hence of 3, so none of them was given a template above.
    const std::string headTemplate = i % 9 == 0 ? GetDllDateTimeFormat(false) : flag.GetDateFormat();
    EXPECT_EQ(flag.HeadCaptionFormatter().date_format(), headTemplate);
    EXPECT_EQ(flag.BodyCaptionFormatter().date_format(), GetDllDateTimeFormat(false));
    if (flag.GetEvent() == nullptr) {
      EXPECT_EQ(flag.Head().Text().GetText(), "");
      continue;
    }
    CCaption head(flag.GetDateFormat().c_str());
    head.set_id_postfix(true);
    head.set_relative_date_mode(flag.GetRelativeDateMode(), flag.GetReferenceDate(), flag.GetRelativeUnit());
    head.set_military_time_mode(flag.GetMilitaryTimeMode());
    head.set_ideal_datetime_precision(flag.GetFinestUnit());
    // Only the postfix setting is repeated here: the flag's template and its date and time modes
    // go to the head formatter, while the body keeps the defaults.
    CCaption body;
    body.set_id_postfix(true);
    // Copies, because building may change the parts it is given, and the flag's own must stay as
    // they are.
    std::vector<FieldPart> headFields = flag.GetHeadCaption(), bodyFields = flag.GetBodyCaption();
    EXPECT_EQ(flag.Head().Text().GetText(), head.build(event, headFields, 2048, false));
    EXPECT_EQ(flag.Body().Text().GetText(), body.build(event, bodyFields, 2048, false));
    ++built;
  }
  // Every ninth case from 0 to 315 has no event, which is 36 of them, so 320 - 36 = 284 captions
  // are compared. The bound keeps the loop from passing by skipping its work.
  EXPECT_GT(built, 250);
}

// A cell as made is what clearing it leaves, so a flag's cells need no
// clearing when made: box and text, before and after being cleared.
TEST_F(FlagEvent, ACellAsMadeIsACellCleared) {
  // Compares two cells property by property. The casts to the rectangle type limit those checks to
  // position and size; the other properties are then checked one at a time.
  const auto expectSame = [](const CGFlagCell& a, const CGFlagCell& b) {
    const CDeviceNode &na = a.Node(), &nb = b.Node();
    EXPECT_EQ(static_cast<const CTRect<double>&>(na), static_cast<const CTRect<double>&>(nb));
    EXPECT_EQ(na.IsVisible(), nb.IsVisible());
    EXPECT_EQ(na.CanAutoArrange(), nb.CanAutoArrange());
    EXPECT_EQ(na.Compare(nb), 0);
    EXPECT_EQ(na.GetNodeType(), nb.GetNodeType());
    EXPECT_EQ(na.GetFill(), nb.GetFill());
    EXPECT_EQ(na.IsMirrored(), nb.IsMirrored());
    EXPECT_EQ(na.GetReserved(), nb.GetReserved());
    EXPECT_EQ(na.HasImageFailed(), nb.HasImageFailed());
    const CDeviceText &ta = a.Text(), &tb = b.Text();
    EXPECT_EQ(static_cast<const CTRect<double>&>(ta), static_cast<const CTRect<double>&>(tb));
    EXPECT_EQ(ta.IsVisible(), tb.IsVisible());
    EXPECT_EQ(ta.CanAutoArrange(), tb.CanAutoArrange());
    EXPECT_EQ(ta.GetText(), tb.GetText());
    EXPECT_EQ(ta.GetExpandedText(), tb.GetExpandedText());
    EXPECT_EQ(ta.GetFont(), tb.GetFont());
    EXPECT_EQ(ta.CDeviceTextProperties::GetColor(), tb.CDeviceTextProperties::GetColor());
    EXPECT_EQ(ta.GetAltColor(), tb.GetAltColor());
    EXPECT_EQ(ta.GetAlignment(), tb.GetAlignment());
    EXPECT_EQ(ta.GetLines().Length(), tb.GetLines().Length());
    EXPECT_EQ(ta.GetLines().GetMaxHeight(), tb.GetLines().GetMaxHeight());
    EXPECT_EQ(ta.allow_break_word(), tb.allow_break_word());
    EXPECT_EQ(a.IsVisible(), b.IsVisible());
    EXPECT_EQ(a.GetBoundingRect(), b.GetBoundingRect());
  };
  const CGFlagCell made;
  CGFlagCell cleared;
  cleared.Clear();
  expectSame(made, cleared);
  // A cell filled with everything Clear takes away, then cleared.
  CGFlagCell used;
  used.Node().SetRect(1, 2, 3, 4);
  used.Node().SetNodeType(NODE_ROUNDED7);
  used.Node().SetFillColor(RGB(10, 20, 30));
  used.Node().SetLineColor(RGB(1, 2, 3));
  const CPenStyle pen(CPenStyle::SOLID, 0.02);
  used.Node().SetFgStyle(&pen);
  used.Node().SetMirrored(true);
  used.Node().SetReserved(7);
  used.Show(false);
  used.SetAutoArrange(false);
  used.Text().SetText("Harvest festival");
  used.Text().SetColor(RGB(0, 0, 128));
  used.Text().set_allow_break_word(true);
  const CTRect<double> area(1, 2, 3, 2);
  // Wraps the text into the area 2 wide, which fills the list of lines. It comes after SetText
  // because the lines are made from the text.
  used.Text().PrepareRect(&area, 0);
  // Makes sure there are lines for Clear to remove; otherwise the comparison of line counts would
  // say nothing.
  ASSERT_GT(used.Text().GetLines().Length(), 0);
  used.Clear();
  expectSame(made, used);
}
