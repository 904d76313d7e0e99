#pragma once
// The document and view roles of the windows. A document holds what is
// edited and knows its views; when it changes it tells every view but the
// one that made the change, with a hint number and an object that say what
// changed (UpdateAllViews). A view shows its document and takes commands
// before it (the frame's router asks the active view, then its document).
//
// A view dispatches hints to handlers registered per hint number; a view
// without a handler for a hint does what OnUpdate says (nothing by
// default). No window system here: the Qt widgets of the views derive
// from their widget class and from CView.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/afx/CommandRouting.h"

namespace afx {

class CView;

class CDocument : public CCmdTarget {
 public:
  ~CDocument() override;

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& Views() const { return m_views; }

  // Tells every view except sender (null: every view). Views added or
  // removed meanwhile are handled safely: a view removed is not told.
  void UpdateAllViews(CView* sender, long hint = 0, CObject* hintObject = nullptr);

  virtual bool IsModified() const = 0;
  virtual std::string GetTitle() const = 0;

 private:
  std::vector<CView*> m_views;
  int m_updating = 0;
  bool m_removed = false;
};

class CView : public CCmdTarget {
 public:
  using HintHandler = std::function<void(CView* sender, CObject* hintObject)>;

  ~CView() override;

  CDocument* GetDocument() const { return m_document; }

  // Handlers for one hint number, run in registration order.
  void OnHint(long hint, HintHandler handler);
  void ClearHintHandlers() { m_hints.clear(); }

  // Called by the document: the registered handlers of the hint, else
  // OnUpdate.
  void Update(CView* sender, long hint, CObject* hintObject);

 protected:
  virtual void OnUpdate(CView* sender, long hint, CObject* hintObject);

 private:
  friend class CDocument;
  CDocument* m_document = nullptr;
  std::multimap<long, HintHandler> m_hints;
};

}  // namespace afx
