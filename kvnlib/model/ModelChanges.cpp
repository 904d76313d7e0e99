#include "kvnlib/model/ModelChanges.h"

#include <algorithm>
#include <utility>

namespace kvn::model {

namespace {

using Kind = ModelChange::Kind;

// Sorted and without repeats, so that two lists of the same fields compare equal.
std::vector<std::uint32_t> Normalised(std::vector<std::uint32_t> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Whether `wide` names every field of `narrow` (an empty list names any).
bool Covers(const std::vector<std::uint32_t>& wide, const std::vector<std::uint32_t>& narrow) {
  if (wide.empty()) return true;
  if (narrow.empty()) return false;
  return std::includes(wide.begin(), wide.end(), narrow.begin(), narrow.end());
}

}  // namespace

void ModelChangeLog::RowsInserted(long first, long count) {
  if (count <= 0) return;
  if (!m_changes.empty()) {
    ModelChange& last = m_changes.back();
    // Rows added one after another (a paste, an import) are one range.
    if (last.kind == Kind::RowsInserted && first >= last.first && first <= last.first + last.count) {
      last.count += count;
      return;
    }
  }
  m_changes.push_back({Kind::RowsInserted, first, count, -1, {}});
}

void ModelChangeLog::RowsRemoved(long first, long count) {
  if (count <= 0) return;
  if (!m_changes.empty()) {
    ModelChange& last = m_changes.back();
    if (last.kind == Kind::RowsRemoved) {
      // Removed from the last down (first + count meets the range before),
      // or again and again at one place.
      if (first + count == last.first) {
        last.first = first;
        last.count += count;
        return;
      }
      if (first == last.first) {
        last.count += count;
        return;
      }
    }
  }
  m_changes.push_back({Kind::RowsRemoved, first, count, -1, {}});
}

void ModelChangeLog::RowsChanged(long first, long count, std::vector<std::uint32_t> fields) {
  if (count <= 0) return;
  fields = Normalised(std::move(fields));
  if (!m_changes.empty()) {
    ModelChange& last = m_changes.back();
    // Rows just inserted are new whatever changes them next.
    if (last.kind == Kind::RowsInserted && first >= last.first && first + count <= last.first + last.count) return;
    if (last.kind == Kind::RowsChanged) {
      const long end = first + count, lastEnd = last.first + last.count;
      // Within the last range, of fields it names already.
      if (first >= last.first && end <= lastEnd && Covers(last.ids, fields)) return;
      // The same fields, meeting or overlapping the last range.
      if (fields == last.ids && first <= lastEnd && end >= last.first) {
        last.first = std::min(first, last.first);
        last.count = std::max(end, lastEnd) - last.first;
        return;
      }
      // The same rows, more fields.
      if (first == last.first && count == last.count) {
        if (fields.empty() || last.ids.empty()) {
          last.ids.clear();
        } else {
          std::vector<std::uint32_t> both;
          std::set_union(last.ids.begin(), last.ids.end(), fields.begin(), fields.end(), std::back_inserter(both));
          last.ids = std::move(both);
        }
        return;
      }
    }
  }
  m_changes.push_back({Kind::RowsChanged, first, count, -1, std::move(fields)});
}

void ModelChangeLog::Once(ModelChange change) {
  if (!m_changes.empty()) {
    ModelChange& last = m_changes.back();
    if (last.kind == change.kind && last.chart == change.chart) {
      // The same kind again: one change naming both lists (empty: any).
      if (last.ids.empty() || change.ids.empty()) {
        last.ids.clear();
      } else {
        std::vector<std::uint32_t> both;
        std::set_union(last.ids.begin(), last.ids.end(), change.ids.begin(), change.ids.end(),
                       std::back_inserter(both));
        last.ids = std::move(both);
      }
      return;
    }
  }
  m_changes.push_back(std::move(change));
}

void ModelChangeLog::FieldsChanged(std::vector<std::uint32_t> fields) {
  Once({Kind::FieldsChanged, 0, 0, -1, Normalised(std::move(fields))});
}
void ModelChangeLog::ColumnsChanged() { Once({Kind::ColumnsChanged, 0, 0, -1, {}}); }
void ModelChangeLog::CategoriesChanged() { Once({Kind::CategoriesChanged, 0, 0, -1, {}}); }
void ModelChangeLog::ChartAdded(int chart) { m_changes.push_back({Kind::ChartAdded, 0, 0, chart, {}}); }
void ModelChangeLog::ChartRemoved(int chart) { m_changes.push_back({Kind::ChartRemoved, 0, 0, chart, {}}); }
void ModelChangeLog::ChartRenamed(int chart) { Once({Kind::ChartRenamed, 0, 0, chart, {}}); }
void ModelChangeLog::ChartSettingsChanged(int chart) { Once({Kind::ChartSettingsChanged, 0, 0, chart, {}}); }
void ModelChangeLog::ChartViewChanged(int chart) { Once({Kind::ChartViewChanged, 0, 0, chart, {}}); }
void ModelChangeLog::ChartObjectsChanged(int chart, std::vector<std::uint32_t> objects) {
  Once({Kind::ChartObjectsChanged, 0, 0, chart, Normalised(std::move(objects))});
}
void ModelChangeLog::ActiveChartChanged(int chart) {
  if (!m_changes.empty() && m_changes.back().kind == Kind::ActiveChartChanged) {
    m_changes.back().chart = chart;
    return;
  }
  m_changes.push_back({Kind::ActiveChartChanged, 0, 0, chart, {}});
}
void ModelChangeLog::SlidesChanged() { Once({Kind::SlidesChanged, 0, 0, -1, {}}); }

std::vector<ModelChange> ModelChangeLog::Take() {
  std::vector<ModelChange> out;
  out.swap(m_changes);
  return out;
}

bool ModelChangeLog::AffectsCharts(const std::vector<ModelChange>& changes) {
  return std::any_of(changes.begin(), changes.end(), [](const ModelChange& c) {
    // A chart's name is shown in chart lists and slides, never in its drawing.
    return c.kind != Kind::ColumnsChanged && c.kind != Kind::ActiveChartChanged && c.kind != Kind::ChartViewChanged &&
           c.kind != Kind::ChartRenamed;
  });
}

long ModelChangeLog::RowAfter(const std::vector<ModelChange>& changes, std::size_t k, long row) {
  for (std::size_t i = k; i < changes.size() && row >= 0; ++i) {
    const ModelChange& c = changes[i];
    if (c.kind == Kind::RowsInserted) {
      if (row >= c.first) row += c.count;
    } else if (c.kind == Kind::RowsRemoved) {
      if (row >= c.first + c.count)
        row -= c.count;
      else if (row >= c.first)
        row = -1;
    }
  }
  return row;
}

long ModelChangeLog::CountBefore(const std::vector<ModelChange>& changes, long countAfter) {
  long n = countAfter;
  for (const ModelChange& c : changes) {
    if (c.kind == Kind::RowsInserted) n -= c.count;
    if (c.kind == Kind::RowsRemoved) n += c.count;
  }
  return n;
}

}  // namespace kvn::model
