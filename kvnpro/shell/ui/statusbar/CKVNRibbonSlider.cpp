/*
 * Puts a slider between two step buttons and reports its moves. The buttons work out a target and
 * go through MoveTo, so a click and a drag both reach PositionChanged by way of the slider's
 * valueChanged signal. SetPosition blocks that signal, so a zoom set by the program is not
 * announced as a move.
 */
#include "kvnpro/shell/ui/statusbar/CKVNRibbonSlider.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace kvn::shell {

CKVNRibbonSlider::CKVNRibbonSlider(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("32838"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  m_out = new QToolButton(this);
  m_out->setObjectName(QStringLiteral("zoomOut"));
  m_out->setText(QStringLiteral("\u2212"));
  m_out->setAutoRaise(true);
  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setObjectName(QStringLiteral("slider"));
  m_slider->setRange(kMinimum, kMaximum);
  m_slider->setSingleStep(kIncrement);
  m_slider->setPageStep(kIncrement);
  m_slider->setValue(100);
  m_slider->setFixedWidth(100);
  m_in = new QToolButton(this);
  m_in->setObjectName(QStringLiteral("zoomIn"));
  m_in->setText(QStringLiteral("+"));
  m_in->setAutoRaise(true);
  row->addWidget(m_out);
  row->addWidget(m_slider);
  row->addWidget(m_in);
  // The zoom buttons act when released, as buttons do.
  connect(m_out, &QToolButton::clicked, this, &CKVNRibbonSlider::ZoomOut);
  connect(m_in, &QToolButton::clicked, this, &CKVNRibbonSlider::ZoomIn);
  connect(m_slider, &QSlider::valueChanged, this, [this](int v) { Q_EMIT PositionChanged(v); });
}

int CKVNRibbonSlider::Position() const { return m_slider->value(); }

void CKVNRibbonSlider::SetPosition(int position) {
  const QSignalBlocker block(m_slider);
  m_slider->setValue(std::clamp(position, kMinimum, kMaximum));
}

// The division rounds down before one step is added: 93 gives 9 + 1, so 100, and 400 gives 410,
// held to 400.
int CKVNRibbonSlider::ZoomInTarget(int position) {
  return std::clamp(kIncrement * (position / kIncrement + 1), kMinimum, kMaximum);
}

// Adding 9 first makes the division round up: 93 gives 102 / 10 = 10, less 1, so 90. At 10 the
// result is 0, held to 10.
int CKVNRibbonSlider::ZoomOutTarget(int position) {
  return std::clamp(kIncrement * ((position + kIncrement - 1) / kIncrement - 1), kMinimum, kMaximum);
}

// At either end the target equals the position, and nothing is announced.
void CKVNRibbonSlider::MoveTo(int position) {
  if (position == m_slider->value()) return;
  m_slider->setValue(position);
}

void CKVNRibbonSlider::ZoomIn() { MoveTo(ZoomInTarget(Position())); }

void CKVNRibbonSlider::ZoomOut() { MoveTo(ZoomOutTarget(Position())); }

}  // namespace kvn::shell
