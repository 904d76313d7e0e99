// The HTML event report: the page frame, the style block, the header and
// footer blocks, the event table, and that every text from the document is
// escaped so that the page stays well-formed whatever the texts hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "ImportExportFixture.h"
#include "kvnlib/exchange/HTMLOut.h"
#include "kvnlib/exchange/Report_HTML.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "platform/win/LogFont.h"

namespace {

// Writes reports from annotation boxes, events and columns, reads the finished page back and
// compares exact fragments as well as the nesting of all tags. The fixture fills its texts and a
// font name with markup characters, so that a missed escape shows up in WellFormed, which
// HtmlCheck in turn tries on broken pages. A report needs its calls in order: StartReport, header,
// events, footer, EndReport, and only then is the file read. The arrays hold plain pointers to
// fixture members and to events inside list_, so these must stay in place while a report is
// written.
LOGFONTA Font(const char* face, int points, int weight, bool italic) {
  LOGFONTA font{};
  font.lfHeight = points;
  font.lfWeight = weight;
  font.lfItalic = italic ? 1 : 0;
  SetLogFontFaceName(font, face);
  return font;
}

// Matches do not overlap, as the search goes on behind each one. The text sought must not be
// empty, or the search would not move on.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

bool IsEntity(const std::string& text, std::size_t at) {
  // Only these five forms count, each with its semicolon. An entity cut off by the end of the text
  // compares as different.
  for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"})
    if (text.compare(at, std::strlen(entity), entity) == 0) return true;
  return false;
}

// Every element is closed in order (void elements aside), attribute values
// are whole, and no text outside the style block holds a bare ">" or "&".
::testing::AssertionResult WellFormed(const std::string& page) {
  const std::size_t styleStart = page.find("<STYLE");
  const std::size_t styleEnd = page.find("</STYLE>");
  if (styleStart == std::string::npos || styleEnd == std::string::npos)
    return ::testing::AssertionFailure() << "no style block";
  const std::size_t html = page.find("<HTML>");
  if (html == std::string::npos) return ::testing::AssertionFailure() << "no HTML element";
  // The style sheet is replaced by an empty pair of tags, since its rules and comment marks are
  // not HTML text. Starting at <HTML> also leaves out the DOCTYPE, which has no closing tag.
  const std::string body = page.substr(html, styleStart - html) + "<STYLE>" + page.substr(styleEnd);
  std::vector<std::string> open;
  std::size_t pos = 0;
  while (pos < body.size()) {
    const std::size_t lt = body.find('<', pos);
    // Each round takes the text up to the next "<" and then the tag behind it. Without a further
    // "<" the rest of the page is checked as text and the loop ends.
    const std::string text = body.substr(pos, lt == std::string::npos ? std::string::npos : lt - pos);
    if (text.find('>') != std::string::npos) return ::testing::AssertionFailure() << "bare > in: " << text;
    for (std::size_t a = text.find('&'); a != std::string::npos; a = text.find('&', a + 1))
      if (!IsEntity(text, a)) return ::testing::AssertionFailure() << "bare & in: " << text;
    if (lt == std::string::npos) break;
    // The tag ends at the first ">", even inside a quoted value. Such a value is cut in two and is
    // then caught by the odd number of quotes.
    const std::size_t gt = body.find('>', lt);
    if (gt == std::string::npos) return ::testing::AssertionFailure() << "unterminated tag";
    const std::string tag = body.substr(lt + 1, gt - lt - 1);
    pos = gt + 1;
    const bool closing = !tag.empty() && tag[0] == '/';
    std::size_t end = closing ? 1 : 0;
    while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end]))) ++end;
    // The name is the leading run of letters and digits: "/TD" gives "TD" from position 1, and TD
    // width="40%" gives "TD" from position 0. Case counts, so </b> does not close <B>.
    const std::string name = tag.substr(closing ? 1 : 0, end - (closing ? 1 : 0));
    // An empty name also refuses comments and declarations, and a "<" inside the tag means that an
    // earlier tag was never ended.
    if (name.empty() || tag.find('<') != std::string::npos ||
        std::count(tag.begin(), tag.end(), '"') % 2 != 0)
      return ::testing::AssertionFailure() << "malformed tag <" << tag << ">";
    // These elements have no closing tag and must not go on the stack, or they would be reported
    // as unclosed.
    if (name == "BR" || name == "HR" || name == "META") continue;
    if (!closing) {
      open.push_back(name);
    } else if (open.empty() || open.back() != name) {
      // A closing tag must match the element opened last: in <B><I>x</B> the top of the stack is
      // I, so </B> fails.
      return ::testing::AssertionFailure() << "unexpected </" << name << ">";
    } else {
      open.pop_back();
    }
  }
  if (!open.empty()) return ::testing::AssertionFailure() << "unclosed <" << open.back() << ">";
  return ::testing::AssertionSuccess();
}

