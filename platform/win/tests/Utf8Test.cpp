#include "platform/win/Utf8.h"

#include <gtest/gtest.h>

#include "platform/win/LogFont.h"
#include "platform/win/MessageBoxService.h"

using namespace kvn;

TEST(Utf8, CutPointNeverSplitsACharacter) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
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

TEST(LogFont, StoredFormIsSixtyBytesAndRoundTrips) {
  LOGFONTA f;
  f.lfHeight = -13;
  f.lfWeight = FW_BOLD;
  f.lfItalic = 1;
  f.lfPitchAndFamily = 0x22;
  SetLogFontFaceName(f, "Arial");
  unsigned char bytes[LOGFONT_STORED_SIZE];
  LogFontToBytes(f, bytes);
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
  ASSERT_EQ(RecordedMessages().size(), std::size(cases));
  EXPECT_EQ(RecordedMessages()[0].caption, "Error");
}
