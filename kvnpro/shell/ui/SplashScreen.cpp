/*
 * Draws the start-up picture with its texts and runs two timers, one animating the dots and one
 * deciding when to close. Both the close timer and an outside request end in close(), which also
 * disposes of the object.
 */
#include "kvnpro/shell/ui/SplashScreen.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

namespace kvn::shell {

namespace {

const QColor kSplashTextColour(233, 87, 104);

QFont SplashFont(double points, bool bold) {
  QFont font = QApplication::font();
  font.setPointSizeF(points);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  return font;
}

// The rectangle of the "Loading" label in the text area r for a font
// height h.
QRect LoadingRect(const QRect& r, int h) {
  // QRect's bottom() and right() are inclusive, hence the + 1. For r at (10, 10) sized 400 by 300
  // and h = 20, top starts at 200, gains (310 - 200 - 20) / 2 = 45 and ends at 245; right is 210 +
  // 25 = 235.
  int top = (r.bottom() + 1 - r.top()) * 2 / 3;
  top += (r.bottom() + 1 - top - h) / 2;
  const int right = (r.left() + r.right() + 1) / 2 + 25;
  return QRect(QPoint(r.left(), top), QPoint(right - 1, top + 2 * h - 1));
}

}  // namespace

CSplash* CSplash::Start(const std::string& picturePath, std::string splashText, std::string versionText,
                        std::function<bool()> mainWindowExists, int closeDelayMs) {
  QPixmap picture;
  if (!picture.load(QString::fromStdString(picturePath)) || picture.isNull()) return nullptr;
  auto* splash = new CSplash(picture, std::move(splashText), std::move(versionText), std::move(mainWindowExists),
                             closeDelayMs);
  splash->show();
  splash->raise();
  return splash;
}

CSplash::CSplash(const QPixmap& picture, std::string splashText, std::string versionText,
                 std::function<bool()> mainWindowExists, int closeDelayMs)
    : QSplashScreen(picture), m_text(std::move(splashText)), m_version(std::move(versionText)),
      m_mainWindowExists(std::move(mainWindowExists)) {
  setObjectName("splash");
  // Closing deletes the heap object made in Start, so callers hold it through a QPointer and never
  // delete it.
  setAttribute(Qt::WA_DeleteOnClose);
  m_close.setSingleShot(true);
  // The close polls every 100 ms once due: precise, so that it keeps its word.
  m_close.setTimerType(Qt::PreciseTimer);
  connect(&m_close, &QTimer::timeout, this, &CSplash::CloseTimer);
  // A negative delay leaves the timer off, and then only an outside request closes the splash.
  if (closeDelayMs >= 0) m_close.start(closeDelayMs);
  m_dotTimer.setInterval(kDotsMs);
  connect(&m_dotTimer, &QTimer::timeout, this, &CSplash::Tick);
  m_dotTimer.start();
}

void CSplash::Close(QPointer<CSplash>& splash) {
  if (splash) splash->close();
  splash = nullptr;
}

void CSplash::CloseTimer() {
  // Without a callback the first timeout closes. Otherwise the single-shot timer is armed again at
  // the shorter poll interval until the window exists.
  if (m_mainWindowExists && !m_mainWindowExists()) {
    m_close.start(kPollMs);
    return;
  }
  close();
}

void CSplash::Tick() {
  // Runs 0, 1, 2, 3, 4 and back to 0. repaint() draws at once instead of queuing a paint event.
  m_dots = (m_dots + 1) % 5;
  repaint();
}

void CSplash::drawContents(QPainter* p) {
  const QRect r = rect().adjusted(10, 10, -10, -10);
  p->setPen(kSplashTextColour);
  if (!m_text.empty()) {
    p->setFont(SplashFont(10, false));
    p->drawText(r, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, QString::fromStdString(m_text));
  }
  if (!m_version.empty()) {
    p->setFont(SplashFont(10, true));
    p->drawText(r, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(m_version));
  }
  const QFont loading = SplashFont(14, false);
  p->setFont(loading);
  const int h = QFontMetrics(loading).height();
  const QRect l = LoadingRect(r, h);
  p->setPen(Qt::white);
  p->drawText(l, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("Loading"));
  if (m_dots > 0) {
    // The dots start at the label's right edge and are left-aligned, so the word stays still as
    // they grow. With h = 20 they get 50 pixels.
    const QRect d(QPoint(l.right() + 1, l.top()), QSize((h / 2) * 5, l.height()));
    p->drawText(d, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString(m_dots, QChar('.')));
  }
}

}  // namespace kvn::shell