class HtmlReport : public ImportExportTest {
 protected:
  void SetUp() override {
    ImportExportTest::SetUp();
    // The height is given in points here; 14 comes out as "14pt/16pt", with a line height two
    // points larger.
    LOGFONTA bold = Font("Arial", 14, 700, false);
    title_.Text().SetFont(&bold);
    title_.Text().SetColor(RGB(255, 0, 0));
    title_.Text().SetAlignment(DIR_RIGHT);
    title_.Text().SetText("Timeline & <Co>\r\nsecond line");
    hidden_.Text().SetText("never shown");
    // The hidden box lies between two visible ones, so a stray text or line break from it would
    // change the header.
    hidden_.Show(false);
    subtitle_.Text().SetText("It's \"quoted\"");
    LOGFONTA footerFont = Font("Liberation Serif", 9, 0, true);
    footer1_.Text().SetFont(&footerFont);
    footer1_.Text().SetText("Page @PAGE");
    footer2_.Text().SetText("Footer <2>");
    // This name tries to end the CSS string, the rule and the style block. At 20 characters it
    // fits the 32-byte face name whole.
    LOGFONTA evil = Font("Evil\"; } </style><b>", 10, 400, false);
    gevent_.Caption().SetFont(&evil);
    gevent_.Caption().SetColor(RGB(1, 2, 3));
    for (CGAnnotation* a : {&title_, &hidden_, &subtitle_}) header_.Insert(a, -1);
    for (CGAnnotation* a : {&footer1_, &footer2_}) footer_.Insert(a, -1);
    gevents_.Insert(&gevent_, -1);

    list_->Insert(Event({{4, "<b>Bold</b> & \"q\""}, {14, "14 Oct 1066 9:00 AM"}, {6, "one\r\ntwo\nthree"}}), -1);
    list_->Insert(Event({{4, "Zürich, 東京"}, {14, "44 BC"}, {6, "it's > all"}}), -1);
    // The addresses are taken after both inserts, so that growth of the list cannot leave pointers
    // to moved events.
    for (cEVENT& e : *list_) events_.Insert(&e, -1);
    // A column holds its heading, the id of the field shown and its width in percent; the three
    // widths add up to 100.
    columns_.Insert(Report_HTML::ColumnDesc{"Event & name", 4, 40}, -1);
    columns_.Insert(Report_HTML::ColumnDesc{"Start", 14, 30}, -1);
    columns_.Insert(Report_HTML::ColumnDesc{"Notes", 6, 30}, -1);
  }

  std::string Page(Report_HTML& report) {
    // The call's own outcome is not checked here; a failed start shows in DoHeader, which then
    // returns false.
    report.StartReport(header_, footer_, gevents_, folder_.string().c_str());
    EXPECT_TRUE(report.DoHeader(header_));
    EXPECT_TRUE(report.OutputEvents(events_, columns_, nullptr));
    EXPECT_TRUE(report.DoFooter(footer_));
    EXPECT_TRUE(report.EndReport());
    return Read(report.GetFileName());
  }

  CGAnnotation title_, hidden_, subtitle_, footer1_, footer2_;
  CGEVENT gevent_;
  ARRAY<CGAnnotation*> header_, footer_;
  ARRAY<CGEVENT*> gevents_;
  ARRAY<cEVENT*> events_;
  ARRAY<Report_HTML::ColumnDesc> columns_;
};

