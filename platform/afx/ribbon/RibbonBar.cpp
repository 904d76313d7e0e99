/*
 * Runs a ribbon: a quick access row, a row of category tabs with an application button, and a
 * panel area below, which becomes a popup when the ribbon is minimised. Mouse, key tips and arrow
 * keys all end in an element's activation or in Execute(), which sends the command to the router;
 * Decide() asks the same router for enabled state, check state and text. Layouts are marked stale
 * and rebuilt when next needed. Pointers to hot, pressed, focused and menu elements are shared
 * state, which ElementDestroyed() clears when an element goes.
 */
#include "platform/afx/ribbon/RibbonBar.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidgetAction>

#include <algorithm>
#include <set>

#include "platform/afx/ribbon/RibbonColorButton.h"
#include "platform/afx/ribbon/RibbonComboBox.h"
#include "platform/afx/ribbon/RibbonGallery.h"
#include "platform/afx/ribbon/RibbonKeyTips.h"
#include "platform/afx/ribbon/RibbonLayout.h"
#include "platform/afx/ribbon/RibbonPanelArea.h"
#include "platform/afx/ribbon/RibbonPopups.h"

namespace afx {

namespace {

// The element a menu entry stands for, kept in the entry's data; nulled
// when the element goes while its menu is open.
RibbonElement* MenuEntryElement(const QAction* action) {
  // The cast back is exact because the pointers are stored as RibbonElement pointers converted to
  // void; storing a pointer to a derived class instead could give a wrong address here.
  return action ? static_cast<RibbonElement*>(action->data().value<void*>()) : nullptr;
}

// Cuts the ties between an open menu and a destroyed element: its entry loses the pointer and is
// disabled, a palette view showing it is told to forget it, and submenus are searched the same
// way. The entries themselves stay, so the menu does not change shape under the mouse. The
// triggered handlers look the element up through the entry and find null afterwards.
void ForgetInMenu(QMenu& menu, const RibbonElement& gone) {
  for (QAction* a : menu.actions()) {
    if (MenuEntryElement(a) == &gone) {
      a->setData(QVariant::fromValue<void*>(nullptr));
      a->setEnabled(false);
    }
    if (auto* wa = qobject_cast<QWidgetAction*>(a); wa && wa->defaultWidget()) {
      // The palette itself, or inside its resizable frame.
      auto* view = qobject_cast<RibbonPaletteView*>(wa->defaultWidget());
      if (!view) view = wa->defaultWidget()->findChild<RibbonPaletteView*>();
      if (view && view->Owner() == &gone) view->Forget();
    }
    if (QMenu* sub = a->menu()) ForgetInMenu(*sub, gone);
  }
}

bool IsPaletteOwner(const RibbonElement& e) {
  return e.Kind() == RibbonElementKind::ColorButton || e.Kind() == RibbonElementKind::Gallery;
}

}  // namespace

// ---- application button ----

RibbonApplicationButton::RibbonApplicationButton(CommandId id, std::string text)
    : RibbonElement(RibbonElementKind::Button, id, std::move(text)) {}

void RibbonApplicationButton::DrawImage(QPainter& p, const QRect& r, bool highlighted, const RibbonLook& look,
                                        const QPalette& pal) const {
  look.DrawApplicationButton(p, r, highlighted, pal);
  p.save();
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, DisplayText());
  p.restore();
}

// ---- bar ----

RibbonBar::RibbonBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ribbon"));
  // Without tracking, move events arrive only while a button is held, and hovering would not
  // highlight tabs.
  setMouseTracking(true);
  // Clicking the ribbon must not take the focus from the document; EnterKeyboardMode() sets the
  // focus explicitly when keys are to work here.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // 96 dots per inch counts as scale 1.0, so 144 gives 1.5. A resolution that is not positive
  // falls back to 1.0.
  m_metrics = std::make_unique<RibbonMetrics>(font(), logicalDpiX() > 0 ? logicalDpiX() / 96.0 : 1.0);
  m_area = new RibbonPanelArea(*this);
  m_appButton = std::make_unique<RibbonApplicationButton>();
  // The filter sits on the application because a lone Alt has to be noticed while some other
  // widget has the focus.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

// The filter is removed first, so that no event reaches a bar that is being taken apart. Menus
// close while the elements they point to still exist.
RibbonBar::~RibbonBar() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  CloseMenus();
  // The elements go first: their combo boxes are children of the area.
  m_quick.clear();
  while (!m_categories.empty()) m_categories.pop_back();
  // Then the area, while this bar is still whole: it calls the bar when
  // it is hidden.
  delete m_area;
  // SetHot() tests this pointer, so it must be null once the area is gone.
  m_area = nullptr;
}

const RibbonLook& RibbonBar::Look() const { return RibbonLook::For(this); }

// ---- commands ----

bool RibbonBar::Execute(RibbonElement& element) {
  // Returns false without touching the router when there is none or the element has no command.
  if (!m_router || !element.SendsCommand()) return false;
  const CommandId id = element.Id();
  // Commands can nest, so the element invoked before is put back afterwards instead of null.
  RibbonElement* previous = m_invoked;
  m_invoked = &element;
  // A command may close the window and destroy this bar with it. The guard detects that, and no
  // member is touched after it has gone null; the id was copied for the same reason, since the
  // element may go too.
  QPointer<RibbonBar> self(this);
  const bool ran = m_router->Execute(id);
  if (!self) return ran;
  m_invoked = previous;
  if (ran) Q_EMIT CommandExecuted(id);
  CommandRan();
  return ran;
}

void RibbonBar::CommandRan() {
  // A category shown as a popup (minimised ribbon) closes after a command.
  if (m_minimized && m_area->isWindow() && m_area->isVisible()) m_area->hide();
}

// Sets an element's enabled and check state. The order of the cases matters: a group passes the
// question on to its items, an element that works without a command is enabled, one with no
// command at all is enabled only if it is passive, and the rest ask the router.
void RibbonBar::Decide(RibbonElement& e) {
  if (e.Kind() == RibbonElementKind::Group) {
    for (const auto& item : e.SubItems()) Decide(*item);
    return;
  }
  if (e.RunsWithoutCommand()) {
    e.SetState(true, 0);
    return;
  }
  if (!e.SendsCommand()) {
    // Labels and spacers draw as they are; an element without a command
    // can do nothing and shows so.
    const bool passive = e.Kind() == RibbonElementKind::Label || e.Kind() == RibbonElementKind::Separator ||
                         e.Kind() == RibbonElementKind::Spacer;
    e.SetState(passive, 0);
    return;
  }
  // With no router the element keeps the state it had.
  if (!m_router) return;
  CCmdUI ui(e.Id());
  RibbonElement* previous = m_deciding;
  // The element being decided is remembered while the router runs and the former one restored
  // after it, so nested calls keep their own.
  m_deciding = &e;
  m_router->Update(ui);
  m_deciding = previous;
  e.SetState(ui.Enabled(), ui.Check());
  // The text is written only when it differs, so repeated passes with the same answer leave the
  // element alone.
  if (ui.Text() && *ui.Text() != e.Text()) e.SetText(*ui.Text());
}

