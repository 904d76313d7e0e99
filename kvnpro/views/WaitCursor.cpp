/*
 * Pushes Qt's override cursor only when a QApplication exists, and pops it only if this object
 * pushed it.
 */
#include "kvnpro/views/WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace kvn::views {

WaitCursor::WaitCursor() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_set = true;
  }
}

WaitCursor::~WaitCursor() {
  if (m_set) QApplication::restoreOverrideCursor();
}

}  // namespace kvn::views