TEST_F(HtmlReport, ThePage) {
  Report_HTML report;
  const std::string page = Page(report);
  EXPECT_EQ(report.GetFileName(), (folder_ / "report.htm").string());
  EXPECT_TRUE(WellFormed(page));
  // rfind with position 0 can match only at the very start, so this checks a prefix.
  EXPECT_EQ(page.rfind("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n", 0), 0u);
  EXPECT_NE(page.find("charset=utf-8"), std::string::npos);
  // The closing text is 14 characters long, so nothing, not even a line end, may follow it.
  EXPECT_EQ(page.substr(page.size() - 14), "</BODY></HTML>");

  // Styles from the first header box, first footer box and first event,
  // the font family quoted and escaped so it cannot end the style block.
  EXPECT_NE(page.find("\n\t.header { font: normal 700 14pt/16pt \"Arial\"; color: rgb(255,0,0)}"), std::string::npos);
  // A weight of 0 is written as "normal", and a box without a colour of its own gives black.
  EXPECT_NE(page.find("\n\t.footer { font: italic normal 9pt/11pt \"Liberation Serif\"; color: rgb(0,0,0)}"),
            std::string::npos);
  // The quote gets a backslash, and "<" and ">" become hex escapes ended by a space. Without that
  // space the "b" after \3C would be read as another hex digit. The ";" and "}" can stay, as they
  // are inside the string.
  EXPECT_NE(page.find("\n\t.bodies { font: normal 400 10pt/12pt \"Evil\\\"; } \\3C /style\\3E \\3C b\\3E \"; "
                      "color: rgb(1,2,3)}"),
            std::string::npos)
      << page;

  // Header: visible boxes only, escaped, line breaks as <BR>.
  EXPECT_NE(page.find("<DIV ALIGN=\"right\"  CLASS=\"header\">Timeline &amp; &lt;Co&gt;<BR>second line<BR>"
                      "It&#39;s &quot;quoted&quot;<BR><BR></DIV>\n\n"),
            std::string::npos);
  EXPECT_EQ(page.find("never shown"), std::string::npos);
  // Footer: <BR> between the boxes, not after the last.
  EXPECT_NE(page.find("<DIV ALIGN=\"left\"  CLASS=\"footer\"><BR><BR>Page @PAGE<BR>Footer &lt;2&gt;</DIV>\n\n"),
            std::string::npos);

  // The table: bold headings, a rule per event, escaped cells.
  EXPECT_NE(page.find("<TR><TD width=\"40%\"><SPAN CLASS=\"bodies\"><B>Event &amp; name</B></SPAN></TD>"),
            std::string::npos);
  // One rule per event, spanning as many columns as the table has.
  EXPECT_EQ(Count(page, "<TD colspan=3><HR></TD>"), 2);
  EXPECT_NE(page.find("<SPAN CLASS=\"bodies\">&lt;b&gt;Bold&lt;/b&gt; &amp; &quot;q&quot;</SPAN>"), std::string::npos);
  // "\r\n" gives one break, not two, and a lone "\n" gives one as well.
  EXPECT_NE(page.find("<SPAN CLASS=\"bodies\">one<BR>two<BR>three</SPAN>"), std::string::npos);
  EXPECT_NE(page.find("<SPAN CLASS=\"bodies\">Zürich, 東京</SPAN>"), std::string::npos);
  // Only the beginning of the date text is compared; what follows the minutes is left open.
  EXPECT_NE(page.find("<SPAN CLASS=\"bodies\">14 Oct 1066 9:00"), std::string::npos) << page;
}

TEST(HtmlCheck, TheCheckFindsFaults) {
  // The empty style block is needed because WellFormed refuses a page without one. HTML and BODY
  // stay open here, so each case has to close them.
  const std::string frame = "<HTML><HEAD><STYLE></STYLE></HEAD><BODY>";
  EXPECT_TRUE(WellFormed(frame + "<B>a &amp; b<BR></B></BODY></HTML>"));
  EXPECT_FALSE(WellFormed(frame + "<B>a & b</B></BODY></HTML>"));
  EXPECT_FALSE(WellFormed(frame + "<B>a > b</B></BODY></HTML>"));
  EXPECT_FALSE(WellFormed(frame + "<B><I>x</B></I></BODY></HTML>"));
  // The value has only its opening quote, which makes the number of quotes in the tag odd.
  EXPECT_FALSE(WellFormed(frame + "<TD width=\"1></TD></BODY></HTML>"));
  EXPECT_FALSE(WellFormed(frame + "<B>x</BODY></HTML>"));
}

