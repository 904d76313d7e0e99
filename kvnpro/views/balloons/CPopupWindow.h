#pragma once
// The program's balloon: a frameless, word-wrapped text window with a
// rounded outline and a pointer that points at an anchor (a chart event, a
// grid heading or a cell). It may carry a close box, a second text and a
// check box with a label ("Don't show again"). Its texts are plain text,
// whatever they hold (event fields and help texts are shown as they are).
//
// The balloon is a tool window of its own above its owner, transparent
// around its outline. It is placed inside the owner's client area (the
// screen without an owner): beside the anchor, to the right unless there is
// less room on the right than on the left and it does not fit on the right;
// above unless there is less room above than below and it does not fit
// above. Geometry is kept in the owner's client coordinates; anchors come
// in screen coordinates.
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;

namespace kvn::views {

class CPopupWindow : public QWidget {
  Q_OBJECT

 public:
  // Pixels of the layout.
  static constexpr int kMargin = 11;
  static constexpr int kPointerLength = 15;
  static constexpr int kPointerBase = 15;
  static constexpr int kPointerSide = 16;
  static constexpr int kCornerRadius = 10;
  static constexpr int kCheckBoxId = 2024;

  CPopupWindow();
  ~CPopupWindow() override;

  // ---- showing ----
  // Places the balloon at the anchor (screen coordinates) and shows it;
  // whether it is visible.
  virtual bool ShowAt(const QRect& anchor);
  virtual void Hide();
  // Makes the window for its owner (null: the screen), its pointer tip
  // and anchor at the rectangle's top-left (owner client coordinates).
  virtual bool CreatePopup(const std::string& title, QWidget* owner, const QRect& rect, int id);
  bool IsCreated() const { return m_created; }
  QWidget* Owner() const { return m_owner; }

  // ---- what it shows ----
  // An empty text hides a visible balloon.
  void SetText(const std::string& text);
  const std::string& Text() const { return m_text; }
  // An empty label removes the check box.
  void SetCheckBoxLabel(const std::string& label);
  const std::string& CheckBoxLabel() const { return m_checkBoxLabel; }
  QCheckBox* CheckBox() const { return m_checkBox; }
  bool IsChecked() const;
  void SetSecondText(const std::string& text) {
    m_secondText = text;
    update();
  }
  void SetCheckBoxCallback(std::function<void(bool checked)> callback) { m_checkBoxCallback = std::move(callback); }
  void SetHasCloseBox(bool on);
  bool HasCloseBox() const { return m_hasCloseBox; }
  void SetModal(bool on) { m_modal = on; }
  bool IsModal() const { return m_modal; }
  void SetWithPointer(bool on) { m_withPointer = on; }
  void SetTextColour(QColor c) { m_textColour = c; }
  void SetBorderColour(QColor c) { m_borderColour = c; }
  void SetBackgroundColour(QColor c) { m_backgroundColour = c; }
  QColor BackgroundColour() const { return m_backgroundColour; }
  QColor TextColour() const { return m_textColour; }
  QColor BorderColour() const { return m_borderColour; }
  void SetTextFont(const QFont& f) { m_textFont = f; }
  void SetLabelFont(const QFont& f) { m_labelFont = f; }
  void SetSecondTextFont(const QFont& f) { m_secondTextFont = f; }
  QFont TextFont() const;

  // ---- layout (client coordinates) ----
  // The widest a text may be: 3.25 inches, at most the owner's width.
  int MaxTextWidth() const;
  int MaxTextHeight() const;
  QRect TextRect() const;
  QRect CloseBox() const;
  QRect CloseBoxHotArea() const;
  QRect CheckBoxBlock() const;
  bool PointerAtBottom() const { return m_pointerAtBottom; }
  // Where the pointer points, in the owner's client coordinates.
  QPoint PointerTip() const { return m_pointerTip; }
  // The balloon's rectangle in the owner's client coordinates.
  QRect PlacedRect() const { return m_placed; }
  const QRect& Anchor() const { return m_anchor; }
  const QRect& LastShowRect() const { return m_lastShowRect; }
  bool NeedsPlacement() const { return m_needsPlacement; }
  bool IsCloseBoxHot() const { return m_closeBoxHot; }
  // The unit of the close box and the check-box block: 0.4 of the text
  // font's height.
  int Unit() const;
  // The outline of the balloon (body and pointer) in client coordinates.
  QPainterPath Outline() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  // Sizes the balloon to its text (its position stays).
  void Measure();
  void Place(const QRect& anchor);
  void SetLastShowRect(const QRect& r) { m_lastShowRect = r; }
  void OnCheckBoxCommand();

 private:
  int TopMargin() const;
  int BottomMargin() const;
  int CheckBlockHeight(int clientWidth) const;
  QFont LabelFont() const;
  // The available area in the owner's client coordinates.
  QRect AvailableArea() const;
  // Moves the window to the placed rectangle on the screen.
  void ApplyGeometry();
  void PlaceCheckBox();

  bool m_created = false;
  bool m_withPointer = true;
  QPointer<QWidget> m_owner;
  QColor m_textColour = Qt::black;
  QColor m_borderColour = Qt::black;
  QColor m_backgroundColour = Qt::white;
  std::optional<QFont> m_textFont;
  std::optional<QFont> m_labelFont;
  std::optional<QFont> m_secondTextFont;
  QPoint m_pointerTip;
  bool m_pointerAtBottom = false;
  QRect m_anchor;
  QRect m_lastShowRect;
  QRect m_placed;
  bool m_needsPlacement = false;
  bool m_hasCloseBox = false;
  bool m_closeBoxHot = false;
  QCheckBox* m_checkBox = nullptr;
  std::string m_checkBoxLabel;
  std::function<void(bool)> m_checkBoxCallback;
  std::string m_secondText;
  bool m_modal = false;
  std::string m_text;
};

}  // namespace kvn::views
