/*
 * Checks how a caption template such as "%EVENT% (%STARTDATE%)" turns into text for one event, and
 * how that text is fitted into 2048 bytes. The fixture fills an event under a year-only date
 * format, and Build hands it to the factory with a template. The cases then compare the whole
 * caption, or its bytes around each cut. A second group calls the factory's protected helpers that
 * label and join tip texts.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "EventFixture.h"
#include "kvnlib/model/EventCaptionBuilder.h"
#include "platform/win/Utf8.h"

namespace {

class CaptionBuilder : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    SetDllDateFormatString("%Y");
    event_.Set(4, "Flood");
    event_.Set(5, "Paris");
    event_.set_start_date(Date(1900), true);
    event_.set_end_date(Date(1905), true);
  }
  std::string Build(const char* tmpl) const { return factory_.buildCaption(tmpl, &event_); }

  cEVENT event_{&schema_};
  EventCaptionFormatFactory factory_;
};

struct TemplateCase {
  const char* name;
  const char* tmpl;
  const char* caption;
};

class Templates : public CaptionBuilder, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(Templates, ExpandTheirTokens) { EXPECT_EQ(Build(GetParam().tmpl), GetParam().caption); }

// An unknown token stays as written, while a known one with an empty field leaves nothing, so the
// brackets and bars remain.
INSTANTIATE_TEST_SUITE_P(
    Tokens, Templates,
    ::testing::Values(TemplateCase{"Dates", "%EVENT% (%STARTDATE% - %ENDDATE%)", "Flood (1900 - 1905)"},
                      TemplateCase{"AnyCase", "%event% in %Place%", "Flood in Paris"},
                      TemplateCase{"UnknownToken", "%TITLE%", "%TITLE%"},
                      TemplateCase{"Percent", "100%% sure", "100% sure"},
                      TemplateCase{"LonePercent", "50% %", "50% %"},
                      TemplateCase{"EmptyFields", "[%NOTES%|%SOURCE%|%CATEGORY%|%STARTTIME%]", "[|||]"},
                      TemplateCase{"Utf8Text", "\xC3\xA9t\xC3\xA9 %EVENT%", "\xC3\xA9t\xC3\xA9 Flood"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CaptionBuilder, WithoutAnEventTheCaptionIsEmpty) {
  EXPECT_EQ(factory_.buildCaption("%EVENT% and text", nullptr), "");
}

TEST_F(CaptionBuilder, LongItemsAreCutToTheRoom) {
  // 2040 bytes of notes and 9 of text: the notes lose one byte more than
  // the overflow and end in "...".
  event_.Set(6, std::string(2040, 'n').c_str());
  std::string caption = Build("%NOTES% and more");
  // 2048 - 9 leaves 2039 bytes for the notes: 2036 letters, then the dots at 2036, then the fixed
  // text uncut at 2039.
  ASSERT_EQ(caption.size(), 2048u);
  EXPECT_EQ(caption.substr(2036, 3), "...");
  EXPECT_EQ(caption.substr(2039), " and more");

  // Two items of 1500: both shortened to 1024.
  event_.Set(4, std::string(1500, 't').c_str());
  event_.Set(6, std::string(1500, 'n').c_str());
  caption = Build("%EVENT%%NOTES%");
  ASSERT_EQ(caption.size(), 2048u);
  EXPECT_EQ(caption.substr(1021, 3), "...");
  EXPECT_EQ(caption.substr(1024, 1021), std::string(1021, 'n'));
  EXPECT_EQ(caption.substr(2045), "...");

  // Cuts fall between characters of multibyte text: the field's own cut
  // to the room, and the fitting.
  std::string accents = "x";
  // The leading x puts the two-byte letters at odd offsets, so a cut at 2048 would split one and
  // 2047 bytes are kept. With "!!" the notes get 2046 bytes: 2043 of whole letters and three dots.
  for (int i = 0; i < 1500; ++i) accents += "\xC3\xA9";
  event_.Set(6, accents.c_str());
  caption = Build("%NOTES%");
  EXPECT_EQ(caption.size(), 2047u);
  EXPECT_TRUE(kvn::utf8::IsValid(caption));
  caption = Build("%NOTES%!!");
  EXPECT_EQ(caption.size(), 2048u);
  EXPECT_TRUE(kvn::utf8::IsValid(caption));
  EXPECT_EQ(caption.substr(caption.size() - 5), "...!!");
}

// The protected helpers of the tips.
class TipFactory : public EventCaptionFormatFactory {
 public:
  using EventCaptionFormatFactory::appendString;
  using EventCaptionFormatFactory::buildCustomColumnNameTipFormat;
  using EventCaptionFormatFactory::getColumnName;
};

TEST(CaptionTips, ColumnNamesLabelTheTexts) {
  TipFactory tips;
  EXPECT_EQ(tips.buildCustomColumnNameTipFormat(5, "Paris"), "Paris");
  // Column 6 is mapped to an empty name: its tip must be the text alone, with no stray " - ".
  const std::map<int, std::string> names = {{5, "Place"}, {6, ""}};
  tips.set_column_name_map(names);
  EXPECT_EQ(tips.getColumnName(5), "Place");
  EXPECT_EQ(tips.getColumnName(7), "");
  EXPECT_EQ(tips.buildCustomColumnNameTipFormat(5, "Paris"), "Place - Paris");
  EXPECT_EQ(tips.buildCustomColumnNameTipFormat(6, "Notes"), "Notes");
  TipFactory copy(tips);
  EXPECT_EQ(copy.getColumnName(5), "Place");

  std::string target;
  // The separator goes in only between two non-empty texts, so an empty target gets no leading
  // line break and an empty text no trailing one.
  TipFactory::appendString(target, "\n", "one");
  EXPECT_EQ(target, "one");
  TipFactory::appendString(target, "\n", "");
  EXPECT_EQ(target, "one");
  TipFactory::appendString(target, "\n", "two");
  EXPECT_EQ(target, "one\ntwo");
}

}  // namespace