// One update pass with the given router over the quick access buttons and the visible elements of
// the active category. The router set before comes back at the end; if there was none, this one
// stays, and Execute() can use it from then on.
void RibbonBar::UpdateCommandElements(CommandRouter& router) {
  CommandRouter* saved = m_router;
  m_router = &router;
  int n = 0;
  for (std::size_t i = 0; i < m_quick.size(); ++i) {
    RibbonElement& e = *m_quick[i];
    const bool enabled = e.IsEnabled();
    const int check = e.CheckState();
    Decide(e);
    ++n;
    // Only a quick button whose state changed is repainted. The index check covers buttons that
    // have not been given a place yet.
    if ((enabled != e.IsEnabled() || check != e.CheckState()) && i < m_quickRects.size()) update(m_quickRects[i]);
  }
  // The elements of a minimised ribbon are skipped while its popup is closed, as nobody sees them.
  if (RibbonCategory* category = ActiveCategory(); category && (!m_minimized || m_area->isVisible())) {
    for (const auto& panel : category->Panels())
      for (const auto& e : panel->Elements()) {
        if (!e->IsVisible()) continue;
        Decide(*e);
        // A group counts as its items: a panel with one button and a group of three adds 4.
        n += e->Kind() == RibbonElementKind::Group ? static_cast<int>(e->SubItems().size()) : 1;
      }
    m_area->PlaceCombos();
  }
  m_lastPassSize = n;
  m_router = saved ? saved : &router;
}

// ---- content ----

RibbonCategory* RibbonBar::AddCategory(std::unique_ptr<RibbonCategory> category) {
  if (!category) return nullptr;
  category->m_bar = this;
  // The index is the position in the list, and Category() relies on that. Index 0 is the
  // application menu's content and gets no tab, so the first shown category with index 1 or more
  // becomes active.
  category->m_index = static_cast<int>(m_categories.size());
  category->m_layoutValid = false;
  m_categories.push_back(std::move(category));
  RibbonCategory* added = m_categories.back().get();
  if (m_active < 1 && added->m_index >= 1 && added->IsShown()) m_active = added->m_index;
  m_barLayoutValid = false;
  update();
  return added;
}

RibbonCategory* RibbonBar::Category(int index) const {
  if (index < 0 || index >= static_cast<int>(m_categories.size())) return nullptr;
  return m_categories[index].get();
}

void RibbonBar::AddContext(RibbonContext context) {
  m_contexts.push_back(std::move(context));
  m_barLayoutValid = false;
}

const RibbonContext* RibbonBar::FindContext(CommandId id) const {
  for (const RibbonContext& c : m_contexts)
    if (c.id == id) return &c;
  return nullptr;
}

void RibbonBar::SetContextCaption(CommandId id, std::string caption) {
  for (RibbonContext& c : m_contexts)
    if (c.id == id && c.caption != caption) {
      c.caption = std::move(caption);
      m_barLayoutValid = false;
      update();
    }
}

void RibbonBar::SetApplicationButton(std::unique_ptr<RibbonApplicationButton> button) {
  if (!button) return;
  m_appButton = std::move(button);
  m_barLayoutValid = false;
  update();
}

void RibbonBar::SetApplicationButtonWidth(int width) {
  // At least one pixel, so that the button's rectangle is not empty.
  m_appButtonWidth = std::max(1, width);
  m_barLayoutValid = false;
  update();
}

// The texts are not read here: the function is called each time the application menu opens, so the
// list shown is current.
void RibbonBar::SetRecentFiles(std::function<std::vector<std::string>()> texts, CommandId firstId, std::string label,
                               int width) {
  m_recentTexts = std::move(texts);
  m_recentFirst = firstId;
  m_recentLabel = std::move(label);
  m_recentWidth = width;
}

// Builds separate buttons for the quick row and copies text and icon name from the first category
// element with the same id. Categories must therefore be added before this call; an id not found
// leaves the button as it was constructed. Later changes to the element's icon are not copied.
void RibbonBar::SetQuickAccessCommands(std::vector<CommandId> ids) {
  m_quickIds = std::move(ids);
  m_quick.clear();
  for (CommandId id : m_quickIds) {
    auto button = std::make_unique<RibbonButton>(id);
    for (const auto& category : m_categories) {
      if (RibbonElement* e = category->FindById(id)) {
        button->SetText(e->Text());
        button->SetIconName(e->IconName());
        break;
      }
    }
    m_quick.push_back(std::move(button));
  }
  m_barLayoutValid = false;
  update();
}

std::vector<RibbonElement*> RibbonBar::FindAllById(CommandId id) const {
  std::vector<RibbonElement*> out;
  ForEachElement([&](RibbonElement& e) {
    if (e.Id() == id && !e.IsPlaceholder()) out.push_back(&e);
  });
  return out;
}

// ---- tabs ----

bool RibbonBar::SetActiveCategory(int index) {
  // Index 0, an index out of range and a hidden category are refused. Choosing the category that
  // is already active succeeds without a signal or any other effect.
  RibbonCategory* category = Category(index);
  if (!category || index == 0 || !category->IsShown()) return false;
  if (index == m_active) return true;
  CloseMenus();
  m_active = index;
  // Hot, pressed and focused element belong to the category being left and must not outlive the
  // switch.
  m_hot = nullptr;
  m_pressed = nullptr;
  // Second-level key tips were assigned to the old category's elements, so the level falls back to
  // the tabs.
  if (m_keyTipLevel == 2) m_keyTipLevel = 1;
  m_focusElement = nullptr;
  m_area->ResetScroll();
  LayOutActive();
  // What is now seen is decided at once, not at the next pass.
  if (m_router)
    for (const auto& panel : category->Panels())
      for (const auto& e : panel->Elements())
        if (e->IsVisible()) Decide(*e);
  m_area->PlaceCombos();
  m_area->update();
  update();
  Q_EMIT ActiveCategoryChanged(index);
  return true;
}

