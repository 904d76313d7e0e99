#pragma once
// The ribbon: across the top of a window, a row with the quick-access
// commands and the captions of the shown contexts, a row of tabs (the
// application button first, then one tab per shown category), and under
// them the panels of the active category with their elements.
//
// Every element sends its command id through the window's command router;
// the update pass (CommandUpdateClient) decides only what can be seen: the
// active category's elements and the quick-access commands; a menu is
// decided when it opens. An id that nobody handles is disabled by the
// router, never hidden.
//
// Categories have run-time indices in the order they were added; index 0
// is the application button's menu (the main category), which has no tab.
// Keyboard: Alt shows key tips (letters from the element texts); a tab's
// letter opens its category and shows its elements' letters, an element's
// letter runs it. The arrow keys move between tabs and elements while the
// ribbon has the focus; Enter or Space runs the element.
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/CommandRouting.h"
#include "platform/afx/ribbon/RibbonCategory.h"
#include "platform/afx/ribbon/RibbonElement.h"
#include "platform/afx/ribbon/RibbonLook.h"

namespace afx {

class RibbonPanelArea;

// The application button: a tab-like button at the left of the tabs that
// opens the main category as a menu beside the recent files.
class RibbonApplicationButton : public RibbonElement {
 public:
  explicit RibbonApplicationButton(CommandId id = 0, std::string text = {});
  // The face; the program draws its own over the look's.
  virtual void DrawImage(QPainter& p, const QRect& r, bool highlighted, const RibbonLook& look,
                         const QPalette& pal) const;
};

class RibbonBar : public QWidget, public CommandUpdateClient {
  Q_OBJECT

 public:
  explicit RibbonBar(QWidget* parent = nullptr);
  ~RibbonBar() override;

  // ---- commands ----
  void SetRouter(CommandRouter* router) { m_router = router; }
  CommandRouter* Router() const { return m_router; }
  // Runs the element's command (nothing for an element that sends none);
  // while it runs, InvokedElement() answers the element, so that a
  // handler reads the entry's own data. False when nothing ran.
  bool Execute(RibbonElement& element);
  RibbonElement* InvokedElement() const { return m_invoked; }
  // The element whose update handler runs now (null outside an update).
  RibbonElement* DecidingElement() const { return m_deciding; }
  // Decides the element (and, for a group, its row) through the router.
  void Decide(RibbonElement& element);
  void UpdateCommandElements(CommandRouter& router) override;
  // How many elements the last update pass decided.
  int LastPassSize() const { return m_lastPassSize; }

  // ---- content ----
  RibbonCategory* AddCategory(std::unique_ptr<RibbonCategory> category);
  int CategoryCount() const { return static_cast<int>(m_categories.size()); }
  RibbonCategory* Category(int index) const;
  void AddContext(RibbonContext context);
  const RibbonContext* FindContext(CommandId id) const;
  const std::vector<RibbonContext>& Contexts() const { return m_contexts; }
  void SetContextCaption(CommandId id, std::string caption);

  void SetApplicationButton(std::unique_ptr<RibbonApplicationButton> button);
  RibbonApplicationButton* ApplicationButton() const { return m_appButton.get(); }
  void SetApplicationButtonWidth(int width);
  // The recent files beside the application menu: their menu texts, and the
  // command of the first (the others follow).
  void SetRecentFiles(std::function<std::vector<std::string>()> texts, CommandId firstId, std::string label,
                      int width);
  // Only where the texts come from.
  void SetRecentFileSource(std::function<std::vector<std::string>()> texts) { m_recentTexts = std::move(texts); }
  const std::string& RecentFilesLabel() const { return m_recentLabel; }
  int RecentFilesWidth() const { return m_recentWidth; }
  CommandId RecentFilesFirstId() const { return m_recentFirst; }

  // The quick-access commands, each shown with the icon and text of the
  // first element of that id.
  void SetQuickAccessCommands(std::vector<CommandId> ids);
  const std::vector<CommandId>& QuickAccessCommands() const { return m_quickIds; }
  const std::vector<RibbonElement::Ptr>& QuickAccessElements() const { return m_quick; }

  // Every element of every category (rows and menus included), in order.
  template <class F>
  void ForEachElement(F&& fn) const {
    for (const auto& category : m_categories)
      for (const auto& panel : category->Panels())
        for (const auto& element : panel->Elements()) element->ForEach(fn);
  }
  std::vector<RibbonElement*> FindAllById(CommandId id) const;

  // ---- tabs ----
  int ActiveCategoryIndex() const { return m_active; }
  RibbonCategory* ActiveCategory() const { return Category(m_active); }
  // Makes a shown category other than the main one active; false otherwise.
  bool SetActiveCategory(int index);
  // Shows or hides the categories of a context. Hiding the active one
  // makes the first shown category active.
  void ShowContext(CommandId contextId, bool show);
  bool IsContextShown(CommandId contextId) const;
  bool IsMinimized() const { return m_minimized; }
  void SetMinimized(bool on);
  // Lays out again and repaints now.
  void RecalcLayout();

  // ---- resources ----
  using IconSource = std::function<QIcon(const std::string& name)>;
  void SetIconSource(IconSource source);
  QIcon Icon(const std::string& name) const;
  // The description shown in a tooltip under the element's name.
  using DescriptionSource = std::function<std::string(CommandId id)>;
  void SetDescriptionSource(DescriptionSource source) { m_descriptions = std::move(source); }
  std::string Description(CommandId id) const { return m_descriptions ? m_descriptions(id) : std::string(); }
  // An element's tooltip: its name in bold over its description, both
  // escaped (user texts are never read as markup); empty without either.
  QString ToolTipOf(const RibbonElement& e) const;
  const RibbonMetrics& Metrics() const { return *m_metrics; }
  const RibbonLook& Look() const;

