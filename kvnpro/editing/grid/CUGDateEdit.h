#pragma once
// The editor of the Start and End columns: a single-line editor of a date
// and time as the user types it (checked when the edit ends). Ctrl+Enter
// stays in the control; it grows with its text inside the grid without
// snapping to cell edges. The calendar button joins it later.
#include "platform/grid/CUGMaskedEdit.h"

namespace kvn::editing {

class CUGDateEdit : public grid::CUGMaskedEdit {
  Q_OBJECT

 public:
  explicit CUGDateEdit(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool SnapsToCells() const override { return false; }
};

}  // namespace kvn::editing
