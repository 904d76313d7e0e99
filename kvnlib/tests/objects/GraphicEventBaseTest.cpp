// What every graphic event shares: editing a caption's list of field parts,
// the attachment icons of its event, whether it can be a milestone, and
// what a copy keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicEventBaseFixture.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"

namespace {

namespace K = KvnTypes;

// The milestone flag is the derived class's to set.
struct Bar : CGEVENT {
  using CGEVENT::CGEVENT;
  using CGBaseEvent::SetMilestone;
};

std::vector<std::uint32_t> Fields(const std::vector<FieldPart>& parts) {
  std::vector<std::uint32_t> ids;
  for (const FieldPart& p : parts) ids.push_back(p.m_Uid);
  return ids;
}

class GraphicEventBase : public GraphicEventTest {};

}  // namespace

// Parts go in key order: the id field first, then title, start, end,
// duration, category, place, notes, source, then user fields; mode 1 adds,
// 0 removes, -1 toggles.
TEST_F(GraphicEventBase, CaptionPartsAreEditedInKeyOrder) {
  cEVENT event(&schema_);
  CGEVENT bar(&event);
  const std::uint32_t user = KvnTypes::EVENT_PROP_FIRST_USER + 3;
  struct Case {
    const char* name;
    std::vector<std::uint32_t> before;
    std::uint32_t field;
    int mode;
    std::vector<std::uint32_t> after;
  };
  const Case cases[] = {
      {"add to nothing", {}, K::EVENT_PROP_TITLE, 1, {K::EVENT_PROP_TITLE}},
      {"start between title and end", {K::EVENT_PROP_TITLE, K::EVENT_PROP_END}, K::EVENT_PROP_START, 1,
       {K::EVENT_PROP_TITLE, K::EVENT_PROP_START, K::EVENT_PROP_END}},
      {"user field after source", {K::EVENT_PROP_TITLE, K::EVENT_PROP_SOURCE}, user, 1,
       {K::EVENT_PROP_TITLE, K::EVENT_PROP_SOURCE, user}},
      {"id field in front", {K::EVENT_PROP_TITLE, K::EVENT_PROP_PLACE}, K::EVENT_PROP_ID, 1,
       {K::EVENT_PROP_ID, K::EVENT_PROP_TITLE, K::EVENT_PROP_PLACE}},
      {"adding a present part changes nothing", {K::EVENT_PROP_TITLE, K::EVENT_PROP_END}, K::EVENT_PROP_END, 1,
       {K::EVENT_PROP_TITLE, K::EVENT_PROP_END}},
      {"remove", {K::EVENT_PROP_TITLE, K::EVENT_PROP_END}, K::EVENT_PROP_TITLE, 0, {K::EVENT_PROP_END}},
      {"remove an absent part", {K::EVENT_PROP_TITLE}, K::EVENT_PROP_NOTES, 0, {K::EVENT_PROP_TITLE}},
      {"toggle off", {K::EVENT_PROP_TITLE, K::EVENT_PROP_CATEGORY}, K::EVENT_PROP_CATEGORY, -1, {K::EVENT_PROP_TITLE}},
      {"toggle on", {K::EVENT_PROP_TITLE, K::EVENT_PROP_NOTES}, K::EVENT_PROP_DURATION, -1,
       {K::EVENT_PROP_TITLE, K::EVENT_PROP_DURATION, K::EVENT_PROP_NOTES}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FieldPart> parts;
    for (std::uint32_t f : c.before) {
      FieldPart p(" - ", f, 0);
      bar.ChangeCaption(p, parts, 1);
    }
    ASSERT_EQ(Fields(parts), c.before);
    bar.ChangeCaption(FieldPart(" / ", c.field, 55), parts, c.mode);
    EXPECT_EQ(Fields(parts), c.after);
  }
  // The part added carries the key of its field, whatever kind it came with.
  std::vector<FieldPart> parts;
  bar.ChangeCaption(FieldPart(" ", user, 0), parts, 1);
  bar.ChangeCaption(FieldPart(" ", K::EVENT_PROP_ID, 0), parts, 1);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].m_Kind, -1);
  EXPECT_EQ(parts[1].m_Kind, 100);
  // Without an event no field is the id field.
  CGEVENT detached;
  EXPECT_EQ(detached.CaptionOrderKey(K::EVENT_PROP_ID), 100);
}

