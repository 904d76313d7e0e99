/*
 * Builds a new document and a loaded view over it for each test, with helpers that address cells
 * by field id instead of by column number. LoadEvents adds events with the journal off, clears the
 * undo stack and reloads the view, so the first undo in a test reverts the test's own command. The
 * view refers to the document, so it is created after it and destroyed before it.
 */
#pragma once
// The events tab over a real document, as the main window holds it: the
// view with its grid, following the document's notices.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnpro/editing/grid/MyCug.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/tests/ui/UiFixture.h"
#include "kvnpro/views/eventlist/CVelmarView.h"
#include "kvnpro/views/eventlist/EventListClipboard.h"

namespace eventlisttest {

class EventListFixture : public kvn::test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    document = std::make_unique<kvn::shell::CVelmarDocument>();
    document->Doc().OnNewDocument();
    view = std::make_unique<kvn::views::CVelmarView>(*document);
    view->resize(1000, 500);
    view->Load();
  }
  void TearDown() override {
    view.reset();
    document.reset();
    UiFixture::TearDown();
  }
  kvn::shell::CVelmarDoc& Doc() { return document->Doc(); }
  kvn::editing::MyCug& Grid() { return *view->Grid(); }
  // Events as a file brings them: no undo step.
  void LoadEvents(const std::vector<std::vector<std::string>>& rows) {
    {
      // The journal is off only within this inner block, so it is on again before the test's own
      // commands run.
      cKVNobjectDisableJournal quiet;
      for (const auto& r : rows) {
        cEVENT e(&Doc().Events().Schema(), Doc().Events().Charts());
        // A row holds title, start, end and category in that order. The title is required; the
        // others may be left out at the end, and an empty start or end is not set.
        e.Set(4, r[0].c_str());
        if (r.size() > 1 && !r[1].empty()) e.Set(14, r[1].c_str());
        if (r.size() > 2 && !r[2].empty()) e.Set(15, r[2].c_str());
        if (r.size() > 3) Doc().Events().FromString(e, 9, r[3].c_str());
        (void)Doc().AddEvent(e);
      }
    }
    cKVNobject::ResetStack();
    view->Load();
  }
  int Col(int field) { return Grid().ColumnOfField(field); }
  std::string Text(int field, long row) { return Grid().QuickGetText(Col(field), row); }
  std::vector<std::string> Titles() {
    std::vector<std::string> out;
    // The blank row counts as a row, so the list ends with an empty title.
    for (long r = 0; r < Grid().GetNumberRows(); ++r) out.push_back(Text(4, r));
    return out;
  }
  // Selects the cells of the fields' columns over the rows; the first
  // becomes current.
  void Select(int firstField, long firstRow, int lastField, long lastRow) {
    Grid().GotoCell(Col(firstField), firstRow);
    // Whatever the move to the cell selected is cleared first, so that just the range stays
    // selected.
    Grid().ClearSelections();
    Grid().SelectRange(Col(firstField), firstRow, Col(lastField), lastRow);
  }
  // The caller owns the data and has to release it when handing it to the clipboard, which takes
  // ownership.
  static std::unique_ptr<QMimeData> TextData(const std::string& text) {
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromStdString(text));
    return data;
  }

  std::unique_ptr<kvn::shell::CVelmarDocument> document;
  std::unique_ptr<kvn::views::CVelmarView> view;
};

}  // namespace eventlisttest
