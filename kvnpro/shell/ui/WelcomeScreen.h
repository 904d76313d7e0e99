#pragma once
// The welcome screen: a borderless modal window shown at start-up when no
// file, import, presentation or publishing was asked for. It offers four
// ways to begin (enter events, import, open one of my timelines, open the
// last used timeline) and a check box that keeps it from appearing again.
//
// Positions and sizes are pixels at 96 dots per inch, scaled to the
// screen's resolution (truncated), so the window keeps its shape on any
// screen. The pictures are the program's own ("res/").
#include <QDialog>
#include <QImage>

#include <functional>
#include <map>
#include <string>

class QCheckBox;
class QLabel;

namespace kvn::shell {

// Item and control ids of the welcome screen.
enum WelcomeId : int {
  kWelcomeHeading = 15237,
  kWelcomeMakeTitle = 1422,
  kWelcomeOpenTitle = 2000,
  kWelcomeExamples = 2001,
  kWelcomeMyTimelines = 2002,
  kWelcomeLastUsed = 2003,
  kWelcomeEnterEvents = 2004,
  kWelcomeImport = 2005,
  kWelcomeLastUsedPath = 2006,
  kWelcomeImportKinds = 2007,
  kWelcomeImportKvn = 2008,
  kWelcomeShowAgain = 1072,
};

// The path shortened until fits() takes it: "..." stands for the middle
// folders, the file name end is kept as long as it fits. Works on whole
// characters, never on bytes of one.
std::string ShortenPathToFit(const std::string& path, const std::function<bool(const std::string&)>& fits);

class VuvoSplash : public QDialog {
  Q_OBJECT

 public:
  // dpi 0: the screen's.
  explicit VuvoSplash(std::string lastUsedPath, bool showAgain, double dpiX = 0, double dpiY = 0,
                      QWidget* parent = nullptr);

  int Choice() const { return m_choice; }
  bool ShowAgain() const { return m_showAgain; }

  // Scaled units (x(n), y(n)) and the border width b.
  int X(int n) const;
  int Y(int n) const;
  int Border() const { return X(3); }

  // The control of an id (tests, layout); null for an unknown id.
  QWidget* Control(int id) const;
  // An item's clickable and highlighted area, in window coordinates.
  QRect HotRect(int id) const;
  QRect HighlightRect(int id) const;
  int Hovered() const { return m_hovered; }
  // The shortened last used path as shown.
  QString ShownPath() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Layout();
  void Choose(int id);
  int ItemAt(const QPoint& p) const;
  void SetHovered(int id);
  const QImage* Picture(int id) const;

  double m_dpiX, m_dpiY;
  std::string m_lastUsed;
  int m_choice = 0;
  bool m_showAgain;
  int m_hovered = 0;
  std::map<int, QWidget*> m_controls;
  QCheckBox* m_check = nullptr;
  QImage m_header;
  std::map<int, QImage> m_pictures;
};

// What the welcome screen asks of the rest of the program, replaceable for
// tests: the open dialog in the timelines folder and the choice of a file
// to import; each answers the chosen path, "" when cancelled.
struct WelcomePrompts {
  std::function<std::string()> openTimeline;
  std::function<std::string()> chooseImport;
};

// Runs the welcome screen when [APP] SHOW_WIZARD is on: 0 when it was not
// shown or was closed without a choice, else the chosen item (2002, 2003,
// 2004 or 2005) with the path to open or import in path. Closing with a
// choice writes SHOW_WIZARD from the check box; Escape writes nothing.
int ShowWelcomeScreen(std::string& path, const WelcomePrompts& prompts, QWidget* parent = nullptr);

}  // namespace kvn::shell