// Shows or hides every category of a context. If that hides the active one, the first category
// still shown takes over; SetActiveCategory() can do this because the flags have already been
// changed. A call that changes no flag returns before any repaint.
void RibbonBar::ShowContext(CommandId contextId, bool show) {
  bool changed = false;
  for (const auto& category : m_categories) {
    if (category->m_contextId != contextId || category->m_shown == show) continue;
    category->m_shown = show;
    changed = true;
  }
  if (!changed) return;
  if (RibbonCategory* active = ActiveCategory(); !active || !active->IsShown()) {
    for (const auto& category : m_categories)
      if (category->m_index >= 1 && category->IsShown()) {
        SetActiveCategory(category->m_index);
        break;
      }
  }
  m_barLayoutValid = false;
  update();
}

bool RibbonBar::IsContextShown(CommandId contextId) const {
  for (const auto& category : m_categories)
    if (category->m_contextId == contextId && category->m_shown) return true;
  return false;
}

void RibbonBar::SetMinimized(bool on) {
  if (on == m_minimized) return;
  m_minimized = on;
  CloseMenus();
  if (on) {
    m_area->hide();
  } else {
    // After being a popup the area has to become a child again. setParent() hides a widget, which
    // is one reason for the show() below.
    if (m_area->isWindow()) m_area->setParent(this, Qt::Widget);
    m_area->setGeometry(0, m_metrics->topRowHeight + m_metrics->tabHeight, width(), m_area->AreaHeight());
    m_area->show();
  }
  updateGeometry();
  update();
}

void RibbonBar::ShowPanelPopup() {
  // As a popup the area is a window of its own, so its geometry below is in screen coordinates,
  // just under the tab row.
  if (!m_area->isWindow()) m_area->setParent(this, Qt::Popup);
  const QPoint at = mapToGlobal(QPoint(0, m_metrics->topRowHeight + m_metrics->tabHeight));
  m_area->setGeometry(QRect(at, QSize(width(), m_area->AreaHeight())));
  LayOutActive();
  m_area->show();
  m_area->PlaceCombos();
}

void RibbonBar::InvalidateLayouts() {
  for (const auto& category : m_categories) category->m_layoutValid = false;
  m_barLayoutValid = false;
}

void RibbonBar::RecalcLayout() {
  InvalidateLayouts();
  LayOutBar();
  LayOutActive();
  m_area->PlaceCombos();
  m_area->update();
  update();
}

// Lays out the active category if something marked it stale. Methods that read element rectangles
// call this first, as the rectangles are valid only after a layout.
void RibbonBar::EnsureLayout() const {
  RibbonCategory* category = ActiveCategory();
  if (category && !category->m_layoutValid) {
    LayOutActive();
    const_cast<RibbonPanelArea*>(m_area)->PlaceCombos();
  }
}

void RibbonBar::LayOutActive() const {
  if (RibbonCategory* category = ActiveCategory()) {
    category->m_width = LayOutCategory(*category, *m_metrics);
    category->m_layoutValid = true;
  }
}

// Places the quick buttons, the application button, the tabs and the minimise toggle. If scaling
// leaves sizes as they are, quick buttons start at x = 4, 27, 50: each takes 22 pixels plus a gap
// of 1.
void RibbonBar::LayOutBar() const {
  const RibbonMetrics& m = *m_metrics;
  m_quickRects.clear();
  int x = m.ScaledPx(4);
  const int qs = m.ScaledPx(22);
  for (std::size_t i = 0; i < m_quick.size(); ++i) {
    m_quickRects.push_back(QRect(x, (m.topRowHeight - qs) / 2, qs, qs));
    x += qs + m.ScaledPx(1);
  }
  const int tabTop = m.topRowHeight;
  m_appRect = QRect(m.ScaledPx(2), tabTop, m_appButtonWidth, m.tabHeight);
  m_tabs.clear();
  x = m_appRect.right() + m.ScaledPx(6);
  for (const auto& category : m_categories) {
    // Index 0 and hidden categories get no entry in m_tabs, so hit tests, painting and keyboard
    // moves over that list skip them as well.
    if (category->m_index < 1 || !category->IsShown()) continue;
    int w = m.TextWidth(QString::fromStdString(category->Name())) + 2 * m.ScaledPx(12);
    // A context's tab is at least as wide as the context's caption over it.
    if (const RibbonContext* context = category->ContextId() ? FindContext(category->ContextId()) : nullptr)
      w = std::max(w, m.TextWidth(QString::fromStdString(context->caption)) + 2 * m.ScaledPx(8));
    m_tabs.push_back({category->m_index, QRect(x, tabTop, w, m.tabHeight)});
    x += w + m.ScaledPx(1);
  }
  const int s = m.ScaledPx(16);
  // The toggle hangs on the right edge, which is why resizeEvent() marks this layout stale.
  m_minimizeRect = QRect(width() - s - m.ScaledPx(6), tabTop + (m.tabHeight - s) / 2, s, s);
  m_barLayoutValid = true;
}

QRect RibbonBar::TabRect(int categoryIndex) const {
  if (!m_barLayoutValid) LayOutBar();
  for (const TabPlace& t : m_tabs)
    if (t.category == categoryIndex) return t.rect;
  return {};
}

QRect RibbonBar::ApplicationButtonRect() const {
  if (!m_barLayoutValid) LayOutBar();
  return m_appRect;
}

QRect RibbonBar::QuickAccessRect(int i) const {
  if (!m_barLayoutValid) LayOutBar();
  return i >= 0 && i < static_cast<int>(m_quickRects.size()) ? m_quickRects[i] : QRect();
}

// Unites the columns above all tabs of a context. Tabs at x = 100 with width 60 and x = 161 with
// width 80 give one caption from 100 with width 141. If none of its tabs is shown, the result is
// empty and paintEvent() draws no caption.
QRect RibbonBar::ContextCaptionRect(CommandId contextId) const {
  if (!m_barLayoutValid) LayOutBar();
  QRect r;
  for (const TabPlace& t : m_tabs) {
    const RibbonCategory* c = Category(t.category);
    if (c && c->ContextId() == contextId) r = r.united(QRect(t.rect.left(), 0, t.rect.width(), m_metrics->topRowHeight));
  }
  return r;
}

// Gives an element's place in the bar's coordinates, or an empty rectangle if it is not in the
// active category, has no layout place or is a menu entry. ToArea() converts to the area's
// coordinates and the translation adds the area's own offset.
QRect RibbonBar::ElementRect(const RibbonElement& element) const {
  EnsureLayout();
  const RibbonPanel* panel = element.Panel();
  if (!panel || !panel->Category() || panel->Category()->Index() != m_active) return {};
  // A menu's entries have no place on the bar; a group's buttons have.
  if (element.Parent() && element.Parent()->Kind() != RibbonElementKind::Group) return {};
  if (element.Rect().isEmpty()) return {};
  return m_area->ToArea(element.Rect()).translated(m_area->geometry().topLeft());
}

