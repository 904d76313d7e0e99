// The events tab's clipboard: what Copy puts there for other programs and
// for itself, and how a paste fills the selection.
#include "kvnpro/tests/eventlist/EventListFixture.h"

namespace {

using eventlisttest::EventListFixture;
using kvn::views::kGridDataMimeType;

// Starts from eight events, E0 to E7, dated 2000 to 2007 with category Work; the grid adds a blank
// row, which makes nine. Tests select cells by field id and row, then copy or paste and look at
// both the grid and the document. PasteData can be given its data directly, while OnEditCopy and
// OnEditPaste go through the system clipboard. A paste is one undo step, which tests use to return
// to the starting events. Ids used here include 4 for the title, 14 and 15 for the start and end
// dates, 9 for the category and 6 for the notes.
class EventListClipboard : public EventListFixture {
 protected:
  void SetUp() override {
    EventListFixture::SetUp();
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 8; ++i) rows.push_back({"E" + std::to_string(i), std::to_string(2000 + i), "", "Work"});
    LoadEvents(rows);
  }
};

// The number of repeats is the selected rows divided by the pasted rows, cut to a whole number: 4
// / 2 pastes twice, 3 / 2 once, which leaves the third selected row as it was.
TEST_F(EventListClipboard, PastedRowsFillTheSelectionAsOftenAsTheyFitWhole) {
  struct Case {
    const char* what;
    std::string text;
    long selected;
    std::vector<std::string> titles;  // rows 0..5 afterwards
  } cases[] = {
      {"one row onto five", "P\r\n", 5, {"P", "P", "P", "P", "P", "E5"}},
      {"two rows onto four: twice", "P\r\nQ\r\n", 4, {"P", "Q", "P", "Q", "E4", "E5"}},
      {"two rows onto three: once", "P\r\nQ\r\n", 3, {"P", "Q", "E2", "E3", "E4", "E5"}},
      {"lines from a Linux program", "P\nQ\n", 2, {"P", "Q", "E2", "E3", "E4", "E5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last row of a selection is included, so five rows are 0 to 4.
    Select(4, 0, 4, c.selected - 1);
    view->PasteData(*TextData(c.text));
    std::vector<std::string> titles = Titles();
    titles.resize(6);
    EXPECT_EQ(titles, c.titles);
    // One undo step takes the whole paste back.
    ASSERT_TRUE(Doc().Undo());
    titles = Titles();
    EXPECT_EQ(titles[0], "E0");
    EXPECT_EQ(titles[1], "E1");
    EXPECT_EQ(Grid().GetNumberRows(), 9);
  }
}

TEST_F(EventListClipboard, TabSeparatedFieldsGoToTheColumnsFromTheCurrentOneOn) {
  // Title, then the start date: the next column after the title.
  Select(4, 1, 4, 1);
  // The paste follows the grid's column order, so the test holds only while the start date stands
  // directly right of the title.
  ASSERT_EQ(Col(14), Col(4) + 1);
  view->PasteData(*TextData("Moved\t1999\r\n"));
  EXPECT_EQ(Text(4, 1), "Moved");
  EXPECT_EQ(Doc().Events()[1].Get(14), "1999");
  // The check column and the clip are passed over.
  const std::vector<int> targets = kvn::views::PasteTargetFields(Grid());
  EXPECT_EQ(std::count(targets.begin(), targets.end(), 8), 0);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), 13), 0);
}

TEST_F(EventListClipboard, ASingleValueFillsTheSelectedCellsRightOfTheCurrentOne) {
  // Category and Notes selected in row 2 and the Notes of row 3: only
  // the current row's cells take it.
  Select(9, 2, 6, 2);
  ASSERT_EQ(Col(6), Col(9) + 1);
  view->PasteData(*TextData("Zed"));
  EXPECT_EQ(Text(9, 2), "Zed");
  EXPECT_EQ(Text(6, 2), "Zed");
  // The title lies left of the current cell and row 3 lies below it; neither takes the value.
  EXPECT_EQ(Text(4, 2), "E2");
  EXPECT_EQ(Text(9, 3), "Work");
}

TEST_F(EventListClipboard, CopiedEventsPasteBackInOurOwnFormat) {
  Select(4, 0, 9, 1);
  view->OnEditCopy();
  // The clipboard owns this data and it is valid only until the contents change, so nothing may be
  // copied before PasteData has read it.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat(kGridDataMimeType));
  const std::string text = data->text().toStdString();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_NE(text.find("E0\t2000"), std::string::npos);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  // Onto the blank row: two new events, one undo step.
  const long blank = Grid().FirstBlankRow();
  Select(4, blank, 4, blank);
  const auto outcome = view->PasteData(*data);
  EXPECT_EQ(outcome.rows, 2);
  // The two copies follow the eight events as numbers 8 and 9, and the blank row moves down behind
  // them, giving 11 rows.
  ASSERT_EQ(Doc().Events().Length(), 10);
  EXPECT_EQ(Doc().Events()[8].Get(4), "E0");
  EXPECT_EQ(Doc().Events()[9].Get(9), "Work");
  EXPECT_EQ(Grid().GetNumberRows(), 11);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Doc().Events().Length(), 8);
  EXPECT_EQ(Grid().GetNumberRows(), 9);
}

