/*
 * Shows the start window and returns what the user picked. ShowWelcomeScreen runs the dialog
 * modally, stores the check box and turns the choice into a path. The constructor builds the
 * labels and Layout places them; from then on a label's geometry defines its item's hot rectangle,
 * which hit testing, highlighting and painting all share. Labels let the mouse through, so the
 * window itself tracks the hovered item and ends through Choose. Sizes are written for 96 dpi and
 * scaled by X and Y.
 */
#include "kvnpro/shell/ui/WelcomeScreen.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/shell/ui/StartupProbe.h"

namespace kvn::shell {

namespace {

// The items, in the order the mouse finds them.
constexpr int kWelcomeItems[] = {kWelcomeMyTimelines, kWelcomeExamples, kWelcomeLastUsed, kWelcomeEnterEvents,
                                 kWelcomeImport};

const QColor kWelcomeText(0x22, 0x22, 0x22);
const QColor kWelcomeGreyText(0x99, 0x99, 0x99);

}  // namespace

// Replaces the middle of a path by "..." and takes characters away beside the dots until fits
// agrees. The cut starts halfway between the first and last separators:
// "/data/charts/2024/plan.kvn" has them at 0 and 17, so mid is 8 and the first try is
// "/data/...rts/2024/plan.kvn".
std::string ShortenPathToFit(const std::string& path, const std::function<bool(const std::string&)>& fits) {
  if (path.empty()) return {};
  if (fits(path)) return path;
  // UTF-32 gives each code point one element, so a cut can't split a surrogate pair.
  const std::u32string all = QString::fromStdString(path).toStdU32String();
  const int length = int(all.size());
  auto isSeparator = [](char32_t c) { return c == U'/' || c == U'\\'; };
  int first = -1, last = length;
  for (int i = 0; i < length; ++i) {
    if (isSeparator(all[std::size_t(i)])) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) last = length;
  // A single separator leaves no span between two, so the whole path is used as the span.
  if (first == last) {
    first = 0;
    last = length;
  }
  const int mid = first + (last - first) / 2;
  // Positions are kept within the path: a name without folders would put
  // the left part's end before its start.
  const int leftEnd = std::clamp(mid - 2, 0, length);
  const int rightStart = std::clamp(mid + 1, 0, length);
  std::u32string left = all.substr(0, std::size_t(leftEnd));
  std::u32string right = all.substr(std::size_t(rightStart));
  // Counts the characters of the right part up to and including the last separator: 9 in the
  // example, for "rts/2024/". It shrinks along with the right part, so their difference stays the
  // length of the file name.
  int keep = last - mid;
  auto text = [](const std::u32string& l, const std::u32string& r) {
    return QString::fromStdU32String(l + U"..." + r).toStdString();
  };
  auto dropLeft = [&left]() { left.pop_back(); };
  auto dropRight = [&right, &keep]() {
    right.erase(0, 1);
    --keep;
  };
  for (;;) {
    // With both parts used up, the dots are returned without asking fits.
    if (left.empty() && right.empty()) return "...";
    const std::string candidate = text(left, right);
    if (fits(candidate)) return candidate;
    const int leftLength = int(left.size()), rightLength = int(right.size());
    // An empty left part has nothing left to give (a name without folders
    // has its first separator before every position).
    if (leftLength > 0 && first < leftLength) {
      // True while a file name follows the last separator, and then both sides shrink together.
      // For "notes.kvn", with no separator, keep is 5 and the right part 4 long, so "no....kvn"
      // loses its left part first.
      if (keep < rightLength) {
        dropLeft();
        dropRight();
      } else {
        dropLeft();
      }
    } else if (keep < rightLength || leftLength < rightLength) {
      dropRight();
    } else if (rightLength < leftLength) {
      dropLeft();
    } else {
      dropLeft();
      dropRight();
    }
  }
}

VuvoSplash::VuvoSplash(std::string lastUsedPath, bool showAgain, double dpiX, double dpiY, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_lastUsed(std::move(lastUsedPath)),
      m_showAgain(showAgain) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Zero or less asks for the primary screen's resolution, with 96 as the fallback when there is
  // no screen.
  m_dpiX = dpiX > 0 ? dpiX : (screen ? screen->logicalDotsPerInchX() : 96.0);
  m_dpiY = dpiY > 0 ? dpiY : (screen ? screen->logicalDotsPerInchY() : 96.0);
  setObjectName("welcome");
  setWindowTitle(QString::fromUtf8(kApplicationName));
  // Without tracking, moves would arrive only while a button is held, and nothing would light up
  // under the pointer.
  setMouseTracking(true);
  m_header.load(QString::fromStdString(GetResourcePath("KVNWelcomeScreen-Header.png")));
  const std::pair<int, const char*> pictures[] = {{kWelcomeLastUsed, "welcome-last-used.png"},
                                                  {kWelcomeMyTimelines, "welcome-my-timelines.png"},
                                                  {kWelcomeImport, "welcome-import.png"},
                                                  {kWelcomeEnterEvents, "welcome-enter-events.png"}};
  for (const auto& [id, name] : pictures) {
    QImage image(QString::fromStdString(GetResourcePath(name)));
    // A picture that can't be loaded is left out of the map; Picture then returns null and the
    // item is painted without it.
    if (!image.isNull()) m_pictures[id] = image;
  }

  const bool tasks = IsEventsAreTasks();
  // "Path to file" is a placeholder: it gives the label the height of a line before Layout puts
  // the real path in.
  const std::pair<int, std::string> texts[] = {
      {kWelcomeHeading, "Welcome to Kavelin Pro. What do you wish to do?"},
      {kWelcomeMakeTitle, "Make a Timeline..."},
      {kWelcomeEnterEvents, AdjustEventWording("Enter events", tasks)},
      {kWelcomeImport, "Import"},
      {kWelcomeImportKinds, "txt, CSV, MS Project,"},
      {kWelcomeImportKvn, "Kavelin (kvn, kvn3, kvn4)"},
      {kWelcomeOpenTitle, "Open..."},
      {kWelcomeMyTimelines, "My Timelines"},
      {kWelcomeLastUsed, "Last used timeline"},
      {kWelcomeLastUsedPath, "Path to file"},
      {kWelcomeExamples, "Example Timelines"},
  };
  QFont base(QStringLiteral("Tahoma"));
  QFont header = base, item = base, section = base;
  header.setPixelSize(Y(16));
  header.setWeight(QFont::Normal);
  item.setPixelSize(Y(14));
  item.setWeight(QFont::Normal);
  section.setPixelSize(Y(16));
  section.setWeight(QFont::Bold);
  for (const auto& [id, text] : texts) {
    auto* label = new QLabel(QString::fromStdString(text), this);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::number(id));
    // The window handles the mouse for its items.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const bool grey = id == kWelcomeLastUsedPath || id == kWelcomeImportKinds || id == kWelcomeImportKvn;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, grey ? kWelcomeGreyText : kWelcomeText);
    // Applies to the last used item, which Layout disables when there is no path.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, kWelcomeGreyText);
    label->setPalette(pal);
    label->setFont(id == kWelcomeHeading ? header : (id == kWelcomeOpenTitle || id == kWelcomeMakeTitle) ? section : item);
    m_controls[id] = label;
  }
  m_check = new QCheckBox(QStringLiteral("Show this window every time"), this);
  m_check->setObjectName(QString::number(kWelcomeShowAgain));
  m_check->setFont(item);
  QPalette checkPal = m_check->palette();
  checkPal.setColor(QPalette::WindowText, kWelcomeText);
  checkPal.setColor(QPalette::Window, QColor(0xF8, 0xF8, 0xF8));
  m_check->setPalette(checkPal);
  m_check->setChecked(m_showAgain);
  m_controls[kWelcomeShowAgain] = m_check;
  // This item has the same place as My Timelines, so the two must not be shown together. Being
  // hidden also keeps it out of ItemAt and the painting.
  m_controls[kWelcomeExamples]->hide();
  // Comes last, since it measures the labels with their final texts and fonts.
  Layout();
}