// Two user fields of the same key keep their order; a new one goes behind.
TEST_F(GraphicEventBase, PartsOfEqualKeyKeepTheirOrder) {
  CGEVENT bar;
  std::vector<FieldPart> parts;
  for (std::uint32_t f : {300u, 280u, 290u}) bar.ChangeCaption(FieldPart(" ", f, 0), parts, 1);
  EXPECT_EQ(Fields(parts), (std::vector<std::uint32_t>{300, 280, 290}));
}

TEST_F(GraphicEventBase, OneIconPerKnownKindOfAttachment) {
  cEVENT event(&schema_);
  const CGDocList::DOC_TYPE kinds[] = {CGDocList::DOC_PICTURE, CGDocList::DOC_UNKNOWN, CGDocList::DOC_PICTURE,
                                       CGDocList::DOC_URL};
  for (CGDocList::DOC_TYPE k : kinds) {
    CAttachment a;
    a.SetPath("x");
    a.SetDocType(k);
    event.Attachments().Insert(a);
  }
  CGEVENT bar(&event);
  bar.gattachments().SetVisible(CGDocList::DOC_MAIL, true);  // cleared first
  bar.LoadEventAttachmentIcons();
  for (int k = 0; k < CGDocList::kKinds; ++k)
    EXPECT_EQ(bar.gattachments().IsShown(k), k == CGDocList::DOC_PICTURE || k == CGDocList::DOC_URL) << k;
  bar.UnloadEventAttachmentIcons();
  for (int k = 0; k < CGDocList::kKinds; ++k) EXPECT_FALSE(bar.gattachments().IsShown(k)) << k;

  // Without an event the row is only cleared.
  CGEVENT detached;
  detached.gattachments().SetVisible(CGDocList::DOC_SOUND, true);
  detached.LoadEventAttachmentIcons();
  EXPECT_FALSE(detached.gattachments().IsShown(CGDocList::DOC_SOUND));
}

TEST_F(GraphicEventBase, OnlyAnEventWithoutDurationCanBeAMilestone) {
  cEVENT point(&schema_);
  point.set_start_date(Date(2024, 6, 1), true);
  cEVENT sameMoment(&schema_);
  sameMoment.set_start_date(DateTime(2024, 6, 1, 10, 0), true);
  sameMoment.set_end_date(DateTime(2024, 6, 1, 10, 0), true);
  cEVENT ranged(&schema_);
  ranged.set_start_date(Date(2024, 6, 1), true);
  ranged.set_end_date(Date(2024, 6, 3), true);
  EXPECT_FALSE(CGEVENT().CanBeMilestone());
  EXPECT_TRUE(CGEVENT(&point).CanBeMilestone());
  EXPECT_TRUE(CGEVENT(&sameMoment).CanBeMilestone());
  EXPECT_FALSE(CGEVENT(&ranged).CanBeMilestone());
}

// A copy is detached and has relative dates off, but keeps the date
// format, icons, order, 24-hour settings and the milestone flag.
TEST_F(GraphicEventBase, ACopyIsDetachedAndKeepsTheCaptionSettings) {
  cEVENT event(&schema_);
  Bar bar(&event);
  bar.SetDateFormat("%Y");
  bar.gattachments().SetVisible(CGDocList::DOC_MOVIE, true);
  bar.SetVerticalLayoutOrder(17);
  bar.SetMilitaryTimeMode(true, DTU_MINUTES);
  bar.SetRelativeDateMode(true, Day(2000, 1, 1), DTU_YEARS);
  bar.SetMilestone(true);

  const CGEVENT copy(bar);
  EXPECT_EQ(copy.GetEvent(), nullptr);
  EXPECT_FALSE(copy.GetRelativeDateMode());
  EXPECT_EQ(copy.GetDateFormat(), "%Y");
  EXPECT_TRUE(copy.gattachments().IsShown(CGDocList::DOC_MOVIE));
  EXPECT_EQ(copy.GetVerticalLayoutOrder(), 17);
  EXPECT_TRUE(copy.GetMilitaryTimeMode());
  EXPECT_EQ(copy.GetFinestUnit(), DTU_MINUTES);
  EXPECT_TRUE(copy.IsMilestone());

  // Turning relative dates off keeps the reference for the next time.
  bar.SetRelativeDateMode(false, Day(1990, 1, 1), DTU_DAYS);
  EXPECT_FALSE(bar.GetRelativeDateMode());

  // Another kind of graphic event copies nothing.
  CGFlagEvent flag;
  EXPECT_EQ(flag.Copy(&bar), nullptr);
  EXPECT_EQ(bar.Copy(&flag), nullptr);
  EXPECT_EQ(bar.Copy(nullptr), nullptr);
  EXPECT_EQ(bar.GetDateFormat(), "%Y");
}

