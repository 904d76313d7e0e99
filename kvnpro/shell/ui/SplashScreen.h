#pragma once
// The splash screen shown while the program starts: the program's picture
// with the version text, a line of text and a "Loading" label whose dots
// count from one to four and start again. It lives on the UI thread (its
// timers run in the start-up's event loops) and closes when the start-up
// asks, or by itself once the main window exists after its close delay.
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>

#include <functional>
#include <string>

namespace kvn::shell {

class CSplash : public QSplashScreen {
  Q_OBJECT

 public:
  static constexpr int kCloseDelayMs = 10000;
  static constexpr int kPollMs = 100;
  static constexpr int kDotsMs = 500;

  // Shows the splash made of the picture file; null (and no window) when
  // the picture cannot be loaded. mainWindowExists tells the close timer
  // whether it may close yet.
  static CSplash* Start(const std::string& picturePath, std::string splashText, std::string versionText,
                        std::function<bool()> mainWindowExists, int closeDelayMs = kCloseDelayMs);

  // The start-up's close request; through a guarded pointer, so asking
  // after the splash has gone does nothing.
  static void Close(QPointer<CSplash>& splash);

  int DotCount() const { return m_dots; }
  // One step of the dots' timer.
  void Tick();

 protected:
  void drawContents(QPainter* painter) override;

 private:
  CSplash(const QPixmap& picture, std::string splashText, std::string versionText,
          std::function<bool()> mainWindowExists, int closeDelayMs);
  void CloseTimer();

  std::string m_text;
  std::string m_version;
  std::function<bool()> m_mainWindowExists;
  int m_dots = 0;
  QTimer m_close;
  QTimer m_dotTimer;
};

}  // namespace kvn::shell
