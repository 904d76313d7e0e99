#include "kvnpro/shell/ui/ribbon/RibbonDocumentLink.h"

#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/shell/ui/ribbon/RibbonContentHelper.h"

namespace kvn::shell {

RibbonDocumentLink::RibbonDocumentLink(CKvnRibbonBar& bar, CVelmarDoc& doc, QObject* lifetime)
    : QObject(&bar), m_bar(&bar), m_doc(doc), m_lifetime(lifetime) {
  // The link may go before the document without letting go of it (its
  // lifetime object went first); a notice after that finds no link.
  QPointer<RibbonDocumentLink> self(this);
  m_connection = m_doc.Changes().Connect([self](const DocumentChange& change) {
    if (self && Concerns(change)) self->Refresh();
  });
  Refresh();
}

RibbonDocumentLink::~RibbonDocumentLink() {
  if (m_lifetime) m_doc.Changes().Disconnect(m_connection);
}

bool RibbonDocumentLink::Concerns(const DocumentChange& change) {
  switch (change.hint) {
    case DocumentChange::NewDocument:
    case DocumentChange::Opened:
    case DocumentChange::Imported:
    case DocumentChange::Refresh:
      return true;
    default:
      return false;
  }
}

RibbonDocumentLink* RibbonDocumentLink::Of(CKvnRibbonBar* bar) {
  return bar ? bar->findChild<RibbonDocumentLink*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void RibbonDocumentLink::Refresh() {
  if (!m_bar || !m_lifetime) return;
  CKvnRibbonBar* bar = m_bar.data();
  const CColumnMap columns = m_doc.GetColumnMap();
  const EVENT_ARRAY& events = m_doc.Events();
  RibbonContentHelper::UpdateColumnsMenu(columns, bar);
  RibbonContentHelper::UpdateFieldMenu(columns, bar, events.Schema());
  // Without a chart's fills the menus take the names' style.
  RibbonContentHelper::UpdateCategoryMenus(nullptr, bar, events.Categories(), {});
  RibbonContentHelper::UpdateCategoryButton(bar, &events.Categories());
}

}  // namespace kvn::shell
