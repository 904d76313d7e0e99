#pragma once
// A hook through which tests under a real X server find the main frame's
// parts from outside (the places to click); it does nothing unless its
// variable is set:
//   KVN_TEST_WIDGET_MAP=FILE  after each update pass of the main frame,
//       FILE is written anew with one line per part, "name x y w h" in
//       screen pixels: "tab<i>" for each chart tab, "events" for the
//       events tab, "view" for the shown view's drawing area, "zoom" for
//       the status bar's zoom button and "slider" for its zoom slider.
#include <memory>
#include <string>

#include "platform/afx/CommandRouting.h"

namespace kvn::shell {

class CMainFrame;

class TestWidgetMap : public afx::CommandUpdateClient {
 public:
  // The map of the frame when the variable asks for one; null otherwise.
  static std::unique_ptr<TestWidgetMap> FromEnvironment(CMainFrame& frame);
  TestWidgetMap(CMainFrame& frame, std::string path);
  ~TestWidgetMap() override;
  void UpdateCommandElements(afx::CommandRouter& router) override;

 private:
  CMainFrame& m_frame;
  std::string m_path;
  std::string m_written;
};

}  // namespace kvn::shell