  // ---- geometry (bar coordinates), for tests and popups ----
  QRect TabRect(int categoryIndex) const;
  QRect ApplicationButtonRect() const;
  QRect QuickAccessRect(int i) const;
  QRect ContextCaptionRect(CommandId contextId) const;
  // The element's place on the bar (empty when it is not in the active
  // category or has no place).
  QRect ElementRect(const RibbonElement& element) const;
  RibbonPanelArea* PanelArea() const { return m_area; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // ---- menus and popups ----
  // Opens the element's menu (or palette) at the global point.
  void OpenPopup(RibbonElement& element, const QPoint& globalPos);
  QMenu* OpenMenu() const { return m_openMenu; }
  RibbonElement* PopupElement() const { return m_popupElement; }
  // Fills menu with element's sub-items (the update handlers decide them).
  void FillMenu(QMenu& menu, RibbonElement& owner);
  void CloseMenus();

  // ---- keyboard ----
  bool KeyTipsShown() const { return m_keyTipLevel != 0; }
  // 1: the tabs' and quick-access letters; 2: the active category's.
  int KeyTipLevel() const { return m_keyTipLevel; }
  void ShowKeyTips(int level);
  void HideKeyTips();
  RibbonElement* FocusedElement() const { return m_focusElement; }
  int FocusedTab() const { return m_focusTab; }

  // ---- called by the elements and the panel area ----
  void ElementChanged(const RibbonElement& element, bool layout);
  void ElementDestroyed(const RibbonElement& element);
  // The element became hot or pressed (null: none) in the panel area.
  void SetHot(RibbonElement* element, RibbonHitPart part, int cell);
  RibbonElement* HotElement() const { return m_hot; }
  RibbonHitPart HotPart() const { return m_hotPart; }
  int HotCell() const { return m_hotCell; }
  void SetPressed(RibbonElement* element) { m_pressed = element; }
  RibbonElement* PressedElement() const { return m_pressed; }
  // The elements of the active category in keyboard order.
  std::vector<RibbonElement*> NavigableElements() const;
  // A press on the bar or its panels is about to be handled.
  void ClickStarts();
  // Lays out the active category when it must be (the panel area asks).
  void EnsureLayout() const;
  void CommandRan();

 Q_SIGNALS:
  void ActiveCategoryChanged(int index);
  void CommandExecuted(afx::CommandId id);
  // A click on the ribbon is about to be handled.
  void ClickStarting();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

  // Before the bar handles a press (the program activates its view).
  virtual void OnBeforeClick() {}

 private:
  struct TabPlace {
    int category;
    QRect rect;
  };
  void LayOutBar() const;
  void LayOutActive() const;
  void InvalidateLayouts();
  int TabAt(const QPoint& pos) const;
  int QuickAt(const QPoint& pos) const;
  void OpenApplicationMenu();
  void ShowPanelPopup();
  void KeyTipPressed(QKeyEvent* event);
  void AssignKeyTips(int level);
  void MoveFocus(int key);
  void ActivateFocused();
  void LeaveKeyboardMode();
  void ClearKeyboardState();
  void EnterKeyboardMode();
  void PaintKeyTips(QPainter& p) const;
  void StartTabFocus();

  CommandRouter* m_router = nullptr;
  std::vector<std::unique_ptr<RibbonCategory>> m_categories;
  std::vector<RibbonContext> m_contexts;
  std::unique_ptr<RibbonApplicationButton> m_appButton;
  int m_appButtonWidth = 50;
  std::function<std::vector<std::string>()> m_recentTexts;
  CommandId m_recentFirst = 0;
  std::string m_recentLabel;
  int m_recentWidth = 300;
  std::vector<CommandId> m_quickIds;
  std::vector<RibbonElement::Ptr> m_quick;

  IconSource m_iconSource;
  mutable std::map<std::string, QIcon> m_icons;
  DescriptionSource m_descriptions;
  std::unique_ptr<RibbonMetrics> m_metrics;

  int m_active = -1;
  bool m_minimized = false;
  RibbonPanelArea* m_area = nullptr;

  // Layout of the bar's rows, made lazily.
  mutable bool m_barLayoutValid = false;
  mutable std::vector<TabPlace> m_tabs;
  mutable std::vector<QRect> m_quickRects;
  mutable QRect m_appRect;
  mutable QRect m_minimizeRect;

  RibbonElement* m_invoked = nullptr;
  RibbonElement* m_deciding = nullptr;
  int m_lastPassSize = 0;
  RibbonElement* m_hot = nullptr;
  RibbonHitPart m_hotPart = RibbonHitPart::None;
  int m_hotCell = -1;
  RibbonElement* m_pressed = nullptr;
  int m_hotTab = -1;
  bool m_appHot = false;
  int m_hotQuick = -1;

  QPointer<QMenu> m_openMenu;
  RibbonElement* m_popupElement = nullptr;

  int m_keyTipLevel = 0;
  std::map<int, std::string> m_tabTips;
  std::string m_typedTip;
  bool m_altAlone = false;
  RibbonElement* m_focusElement = nullptr;
  int m_focusTab = -1;
  QPointer<QWidget> m_focusBefore;
};

}  // namespace afx
