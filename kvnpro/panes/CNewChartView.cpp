/*
 * Builds a page of picture buttons with a title above and a Cancel link below, and turns clicks
 * into commands. The constructor creates the child widgets once; after that UpdateTitle sets the
 * wording, the open link's visibility and which buttons are enabled, and LayOut places everything.
 * Showing the page runs UpdateTitle, which ends in LayOut, while a resize needs LayOut alone.
 * LayOut also leaves the place of the two dashed lines in members, from which paintEvent draws
 * them.
 */
#include "kvnpro/panes/CNewChartView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <cmath>

#include "kvnpro/panes/CChartTypeButton.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/views/TimelineDocument.h"
#include "kvnpro/views/UpdateHints.h"
#include "kvnpro/views/ViewHost.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/controls/CHyperLink.h"

namespace kvn::panes {

namespace {

struct ChartKindButton {
  afx::CommandId id;
  const char* text;
  const char* picture;
};
// In layout order.
const ChartKindButton kChartKindButtons[] = {
    {CNewChartView::ID_NEW_FLAG_CHART, "Flag Chart", "newchart-flag.png"},
    {CNewChartView::ID_NEW_VERTICAL_CHART, "Vertical Chart", "newchart-vertical.png"},
    {CNewChartView::ID_NEW_CHRONOLOGY, "Chronology", "newchart-chronology.png"},
    {CNewChartView::ID_NEW_BAR_CHART, "Bar Chart", "newchart-bar.png"},
    {CNewChartView::ID_NEW_PROJECT_CHART, "Gantt Chart", "newchart-gantt.png"},
};
// Must equal the number of table rows: LayOut indexes m_buttons up to it, and the constructor adds
// one button per row.
constexpr int kKindCount = 5;

QFont ChooserFont(const QFont& base, int pixels) {
  QFont f = base;
  f.setFamily(QStringLiteral("Tahoma"));
  f.setPixelSize(pixels);
  return f;
}

QLabel* PlainLabel(const QString& text, const QFont& font, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  return label;
}

// Rounds up for positive b: 5 buttons in 3 columns give 7 / 3 = 2 rows.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

CNewChartView::CNewChartView(QWidget* parent) : QWidget(parent) {
  setObjectName("newChartView");
  setAutoFillBackground(true);
  QPalette pal = palette();
  // The buttons fill their own ground with the Base colour, so the page takes it too and they
  // blend in.
  pal.setColor(QPalette::Window, pal.color(QPalette::Base));
  setPalette(pal);
  m_titleFont = ChooserFont(font(), 24);
  m_linkFont = ChooserFont(font(), 24);
  m_cancelFont = ChooserFont(font(), 16);
  m_title = PlainLabel(QString::fromLatin1(kTitleWithLink), m_titleFont, this);
  m_title->setObjectName("newChartTitle");
  m_open = new afx::CHyperLink(QStringLiteral("open"), this);
  m_open->setObjectName(QString::number(ID_OPEN_LINK));
  m_open->setFont(m_linkFont);
  m_existing = PlainLabel(QStringLiteral(" an existing file."), m_titleFont, this);
  m_cancel = new afx::CHyperLink(QStringLiteral("Cancel"), this);
  m_cancel->setObjectName(QString::number(ID_CANCEL_NEW_CHART));
  m_cancel->setFont(m_cancelFont);
  // The link's object name comes from ID_OPEN_LINK, but the command it sends is ID_FILE_OPEN.
  connect(m_open, &afx::CHyperLink::clicked, this, [this]() { Send(ID_FILE_OPEN); });
  connect(m_cancel, &afx::CHyperLink::clicked, this, [this]() { Send(ID_CANCEL_NEW_CHART); });
  for (const ChartKindButton& k : kChartKindButtons) {
    // Qt deletes the button with its parent; m_buttons only borrows the pointer.
    auto* button = new CChartTypeButton(k.id, QString::fromLatin1(k.text), this);
    button->SetPicture(shell::GetResourcePath(k.picture));
    connect(button, &CChartTypeButton::clicked, this, [this](afx::CommandId id) { Send(id); });
    m_buttons.push_back(button);
  }
  // The current chart is about to change: the prompt follows the timeline.
  RegisterUpdateHandler(views::kHintCurrentViewChanged, [this](afx::CView*, afx::CObject*) { UpdateTitle(); });
}

CNewChartView::~CNewChartView() = default;

CChartTypeButton* CNewChartView::Button(afx::CommandId id) const {
  for (CChartTypeButton* b : m_buttons) {
    if (b->Id() == id) return b;
  }
  return nullptr;
}

void CNewChartView::OnUpdate(afx::CView* sender, long hint, afx::CObject* hintObject) {
  DispatchUpdate(hint, sender, hintObject);
}

void CNewChartView::Send(afx::CommandId id) {
  // A sink takes precedence over the frame; with neither, the command is dropped.
  if (m_sink) {
    m_sink(id);
  } else if (afx::CFrameWnd* frame = views::GetMainFrame()) {
    frame->ExecuteCommand(id);
  }
}

void CNewChartView::UpdateTitle() {
  const shell::CVelmarDoc* doc = views::TimelineOf(this);
  // No document counts as undated, so the open link shows.
  const bool dated = doc && doc->HasDatedEvents();
  m_title->setText(QString::fromLatin1(dated ? kTitleDated : kTitleWithLink));
  m_open->setVisible(!dated);
  m_existing->setVisible(!dated);
  // Without a main frame the buttons keep the state they had.
  if (afx::CFrameWnd* frame = views::GetMainFrame()) {
    for (CChartTypeButton* b : m_buttons) b->setEnabled(frame->Router().IsEnabled(b->Id()));
  }
  // Comes last because LayOut measures the title text set above.
  LayOut();
}

void CNewChartView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Dates and command states may have changed while the page was hidden.
  UpdateTitle();
}

void CNewChartView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void CNewChartView::LayOut() {
  const int cx = width(), cy = height();
  const double dx = logicalDpiX() / 96.0, dy = logicalDpiY() / 96.0;
  const int nominal = static_cast<int>(CChartTypeButton::kPictureWidth * dx);
  int w = nominal, h = static_cast<int>(CChartTypeButton::kPictureHeight * dy);
  const int gx = static_cast<int>(25 * dx), gy = static_cast<int>(25 * dy);
  const QFontMetrics titleMetrics(m_titleFont);
  const int t = m_title->text().isEmpty() ? 0 : titleMetrics.height();
  const int titleBlock = t > 0 ? t + 3 * gy : 0;
  int columns = kKindCount;
  int rows = CeilDiv(kKindCount, columns);
  // Smaller buttons until the grid fits; once they would fall under three
  // quarters of their size, fewer columns instead (never fewer than one).
  const int smallest = 2 * gx + 1;
  // Each pass takes two gaps off the width. The last condition keeps w at smallest or more, so the
  // loop also ends in a window too small for the grid.
  while ((cx < gx + columns * (w + gx) || cy - titleBlock < gy + rows * (gy + h)) && w - 2 * gx >= smallest) {
    const int before = w;
    w -= 2 * gx;
    // The factor is 240 / 262, the picture's natural height over its width.
    h = static_cast<int>(w * 0.9160305);
    if (static_cast<double>(w) / nominal < 0.75) {
      // before - gx equals the new w + gx, the step from one column to the next. At 96 dpi in a
      // window 800 wide, w goes 262, 212, 162; 162 is under three quarters of 262, so 775 / 187
      // gives 4 columns, and thus 2 rows.
      columns = std::clamp((cx - gx) / std::max(1, before - gx), 1, kKindCount);
      rows = CeilDiv(kKindCount, columns);
    }
  }
  // Evens out the rows without adding one: 4 columns in 2 rows become 3, so the buttons stand 3 +
  // 2 instead of 4 + 1.
  if (columns >= CeilDiv(kKindCount, rows)) columns = CeilDiv(kKindCount, rows);
  m_columns = columns;
  m_rows = rows;
  const int gridW = columns * w + (columns - 1) * gx;
  const int gridH = rows * h + (rows - 1) * gy;
  // A grid larger than the window starts at 0, so it runs over the bottom or right edge and its
  // first button stays in view.
  const int top = std::max(0, (cy - titleBlock - gridH) / 2);
  const int left = std::max(0, (cx - gridW) / 2);
  const int gridTop = top + titleBlock;
  for (int i = 0; i < kKindCount; ++i) {
    const int r = i / columns, c = i % columns;
    m_buttons[static_cast<std::size_t>(i)]->setGeometry(left + c * (w + gx), gridTop + r * (h + gy), w, h);
  }
  // The title over the grid, the link after the words before it.
  const QString title = m_title->text();
  m_title->setGeometry(left + 10, top, titleMetrics.horizontalAdvance(title) + 2, t + 10);
  // The literal is kTitleWithLink plus a space, which makes the gap before the link; a change of
  // wording has to be made in both.
  const int linkX = left + 10 + titleMetrics.horizontalAdvance(QStringLiteral("Choose a chart layout or ")) + 2;
  const QFontMetrics linkMetrics(m_linkFont);
  const int linkW = linkMetrics.horizontalAdvance(m_open->Text());
  m_open->setGeometry(linkX, top, linkW, linkMetrics.height() + 10);
  m_existing->setGeometry(linkX + linkW, top, titleMetrics.horizontalAdvance(m_existing->text()) + 2, t + 10);
  m_lineLeft = left + 10;
  m_lineLength = gridW;
  m_lineY1 = top + titleBlock / 2;
  m_lineY2 = gridTop + gridH + 50;
  const QFontMetrics cancelMetrics(m_cancelFont);
  m_cancel->setGeometry(m_lineLeft + m_lineLength - 100, gridTop + gridH + 60,
                        cancelMetrics.horizontalAdvance(m_cancel->Text()) + 2, cancelMetrics.height() + 10);
  // The dashed lines are painted, not widgets, so moving the children does not by itself redraw
  // them at their new place.
  update();
}

void CNewChartView::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  QPen pen(QColor(190, 190, 190), 1, Qt::DashLine);
  painter.setPen(pen);
  for (int y : {m_lineY1, m_lineY2}) painter.drawLine(m_lineLeft, y, m_lineLeft + m_lineLength, y);
}

}  // namespace kvn::panes
