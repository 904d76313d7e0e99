#pragma once
// What the ribbon opens: the palette of a colour button or a gallery (a
// widget in the element's menu, above its sub-items), the application
// menu (the main category's commands beside the recent files), and the
// list behind a menu's "More..." entry, which holds the entries a menu
// had no room for.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/ribbon/RibbonElement.h"

class QMenu;
class QScrollArea;

namespace afx {

class RibbonColorButton;
class RibbonGallery;

// The cells of a colour button (with its automatic and other-colours
// entries) or of a gallery, shown in its open menu.
class RibbonPaletteView : public QWidget {
  Q_OBJECT

 public:
  RibbonPaletteView(RibbonBar& bar, RibbonElement& owner, QWidget* parent = nullptr);

  RibbonElement* Owner() const { return m_owner; }
  // The cell under a point (-1 none); the automatic entry is -2 and the
  // other-colours entry -3.
  int CellAt(const QPoint& pos) const;
  QRect CellRect(int cell) const;
  int HotCell() const { return m_hot; }
  // The owner went away while its menu was open.
  void Forget() { m_owner = nullptr; }
  QSize sizeHint() const override;
  // A gallery's cells per row (0: the gallery's own number); the palette
  // lays itself out again.
  void SetColumns(int columns);
  int Columns() const { return m_columnsShown; }
  // The room one gallery cell takes, and the margin around the cells.
  QSize CellStep() const;
  int Margin() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Place {
    int cell;
    QRect rect;
  };
  struct Heading {
    QString text;
    QRect rect;
  };
  void LayOut();
  void SetHot(int cell);
  void Choose(int cell);

  RibbonBar& m_bar;
  RibbonElement* m_owner;
  RibbonColorButton* m_color = nullptr;
  RibbonGallery* m_gallery = nullptr;
  std::vector<Place> m_places;
  std::vector<Heading> m_headings;
  QSize m_size;
  int m_hot = -1;
  int m_columns = 0;
  int m_columnsShown = 0;
};

// A gallery's palette that the user resizes with the grip at its lower
// right corner: the palette scrolls inside it, and its cells flow into as
// many columns as the width holds. Never smaller than one cell, never
// larger than the whole palette.
class RibbonResizablePalette : public QWidget {
  Q_OBJECT

 public:
  RibbonResizablePalette(RibbonBar& bar, RibbonElement& owner, QWidget* parent = nullptr);

  RibbonPaletteView* View() const { return m_view; }
  QWidget* Grip() const { return m_grip; }
  QScrollArea* Area() const { return m_area; }
  // The menu entry that holds it: its menu lays out again after a resize.
  void SetAction(QAction* action) { m_action = action; }
  void ResizeTo(QSize size);

 private:
  RibbonPaletteView* m_view;
  QScrollArea* m_area;
  QWidget* m_grip;
  QAction* m_action = nullptr;
};

// The application button's menu: the main category's commands on the
// left, the recent files on the right.
class RibbonApplicationMenuView : public QWidget {
  Q_OBJECT

 public:
  RibbonApplicationMenuView(RibbonBar& bar, const std::vector<RibbonElement*>& commands,
                            const std::vector<std::string>& recentTexts, CommandId firstRecent,
                            const std::string& recentLabel, int recentWidth, QWidget* parent = nullptr);
};

// An entry of a menu that had no room for all of its entries: it holds the
// entries left out and offers them in a list; the chosen one runs as if
// it had stood in the menu (its command, with its own data).
class RibbonMoreButton : public RibbonElement {
 public:
  explicit RibbonMoreButton(std::string text = "More...");

  void AddEntry(Ptr entry);
  const std::vector<Ptr>& Entries() const { return m_entries; }
  void Activate(RibbonBar& bar, RibbonHitPart part, const QPoint& popupAt) override;
  bool RunsWithoutCommand() const override { return true; }

  // Asks the user for one of the texts: its index, or -1 (tests put their
  // own chooser).
  using Chooser = std::function<int(const QStringList& texts, QWidget* parent)>;
  static void SetChooser(Chooser chooser);

 private:
  std::vector<Ptr> m_entries;
};

}  // namespace afx
