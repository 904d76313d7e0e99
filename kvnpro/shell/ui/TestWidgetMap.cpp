/*
 * Publishes the screen positions of the main frame's parts to a text file. FromEnvironment makes
 * the object, whose constructor registers it with the frame's updates; from then on each update
 * pass calls UpdateCommandElements, which builds the whole text and replaces the file if the text
 * has changed. The frame must outlive the object, because the destructor unregisters through it.
 */
#include "kvnpro/shell/ui/TestWidgetMap.h"

#include <QAbstractScrollArea>
#include <QSlider>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kvnpro/shell/ui/CKvnTabStrip.h"
#include "kvnpro/shell/ui/CKvnTabView.h"
#include "kvnpro/shell/ui/CMainFrame.h"
#include "kvnpro/shell/ui/statusbar/CKVNRibbonSlider.h"

namespace kvn::shell {

namespace {
// The rectangle is in the widget's own coordinates; its corner is mapped to the screen. A part
// that is absent or not visible gets no line.
void WritePart(std::ostringstream& out, const std::string& name, const QWidget* widget, const QRect& local) {
  if (!widget || !widget->isVisible()) return;
  const QPoint at = widget->mapToGlobal(local.topLeft());
  out << name << " " << at.x() << " " << at.y() << " " << local.width() << " " << local.height() << "\n";
}
}  // namespace

std::unique_ptr<TestWidgetMap> TestWidgetMap::FromEnvironment(CMainFrame& frame) {
  const char* path = std::getenv("KVN_TEST_WIDGET_MAP");
  if (!path || !*path) return nullptr;
  return std::make_unique<TestWidgetMap>(frame, path);
}

TestWidgetMap::TestWidgetMap(CMainFrame& frame, std::string path) : m_frame(frame), m_path(std::move(path)) {
  m_frame.Updates().AddClient(this);
}

TestWidgetMap::~TestWidgetMap() { m_frame.Updates().RemoveClient(this); }

void TestWidgetMap::UpdateCommandElements(afx::CommandRouter&) {
  std::ostringstream out;
  if (CKvnTabView* tabs = m_frame.TabView()) {
    const CKvnTabStrip& strip = tabs->ChartStrip();
    for (int i = 0; i < strip.count(); ++i) WritePart(out, "tab" + std::to_string(i), &strip, strip.tabRect(i));
    const CKvnTabStrip& data = tabs->DataStrip();
    if (data.count() > 0) WritePart(out, "events", &data, data.tabRect(0));
    // The viewport leaves out the scroll bars. A view that is no scroll area gets no line.
    if (auto* view = dynamic_cast<QAbstractScrollArea*>(tabs->GetCurrentViewWidget()))
      WritePart(out, "view", view->viewport(), view->viewport()->rect());
  }
  if (CKvnStatusBar* bar = m_frame.StatusBar()) {
    WritePart(out, "zoom", bar->ZoomButton(), bar->ZoomButton()->rect());
    WritePart(out, "slider", bar->Slider(), bar->Slider()->rect());
  }
  const std::string text = out.str();
  if (text == m_written) return;
  // Written beside and renamed, so that a reader never sees half of it.
  const std::string next = m_path + ".next";
  {
    std::ofstream file(next, std::ios::binary | std::ios::trunc);
    file << text;
  }
  // The text is remembered after a successful rename only, so a failed one is tried again at the
  // next pass.
  if (std::rename(next.c_str(), m_path.c_str()) == 0) m_written = text;
}

}  // namespace kvn::shell