int RibbonBar::TabAt(const QPoint& pos) const {
  if (!m_barLayoutValid) LayOutBar();
  for (const TabPlace& t : m_tabs)
    if (t.rect.contains(pos)) return t.category;
  return -1;
}

int RibbonBar::QuickAt(const QPoint& pos) const {
  if (!m_barLayoutValid) LayOutBar();
  for (std::size_t i = 0; i < m_quickRects.size(); ++i)
    if (m_quickRects[i].contains(pos)) return static_cast<int>(i);
  return -1;
}

// ---- resources ----

void RibbonBar::SetIconSource(IconSource source) {
  m_iconSource = std::move(source);
  // Cached icons came from the old source and would otherwise be used on.
  m_icons.clear();
  update();
  m_area->update();
}

QIcon RibbonBar::Icon(const std::string& name) const {
  if (name.empty() || !m_iconSource) return {};
  auto it = m_icons.find(name);
  // The source's answer is kept even when it is a null icon, so each name is asked for once until
  // the source changes.
  if (it == m_icons.end()) it = m_icons.emplace(name, m_iconSource(name)).first;
  return it->second;
}

// ---- elements tell ----

void RibbonBar::ElementChanged(const RibbonElement& element, bool layout) {
  // Elements outside a panel, such as the quick access buttons, have no category to mark and end
  // here.
  const RibbonPanel* panel = element.Panel();
  if (!panel || !panel->Category()) return;
  RibbonCategory* category = panel->Category();
  // The layout is only marked stale; EnsureLayout() rebuilds it on the next use, so several
  // changes in a row cost one layout.
  if (layout) category->m_layoutValid = false;
  if (category->m_index == m_active) m_area->update();
}

// Must run before an element's memory is released. Each member that may point to it is compared
// and nulled, and an open menu is searched for entries that stand for it. A new member holding an
// element pointer needs its line here too.
void RibbonBar::ElementDestroyed(const RibbonElement& element) {
  if (m_hot == &element) m_hot = nullptr;
  if (m_pressed == &element) m_pressed = nullptr;
  if (m_focusElement == &element) m_focusElement = nullptr;
  if (m_invoked == &element) m_invoked = nullptr;
  if (m_deciding == &element) m_deciding = nullptr;
  if (m_popupElement == &element) m_popupElement = nullptr;
  if (m_openMenu) ForgetInMenu(*m_openMenu, element);
}

void RibbonBar::SetHot(RibbonElement* element, RibbonHitPart part, int cell) {
  // Mouse moves within the same part and cell cause no repaint.
  if (element == m_hot && part == m_hotPart && cell == m_hotCell) return;
  m_hot = element;
  m_hotPart = part;
  m_hotCell = cell;
  if (m_area) m_area->update();
}

// ---- menus ----

void RibbonBar::CloseMenus() {
  // Every open popup closes (submenus first, as they stack).
  for (int guard = 0; guard < 32; ++guard) {
    // The area is left open here: with a minimised ribbon it is a popup itself, and a menu opened
    // from it must not close it. The limit of 32 rounds ends the loop even if a popup refuses to
    // close.
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || popup == m_area) break;
    popup->close();
  }
  if (m_openMenu) m_openMenu->close();
}

// Fills a menu from an element's items and calls itself for items that have menus or palettes of
// their own. A palette comes first, as a widget inside the menu, and the plain entries follow
// after a separator. Placeholders and invisible items are left out. The whole tree is built at
// once, before the menu is shown.
void RibbonBar::FillMenu(QMenu& menu, RibbonElement& owner) {
  if (IsPaletteOwner(owner)) {
    auto* action = new QWidgetAction(&menu);
    auto* gallery = dynamic_cast<RibbonGallery*>(&owner);
    if (gallery && gallery->MenuResizable()) {
      auto* palette = new RibbonResizablePalette(*this, owner, &menu);
      palette->SetAction(action);
      action->setDefaultWidget(palette);
    } else {
      action->setDefaultWidget(new RibbonPaletteView(*this, owner, &menu));
    }
    menu.addAction(action);
    if (!owner.SubItems().empty()) menu.addSeparator();
  }
  for (const auto& ptr : owner.SubItems()) {
    RibbonElement& item = *ptr;
    if (item.IsPlaceholder() || !item.IsVisible()) continue;
    switch (item.Kind()) {
      case RibbonElementKind::Separator:
        menu.addSeparator();
        continue;
      case RibbonElementKind::Spacer:
        continue;
      case RibbonElementKind::Label:
        menu.addSection(item.DisplayText());
        continue;
      default:
        break;
    }
    // The item is decided just before its entry is made, so the entry starts with the router's
    // current answer.
    Decide(item);
    const QIcon icon = Icon(item.IconName());
    // Menu texts keep their marks: Qt reads "&" as the entry's key.
    const QString text = QString::fromStdString(item.Text());
    if (IsPaletteOwner(item) || item.HasMenu()) {
      QMenu* sub = menu.addMenu(icon, text);
      sub->setObjectName(QString::number(item.Id()));
      sub->menuAction()->setData(QVariant::fromValue<void*>(&item));
      sub->menuAction()->setEnabled(item.IsEnabled());
      // Called before the submenu is filled, so the item can still change its list of items.
      item.OnShowPopupMenu();
      // Clicking an entry that has a submenu merely opens it. A button with a command of its own
      // is therefore repeated as the first entry inside, where it can be run.
      if (item.DefaultCommand() && item.SendsCommand() && item.Kind() == RibbonElementKind::Button) {
        QAction* self = sub->addAction(icon, text);
        self->setObjectName(QString::number(item.Id()));
        self->setData(QVariant::fromValue<void*>(&item));
        connect(self, &QAction::triggered, this, [this, self]() {
          if (RibbonElement* e = MenuEntryElement(self)) Execute(*e);
        });
        sub->addSeparator();
      }
      FillMenu(*sub, item);
      connect(sub, &QMenu::hovered, this, [sub](QAction* a) {
        if (RibbonElement* owner = MenuEntryElement(sub->menuAction())) owner->OnMenuHighlight(MenuEntryElement(a));
      });
      continue;
    }
    QAction* action = menu.addAction(icon, text);
    action->setObjectName(QString::number(item.Id()));
    action->setData(QVariant::fromValue<void*>(&item));
    action->setEnabled(item.IsEnabled());
    // A check state other than 0 makes the entry checkable, but only state 1 ticks it; a check box
    // is checkable even at 0, so that its empty box is seen.
    if (item.CheckState() != 0 || item.Kind() == RibbonElementKind::CheckBox) {
      action->setCheckable(true);
      action->setChecked(item.CheckState() == 1);
    }
    // The handler finds the element through the entry instead of capturing it, because it may be
    // destroyed while the menu is open.
    connect(action, &QAction::triggered, this, [this, action]() {
      if (RibbonElement* e = MenuEntryElement(action)) e->Activate(*this, RibbonHitPart::Face, QCursor::pos());
    });
  }
}