TEST_F(EventListClipboard, OurFormatThatTheDocumentCannotHoldFallsBackToText) {
  QMimeData data;
  // One field the document does not know rejects the entry as a whole: its valid title "Odd" is
  // not used either, and the plain text is pasted instead.
  data.setData(kGridDataMimeType, "<Entry><Wibble>odd</Wibble><Event>Odd</Event></Entry>");
  data.setText("Fallback");
  Select(4, 3, 4, 3);
  view->PasteData(data);
  EXPECT_EQ(Text(4, 3), "Fallback");
  // A refused paste must not add the unknown field to the schema.
  EXPECT_EQ(Doc().Events().Schema()["Wibble"], nullptr);
}

TEST_F(EventListClipboard, NothingToPasteChangesNothing) {
  const std::vector<std::string> before = Titles();
  struct Case {
    const char* what;
    bool ownFormat;
    std::string xml;
  } cases[] = {
      {"our format, empty", true, ""},
      {"our format without entries", true, "<Nothing/>"},
      {"no data at all", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No plain text is set in these cases, so there is nothing to fall back to.
    QMimeData data;
    if (c.ownFormat) data.setData(kGridDataMimeType, QByteArray::fromStdString(c.xml));
    Select(4, 0, 4, 4);
    const auto outcome = view->PasteData(data);
    EXPECT_EQ(outcome.rows, 0);
    EXPECT_EQ(Titles(), before);
    // No undo step was made.
    EXPECT_FALSE(Doc().Undo());
  }
}

TEST_F(EventListClipboard, CopyOfTheCheckColumnCopiesTheSelectedEvents) {
  // One cell of the check column: the events, not the cell's text.
  Grid().GotoCell(0, 2);
  Grid().ClearSelections();
  // Takes grid column numbers, not the field ids that Select takes; column 0 is the check column.
  Grid().SelectRange(0, 2, 0, 2);
  view->OnEditCopy();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data && data->hasFormat(kGridDataMimeType));
  EXPECT_NE(data->data(kGridDataMimeType).toStdString().find("<Entry"), std::string::npos);
  // One cell elsewhere copies that cell's text alone.
  Select(4, 5, 4, 5);
  view->OnEditCopy();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "E5");
  EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(kGridDataMimeType));
}

TEST_F(EventListClipboard, CopyOfSomeCellsOfARowCopiesThoseFieldsOnly) {
  Select(4, 0, 14, 0);
  view->OnEditCopy();
  // Several cells end with a line break even for one row, unlike the single cell copied as bare
  // "E5".
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "E0\t2000\r\n");
}

TEST_F(EventListClipboard, PastedDatesThatCannotPairAreCountedAndReported) {
  // Start 2020 after the stored ends of 2010: refused, counted, reported.
  {
    // Lasts only to the closing brace, so the paste below runs without it.
    cKVNobjectDisableJournal quiet;
    for (int i = 0; i < 3; ++i) {
      cEVENT e(Doc().Events()[i]);
      e.Set(15, "2010");
      ASSERT_TRUE(Doc().UpdateEvent(e, i, true));
    }
  }
  Select(14, 0, 14, 2);
  // Against the end of 2010, the starts 2020 and 2030 are refused and 2005 is taken. Row 0 keeps
  // its 2000, and a single message covers both refusals.
  QApplication::clipboard()->setText("2020\r\n2005\r\n2030\r\n");
  view->OnEditPaste();
  EXPECT_EQ(Doc().Events()[1].Get(14), "2005");
  EXPECT_EQ(Doc().Events()[0].Get(14), "2000");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("2 pasted date"), std::string::npos) << messages.shown[0].text;
}

TEST_F(EventListClipboard, ProgressOfAPasteArrivesAfterThePaste) {
  std::vector<float> told;
  QObject::connect(view.get(), &kvn::views::CVelmarView::Progress, [&](float v) { told.push_back(v); });
  std::string text;
  for (int i = 0; i < 12; ++i) text += "R" + std::to_string(i) + "\r\n";
  const long blank = Grid().FirstBlankRow();
  Select(4, blank, 4, blank);
  view->PasteData(*TextData(text));
  // Nothing has arrived yet although the paste is done: the progress signals are queued and come
  // only when events are processed.
  EXPECT_TRUE(told.empty());
  QCoreApplication::processEvents();
  ASSERT_FALSE(told.empty());
  EXPECT_FLOAT_EQ(told.back(), 1.0f);
  EXPECT_EQ(Doc().Events().Length(), 20);
}

TEST_F(EventListClipboard, TenCopiedRowsAreTenTabSeparatedLines) {
  std::vector<std::vector<std::string>> more;
  for (int i = 8; i < 12; ++i) more.push_back({"E" + std::to_string(i), std::to_string(2000 + i), "", "Home"});
  LoadEvents(more);
  // Rows 0 to 9 take in the eight original events and the first two added here, so loading more
  // events must append them.
  Select(4, 0, 9, 9);
  view->OnEditCopy();
  const std::string text = QApplication::clipboard()->text().toStdString();
  std::vector<std::string> lines;
  // Counts only lines closed by a carriage return and line feed; a last line without them would be
  // missed and the count of ten would fail.
  for (std::size_t at = 0, next; (next = text.find("\r\n", at)) != std::string::npos; at = next + 2)
    lines.push_back(text.substr(at, next - at));
  ASSERT_EQ(lines.size(), 10u);
  // Title to category spans at least three columns, hence two or more tabs, and empty fields keep
  // theirs.
  for (const std::string& l : lines) EXPECT_GE(std::count(l.begin(), l.end(), '\t'), 2) << l;
}

}  // namespace
