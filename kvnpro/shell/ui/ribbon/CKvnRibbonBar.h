#pragma once
// The program's ribbon bar. A click on the ribbon first makes the chart
// view of the current tab the frame's active view (the frame tells how),
// so that the ribbon's commands reach the chart even when a docking pane
// had the focus. The bar also keeps what its document menus were last
// built from, so that a menu is rebuilt only when its data changed.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "kvnlib/model/CCategoryList.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/themes/CTheme.h"
#include "platform/afx/ribbon/RibbonBar.h"

namespace kvn::shell {

class CKvnRibbonBar : public afx::RibbonBar {
 public:
  explicit CKvnRibbonBar(QWidget* parent = nullptr);

  // What runs before the bar handles a click (null: nothing).
  void SetActivateViewOnClick(std::function<void()> activate) { m_activate = std::move(activate); }

  // What the document menus were last built from.
  struct MenuCaches {
    std::optional<CColumnMap> columns;
    std::optional<CColumnMap> fieldColumns;
    std::optional<CEventRecordDesc> fieldRecord;
    std::optional<CEventRecordDesc> sortRecord;
    std::map<std::intptr_t, CColumnMap> sortColumns;
    std::optional<CCategoryList> categories;
    CategoryFills categoryFills;
  };
  MenuCaches& Caches() { return m_caches; }
  // The wording the texts were last given (tasks or events).
  bool EventsAreTasks() const { return m_tasks; }
  void SetEventsAreTasks(bool tasks) { m_tasks = tasks; }

 protected:
  void OnBeforeClick() override;

 private:
  std::function<void()> m_activate;
  MenuCaches m_caches;
  bool m_tasks = false;
};

}  // namespace kvn::shell