void RibbonBar::OpenPopup(RibbonElement& element, const QPoint& globalPos) {
  CloseMenus();
  // The element may fill its items in this call, so it has to come before FillMenu().
  element.OnShowPopupMenu();
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("ribbonMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(m_metrics->font);
  FillMenu(*menu, element);
  // An element with nothing to show opens no menu, and the members for the open menu stay
  // untouched.
  if (menu->isEmpty()) {
    delete menu;
    return;
  }
  m_openMenu = menu;
  m_popupElement = &element;
  connect(menu, &QMenu::hovered, this, [this](QAction* a) {
    if (m_popupElement) m_popupElement->OnMenuHighlight(MenuEntryElement(a));
  });
  connect(menu, &QMenu::aboutToHide, this, [this, menu]() {
    // A menu that closes after another has taken its place must not clear the new one's owner.
    if (m_openMenu != menu) return;
    RibbonElement* owner = m_popupElement;
    // Cleared before the owner is told, so OnMenuClosed() already finds no popup element, and one
    // it might set is not overwritten.
    m_popupElement = nullptr;
    if (owner) owner->OnMenuClosed();
    m_area->update();
  });
  menu->popup(globalPos);
  m_area->update();
}

// Opens the application menu as one widget inside a QMenu. Its commands are the elements of
// category 0, decided just before; without that category the list is empty and the recent files
// still appear.
void RibbonBar::OpenApplicationMenu() {
  CloseMenus();
  RibbonCategory* main = Category(0);
  std::vector<RibbonElement*> commands;
  if (main)
    main->ForEachElement([&](RibbonPanel&, RibbonElement& e) {
      Decide(e);
      commands.push_back(&e);
    });
  std::vector<std::string> recent;
  if (m_recentTexts) recent = m_recentTexts();
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("applicationMenuPopup"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(
      new RibbonApplicationMenuView(*this, commands, recent, m_recentFirst, m_recentLabel, m_recentWidth, menu));
  menu->addAction(action);
  m_openMenu = menu;
  // Registering the button as popup element keeps it painted as hot while its menu is open.
  m_popupElement = m_appButton.get();
  connect(menu, &QMenu::aboutToHide, this, [this, menu]() {
    if (m_openMenu == menu) m_popupElement = nullptr;
    update();
  });
  menu->popup(mapToGlobal(QPoint(m_appRect.left(), m_appRect.bottom() + 1)));
  update();
}

// ---- painting ----

QSize RibbonBar::sizeHint() const {
  const int rows = m_metrics->topRowHeight + m_metrics->tabHeight;
  // A minimised ribbon asks for its two rows only. SetMinimized() calls updateGeometry() so that
  // the parent layout reads this again.
  return {800, rows + (m_minimized ? 0 : m_area->AreaHeight())};
}

QSize RibbonBar::minimumSizeHint() const { return {200, sizeHint().height()}; }

void RibbonBar::resizeEvent(QResizeEvent*) {
  m_barLayoutValid = false;
  // As a popup the area has screen coordinates set by ShowPanelPopup(), which these would
  // overwrite.
  if (!m_area->isWindow())
    m_area->setGeometry(0, m_metrics->topRowHeight + m_metrics->tabHeight, width(), m_area->AreaHeight());
}

void RibbonBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    // All sizes derive from the font, so the metrics are rebuilt first and both layouts after
    // them.
    m_metrics = std::make_unique<RibbonMetrics>(font(), logicalDpiX() > 0 ? logicalDpiX() / 96.0 : 1.0);
    RecalcLayout();
    updateGeometry();
  }
  QWidget::changeEvent(event);
}

void RibbonBar::paintEvent(QPaintEvent*) {
  if (!m_barLayoutValid) LayOutBar();
  QPainter p(this);
  const RibbonLook& look = Look();
  const RibbonMetrics& m = *m_metrics;
  p.setFont(m.font);
  const QRect topRow(0, 0, width(), m.topRowHeight);
  const QRect tabRow(0, m.topRowHeight, width(), m.tabHeight);
  look.DrawBarBackground(p, topRow, tabRow, palette());

  for (std::size_t i = 0; i < m_quick.size() && i < m_quickRects.size(); ++i) {
    const RibbonElement& e = *m_quick[i];
    const QRect r = m_quickRects[i];
    if (static_cast<int>(i) == m_hotQuick && e.IsEnabled()) look.DrawElementFrame(p, r, true, false, false, palette());
    // A button without an icon shows the first letter of its text instead.
    const QIcon icon = Icon(e.IconName());
    if (!icon.isNull())
      RibbonLook::DrawIcon(p, icon, QRect(r.center() - QPoint(m.smallIcon / 2 - 1, m.smallIcon / 2 - 1),
                                          QSize(m.smallIcon, m.smallIcon)),
                           e.IsEnabled());
    else
      look.DrawText(p, r, Qt::AlignCenter, e.DisplayText().left(1), e.IsEnabled(), palette());
  }

  // Context captions over their tabs.
  for (const RibbonContext& c : m_contexts) {
    const QRect r = ContextCaptionRect(c.id);
    if (r.isEmpty()) continue;
    const QColor text = look.DrawContextCaption(p, r, c.color, palette());
    p.save();
    p.setPen(text);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(c.caption));
    p.restore();
  }

  for (const TabPlace& t : m_tabs) {
    const RibbonCategory* c = Category(t.category);
    const RibbonContext* context = c->ContextId() ? FindContext(c->ContextId()) : nullptr;
    // While the ribbon is minimised and its popup closed, no tab is drawn as active, since no
    // category is visible.
    const bool active = t.category == m_active && !(m_minimized && !m_area->isVisible());
    look.DrawTab(p, t.rect, QString::fromStdString(c->Name()), active, t.category == m_hotTab,
                 context ? context->color : QColor(), m, palette());
    if (m_focusTab == t.category && hasFocus()) look.DrawFocusFrame(p, t.rect, palette());
  }

  if (m_appButton) {
    const bool hot = m_appHot || (m_openMenu && m_popupElement == m_appButton.get());
    m_appButton->DrawImage(p, m_appRect, hot, look, palette());
  }

  // The minimise toggle: a chevron up (ribbon shown) or down.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(palette().color(QPalette::WindowText), 1.4));
  const QPointF c = QRectF(m_minimizeRect).center();
  // y grows downwards. With -2.5 the ends lie 1.25 below the centre and the middle 1.25 above it,
  // so the chevron points up; +2.5 turns it over.
  const double d = m_minimized ? 2.5 : -2.5;
  p.drawLine(QPointF(c.x() - 4, c.y() - d / 2), QPointF(c.x(), c.y() + d / 2));
  p.drawLine(QPointF(c.x(), c.y() + d / 2), QPointF(c.x() + 4, c.y() - d / 2));
  p.restore();

  if (m_keyTipLevel == 1) PaintKeyTips(p);
}

