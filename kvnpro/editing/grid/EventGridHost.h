#pragma once
// What the event grid asks of the window that hosts it: the document's
// chart for the show-on-chart states, commands sent on to the main window,
// the document's modified mark, the help bubbles and the attachment menu.
// The event list view installs the main frame's answers; the edit dialog
// and tests install their own. Every answer has a harmless default, so a
// grid without a host still works on its own.
#include <memory>
#include <string>

class CReportEngine;
class CAttachment;

namespace kvn::editing {

class EventGridHost {
 public:
  virtual ~EventGridHost() = default;
  // A document is active (edits are stored only then).
  virtual bool HasActiveDocument() const { return true; }
  // The engine of the document's working chart, or null.
  virtual CReportEngine* ActiveEngine() const { return nullptr; }
  // A command for the main window, carried out after the current handler
  // (Post) or at once (Send), with the grid as its source.
  virtual void PostCommand(unsigned id) { (void)id; }
  virtual void SendCommand(unsigned id) { (void)id; }
  // The document changed in a way its notices do not carry.
  virtual void DocumentModified() {}
  // Lays the grid out for its window's size again (the column widths);
  // false when the host leaves that to the grid itself.
  virtual bool RelayoutGrid() { return false; }
  // A value set was stored: the views refresh their charts.
  virtual void AfterValuesStored() {}
  // One undo step for what the grid does until the answer is dropped (the
  // document's records and the grid's own); null: the grid starts a
  // transaction of its own.
  struct Step {
    virtual ~Step() = default;
  };
  virtual std::unique_ptr<Step> BeginStep() { return nullptr; }
  // Progress of a long grid operation, 0 to 1 (told after it, queued).
  virtual void ReportProgress(float value) { (void)value; }

  // ---- help bubbles ----
  virtual bool ShowColumnBubble(int column) {
    (void)column;
    return false;
  }
  virtual bool ShowCellBubble(int column, long row) {
    (void)column;
    (void)row;
    return false;
  }
  virtual void HideBubble(int delayMs) { (void)delayMs; }
  virtual bool IsBubbleVisible() const { return false; }
  virtual void InvalidateBubble() {}
  // Cell bubbles are wanted (the user has not turned them off).
  virtual bool CellBubblesEnabled() const { return false; }
};

}  // namespace kvn::editing
