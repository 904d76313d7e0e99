#pragma once
// What changed in a document's model, told once per user action.
//
// The event list, its field schema, its category list and its chart stack
// report every change they make to a change log while one is attached: the
// document's edits and the journal's undo and redo go through the same
// functions, so an undo step is told in the same terms as the edit it takes
// back. The document attaches its log, and after each request (or undo or
// redo step) sends what the log gathered as one notice, then empties it.
//
// Notices come after the change (never before): a request that fails is
// rolled back without a word. Row changes are listed in the order they were
// made, each in the row numbering left by the changes before it, so a
// table model that keeps the row count it last reported (its shadow count)
// replays them one by one (begin/end insert or remove rows, data changed)
// and stays in step; while it replays change k, RowAfter(k, row) tells
// which row of the model as it is now a row of its shadow numbering is.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvn::model {

struct ModelChange {
  enum class Kind : std::uint8_t {
    RowsInserted,          // events [first, first + count) were inserted
    RowsRemoved,           // events [first, first + count) were removed
    RowsChanged,           // events [first, first + count) changed: ids names the fields (empty: any)
    FieldsChanged,         // the field schema: fields added, removed or renamed (ids, empty: any)
    ColumnsChanged,        // the grid's columns (captions, places, widths, sort)
    CategoriesChanged,     // the category list: added, renamed, removed
    ChartAdded,            // chart at position `chart` of the stack
    ChartRemoved,          // the chart that was at position `chart`
    ChartRenamed,          // chart `chart`
    ChartSettingsChanged,  // chart `chart`: its engine's settings, category colours, theme
    ChartViewChanged,      // chart `chart`: zoom or fit to window (a mapping of its view; nothing to lay out)
    ChartObjectsChanged,   // chart `chart`: its objects with the ids listed (empty: any)
    ActiveChartChanged,    // the working chart now shows chart `chart` (-1: none)
    SlidesChanged,         // the presentation order or a slide's settings
  };
  Kind kind = Kind::RowsChanged;
  long first = 0;
  long count = 0;
  int chart = -1;
  std::vector<std::uint32_t> ids;

  bool operator==(const ModelChange&) const = default;
};

class ModelChangeLog {
 public:
  void RowsInserted(long first, long count);
  void RowsRemoved(long first, long count);
  // fields: the ids of the fields that changed; empty for any.
  void RowsChanged(long first, long count, std::vector<std::uint32_t> fields = {});
  void FieldsChanged(std::vector<std::uint32_t> fields = {});
  void ColumnsChanged();
  void CategoriesChanged();
  void ChartAdded(int chart);
  void ChartRemoved(int chart);
  void ChartRenamed(int chart);
  void ChartSettingsChanged(int chart);
  void ChartViewChanged(int chart);
  // objects: ids of the chart objects; empty for any.
  void ChartObjectsChanged(int chart, std::vector<std::uint32_t> objects = {});
  void ActiveChartChanged(int chart);
  void SlidesChanged();

  const std::vector<ModelChange>& Changes() const { return m_changes; }
  bool Empty() const { return m_changes.empty(); }
  // The changes so far, the log left empty.
  std::vector<ModelChange> Take();
  void Clear() { m_changes.clear(); }

  // Whether any change touches events, fields, categories or charts, that
  // is whatever a chart's layout depends on (every kind but the grid's
  // columns, a chart's view and name, and the active chart).
  static bool AffectsCharts(const std::vector<ModelChange>& changes);
  // The row that row, in the numbering that changes[0 .. k) leave, is after
  // all of changes; -1 when one of changes[k ..] removes it.
  static long RowAfter(const std::vector<ModelChange>& changes, std::size_t k, long row);
  // The row count before the changes, from the count after them.
  static long CountBefore(const std::vector<ModelChange>& changes, long countAfter);

 private:
  // Adds a change of a kind that carries no rows unless the last change is
  // the same.
  void Once(ModelChange change);

  std::vector<ModelChange> m_changes;
};

}  // namespace kvn::model