void RibbonBar::PaintKeyTips(QPainter& p) const {
  const RibbonMetrics& m = *m_metrics;
  auto tip = [&](const QRect& anchor, const std::string& text) {
    if (text.empty()) return;
    const QString t = QString::fromStdString(text);
    const int w = m.TextWidth(t) + m.ScaledPx(8), h = m.fm.height() + m.ScaledPx(2);
    // The tip is centred on its anchor and straddles the lower edge: with a bottom at 47 and a
    // height of 16 it starts at 39.
    Look().DrawKeyTip(p, QRect(anchor.center().x() - w / 2, anchor.bottom() - h / 2, w, h), t, m.font, palette());
  };
  if (m_appButton) tip(m_appRect, m_appButton->KeyTip());
  for (std::size_t i = 0; i < m_quick.size() && i < m_quickRects.size(); ++i) tip(m_quickRects[i], m_quick[i]->KeyTip());
  for (const TabPlace& t : m_tabs) {
    auto it = m_tabTips.find(t.category);
    if (it != m_tabTips.end()) tip(t.rect, it->second);
  }
}

// ---- mouse ----

void RibbonBar::ClickStarts() {
  OnBeforeClick();
  Q_EMIT ClickStarting();
}

void RibbonBar::mousePressEvent(QMouseEvent* event) {
  // Listeners hear of the click before it has any effect, and for every mouse button, not just the
  // left one.
  ClickStarts();
  HideKeyTips();
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  // This call also lays out the bar if needed, and the direct read of m_minimizeRect below relies
  // on that.
  if (ApplicationButtonRect().contains(pos)) {
    OpenApplicationMenu();
    return;
  }
  if (m_minimizeRect.contains(pos)) {
    SetMinimized(!m_minimized);
    return;
  }
  if (int q = QuickAt(pos); q >= 0) {
    Execute(*m_quick[q]);
    return;
  }
  if (int tab = TabAt(pos); tab >= 0) {
    SetActiveCategory(tab);
    // The popup opens even if the tab clicked was already active, because SetActiveCategory() does
    // nothing in that case.
    if (m_minimized) ShowPanelPopup();
    update();
  }
}

void RibbonBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && TabAt(event->position().toPoint()) >= 0) {
    SetMinimized(!m_minimized);
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void RibbonBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const int tab = TabAt(pos);
  const bool app = ApplicationButtonRect().contains(pos);
  const int quick = QuickAt(pos);
  if (tab != m_hotTab || app != m_appHot || quick != m_hotQuick) {
    m_hotTab = tab;
    m_appHot = app;
    m_hotQuick = quick;
    update();
  }
}

void RibbonBar::mouseReleaseEvent(QMouseEvent*) {}

void RibbonBar::leaveEvent(QEvent*) {
  m_hotTab = -1;
  m_appHot = false;
  m_hotQuick = -1;
  update();
}

// Builds the tip as rich text with a bold title and the description on the next line, leaving out
// whichever is empty. Both are escaped, so that characters such as an ampersand appear as written.
QString RibbonBar::ToolTipOf(const RibbonElement& e) const {
  const QString title = e.DisplayText();
  const QString description = QString::fromStdString(Description(e.Id()));
  QString html;
  if (!title.isEmpty()) html += "<b>" + title.toHtmlEscaped() + "</b>";
  if (!description.isEmpty()) html += (html.isEmpty() ? "" : "<br>") + description.toHtmlEscaped();
  return html;
}

