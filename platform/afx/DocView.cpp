/*
 * Keeps the two-way link between a document and its views and carries change notices to the views.
 * Either side clears the link when it is destroyed. Views may come and go during a notice, so the
 * list is not shortened until the outermost UpdateAllViews has finished.
 */
#include "platform/afx/DocView.h"

#include <algorithm>

namespace afx {

CDocument::~CDocument() {
  for (CView* v : m_views) {
    if (v) v->m_document = nullptr;
  }
}

void CDocument::AddView(CView* view) {
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  // A view has one document at a time, so it leaves the old one first.
  if (view->m_document && view->m_document != this) view->m_document->RemoveView(view);
  m_views.push_back(view);
  view->m_document = this;
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  view->m_document = nullptr;
  if (m_updating > 0) {
    // Telling the views: the entry is cleared and dropped afterwards.
    *it = nullptr;
    m_removed = true;
  } else {
    m_views.erase(it);
  }
}

void CDocument::UpdateAllViews(CView* sender, long hint, CObject* hintObject) {
  ++m_updating;
  const std::size_t n = m_views.size();  // views added meanwhile are not told
  for (std::size_t i = 0; i < n && i < m_views.size(); ++i) {
    CView* v = m_views[i];
    if (v && v != sender) v->Update(sender, hint, hintObject);
  }
  // When a view's handler starts a second notice, the count drops from 2 to 1 at its end and the
  // gaps stay, because the outer loop still goes by index.
  if (--m_updating == 0 && m_removed) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), nullptr), m_views.end());
    m_removed = false;
  }
}

CView::~CView() {
  if (m_document) m_document->RemoveView(this);
}

// A multimap puts equal keys behind the existing ones, which gives the registration order.
void CView::OnHint(long hint, HintHandler handler) { m_hints.emplace(hint, std::move(handler)); }

void CView::Update(CView* sender, long hint, CObject* hintObject) {
  auto [first, last] = m_hints.equal_range(hint);
  if (first == last) {
    OnUpdate(sender, hint, hintObject);
    return;
  }
  // Copies: a handler may register or clear handlers.
  std::vector<HintHandler> handlers;
  for (auto it = first; it != last; ++it) handlers.push_back(it->second);
  for (const HintHandler& h : handlers) h(sender, hintObject);
}

void CView::OnUpdate(CView*, long, CObject*) {}

}  // namespace afx
