#pragma once
// A grid for the kit's tests: rows show "r<row>c<col>" unless a test stores
// cells, and every notification is written down.
#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "platform/grid/CUGCtrl.h"
#include "testsupport/qt/QtTestApp.h"

namespace gridtest {

// Gathers Qt's warnings (the model tester reports a broken contract as one)
// while it lives.
class WarningCollector {
 public:
  WarningCollector() {
    Warnings().clear();
    m_previous = qInstallMessageHandler(&Gather);
  }
  ~WarningCollector() { qInstallMessageHandler(m_previous); }
  static std::vector<std::string>& Warnings() {
    static std::vector<std::string> w;
    return w;
  }
  std::string First() const { return Warnings().empty() ? std::string() : Warnings().front(); }

 private:
  static void Gather(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) Warnings().push_back(text.toStdString());
  }
  QtMessageHandler m_previous = nullptr;
};

class RecordingGrid : public grid::CUGCtrl {
 public:
  std::vector<std::string> log;
  // Answers of the notifications that decide.
  bool allowSwap = true;
  bool allowSize = true;
  bool acceptFinish = true;
  std::string finishedText;
  bool finishedCancelled = false;
  int editContinueCol = -1;
  long editContinueRow = -1;

  void Note(const std::string& line) { log.push_back(line); }
  bool Logged(const std::string& line) const {
    for (const std::string& l : log)
      if (l == line) return true;
    return false;
  }
  // The y of a data row's middle and the x of a column's middle.
  int RowY(long row) const { return GetCellRect(0, row).center().y(); }
  int ColX(int col) const { return GetCellRect(col, kHeadingRow).center().x(); }

 protected:
  void OnGetCell(int col, long row, grid::CUGCell& cell) override {
    cell.SetText("r" + std::to_string(row) + "c" + std::to_string(col));
  }
  bool OnCanColSwap(int from, int to) override {
    Note("swap? " + std::to_string(from) + ">" + std::to_string(to));
    return allowSwap;
  }
  void OnColSwapped(int from, int to) override { Note("swapped " + std::to_string(from) + ">" + std::to_string(to)); }
  bool OnCanSizeCol(int col) override { return allowSize && col >= 0; }
  void OnColSizeStart(int col) override { Note("size start " + std::to_string(col)); }
  void OnColSized(int col, int* width) override { Note("sized " + std::to_string(col) + " " + std::to_string(*width)); }
  void OnColSizeEnd(int col) override { Note("size end " + std::to_string(col)); }
  void OnTH_LClicked(int col, long, bool down, const QRect&, const QPoint&, bool) override {
    Note(std::string("heading ") + (down ? "down " : "up ") + std::to_string(col));
  }
  bool OnEditFinish(int col, long row, QWidget*, const std::string& text, bool cancelled) override {
    Note("finish " + std::to_string(col) + "," + std::to_string(row) + " '" + text + "'" + (cancelled ? " cancelled" : ""));
    finishedText = text;
    finishedCancelled = cancelled;
    return acceptFinish;
  }
  bool OnEditContinue(int, long, int* newCol, long* newRow) override {
    editContinueCol = *newCol;
    editContinueRow = *newRow;
    return true;
  }
};

// A grid of cols columns 80 wide and rows rows 20 high, shown and active.
inline void ShowGrid(RecordingGrid& g, int cols, long rows, QSize size = QSize(500, 300)) {
  g.SetNumberCols(cols);
  for (int c = 0; c < cols; ++c) g.SetColWidth(c, 80);
  g.SetDefRowHeight(20);
  g.SetTH_Height(24);
  g.SetNumberRows(rows);
  g.resize(size);
  g.show();
  g.activateWindow();
  QApplication::setActiveWindow(&g);
  (void)QTest::qWaitForWindowExposed(&g);
  g.setFocus();
}

}  // namespace gridtest
