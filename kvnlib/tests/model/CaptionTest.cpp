/*
 * Checks how CCaption composes an event's text from a list of field parts, how long pieces are cut
 * to a room in bytes, and how a caption's settings are stored and read back. The composing tests
 * build an event with Flood and compare the exact text for given parts. The record tests write the
 * stored form by hand into a temporary file and let read parse it. The items read that way also
 * serve to compute the rectangles they cover in wrapped text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EventFixture.h"
#include "Penrune/ConvertPix.h"
#include "kvnlib/foundation/FileLayer.h"
#include "kvnlib/model/CCaption.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "platform/win/Utf8.h"

namespace {

class Caption : public EventTest {
 protected:
  // A zero year leaves that date unset, which is how the cases get an event with an empty start or
  // end.
  cEVENT Flood(int from = 1900, int to = 1905) {
    cEVENT e(&schema_);
    e.Set(4, "Flood");
    e.Set(19, "7");
    if (from) e.set_start_date(Date(from), true);
    if (to) e.set_end_date(Date(to), true);
    return e;
  }
  // Parts of the given fields; every part after the first has the lead-in.
  static std::vector<FieldPart> Parts(std::initializer_list<std::uint32_t> ids, const char* leadIn = " ") {
    std::vector<FieldPart> parts;
    for (std::uint32_t id : ids) parts.emplace_back(parts.empty() ? "" : leadIn, id, 0);
    return parts;
  }
  // Parentheses and the id postfix are both on, so field 19 holding "7" comes out as "7." and
  // dates come out bracketed.
  static CCaption Years() {
    CCaption caption("%Y", true);
    caption.set_id_postfix(true);
    return caption;
  }
};

struct PartsCase {
  const char* name;
  std::vector<std::uint32_t> ids;
  int from, to;
  const char* caption;
};

class CaptionParts : public Caption, public ::testing::WithParamInterface<PartsCase> {};

TEST_P(CaptionParts, ComposeTheText) {
  const PartsCase& c = GetParam();
  cEVENT e = Flood(c.from, c.to);
  std::vector<FieldPart> parts;
  for (std::uint32_t id : c.ids) parts.emplace_back(parts.empty() ? "" : " ", id, 0);
  EXPECT_EQ(Years().build(e, parts, 2048, false), c.caption);
}

// A start directly followed by an end shares one pair of brackets with " - " between; apart, each
// date has its own. An empty date drops the separator too. NoDates includes field 5, which Flood
// leaves unset, so nothing at all is printed.
INSTANTIATE_TEST_SUITE_P(
    Examples, CaptionParts,
    ::testing::Values(PartsCase{"TitleStartEnd", {4, 14, 15}, 1900, 1905, "Flood (1900 - 1905)"},
                      PartsCase{"EndEmpty", {4, 14, 15}, 1900, 0, "Flood (1900)"},
                      PartsCase{"StartEmpty", {4, 14, 15}, 0, 1905, "Flood (1905)"},
                      PartsCase{"StartTitleEnd", {14, 4, 15}, 1900, 1905, "(1900) Flood (1905)"},
                      PartsCase{"StartEndOnlyStart", {14, 15}, 1900, 0, "(1900)"},
                      PartsCase{"IdTitle", {19, 4}, 1900, 1905, "7. Flood"},
                      PartsCase{"NoDates", {14, 15, 5}, 0, 0, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(Caption, LeadInsFollowTheRules) {
  cEVENT e = Flood();
  CCaption years = Years();
  // The end part's lead-in becomes a single space when it does not go on
  // from the start.
  std::vector<FieldPart> parts = Parts({14, 4, 15}, "~");
  EXPECT_EQ(years.build(e, parts, 2048, false), "(1900)~Flood (1905)");
  // build writes the changed lead-in back into the caller's vector, so parts used again would
  // carry the new one.
  EXPECT_EQ(parts[2].m_LeadIn, " ");
  // After an id, a blank lead-in is left out; another one is kept.
  parts = {FieldPart("", 19, 0), FieldPart("  ", 4, 1)};
  EXPECT_EQ(years.build(e, parts, 2048, false), "7. Flood");
  parts = {FieldPart("", 19, 0), FieldPart("; ", 4, 1)};
  EXPECT_EQ(years.build(e, parts, 2048, false), "7. ; Flood");
  // Tips put the lead-in before the first part too.
  parts = {FieldPart("Event - ", 4, 0), FieldPart("\nStart - ", 14, 1)};
  CCaption tip("%Y", false);
  EXPECT_EQ(tip.build(e, parts, 2048, true), "Event - Flood\nStart - 1900");
  // Durations go in brackets; without parentheses the dates stand alone.
  parts = Parts({14, 15, 16});
  EXPECT_EQ(tip.build(e, parts, 2048, false), "1900 1905 [" + e.Get(16) + "]");
  // The expected text takes the duration from the event itself, so without this an empty duration
  // would pass as "[]".
  EXPECT_FALSE(e.Get(16).empty());
}

struct FitCase {
  const char* name;
  std::vector<std::string> pieces;
  int room;
  std::vector<std::string> fitted;
};

class Fitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fitting, CutsTheLongestPiecesToTheirShare) {
  const FitCase& c = GetParam();
  std::vector<std::string> pieces = c.pieces;
  kvn::caption::FitPieces(pieces, c.room);
  EXPECT_EQ(pieces, c.fitted);
  std::size_t total = 0;
  for (const std::string& p : pieces) {
    total += p.size();
    EXPECT_TRUE(kvn::utf8::IsValid(p)) << p;
  }
  // A negative room is raised to 0 first, as casting it to size_t would give a huge limit that the
  // total could not exceed.
  EXPECT_LE(total, static_cast<std::size_t>(std::max(c.room, 0)));
}

// The share starts as room / count. Shorter pieces stay whole and what they leave is divided among
// the others; a piece exactly as long as the share is cut. For room 40 and four pieces the share
// is 10; "a" and "b" leave 9 each, 18 / 2 = 9 more, so the long ones get 19: 16 letters and the
// dots. A share of 2 holds dots alone. In Utf8, 9 / 2 = 4 plus the 3 left by "x" gives 7: two
// letters and the dots.
INSTANTIATE_TEST_SUITE_P(
    Pieces, Fitting,
    ::testing::Values(
        // Share 6, one left over by the short piece, 1 / 2 = 0 more: 17 bytes.
        FitCase{"Example", {"aaaaa", std::string(30, 'b'), std::string(30, 'c')}, 20, {"aaaaa", "bbb...", "ccc..."}},
        FitCase{"ExactShareStillCut", {"abcdef", "ghijkl", std::string(9, 'x')}, 18, {"abc...", "ghi...", "xxx..."}},
        FitCase{"PoolGrowsTheShare", {"a", "b", std::string(40, 'c'), std::string(40, 'd')}, 40,
                {"a", "b", std::string(16, 'c') + "...", std::string(16, 'd') + "..."}},
        FitCase{"TinyRoom", {std::string(10, 'a'), std::string(10, 'b')}, 4, {"..", ".."}},
        FitCase{"NoRoom", {"abc", "def"}, 0, {"", ""}},
        FitCase{"NegativeRoom", {"abc"}, -5, {""}},
        // Two-byte letters: the cut never splits one.
        FitCase{"Utf8", {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "x"}, 9, {"\xC3\xA9\xC3\xA9...", "x"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(Caption, ALongCaptionIsCutToItsRoom) {
  cEVENT e = Flood();
  e.Set(6, std::string(3000, 'n').c_str());
  e.Set(5, "Paris");
  std::vector<FieldPart> parts = Parts({4, 5, 6});
  const std::string caption = Years().build(e, parts, 2048, false);
  EXPECT_LE(caption.size(), 2048u);
  EXPECT_EQ(caption.substr(0, 12), "Flood Paris ");
  EXPECT_EQ(caption.substr(caption.size() - 3), "...");
  EXPECT_EQ(Years().build(e, parts, 10, false).size(), 9u);  // 3 pieces of 3 bytes
}

TEST_F(Caption, SettingsAndInit) {
  CCaption caption;  // the library template
  EXPECT_FALSE(caption.date_format().empty());
  tagBIGDATETIME reference(BIGDATE(1900, 1, 1));
  caption.set_relative_date_mode(true, reference, DTU_YEARS);
  caption.set_relative_date_mode(false, tagBIGDATETIME(), DTU_DAYS);  // keeps the reference and unit
  EXPECT_FALSE(caption.relative_date_mode());
  EXPECT_EQ(caption.relative_unit(), DTU_YEARS);
  EXPECT_EQ(caption.reference_date(), reference);
  caption.set_relative_date_mode(true, reference, DTU_YEARS);
  // The empty format is there to show that init puts a format back, while the military time mode
  // set next survives it.
  caption.set_date_format("");
  caption.set_military_time_mode(true);
  caption.init();
  EXPECT_FALSE(caption.relative_date_mode());
  EXPECT_EQ(caption.relative_unit(), DTU_NONE);
  EXPECT_FALSE(caption.date_format().empty());
  EXPECT_TRUE(caption.military_time_mode());
}

class CaptionRecord : public Caption {
 protected:
  void SetUp() override {
    Caption::SetUp();
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when the assertion in SetUp failed, and then file_ is null.
    if (file_) std::fclose(file_);
    Caption::TearDown();
  }
  // A record with the format items given as (first, last) pairs.
  void WriteRecord(const std::vector<std::pair<int, int>>& items) {
    WriteString("%Y", file_);
    const unsigned char flags[3] = {1, 0, 1};
    CheckedFWriteBytes(flags, 3, file_);
    std::int32_t unit = DTU_DAYS;
    CheckedFWriteLongs(&unit, 1, file_);
    unsigned char date[tagBIGDATETIME::STORED_SIZE];
    tagBIGDATETIME(BIGDATE(1950, 5, 6)).ToBytes(date);
    CheckedFWriteBytes(date, sizeof date, file_);
    const unsigned char military = 1;
    CheckedFWriteBytes(&military, 1, file_);
    std::int32_t values[2] = {DTU_MINUTES, static_cast<std::int32_t>(items.size())};
    CheckedFWriteLongs(values, 2, file_);
    for (auto [first, last] : items) {
      // The last position is stored before the first; the leading 5 is read back as m_nValue1.
      std::int32_t v[6] = {5, 6, last, 8, first, 9};
      CheckedFWriteLongs(v, 6, file_);
      WriteString("item", file_);
    }
    // A stream that was written must be repositioned before it is read.
    std::rewind(file_);
  }
  FILE* file_ = nullptr;
};

TEST_F(CaptionRecord, WrittenAndReadBackWithItsItems) {
  WriteRecord({{2, 4}, {8, 12}});
  CCaption read;
  const int n = read.read(file_);
  // A string takes its length plus 5 bytes, so "%Y" is 7 and "item" 9. With 24 bytes of longs in
  // each of the two items the sum is 108.
  EXPECT_EQ(n, 7 + 3 + 4 + 19 + 1 + 8 + 2 * (24 + 9));
  EXPECT_EQ(read.date_format(), "%Y");
  EXPECT_TRUE(read.date_parenthesis());
  EXPECT_FALSE(read.id_postfix());
  EXPECT_TRUE(read.relative_date_mode());
  EXPECT_EQ(read.relative_unit(), DTU_DAYS);
  EXPECT_EQ(read.reference_date(), tagBIGDATETIME(BIGDATE(1950, 5, 6)));
  EXPECT_TRUE(read.military_time_mode());
  EXPECT_EQ(read.ideal_datetime_precision(), DTU_MINUTES);
  ASSERT_EQ(read.format_map().Length(), 2);
  EXPECT_EQ(read.format_map()[1].m_nFirst, 8);
  EXPECT_EQ(read.format_map()[1].m_nLast, 12);
  EXPECT_EQ(read.format_map()[1].m_nValue1, 5);
  EXPECT_EQ(read.format_map()[1].m_strText, "item");

  // And out again, byte for byte.
  FILE* again = std::tmpfile();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(read.write(again), n);
  std::rewind(again);
  CCaption twice;
  EXPECT_EQ(twice.read(again), n);
  std::fclose(again);
  EXPECT_EQ(twice.format_map().Length(), 2);
  EXPECT_EQ(twice.reference_date(), read.reference_date());
}

TEST_F(CaptionRecord, ACutShortRecordFailsAndChangesNothing) {
  WriteRecord({{2, 4}});
  // Cut the record in the middle of its format item.
  std::fseek(file_, 0, SEEK_END);
  const long size = std::ftell(file_);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::rewind(file_);
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file_), bytes.size());
  FILE* cut = std::tmpfile();
  // One item makes 42 + 33 = 75 bytes. The 65 kept end inside the item's six longs, which run from
  // 42 to 66, so the settings before it are complete and still must not be taken over.
  std::fwrite(bytes.data(), 1, bytes.size() - 10, cut);
  std::rewind(cut);
  CCaption caption("%d", false);
  const int result = caption.read(cut);
  std::fclose(cut);
  EXPECT_LT(result, static_cast<int>(bytes.size()) - 10);
  EXPECT_EQ(caption.date_format(), "%d");
  EXPECT_EQ(caption.format_map().Length(), 0);
}

TEST_F(CaptionRecord, RegionsFollowTheWrappedLines) {
  using Penrune::ConvertPix;
  // With lines of characters 0-9 and 10-19, the first item lies in the first line, the second
  // crosses the break and the third lies in the second line.
  WriteRecord({{2, 4}, {8, 12}, {12, 13}});
  CCaption caption;
  ASSERT_GT(caption.read(file_), 0);
  auto inchX = [](double px) { return ConvertPix::PixToInch(px, Penrune::AXIS_X); };
  auto inchY = [](double px) { return ConvertPix::PixToInch(px, Penrune::AXIS_Y); };
  std::vector<CaptionLine> lines(2);
  lines[0] = CaptionLine{0, 9, 16, 200, std::vector<double>(10, 20)};
  lines[1] = CaptionLine{10, 19, 16, 150, std::vector<double>(10, 15)};
  const CTRect<double> rect(1, 2, 4, 3);

  auto left = caption.getCaptionRegions(rect, 0, lines);
  ASSERT_EQ(left->Length(), 3);
  const CCaptionRegion& a = (*left)[0];
  // The region points at the caption's own item, so the caption must outlive the use of that
  // pointer.
  EXPECT_EQ(a.m_pItem, &caption.format_map()[0]);
  // Characters 0 and 1 take 2 * 20 = 40 pixels before the item. It ends after character 4, at 100
  // of the 200 pixels, so the right edge is the line's width less the other 100.
  EXPECT_DOUBLE_EQ(a.left, 1 + inchX(40));
  EXPECT_DOUBLE_EQ(a.right, 1 + inchX(200) - inchX(100));
  EXPECT_DOUBLE_EQ(a.top, 2);
  EXPECT_DOUBLE_EQ(a.bottom, 2 + inchY(16));
  const CCaptionRegion& b = (*left)[1];  // over both lines: the full width
  EXPECT_DOUBLE_EQ(b.left, 1);
  EXPECT_DOUBLE_EQ(b.right, 4);
  EXPECT_DOUBLE_EQ(b.bottom, 2 + inchY(32));

  auto centred = caption.getCaptionRegions(rect, 0x10, lines);
  const CCaptionRegion& c = (*centred)[2];  // the second line only
  // The rectangle is 3 inches wide, and what the line leaves is split evenly on both sides. Item
  // 12-13 has two characters before it, 2 * 15 = 30 pixels, and six after it, 14 to 19, or 90
  // pixels.
  const double slack = 3 - inchX(150);
  EXPECT_DOUBLE_EQ(c.top, 2 + inchY(16));
  EXPECT_DOUBLE_EQ(c.bottom, 2 + inchY(32));
  EXPECT_DOUBLE_EQ(c.left, 1 + slack / 2 + inchX(30));
  EXPECT_DOUBLE_EQ(c.right, 4 - slack / 2 - inchX(6 * 15));
  auto right = caption.getCaptionRegions(rect, 0x08, lines);
  EXPECT_DOUBLE_EQ((*right)[0].left, 1 + (3 - inchX(200)) + inchX(40));
}

}  // namespace
