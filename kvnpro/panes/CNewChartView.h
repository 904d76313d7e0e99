#pragma once
// The chooser of a new chart's kind, shown by the "+ New Chart" tab: one
// picture button per chart kind (a small sample chart drawn by our own
// engines), the "open" link to an existing file while the timeline holds no
// dated event, and "Cancel". A button sends the kind's new-chart command
// to the frame; the frame makes and names the chart.
#include <QFont>
#include <QWidget>

#include <functional>
#include <vector>

#include "kvnpro/views/UpdateView.h"
#include "platform/afx/DocView.h"

class QLabel;

namespace afx {
class CHyperLink;
}

namespace kvn::panes {

class CChartTypeButton;

class CNewChartView : public QWidget, public afx::CView, public views::UpdateView {
  Q_OBJECT

 public:
  enum Command : afx::CommandId {
    ID_NEW_BAR_CHART = 13814,
    ID_NEW_FLAG_CHART = 13815,
    ID_NEW_CHRONOLOGY = 13816,
    ID_NEW_PROJECT_CHART = 13821,
    ID_NEW_VERTICAL_CHART = 15634,
    ID_CANCEL_NEW_CHART = 13898,
    ID_OPEN_LINK = 14193,
    ID_FILE_OPEN = 57601,
  };
  static constexpr const char* kTitleWithLink = "Choose a chart layout or";
  static constexpr const char* kTitleDated = "Choose a chart layout...    ";

  explicit CNewChartView(QWidget* parent = nullptr);
  ~CNewChartView() override;

  // The title as the timeline asks for it: with the link to an existing
  // file while no event has a date. The buttons follow their commands'
  // state (a kind without a view is not offered yet).
  void UpdateTitle();
  // Where a command goes: the host's frame unless one is given.
  void SetCommandSink(std::function<void(afx::CommandId)> sink) { m_sink = std::move(sink); }

  // The layout's results, for painting and for tests.
  int Columns() const { return m_columns; }
  int Rows() const { return m_rows; }
  const std::vector<CChartTypeButton*>& Buttons() const { return m_buttons; }
  CChartTypeButton* Button(afx::CommandId id) const;
  QLabel* Title() const { return m_title; }
  afx::CHyperLink* OpenLink() const { return m_open; }
  QLabel* ExistingFileText() const { return m_existing; }
  afx::CHyperLink* CancelLink() const { return m_cancel; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void OnUpdate(afx::CView* sender, long hint, afx::CObject* hintObject) override;

 private:
  void Send(afx::CommandId id);
  void LayOut();

  std::vector<CChartTypeButton*> m_buttons;
  QLabel* m_title = nullptr;
  afx::CHyperLink* m_open = nullptr;
  QLabel* m_existing = nullptr;
  afx::CHyperLink* m_cancel = nullptr;
  QFont m_titleFont, m_linkFont, m_cancelFont;
  std::function<void(afx::CommandId)> m_sink;
  int m_columns = 5, m_rows = 1;
  int m_lineLeft = 0, m_lineLength = 0, m_lineY1 = 0, m_lineY2 = 0;
};

}  // namespace kvn::panes