// Fractions are cut off: at 120 dpi, X(25) is 31.25 and becomes 31.
int VuvoSplash::X(int n) const { return int(n * m_dpiX / 96.0); }
int VuvoSplash::Y(int n) const { return int(n * m_dpiY / 96.0); }

QWidget* VuvoSplash::Control(int id) const {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

void VuvoSplash::Layout() {
  const int b = Border();
  // Sizes must be settled first, because the items are centred by their heights and the sub-texts
  // hang from their bottoms.
  for (auto& [id, w] : m_controls) w->adjustSize();
  auto place = [this](int id, int x, int y) { m_controls[id]->move(x, y); };
  place(kWelcomeHeading, X(25) + b, Y(130) + b);
  place(kWelcomeMakeTitle, X(25) + b, Y(180) + b);
  place(kWelcomeOpenTitle, X(350) + b, Y(180) + b);
  place(kWelcomeShowAgain, X(35) + b, Y(396) + b);
  // Items go where their hot rectangles begin: the text x(40) to the right
  // of the rectangle, centred on its first y(48).
  auto placeItem = [&](int id, int hotX, int hotY) {
    QWidget* w = m_controls[id];
    // HotRect undoes this sum. At 96 dpi, a label 17 high with hotY 217 goes to 217 + 24 - 8 =
    // 233, and HotRect gets 233 + 8 - 24 = 217 back. Change both together.
    w->move(hotX + X(40), hotY + Y(48) / 2 - w->height() / 2);
  };
  placeItem(kWelcomeEnterEvents, X(25) + b, Y(217) + b);
  placeItem(kWelcomeImport, X(25) + b, Y(267) + b);
  placeItem(kWelcomeMyTimelines, X(350) + b, Y(217) + b);
  placeItem(kWelcomeLastUsed, X(350) + b, Y(267) + b);
  placeItem(kWelcomeExamples, X(350) + b, Y(217) + b);
  // The sub-texts under their items.
  const QRect import = m_controls[kWelcomeImport]->geometry();
  place(kWelcomeImportKinds, import.left(), import.bottom() + 1 + Y(2));
  place(kWelcomeImportKvn, import.left(), m_controls[kWelcomeImportKinds]->geometry().bottom() + 1);
  const QRect lastUsed = m_controls[kWelcomeLastUsed]->geometry();
  QWidget* pathText = m_controls[kWelcomeLastUsedPath];
  // The fixed width, 226 at 96 dpi, is the hot rectangle's 274 less the 40 before the text and 8
  // more. It is the limit for the shortening below.
  pathText->setGeometry(lastUsed.left(), lastUsed.bottom() + 1 + Y(2), X(274 - 40 - 8), pathText->height());
  setFixedSize(X(650 + 2 * b), Y(435 + 2 * b));

  // The last used path, shortened to the width of its text.
  auto* pathLabel = static_cast<QLabel*>(pathText);
  const QFontMetrics metrics(pathLabel->font());
  const int width = pathLabel->width();
  const std::string shown =
      ShortenPathToFit(m_lastUsed, [&](const std::string& t) { return metrics.horizontalAdvance(QString::fromStdString(t)) < width; });
  pathLabel->setText(QString::fromStdString(shown));
  // Without a path the item is disabled, and ItemAt passes over it.
  m_controls[kWelcomeLastUsed]->setEnabled(!m_lastUsed.empty());
}

QString VuvoSplash::ShownPath() const { return static_cast<QLabel*>(m_controls.at(kWelcomeLastUsedPath))->text(); }

QRect VuvoSplash::HotRect(int id) const {
  const QWidget* w = Control(id);
  if (!w) return {};
  const QRect r = w->geometry();
  // Import and the last used item are taller, so that their sub-texts are part of the area to
  // click.
  const int height = id == kWelcomeLastUsed ? Y(70) : id == kWelcomeImport ? Y(92) : Y(48);
  return QRect(r.left() - X(40), r.top() + r.height() / 2 - Y(48) / 2, X(274), height);
}

QRect VuvoSplash::HighlightRect(int id) const { return HotRect(id).adjusted(-X(6), -Y(1), 0, Y(1)); }

int VuvoSplash::ItemAt(const QPoint& p) const {
  for (int id : kWelcomeItems) {
    const QWidget* w = Control(id);
    // isHidden tells whether the label itself was hidden, so the test also holds before the window
    // is shown.
    if (w && w->isEnabled() && !w->isHidden() && HotRect(id).contains(p)) return id;
  }
  return 0;
}

// Repaints the old and the new highlight, and nothing when the item stays the same. The areas must
// match what paintEvent fills, or traces of the old highlight would remain.
void VuvoSplash::SetHovered(int id) {
  if (id == m_hovered) return;
  if (m_hovered) update(HighlightRect(m_hovered));
  m_hovered = id;
  if (m_hovered) update(HighlightRect(m_hovered));
}

void VuvoSplash::mouseMoveEvent(QMouseEvent* event) {
  SetHovered(ItemAt(event->position().toPoint()));
  QDialog::mouseMoveEvent(event);
}

void VuvoSplash::mouseReleaseEvent(QMouseEvent* event) {
  QDialog::mouseReleaseEvent(event);
  if (event->button() == Qt::RightButton) {
    Choose(kWelcomeEnterEvents);
  } else if (event->button() == Qt::LeftButton) {
    // Worked out again from the click's own position, since the last move may have been elsewhere.
    SetHovered(ItemAt(event->position().toPoint()));
    // A click beside the items starts with the event list.
    const int id = m_hovered ? m_hovered : kWelcomeEnterEvents;
    // Runs after this event has been handled. The id is copied, so later moves can't change the
    // choice, and the timer is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this, id]() { Choose(id); });
  }
}

void VuvoSplash::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter ends as OK without a choice.
    m_showAgain = m_check->isChecked();
    accept();
    return;
  }
  QDialog::keyPressEvent(event);  // Escape: closed without a choice
}

