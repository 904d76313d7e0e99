#pragma once
// An element of the ribbon: a button (plain, or a menu button when it has
// sub-items), a check box, a colour button, a gallery, a combo box, a group
// of small buttons shown in one row, a separator, a label or an empty
// spacer. Every element sends its command id through the window's command
// router (0: it sends nothing); its sub-items are its menu, except for a
// group, whose sub-items are the buttons of its row.
//
// Elements are data that the ribbon bar (RibbonBar.h) lays out and draws;
// the kinds with behaviour of their own (palettes, cells, lists) derive
// from this class, and the program derives its own element classes from
// those. Texts are menu texts: "&" marks the key of a menu entry and "&&"
// stands for one "&".
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/CommandRouting.h"

class QPainter;

namespace afx {

class RibbonBar;
class RibbonPanel;
struct RibbonPaint;
struct RibbonMetrics;

enum class RibbonElementKind : std::uint8_t {
  Button,
  CheckBox,
  ColorButton,
  Gallery,
  ComboBox,
  Group,
  Separator,
  Label,
  Spacer,
};

// Where a point falls on an element.
enum class RibbonHitPart : std::uint8_t {
  None,
  Face,   // the element's body: its own command (or its menu when it has no command of its own)
  Arrow,  // the arrow of a split element: always its menu or palette
  Cell,   // a cell of a gallery shown in the ribbon
  ScrollUp,    // a gallery's buttons beside its cells: the rows before,
  ScrollDown,  // the rows after,
  More,        // and the whole palette
};

class RibbonElement {
 public:
  using Ptr = std::unique_ptr<RibbonElement>;

  RibbonElement(RibbonElementKind kind, CommandId id = 0, std::string text = {});
  virtual ~RibbonElement();
  RibbonElement(const RibbonElement&) = delete;
  RibbonElement& operator=(const RibbonElement&) = delete;

  RibbonElementKind Kind() const { return m_kind; }
  CommandId Id() const { return m_id; }
  void SetId(CommandId id) { m_id = id; }
  // An element that can send a command: it has an id and is not a label,
  // separator or spacer.
  bool SendsCommand() const;

  const std::string& Text() const { return m_text; }
  void SetText(std::string text);
  // The text as shown (mnemonic marks resolved).
  QString DisplayText() const;
  // Icon names, resolved by the bar's icon source; empty: none.
  const std::string& IconName() const { return m_icon; }
  void SetIconName(std::string name);
  bool HasIcon() const { return !m_icon.empty(); }

  // Shown with its large icon and its text below, over the panel's height.
  bool AlwaysLarge() const { return m_alwaysLarge; }
  void SetAlwaysLarge(bool on);
  // An element with a menu whose body runs its own command while its arrow
  // opens the menu (a split element). Off: a click anywhere opens the menu.
  bool DefaultCommand() const { return m_defaultCommand; }
  void SetDefaultCommand(bool on);
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool on);
  // A hidden element that keeps its place in the panel, leaving it empty.
  virtual bool KeepsPlaceWhenHidden() const { return false; }
  // Whether the layout gives the element a place.
  bool TakesPlace() const { return m_visible || KeepsPlaceWhenHidden(); }
  // A sub-item that only gives its menu button an arrow; never shown in a
  // menu and never sent.
  bool IsPlaceholder() const { return m_placeholder; }
  void SetPlaceholder(bool on) { m_placeholder = on; }

  // What the last update decided (enabled, check state 0, 1 or 2).
  bool IsEnabled() const { return m_enabled; }
  int CheckState() const { return m_check; }
  // True when something changed (the element is then redrawn).
  bool SetState(bool enabled, int check);

  // A word of data for the program (an index, a key).
  std::intptr_t Data() const { return m_data; }
  void SetData(std::intptr_t data) { m_data = data; }
  const std::string& KeyTip() const { return m_keyTip; }
  void SetKeyTip(std::string tip) { m_keyTip = std::move(tip); }

  // ---- the tree ----
  RibbonElement* Parent() const { return m_parent; }
  // The panel that holds the element or its top menu button; null when
  // the element is not in a panel.
  RibbonPanel* Panel() const;
  RibbonBar* Bar() const;
  // A menu holds sub-items; a group's sub-items are its row, not a menu.
  bool HasMenu() const;
  const std::vector<Ptr>& SubItems() const { return m_subItems; }
  RibbonElement* AddSubItem(Ptr item, int index = -1);
  Ptr TakeSubItem(int index);
  void RemoveSubItem(int index) { TakeSubItem(index); }
  void RemoveAllSubItems();
  int SubItemIndex(const RibbonElement* item) const;
  // This element or one of its sub-items (depth first) with the id.
  RibbonElement* FindById(CommandId id);
  // Calls fn for this element and every sub-item, depth first.
  template <class F>
  void ForEach(F&& fn) {
    fn(*this);
    for (const Ptr& item : m_subItems) item->ForEach(fn);
  }

