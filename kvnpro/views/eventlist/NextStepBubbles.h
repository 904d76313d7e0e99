#pragma once
// The help bubbles of the event grid: a bubble under a column heading that
// explains the column (modal, with a close box, closed by any click), and
// one under a date cell with a "Don't show again" box that, once ticked,
// stops the cell bubbles for good (the setting SHOW_DATE_TIP). At most one
// bubble exists; every new one replaces the last.
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kvnpro/views/balloons/CChartTipWindow.h"

class CColumnMap;

namespace kvn::editing {
class MyCug;
}

namespace kvn::views {

// What a bubble shows and where.
struct BubbleDescription {
  bool closeBox = false;
  std::string text;
  std::optional<std::string> checkBoxLabel;
  std::optional<std::string> secondText;
  int delayMs = 0;
  QPointer<QWidget> parent;
  // Screen coordinates.
  QRect anchor;
  std::function<void(bool checked)> checkBoxCallback;
  bool modal = false;
};

class NextStepBubbles {
 public:
  // The id every bubble window gets.
  static constexpr int kBubbleId = 3025;

  // settingsIni: where SHOW_DATE_TIP is read (now) and written.
  explicit NextStepBubbles(std::string settingsIni);
  ~NextStepBubbles();
  NextStepBubbles(const NextStepBubbles&) = delete;
  NextStepBubbles& operator=(const NextStepBubbles&) = delete;

  bool ShowBubble(const BubbleDescription& description);
  // The help of a grid column below its heading; false when not shown
  // (no help for the column, the grid not visible).
  bool ShowColumnBubble(kvn::editing::MyCug& grid, int column, bool tasks);
  // The help of a date column below the cell (grid column, row), unless
  // the user turned cell bubbles off.
  bool ShowCellBubble(kvn::editing::MyCug& grid, int column, long row, bool tasks);
  void HideAfter(int delayMs);
  void Invalidate();
  bool IsVisible() const;
  CChartTipWindow* Bubble() const { return m_bubble.get(); }

  bool CellBubblesEnabled() const { return m_cellBubblesEnabled; }
  // The check box of a cell bubble: ticked means no more cell bubbles.
  void DontShowAgain(bool checked);

  // The help text of the field shown at a grid column (the first shown
  // column of the map at that place), in the event or task wording; empty
  // when no shown column sits there.
  static std::string ColumnHelpText(const CColumnMap& columns, int gridColumn, bool tasks);

 private:
  bool CreateBubble(QWidget* parent);

  std::string m_settingsIni;
  bool m_cellBubblesEnabled = true;
  std::unique_ptr<CChartTipWindow> m_bubble;
};

}  // namespace kvn::views
