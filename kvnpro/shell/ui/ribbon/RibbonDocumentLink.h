#pragma once
// Keeps the ribbon's document menus in step with the document: the columns
// and fields menus, the category menus and "Select Category", rebuilt when
// a notice says their data may have changed (a new, opened or imported
// timeline, an undo or redo step), and when the frame hears that the
// categories changed; never on every edit of an event. Each menu compares
// its data with what it was built from and stays as it is when nothing it
// shows changed.
#include <QObject>
#include <QPointer>

#include <cstdint>

namespace kvn::shell {

class CKvnRibbonBar;
class CVelmarDoc;
struct DocumentChange;

class RibbonDocumentLink : public QObject {
  Q_OBJECT

 public:
  // lifetime: an object that goes with the document (its window role), so
  // that a link outliving its document lets go of nothing.
  RibbonDocumentLink(CKvnRibbonBar& bar, CVelmarDoc& doc, QObject* lifetime);
  ~RibbonDocumentLink() override;

  // Builds every document menu from the document as it is.
  void Refresh();
  // The link a ribbon keeps (null for none).
  static RibbonDocumentLink* Of(CKvnRibbonBar* bar);
  // Whether a notice names data the menus show.
  static bool Concerns(const DocumentChange& change);

 private:
  QPointer<CKvnRibbonBar> m_bar;
  CVelmarDoc& m_doc;
  QPointer<QObject> m_lifetime;
  std::int64_t m_connection = -1;
};

}  // namespace kvn::shell