void VuvoSplash::Choose(int id) {
  m_choice = id;
  m_showAgain = m_check->isChecked();
  accept();
}

// Example Timelines borrows the picture of My Timelines. The pointer refers into m_pictures and is
// not the caller's to delete.
const QImage* VuvoSplash::Picture(int id) const {
  const int picture = id == kWelcomeExamples ? kWelcomeMyTimelines : id;
  auto it = m_pictures.find(picture);
  return it == m_pictures.end() ? nullptr : &it->second;
}

// Paints from back to front: header, white body, grey footer, highlight, pictures, border. The
// highlight has to precede the pictures, or it would cover them.
void VuvoSplash::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect area = event->rect();
  const int b = Border();
  const QRect r = rect().adjusted(b, b, -b, -b);
  int headerBottom = 0;
  if (!m_header.isNull()) {
    // Keeps the proportions: a header of 1300 by 200 in a width of 650 becomes 100 high.
    const int height = int(double(m_header.height()) * r.width() / m_header.width());
    p.drawImage(QRect(r.left(), r.top(), r.width(), height), m_header);
    headerBottom = r.top() + height;
  }
  const int whiteTop = std::max(headerBottom, area.top());
  p.fillRect(QRect(area.left(), whiteTop, area.width(), area.bottom() + 1 - whiteTop), Qt::white);
  const int footerTop = std::max(Y(384), area.top());
  p.fillRect(QRect(area.left(), footerTop, area.width(), r.bottom() + 1 - footerTop), QColor(0xF8, 0xF8, 0xF8));
  p.setPen(QColor(0x99, 0x99, 0x99));
  p.drawLine(r.left(), headerBottom, r.right(), headerBottom);
  p.drawLine(r.left(), Y(384), r.right(), Y(384));
  if (m_hovered) p.fillRect(HighlightRect(m_hovered), QColor(0xDF, 0xE9, 0xF5));
  for (int id : kWelcomeItems) {
    const QWidget* w = Control(id);
    const QImage* picture = Picture(id);
    if (!w || w->isHidden() || !picture) continue;
    const QRect hot = HotRect(id);
    const int up = (id == kWelcomeExamples || id == kWelcomeMyTimelines) ? Y(2) : 0;
    // A picture's pixels count as 96 dpi units, so one 32 wide is drawn 40 wide at 120 dpi. It
    // starts 7 units below the top of the hot rectangle, or 5 for the two timeline items.
    const QRect target(hot.left(), hot.top() + Y(7) - up, X(picture->width()), Y(picture->height()));
    if (target.intersects(area)) p.drawImage(target, *picture);
  }
  // A raised border three rectangles deep, outermost first.
  const QColor topLeft[] = {QColor(0xE3, 0xE3, 0xE3), QColor(0xFF, 0xFF, 0xFF), QColor(0xF0, 0xF0, 0xF0)};
  const QColor bottomRight[] = {QColor(0x69, 0x69, 0x69), QColor(0xA0, 0xA0, 0xA0), QColor(0xF0, 0xF0, 0xF0)};
  const double penWidth = m_dpiX / 96.0;
  // One less on the right and at the bottom, so that the outermost lines fall inside the window.
  QRect edge = rect().adjusted(0, 0, -1, -1);
  for (int i = 0; i < 3; ++i) {
    p.setPen(QPen(topLeft[i], penWidth));
    p.drawLine(edge.topLeft(), edge.topRight());
    p.drawLine(edge.topLeft(), edge.bottomLeft());
    p.setPen(QPen(bottomRight[i], penWidth));
    p.drawLine(edge.bottomLeft(), edge.bottomRight());
    p.drawLine(edge.topRight(), edge.bottomRight());
    edge.adjust(1, 1, -1, -1);
  }
  // Called on every paint; the probe itself sees to it that one report is made.
  ReportStartupShown(StartupProbe::Welcome);
}

// Returns the chosen item, or 0 when the window is switched off or closed without being accepted.
// The path can be empty although an item was chosen, for instance when a prompt isn't set, so
// callers need to look at both.
int ShowWelcomeScreen(std::string& path, const WelcomePrompts& prompts, QWidget* parent) {
  path.clear();
  const std::string ini = GetSettingsIniPath();
  if (!CAppOptions::ReadShowWizard(ini)) return 0;
  VuvoSplash dialog(ReadLastUsedFile(), true, 0, 0, parent);
  if (dialog.exec() != QDialog::Accepted) return 0;
  // Reached after an accepted dialog only: Escape leaves the stored setting as it was.
  CAppOptions::WriteShowWizard(ini, dialog.ShowAgain());
  switch (dialog.Choice()) {
    case kWelcomeMyTimelines:
      if (prompts.openTimeline) path = prompts.openTimeline();
      break;
    case kWelcomeLastUsed:
      // Read from the settings again, because the label holds the shortened text.
      path = ReadLastUsedFile();
      break;
    case kWelcomeImport:
      if (prompts.chooseImport) path = prompts.chooseImport();
      break;
    default:
      break;
  }
  return dialog.Choice();
}

}  // namespace kvn::shell