TEST_F(HtmlReport, EdgeCases) {
  // Without boxes the blocks have no alignment attribute.
  Report_HTML report;
  ARRAY<CGAnnotation*> none;
  report.StartReport(none, none, ARRAY<CGEVENT*>(), folder_.string().c_str());
  EXPECT_TRUE(report.DoHeader(none));
  EXPECT_TRUE(report.DoFooter(none));
  EXPECT_TRUE(report.EndReport());
  // The first call has ended the report, so a second one has nothing to end and fails.
  EXPECT_FALSE(report.EndReport());
  const std::string page = Read(report.GetFileName());
  // Without boxes and events no style rule is written, but the block itself and its comment marks
  // remain.
  EXPECT_NE(page.find("<STYLE TYPE=\"text/css\">\n<!--\n-->\n</STYLE>\n"), std::string::npos);
  // The two breaks that open the footer are written even when it has no boxes.
  EXPECT_NE(page.find("<DIV  CLASS=\"header\"></DIV>\n\n<DIV  CLASS=\"footer\"><BR><BR></DIV>"), std::string::npos);
  EXPECT_TRUE(WellFormed(page));

  // Alignment 9 (right and top) is not right alignment.
  title_.Text().SetAlignment(static_cast<DIRECTION>(9));
  Report_HTML left;
  // This report has the same folder and so the same file name, and its page replaces the earlier
  // one.
  EXPECT_NE(Page(left).find("<DIV ALIGN=\"left\"  CLASS=\"header\">"), std::string::npos);

  // A folder that does not exist starts nothing.
  Report_HTML nowhere;
  nowhere.StartReport(header_, footer_, gevents_, Path("no/such/folder").c_str());
  EXPECT_FALSE(nowhere.DoHeader(header_));
  EXPECT_FALSE(nowhere.OutputCol("x", 10, 0));
  // After a failed start the calls to write and to end the report return false.
  EXPECT_FALSE(nowhere.EndReport());
}

TEST_F(HtmlReport, PageWriter) {
  KvnHtmlOut::HTMLOut out;
  // Before StartReport there is no page to write to, so output is refused.
  EXPECT_FALSE(out.OutputString("x"));
  EXPECT_FALSE(out.StyleStart(KvnHtmlOut::HTMLOut::kBold));
  // The second text goes into the head as it is, unescaped, just before </HEAD>.
  ASSERT_TRUE(out.StartReport(Path("plain.htm").c_str(), "<!-- head -->\n"));
  EXPECT_TRUE(out.OutputHeader("Sub <title> & more"));
  // 31 has its five lowest bits set and opens five tags at once. StyleEnd with the same value
  // closes them in reverse order, which keeps the nesting right.
  EXPECT_TRUE(out.StyleStart(31));
  EXPECT_TRUE(out.OutputText("a<b"));
  EXPECT_TRUE(out.StyleEnd(31));
  EXPECT_TRUE(out.OutputFooter());
  EXPECT_TRUE(out.EndReport());
  const std::string page = Read(Path("plain.htm"));
  EXPECT_NE(page.find("<!-- head -->\n</HEAD>\n<BODY bgcolor=#FFFFFF>\n<TABLE border=0"), std::string::npos);
  EXPECT_NE(page.find("<SMALL>Sub &lt;title&gt; &amp; more</SMALL><BR>\n"), std::string::npos);
  EXPECT_NE(page.find("<B><I><U><STRIKE><SMALL>a&lt;b</SMALL></STRIKE></U></I></B>"), std::string::npos);
  // Each "\r" alone, "\n" alone or "\r\n" pair gives one break: "\r\r" makes two, and "\n\r\n"
  // also makes two.
  EXPECT_EQ(KvnHtmlOut::HTMLOut::EscapeLines("a\r\rb\n\r\nc"), "a<BR><BR>b<BR><BR>c");
}

}  // namespace