TEST_F(GraphicEventBase, ReadThroughToTheEvent) {
  cEVENT event(&schema_);
  event.set_start_date(Date(2024, 6, 1), true);
  event.set_end_date(Date(2024, 6, 3), true);
  CGFlagEvent flag(&event);
  EXPECT_EQ(flag.GetEvent(), &event);
  EXPECT_EQ(flag.GetStartDate(), event.start_date());
  EXPECT_EQ(flag.GetEndDate(), event.end_date());
  EXPECT_EQ(flag.GetDuration(), event.duration());
  tagBIGDATETIME s, e;
  flag.GetDateRange(s, e);
  EXPECT_EQ(s, event.start_date());
  EXPECT_EQ(e, event.end_date());
}

TEST_F(GraphicEventBase, CaptionsAndHeadFillsThroughTheBase) {
  cEVENT event(&schema_);
  event.set_start_date(Date(2024, 6, 1), true);
  event.Set(KvnTypes::EVENT_PROP_TITLE, "Launch");
  CGEVENT bar(&event);
  CGFlagEvent flag(&event);
  CGProjectEvent task;
  task.SetParent(&event);
  const CFillStyle red(RGB(200, 0, 0));
  struct Case {
    const char* name;
    CGBaseEvent* event;
    int captions;  // formatters and texts
    bool takesHeadFill;
  };
  const Case cases[] = {{"bar", &bar, 1, true}, {"flag", &flag, 2, true}, {"task", &task, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGBaseEvent& base = *c.event;
    base.BuildCaptions();
    EXPECT_EQ(base.GetCaptions().Length(), c.captions);
    const ARRAY<CDeviceText*> cells = base.GetTextCells();
    ASSERT_EQ(cells.Length(), c.captions);
    bool shown = false;
    for (int i = 0; i < cells.Length(); ++i) shown |= cells[i]->GetText().find("Launch") != std::string::npos;
    EXPECT_EQ(shown, c.captions > 0);
    EXPECT_EQ(base.GetCaptionParts().empty(), c.captions == 0);
    base.SetHeadFill(&red);
    EXPECT_EQ(base.GetHeadFill() != nullptr && *base.GetHeadFill() == red, c.takesHeadFill);
  }
  // The task's head fill is its bar's.
  task.bar().SetHeadFill(&red);
  ASSERT_NE(task.GetHeadFill(), nullptr);
  EXPECT_TRUE(*task.GetHeadFill() == red);
  // Only flags keep head and body caption lists.
  CGBaseEvent& base = bar;
  base.SetHeadCaption({FieldPart()});
  EXPECT_TRUE(base.GetHeadCaption().empty());
  CGBaseEvent& flagBase = flag;
  flagBase.SetBodyCaption({});
  EXPECT_TRUE(flag.GetBodyCaption().empty());
}

// The date template is one text for every event that was given it: a
// change to one event's template leaves the others with theirs, and the
// caption built from it reads the same template.
TEST_F(GraphicEventBase, EventsShareOneDateTemplateUntilOneIsChanged) {
  cEVENT event(&schema_);
  Bar first(&event), second(&event), third(&event);
  EXPECT_TRUE(first.DateFormatText().SameAs(second.DateFormatText()));  // the default, held once
  EXPECT_EQ(first.GetDateFormat(), "%b( )%d( )%Y( )%e( )%#I(:)%M(:)%S( )%p");

  const SharedText chosen("%Y( )%b");
  first.SetDateFormat(chosen);
  second.SetDateFormat(chosen);
  EXPECT_TRUE(first.DateFormatText().SameAs(second.DateFormatText()));
  EXPECT_FALSE(first.DateFormatText().SameAs(third.DateFormatText()));

  second.SetDateFormat("%d");
  EXPECT_EQ(first.GetDateFormat(), "%Y( )%b");
  EXPECT_EQ(second.GetDateFormat(), "%d");
  EXPECT_EQ(chosen.str(), "%Y( )%b");
  first.SetDateFormat("%Y( )%b");  // the same text: still held with the others
  EXPECT_TRUE(first.DateFormatText().SameAs(chosen));
  first.SetDateFormat("");
  EXPECT_EQ(first.GetDateFormat(), "");

  third.SetDateFormat(chosen);
  third.BuildCaptions();
  EXPECT_EQ(third.CaptionFormatter().date_format(), "%Y( )%b");
}
