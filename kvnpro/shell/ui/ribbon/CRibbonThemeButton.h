#pragma once
// "Themes" and "Theme List": the theme list as a menu, with a live preview.
// When the mouse rests on a theme for a timer tick (100 ms) while the menu
// is open, the view that is active then shows the chart in that theme;
// moving on rests the timer again, so moving quickly over the list
// previews only the theme the mouse stops on. The view that started a
// preview is the one told to end it: when the mouse leaves the themes, when
// the menu closes (always), and when the button goes.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

#include "platform/afx/ribbon/RibbonBar.h"

namespace kvn::shell {

// What shows a preview: a chart view. A preview is the view's own affair:
// it changes nothing in the document, journals nothing and does not mark
// the document modified.
class ThemePreviewTarget {
 public:
  virtual ~ThemePreviewTarget() = default;
  // item: the theme entry (CRibbonThemeItem) or chart entry (CRibbonChartItem).
  virtual void StartThemePreview(const afx::RibbonElement& item) = 0;
  virtual void EndThemePreview() = 0;
};

class CRibbonThemeButton : public afx::RibbonButton {
 public:
  static constexpr int kRestMs = 100;
  // The view to preview in: a QObject that is a ThemePreviewTarget (null:
  // none, no preview).
  using TargetSource = std::function<QObject*()>;
  static void SetPreviewTargetSource(TargetSource source);

  using afx::RibbonButton::RibbonButton;
  ~CRibbonThemeButton() override;

  afx::CommandId HotThemeId() const { return m_hot; }
  afx::CommandId PreviewedThemeId() const { return m_previewed; }
  // Whether a theme or chart entry id is one of the gallery's.
  static bool IsThemeEntry(afx::CommandId id);

  void OnMenuHighlight(afx::RibbonElement* hot) override;
  void OnMenuClosed() override;
  void EndPreview();

 private:
  void Rested();

  QTimer m_rest;
  bool m_timerReady = false;
  afx::CommandId m_hot = 0;
  afx::CommandId m_previewed = 0;
  QPointer<QObject> m_target;
};

}  // namespace kvn::shell