bool RibbonBar::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int q = QuickAt(help->pos());
    if (q >= 0) {
      QToolTip::showText(help->globalPos(), ToolTipOf(*m_quick[q]), this, m_quickRects[q]);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  // QWidget::event() uses Tab and Backtab to move the focus to another widget before
  // keyPressEvent() sees them. In keyboard mode they are taken here, so that they walk through the
  // ribbon.
  if (event->type() == QEvent::KeyPress && (m_focusElement || m_focusTab >= 0 || m_keyTipLevel)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

// ---- keyboard ----

bool RibbonBar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress)
    return QWidget::eventFilter(watched, event);
  auto* w = qobject_cast<QWidget*>(watched);
  // Keys for other windows are not ours, and while a popup is open it handles Alt itself.
  if (!w || !isVisible() || w->window() != window() || QApplication::activePopupWidget())
    return QWidget::eventFilter(watched, event);
  if (type == QEvent::MouseButtonPress) {
    if (m_keyTipLevel && w != this && w != m_area) HideKeyTips();
    return QWidget::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  // Holding a key down sends repeats, which must not change what was noted at the first press.
  if (key->isAutoRepeat()) return QWidget::eventFilter(watched, event);
  if (type == QEvent::KeyPress) {
    // Each key press rewrites the flag, so it survives only if Alt was the last key pressed and no
    // other modifier was held. With Alt+F the press of F clears it, and releasing Alt then does
    // nothing.
    m_altAlone = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == 0;
    return QWidget::eventFilter(watched, event);
  }
  if (key->key() == Qt::Key_Alt && m_altAlone) {
    m_altAlone = false;
    if (m_keyTipLevel) {
      LeaveKeyboardMode();
    } else {
      EnterKeyboardMode();
      ShowKeyTips(1);
    }
    // The release is consumed, so the focused widget does not react to Alt as well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void RibbonBar::EnterKeyboardMode() {
  QWidget* focus = QApplication::focusWidget();
  // A focus inside the ribbon, such as one of its combo boxes, is not remembered: leaving should
  // return to the widget outside.
  if (focus && focus != this && !isAncestorOf(focus)) m_focusBefore = focus;
  setFocus(Qt::ShortcutFocusReason);
  m_focusTab = m_active;
  m_focusElement = nullptr;
  update();
}

// Resets tips and focus marks without moving the focus; focusOutEvent() needs this form, because
// the focus has already gone elsewhere.
void RibbonBar::ClearKeyboardState() {
  m_keyTipLevel = 0;
  m_typedTip.clear();
  m_focusElement = nullptr;
  m_focusTab = -1;
  update();
  m_area->update();
}

void RibbonBar::LeaveKeyboardMode() {
  ClearKeyboardState();
  // The focus goes back only if the ribbon still has it; a focus the user has meanwhile moved is
  // left alone.
  if (m_focusBefore && hasFocus()) m_focusBefore->setFocus(Qt::OtherFocusReason);
  m_focusBefore = nullptr;
}

void RibbonBar::StartTabFocus() {
  m_focusTab = m_active;
  m_focusElement = nullptr;
  update();
  m_area->update();
}

void RibbonBar::AssignKeyTips(int level) {
  if (level == 1) {
    std::set<std::string> reserved{"F"};
    if (m_appButton) m_appButton->SetKeyTip("F");
    for (std::size_t i = 0; i < m_quick.size(); ++i) {
      // The first ten quick buttons get 1 to 9 and then 0: index 8 gives 9, index 9 gives 0. From
      // index 10 on the tip is empty. Used digits are reserved, so no tab receives one.
      const std::string digit = std::to_string((i + 1) % 10);
      m_quick[i]->SetKeyTip(i < 10 ? digit : std::string());
      reserved.insert(digit);
    }
    if (!m_barLayoutValid) LayOutBar();
    std::vector<QString> names;
    for (const TabPlace& t : m_tabs) names.push_back(QString::fromStdString(Category(t.category)->Name()));
    const std::vector<std::string> tips = MakeKeyTips(names, reserved);
    m_tabTips.clear();
    for (std::size_t i = 0; i < m_tabs.size(); ++i) m_tabTips[m_tabs[i].category] = tips[i];
    return;
  }
  const std::vector<RibbonElement*> elements = NavigableElements();
  std::vector<QString> texts;
  for (RibbonElement* e : elements) {
    QString t = e->DisplayText();
    // An element without text, such as a button with just an icon, gets its tip from the command's
    // description.
    if (t.isEmpty()) t = QString::fromStdString(Description(e->Id()));
    texts.push_back(t);
  }
  const std::vector<std::string> tips = MakeKeyTips(texts);
  for (std::size_t i = 0; i < elements.size(); ++i) elements[i]->SetKeyTip(tips[i]);
}

void RibbonBar::ShowKeyTips(int level) {
  EnsureLayout();
  AssignKeyTips(level);
  m_keyTipLevel = level;
  m_typedTip.clear();
  update();
  m_area->update();
}

// Takes the tips away but keeps the focus marks, so arrow keys continue from the same place,
// unlike after ClearKeyboardState().
void RibbonBar::HideKeyTips() {
  if (!m_keyTipLevel) return;
  m_keyTipLevel = 0;
  m_typedTip.clear();
  update();
  m_area->update();
}

// Lists what the keyboard can reach in the active category: visible, placed elements that can do
// something, with groups replaced by their items. Disabled elements are included. Key tips and
// arrow keys both use this list.
std::vector<RibbonElement*> RibbonBar::NavigableElements() const {
  EnsureLayout();
  std::vector<RibbonElement*> out;
  RibbonCategory* category = ActiveCategory();
  if (!category) return out;
  auto take = [&out](RibbonElement& e) {
    if (!e.IsVisible() || e.Rect().isEmpty()) return;
    if (!e.SendsCommand() && !e.RunsWithoutCommand()) return;
    out.push_back(&e);
  };
  for (const auto& panel : category->Panels())
    for (const auto& e : panel->Elements()) {
      if (e->Kind() == RibbonElementKind::Group) {
        if (!e->IsVisible()) continue;
        for (const auto& item : e->SubItems()) take(*item);
      } else {
        take(*e);
      }
    }
  // Sorted by column and then by row: places (60, 0), (0, 22) and (0, 0) come out as (0, 0), (0,
  // 22), (60, 0). Left and Right follow this order.
  std::stable_sort(out.begin(), out.end(), [](const RibbonElement* a, const RibbonElement* b) {
    if (a->Rect().left() != b->Rect().left()) return a->Rect().left() < b->Rect().left();
    return a->Rect().top() < b->Rect().top();
  });
  return out;
}

// Collects typed characters until they name one target. With tips H1 and H2, typing H leaves both
// and waits, and 1 then picks H1. Input that matches nothing is dropped, and typing starts afresh.
// Escape goes back one level, from the elements to the tabs and from there out of keyboard mode.
void RibbonBar::KeyTipPressed(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (m_keyTipLevel == 2)
      ShowKeyTips(1);
    else
      LeaveKeyboardMode();
    return;
  }
  const QString typed = event->text().toUpper();
  if (typed.size() != 1 || !typed[0].isLetterOrNumber()) return;
  m_typedTip += typed.toStdString();
  auto matches = [this](const std::string& tip) { return tip.compare(0, m_typedTip.size(), m_typedTip) == 0; };
  if (m_keyTipLevel == 1) {
    std::vector<std::pair<int, std::string>> cands;  // -1 application, -2-i quick i, else tab
    if (m_appButton && matches(m_appButton->KeyTip())) cands.push_back({-1, m_appButton->KeyTip()});
    for (std::size_t i = 0; i < m_quick.size(); ++i)
      if (!m_quick[i]->KeyTip().empty() && matches(m_quick[i]->KeyTip()))
        cands.push_back({-2 - static_cast<int>(i), m_quick[i]->KeyTip()});
    for (const auto& [cat, tip] : m_tabTips)
      if (matches(tip)) cands.push_back({cat, tip});
    if (cands.empty()) {
      m_typedTip.clear();
      return;
    }
    if (cands.size() != 1 || cands[0].second != m_typedTip) return;
    const int target = cands[0].first;
    if (target == -1) {
      // Keyboard mode ends first, so the earlier focus is restored before the menu or command
      // starts.
      LeaveKeyboardMode();
      OpenApplicationMenu();
    } else if (target <= -2) {
      LeaveKeyboardMode();
      // Undoes the coding above: target -4 gives -2 + 4, quick button 2.
      Execute(*m_quick[-2 - target]);
    } else {
      SetActiveCategory(target);
      m_focusTab = target;
      ShowKeyTips(2);
    }
    return;
  }
  const std::vector<RibbonElement*> elements = NavigableElements();
  std::vector<RibbonElement*> cands;
  for (RibbonElement* e : elements)
    if (!e->KeyTip().empty() && matches(e->KeyTip())) cands.push_back(e);
  if (cands.empty()) {
    m_typedTip.clear();
    return;
  }
  if (cands.size() != 1 || cands[0]->KeyTip() != m_typedTip) return;
  RibbonElement* e = cands[0];
  // The tips go before activation, so keys pressed afterwards are no longer read as tip
  // characters.
  HideKeyTips();
  m_focusElement = e;
  m_focusTab = -1;
  // A disabled element still receives the focus mark, but nothing is run.
  if (!e->IsEnabled()) return;
  if (e->Kind() == RibbonElementKind::ComboBox) {
    if (auto* combo = static_cast<RibbonComboBox*>(e); combo->Widget()) combo->Widget()->setFocus();
    return;
  }
  // Scrolling may move the element, so it comes before the conversion that fixes where a menu
  // opens.
  m_area->EnsureVisible(e->Rect());
  const QRect shown = m_area->ToArea(e->Rect());
  const QPoint at = m_area->mapToGlobal(QPoint(shown.left(), shown.bottom() + 1));
  const bool opensMenu = e->HasMenu() || e->Kind() == RibbonElementKind::Gallery ||
                         (e->Kind() == RibbonElementKind::ColorButton && !e->DefaultCommand());
  // An element that opens a menu keeps keyboard mode for the time after the menu; for any other,
  // the focus returns to the document before its command runs.
  if (!opensMenu) LeaveKeyboardMode();
  e->Activate(*this, opensMenu ? RibbonHitPart::Arrow : RibbonHitPart::Face, at);
}

// Moves the keyboard mark in one of two modes. On the tabs, Left and Right switch category and
// Down or Tab enters the elements. Among the elements, Left and Right walk the sorted list with
// wrap-around, and Up and Down look for the nearest element in that direction.
void RibbonBar::MoveFocus(int key) {
  if (m_focusTab >= 0 && !m_focusElement) {
    if (!m_barLayoutValid) LayOutBar();
    auto it = std::find_if(m_tabs.begin(), m_tabs.end(), [this](const TabPlace& t) { return t.category == m_focusTab; });
    const int i = it == m_tabs.end() ? 0 : static_cast<int>(it - m_tabs.begin());
    const int n = static_cast<int>(m_tabs.size());
    if (n == 0) return;
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
      // Adding n - 1 steps back without a negative number: with three tabs, Left from 0 gives (0 +
      // 2) % 3 = 2.
      const int next = (i + (key == Qt::Key_Right ? 1 : n - 1)) % n;
      m_focusTab = m_tabs[next].category;
      SetActiveCategory(m_focusTab);
      update();
      return;
    }
    if (key == Qt::Key_Down || key == Qt::Key_Tab) {
      const std::vector<RibbonElement*> elements = NavigableElements();
      if (!elements.empty()) {
        m_focusElement = elements.front();
        m_focusTab = -1;
        update();
        m_area->update();
      }
    }
    return;
  }
  const std::vector<RibbonElement*> elements = NavigableElements();
  if (elements.empty()) return;
  auto it = std::find(elements.begin(), elements.end(), m_focusElement);
  const int i = it == elements.end() ? 0 : static_cast<int>(it - elements.begin());
  const int n = static_cast<int>(elements.size());
  RibbonElement* next = nullptr;
  if (key == Qt::Key_Right || key == Qt::Key_Tab) {
    next = elements[(i + 1) % n];
  } else if (key == Qt::Key_Left || key == Qt::Key_Backtab) {
    next = elements[(i + n - 1) % n];
  } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
    const QRect cur = elements[i]->Rect();
    int best = -1;
    int bestDistance = 0;
    for (int j = 0; j < n; ++j) {
      const QRect r = elements[j]->Rect();
      // Up and Down consider only elements that share some horizontal extent with the current one.
      // The tests below allow rows to overlap slightly.
      const bool overlaps = r.left() < cur.right() && r.right() > cur.left();
      const bool below = r.top() >= cur.bottom() - 1;
      const bool above = r.bottom() <= cur.top() + 1;
      if (j == i || !overlaps || (key == Qt::Key_Down ? !below : !above)) continue;
      // The distance adds the vertical gap between centres to the difference of the left edges: of
      // two elements 22 pixels lower, one with the same left edge scores 22 and one 30 pixels
      // aside 52.
      const int d = std::abs(r.center().y() - cur.center().y()) + std::abs(r.left() - cur.left());
      if (best < 0 || d < bestDistance) {
        best = j;
        bestDistance = d;
      }
    }
    if (best >= 0) {
      next = elements[best];
    } else if (key == Qt::Key_Up) {
      // Nothing above means the top row, so Up returns to the tabs. Down from the bottom row
      // leaves the mark where it is.
      StartTabFocus();
      return;
    }
  }
  if (next) {
    m_focusElement = next;
    m_area->EnsureVisible(next->Rect());
    m_area->update();
  }
}

