/*
 * Builds a fixed-size dialog whose text labels stand in a column below a painted picture. The
 * constructor loads the picture and derives m_pictureHeight from it, and the layout margin, the
 * dialog's height and the dividing line in paintEvent all rest on that value. Without a picture it
 * stays 0 and the text moves up to the top.
 */
#include "kvnpro/shell/ui/AboutBox.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/ProductServices.h"

namespace kvn::shell {

namespace {

constexpr int kAboutWidth = 420;

QFont AboutFont(double points, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(points);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace

// "Sample Add-in 2" gives "with Add-in 2", while "Sample" gives "with Sample".
QString CAboutDlg::AddinLine(const std::string& description) {
  const std::size_t at = description.find("Add-in");
  return QString::fromStdString("with " + (at == std::string::npos ? description : description.substr(at)));
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("about");
  setWindowTitle(QStringLiteral(" "));
  // Override cursors stack, so each path out of the constructor must reach the restore at its end,
  // or the wait cursor stays.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_picture.load(QString::fromStdString(GetResourcePath("about.png")));
  // Scales the height to the dialog's width: a picture of 840 by 300 gives 300 * 420 / 840 = 150.
  if (!m_picture.isNull()) m_pictureHeight = int(double(m_picture.height()) * kAboutWidth / m_picture.width());

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, m_pictureHeight + 14, 16, 12);
  column->setSpacing(4);
  auto add = [this, column](Control id, const QString& text, const QFont& font) {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::number(id));
    label->setFont(font);
    // Lets a click on the text go to the dialog, whose mouseReleaseEvent closes it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(label);
    return label;
  };
  long a = 0, b = 0, c = 0, d = 0;
  QString version;
  if (GetFileVersion(GetProgramExePath(), a, b, c, d)) version = QString::asprintf("Version %ld.%ld.%ld.%ld", a, b, c, d);
  add(kVersion, version, AboutFont(12, true));
  std::string description;
  // Added before it is known whether there is a description, so that it keeps its place between
  // version and address.
  QLabel* addin = add(kAddin, QString(), AboutFont(9, false));
  if (GetAddinDescription(description))
    addin->setText(AddinLine(description));
  else
    addin->hide();
  column->addStretch(1);
  add(kAddress, QStringLiteral("kavelin.example.org"), AboutFont(10.5, false));
  add(kNotice, QStringLiteral("Copyright \u00a9 Wexmoor Software Inc. All rights reserved."), AboutFont(9, false));
  // The OK button is there for Enter and Escape only.
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  ok->setFixedSize(0, 0);
  ok->setFocus();
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  setFixedSize(kAboutWidth, m_pictureHeight + 150);
  QApplication::restoreOverrideCursor();
}

// Labels are found by the object name that the constructor gave them, the control's number in
// decimal, so kVersion is looked up as "1148".
QLabel* CAboutDlg::Label(Control id) const { return findChild<QLabel*>(QString::number(id)); }

void CAboutDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
  if (!m_picture.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, width(), int(double(m_picture.height()) * width() / m_picture.width())), m_picture);
  }
  // At least one pixel thick and centred on the picture's lower edge.
  const int line = std::max(1, style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
  p.fillRect(QRect(0, m_pictureHeight - line / 2, width(), line), palette().color(QPalette::Dark));
}

void CAboutDlg::mouseReleaseEvent(QMouseEvent* event) {
  QDialog::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) accept();
}

}  // namespace kvn::shell