  // ---- geometry (set by the layout, in the coordinates of the panel area) ----
  const QRect& Rect() const { return m_rect; }
  void SetRect(const QRect& r) { m_rect = r; }

  // ---- look and behaviour, per kind ----
  // The size in a panel: large (over the panel's height) or in a row.
  virtual bool IsLargeInPanel() const;
  virtual QSize SizeInPanel(const RibbonMetrics& m, bool large) const;
  virtual void Paint(QPainter& p, const RibbonPaint& paint) const;
  virtual RibbonHitPart HitTest(const QPoint& pos) const;
  // The rectangle of the arrow part (split elements), in the element's
  // coordinates; empty when there is none.
  virtual QRect ArrowRect() const;
  // Hover feedback: a fake button shows none.
  virtual bool IsHighlightable() const { return true; }
  // An entry the ribbon itself acts on without a command id (a menu's
  // "More..."): always enabled.
  virtual bool RunsWithoutCommand() const { return false; }
  // The face or arrow was clicked (or chosen by key): runs the command or
  // opens the menu. popupAt: where a menu opens (global coordinates).
  virtual void Activate(RibbonBar& bar, RibbonHitPart part, const QPoint& popupAt);
  // The element's menu is about to be built and shown.
  virtual void OnShowPopupMenu() {}
  // The hot entry of the element's open menu changed (null: none).
  virtual void OnMenuHighlight(RibbonElement* hot);
  // The element's menu closed.
  virtual void OnMenuClosed() {}

  // Tells the bar that the element must be drawn again (and laid out
  // again when its size may have changed).
  void Changed(bool layout) const;

 private:
  friend class RibbonPanel;
  friend class RibbonMoreButton;

  RibbonElementKind m_kind;
  CommandId m_id;
  std::string m_text;
  std::string m_icon;
  bool m_alwaysLarge = false;
  bool m_defaultCommand = true;
  bool m_visible = true;
  bool m_placeholder = false;
  bool m_enabled = true;
  int m_check = 0;
  std::intptr_t m_data = 0;
  std::string m_keyTip;
  RibbonElement* m_parent = nullptr;
  RibbonPanel* m_panel = nullptr;
  std::vector<Ptr> m_subItems;
  QRect m_rect;
};

// A plain button, or a menu button when it has sub-items.
class RibbonButton : public RibbonElement {
 public:
  explicit RibbonButton(CommandId id = 0, std::string text = {}, std::string icon = {});
};

class RibbonCheckBox : public RibbonElement {
 public:
  explicit RibbonCheckBox(CommandId id = 0, std::string text = {});
  QSize SizeInPanel(const RibbonMetrics& m, bool large) const override;
  void Paint(QPainter& p, const RibbonPaint& paint) const override;
};

// Small buttons in one framed row; the buttons are its sub-items.
class RibbonButtonGroup : public RibbonElement {
 public:
  RibbonButtonGroup();
  QSize SizeInPanel(const RibbonMetrics& m, bool large) const override;
  void Paint(QPainter& p, const RibbonPaint& paint) const override;
  RibbonHitPart HitTest(const QPoint&) const override { return RibbonHitPart::None; }
  // Places the buttons in the row (after the group got its rectangle).
  void PlaceItems(const RibbonMetrics& m);
  // The size of one button of the row.
  static QSize ItemSize(const RibbonElement& item, const RibbonMetrics& m);
};

class RibbonSeparator : public RibbonElement {
 public:
  RibbonSeparator();
  QSize SizeInPanel(const RibbonMetrics& m, bool large) const override;
  void Paint(QPainter& p, const RibbonPaint& paint) const override;
  RibbonHitPart HitTest(const QPoint&) const override { return RibbonHitPart::None; }
};

// A text: a heading in a menu, a caption in a panel.
class RibbonLabel : public RibbonElement {
 public:
  explicit RibbonLabel(std::string text = {});
  QSize SizeInPanel(const RibbonMetrics& m, bool large) const override;
  void Paint(QPainter& p, const RibbonPaint& paint) const override;
  RibbonHitPart HitTest(const QPoint&) const override { return RibbonHitPart::None; }
};

// An empty place in a row of a panel, so that the next element starts a
// new row or column. Sends nothing.
class RibbonSpacer : public RibbonElement {
 public:
  RibbonSpacer();
  QSize SizeInPanel(const RibbonMetrics& m, bool large) const override;
  void Paint(QPainter&, const RibbonPaint&) const override {}
  RibbonHitPart HitTest(const QPoint&) const override { return RibbonHitPart::None; }
};

// Escapes a user's text for a menu: every "&" becomes "&&".
std::string EscapeMenuText(const std::string& text);
// A menu text as shown: "&&" becomes "&", a single "&" disappears.
QString StripMenuMarks(const std::string& text);

}  // namespace afx