void RibbonBar::ActivateFocused() {
  if (m_focusTab >= 0 && !m_focusElement) {
    // Enter or Space on a tab enters its elements, just as Down does; the category is already
    // active by then.
    MoveFocus(Qt::Key_Down);
    return;
  }
  RibbonElement* e = m_focusElement;
  if (!e || !e->IsEnabled()) return;
  if (e->Kind() == RibbonElementKind::ComboBox) {
    // A combo box is not activated: its own widget takes the focus and handles the keys from
    // there.
    if (auto* combo = static_cast<RibbonComboBox*>(e); combo->Widget()) combo->Widget()->setFocus();
    return;
  }
  const QRect shown = m_area->ToArea(e->Rect());
  e->Activate(*this, RibbonHitPart::Face, m_area->mapToGlobal(QPoint(shown.left(), shown.bottom() + 1)));
}

void RibbonBar::keyPressEvent(QKeyEvent* event) {
  // While tips are shown every key goes to them, so arrows do nothing until the tips are gone.
  if (m_keyTipLevel) {
    KeyTipPressed(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // With no mark yet, the active tab is taken as the start and the key is applied at once: a
      // first Right already moves to the next tab.
      if (m_focusTab < 0 && !m_focusElement) StartTabFocus();
      MoveFocus(event->key());
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      ActivateFocused();
      return;
    case Qt::Key_Escape:
      LeaveKeyboardMode();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void RibbonBar::focusOutEvent(QFocusEvent* event) {
  // The state survives when a popup takes the focus or when it moves to a widget inside the
  // ribbon, such as a combo box; any other loss ends keyboard mode.
  if (event->reason() != Qt::PopupFocusReason && !isAncestorOf(QApplication::focusWidget())) ClearKeyboardState();
  QWidget::focusOutEvent(event);
}

}  // namespace afx
