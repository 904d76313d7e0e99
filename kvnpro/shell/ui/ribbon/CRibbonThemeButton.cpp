/*
 * Turns menu highlighting into a delayed preview. OnMenuHighlight records the hot entry and
 * restarts a single-shot timer; when that fires, Rested checks that the menu is still open and
 * starts the preview in the view named by a source shared by all buttons. EndPreview clears the
 * previewed id and the target together.
 */
#include "kvnpro/shell/ui/ribbon/CRibbonThemeButton.h"

#include "kvnpro/shell/ui/ribbon/RibbonCommandIds.h"

namespace kvn::shell {

namespace {

CRibbonThemeButton::TargetSource& PreviewTargetSource() {
  static CRibbonThemeButton::TargetSource source;
  return source;
}

}  // namespace

void CRibbonThemeButton::SetPreviewTargetSource(TargetSource source) { PreviewTargetSource() = std::move(source); }

CRibbonThemeButton::~CRibbonThemeButton() { EndPreview(); }

bool CRibbonThemeButton::IsThemeEntry(afx::CommandId id) {
  return kThemeGalleryIds.Contains(id) || kThemableChartIds.Contains(id);
}

void CRibbonThemeButton::OnMenuHighlight(afx::RibbonElement* hot) {
  const afx::CommandId id = hot && hot->Kind() == afx::RibbonElementKind::Button && IsThemeEntry(hot->Id()) ? hot->Id() : 0;
  if (id == m_hot) return;
  m_hot = id;
  if (!m_timerReady) {
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMs);
    m_rest.callOnTimeout([this]() { Rested(); });
    m_timerReady = true;
  }
  // Each move rests the timer again: only where the mouse stays counts.
  m_rest.start();
}

void CRibbonThemeButton::Rested() {
  const afx::RibbonBar* bar = Bar();
  const bool menuOpen = bar && bar->PopupElement() == this && bar->OpenMenu();
  // Leaving the themes sets the hot id to 0, so the preview ends here, one timer tick later, and
  // not at once.
  if (!m_hot || !menuOpen) {
    EndPreview();
    return;
  }
  if (m_hot == m_previewed) return;
  // The entry is looked up again: the menu may have been rebuilt.
  afx::RibbonElement* item = FindById(m_hot);
  if (!item || item == this) return;
  QObject* target = PreviewTargetSource() ? PreviewTargetSource()() : nullptr;
  auto* view = dynamic_cast<ThemePreviewTarget*>(target);
  // A preview shown by another view ends there first.
  if (m_target && m_target.data() != target) EndPreview();
  // Moving to another theme in the same view starts the new preview without ending the old one
  // first.
  if (!view) return;
  m_target = target;
  m_previewed = m_hot;
  view->StartThemePreview(*item);
}

void CRibbonThemeButton::OnMenuClosed() {
  m_rest.stop();
  m_hot = 0;
  EndPreview();
}

void CRibbonThemeButton::EndPreview() {
  const bool previewing = m_previewed != 0;
  m_previewed = 0;
  // The members are cleared before the view is called, so a nested EndPreview finds nothing to do.
  // The QPointer is null if the view is gone.
  QPointer<QObject> target = m_target;
  m_target = nullptr;
  if (!previewing || !target) return;
  if (auto* view = dynamic_cast<ThemePreviewTarget*>(target.data())) view->EndThemePreview();
}

}  // namespace kvn::shell
