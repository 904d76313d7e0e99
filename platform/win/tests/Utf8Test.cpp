/*
 * Checks the UTF-8, stored font and message box helpers against fixed bytes and answers. The text
 * cases cut, validate and convert byte strings, and the font cases write a LOGFONTA to its stored
 * bytes and read it back. The message box case depends on a record that outlives single calls, so
 * it clears that record first.
 */
#include "platform/win/Utf8.h"

#include <gtest/gtest.h>

#include "platform/win/LogFont.h"
#include "platform/win/MessageBoxService.h"

using namespace kvn;

TEST(Utf8, CutPointNeverSplitsACharacter) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  // The characters start at offsets 0, 1, 3, 6 and 10, and the text is 11 bytes long. A limit
  // inside a character moves back to its start, so 5 falls in the euro sign and gives 3; a limit
  // past the end gives the length.
  struct Case {
    std::size_t limit, expect;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {9, 6}, {10, 10}, {11, 11}, {99, 11}};
  for (const auto& c : cases) EXPECT_EQ(utf8::CutPoint(text, c.limit), c.expect) << "limit " << c.limit;
}

TEST(Utf8, FileTextFallsBackToWindows1252) {
  EXPECT_EQ(utf8::FromFileText("caf\xC3\xA9"), "caf\xC3\xA9");        // valid UTF-8 kept
  EXPECT_EQ(utf8::FromFileText("caf\xE9"), "caf\xC3\xA9");            // é in 1252
  EXPECT_EQ(utf8::FromFileText("\x80"), "\xE2\x82\xAC");              // euro sign
  EXPECT_FALSE(utf8::IsValid("\xED\xA0\x80"));                        // surrogate
  EXPECT_FALSE(utf8::IsValid("\xC0\xAF"));                            // overlong
}

// Runs of ASCII are checked eight bytes at a time; the verdict on a text is
// the verdict on its non-ASCII sequences alone, wherever they stand
// relative to those blocks (short texts are checked a byte at a time).
TEST(Utf8, AsciiRunsDoNotChangeTheVerdict) {
  const std::string sequences[] = {
      "\xC3\xA9",         "\xE2\x82\xAC",     "\xF0\x9F\x98\x80", "\xED\x9F\xBF", "\xF4\x8F\xBF\xBF",
      "\xC3",             "\xE2\x82",         "\xF0\x9F\x98",     "\xC0\xAF",     "\xED\xA0\x80",
      "\xF4\x90\x80\x80", "\xE0\x80\xAF",     "\x80",             "\xBF",         "\xFF",
      "\xF5\x80\x80\x80", "\xC3\xA9\xA9",     "\xE9",             "\xC2\x80",     "\xEF\xBF\xBF"};
  int checked = 0;
  for (const std::string& first : sequences) {
    const bool firstValid = utf8::IsValid(first);
    for (const std::string& second : sequences) {
      const bool expected = firstValid && utf8::IsValid(second);
      for (std::size_t lead = 0; lead < 11; lead += 1 + lead / 3) {
        // The gap starts at 1 because adjacent sequences could merge: a lone C3 followed by 80
        // would form one valid character out of two invalid pieces. The steps give gaps of 1, 2,
        // 4, 7, 11 and 17.
        for (std::size_t gap = 1; gap < 19; gap += 1 + gap / 2) {
          for (std::size_t tail : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{9}}) {
            const std::string text = std::string(lead, 'a') + first + std::string(gap, 'b') + second + std::string(tail, 'c');
            EXPECT_EQ(utf8::IsValid(text), expected) << "lead " << lead << " gap " << gap << " tail " << tail;
            ++checked;
          }
        }
      }
    }
  }
  // The loops build 20 * 20 pairs with 7 leads, 6 gaps and 4 tails, 67200 texts, so this fails if
  // they are ever cut down to almost nothing.
  EXPECT_GT(checked, 1000);
  EXPECT_TRUE(utf8::IsValid(std::string(64, 'x')));
  EXPECT_FALSE(utf8::IsValid(std::string(64, 'x') + "\x80"));
  EXPECT_FALSE(utf8::IsValid(std::string(8, 'x') + "\x80" + std::string(15, 'x')));
}

TEST(LogFont, StoredFormIsSixtyBytesAndRoundTrips) {
  LOGFONTA f;
  f.lfHeight = -13;
  f.lfWeight = FW_BOLD;
  f.lfItalic = 1;
  f.lfPitchAndFamily = 0x22;
  SetLogFontFaceName(f, "Arial");
  unsigned char bytes[LOGFONT_STORED_SIZE];
  LogFontToBytes(f, bytes);
  // -13 is 0xFFFFFFF3, stored low byte first, hence F3 at offset 0 and FF at offset 3.
  EXPECT_EQ(bytes[0], 0xF3);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[16], 0xBC);  // 700 = 0x2BC
  EXPECT_EQ(bytes[17], 0x02);
  EXPECT_EQ(bytes[20], 1);
  EXPECT_EQ(bytes[27], 0x22);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 28)), "Arial");
  EXPECT_TRUE(LogFontFromBytes(bytes) == f);
}

TEST(LogFont, FaceNameIsCutOnACharacterAndTerminated) {
  LOGFONTA f;
  std::string face(30, 'x');
  face += "\xC3\xA9\xC3\xA9";  // 34 bytes, the 31-byte cut falls inside é
  SetLogFontFaceName(f, face);
  EXPECT_EQ(std::string(f.lfFaceName), std::string(30, 'x'));
  unsigned char bytes[LOGFONT_STORED_SIZE];
  std::memset(bytes, 'y', sizeof bytes);  // an unterminated stored face name
  LOGFONTA g = LogFontFromBytes(bytes);
  // The face field fills offsets 28 to 59, 32 bytes, so 31 characters remain beside the
  // terminator.
  EXPECT_EQ(std::strlen(g.lfFaceName), 31u);
}

TEST(MessageBoxService, HeadlessRecordsAndAnswersTheDefault) {
  ClearRecordedMessages();
  struct Case {
    unsigned type;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
               {MB_YESNO, IDYES},
               {MB_YESNO | MB_DEFBUTTON2, IDNO},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}};
  for (const auto& c : cases) EXPECT_EQ(ShowMessageBox("text", "Error", c.type), c.answer);
  // Ends the test on a wrong count, since the next check indexes the first record.
  ASSERT_EQ(RecordedMessages().size(), std::size(cases));
  EXPECT_EQ(RecordedMessages()[0].caption, "Error");
}
