// The event list's category operations: categories, the events that name
// them and the category fills of the charts kept in step under the journal.
#include <algorithm>

#include "kvnlib/base/TextCompare.h"
#include "kvnlib/model/ChartEngine.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/styles/CFillStyle.h"

CAttributeID<CCategory> EVENT_ARRAY::GetCategoryID(const char* name) const {
  return m_categories.Find(CCategory(name));
}

void EVENT_ARRAY::GetCategories(ARRAY<std::string>& out) const {
  out.destroy();
  for (int i = 0; i < m_categories.Length(); ++i) out.Insert(m_categories[i].GetName(), -1);
  out.Sort([](const std::string** a, const std::string** b) { return kvn::styles::CompareNoCase(**a, **b); });
}

bool EVENT_ARRAY::SetCategory(cEVENT& event, const char* name) {
  if (!GetCategoryID(name).IsValid() && !AddCategory(name)) return false;
  event.Set(KvnTypes::EVENT_PROP_CATEGORY, name);
  return true;
}

namespace {

// The most category texts a list remembers as made sure.
constexpr std::size_t kSeenCategoriesKept = 1024;

// The event's stored category text; empty when the record holds no
// category field.
std::string_view StoredCategoryText(const cEVENT& event) {
  const CEventRecord& fields = event.Fields();
  const auto id = static_cast<std::uint32_t>(KvnTypes::EVENT_PROP_CATEGORY);
  // The values are in ascending id order.
  const auto it = std::lower_bound(fields.begin(), fields.end(), id,
                                   [](const CEventFieldValue& value, std::uint32_t uid) { return value.Uid() < uid; });
  if (it == fields.end() || it->Uid() != id) return std::string_view();
  return it->Value();
}

// Setting the text would leave it as it is: no tab, no space at either
// end, and no NUL byte (the text is read back only up to one).
bool IsSettledCategoryText(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == ' ' || text.back() == ' ') return false;
  for (char c : text)
    if (c == '\t' || c == '\0') return false;
  return true;
}

}  // namespace

void EVENT_ARRAY::MakeCategorySure(cEVENT& event) {
  const std::string_view text = StoredCategoryText(event);
  const bool settled = IsSettledCategoryText(text);
  if (settled) {
    const auto seen = m_seenCategories.find(text);
    if (seen != m_seenCategories.end() && seen->second.position < m_categories.Length() &&
        m_categories[seen->second.position].GetName() == seen->second.name)
      return;
  }
  const std::string name = event.Get(KvnTypes::EVENT_PROP_CATEGORY, 0);
  SetCategory(event, name.c_str());
  if (!settled) return;
  const CAttributeID<CCategory> id = GetCategoryID(name.c_str());
  if (!id.IsValid()) return;
  // A file of countless categories does not make the memory grow without
  // bound: past a thousand the texts are remembered afresh.
  if (m_seenCategories.size() >= kSeenCategoriesKept) m_seenCategories.clear();
  m_seenCategories.insert_or_assign(name, SeenCategory{id.Index(), m_categories[id].GetName()});
}

unsigned EVENT_ARRAY::FromString(cEVENT& event, int id, const char* text) {
  event.Set(id, text);
  if (id == KvnTypes::EVENT_PROP_CATEGORY) {
    std::string name = text ? text : "";
    std::replace(name.begin(), name.end(), '\t', ' ');
    SetCategory(event, name.c_str());
  }
  return 0;
}

bool EVENT_ARRAY::AddCategory(const char* name) {
  // An existing category (in any letter case) is no change at all.
  if (GetCategoryID(name).IsValid()) return false;
  CAttributeID<CCategory> id;
  bool added = false;
  const bool written = ChangeCategory(
      id, name, JOURNAL_OPERATIONS::Add,
      [this, &added](CAttributeID<CCategory>& target, const char* newName) {
        if (m_categories.Find(CCategory(newName)).IsValid()) return false;
        target = m_categories.Add(CCategory(newName), -1);
        if (!target.IsValid()) return false;
        m_categories.MarkDirty(target);
        added = true;
        return true;
      },
      [&added](const std::string&, const std::string& newName, std::vector<cEVENT*>&,
               std::vector<ChartEngine*>& engines) {
        if (!added) return;
        for (ChartEngine* engine : engines)
          if (engine->FindCategoryFill(newName) == nullptr) engine->MakeCategoryFill(newName);
      });
  return added && written;
}

bool EVENT_ARRAY::RenameCategory(CAttributeID<CCategory>& id, const char* name) {
  if (!id.IsValid()) return false;
  // Names are pooled without regard to case: a name another category has
  // would make two entries of one name.
  CAttributeID<CCategory> other = GetCategoryID(name);
  if (other.IsValid() && other != id) return false;
  other.Release();
  return ChangeCategory(
      id, name, JOURNAL_OPERATIONS::ChangeBefore,
      [this](CAttributeID<CCategory>& target, const char* newName) {
        CCategory renamed(m_categories[target]);
        renamed.SetName(newName);
        renamed.SetDirty(true);
        m_categories.Replace(target.Index(), renamed);
        return true;
      },
      [](const std::string& oldName, const std::string& newName, std::vector<cEVENT*>& events,
         std::vector<ChartEngine*>& engines) {
        for (cEVENT* event : events) event->Set(KvnTypes::EVENT_PROP_CATEGORY, newName.c_str());
        for (ChartEngine* engine : engines) {
          const CFillStyle* fill = engine->FindCategoryFill(oldName);
          if (fill == nullptr || oldName == newName) continue;
          const CFillStyle kept(*fill);
          engine->RemoveCategoryFill(oldName);
          engine->MakeCategoryFill(newName) = kept;
        }
      });
}

void EVENT_ARRAY::DeleteCategory(CAttributeID<CCategory>& id) {
  if (id.IsValid()) RemoveCategoryRefs(id);
}

void EVENT_ARRAY::RemoveCategoryRefs(CAttributeID<CCategory>& id) {
  ChangeCategory(
      id, "", JOURNAL_OPERATIONS::Delete,
      [this](CAttributeID<CCategory>& target, const char*) {
        if (target.IsValid()) m_categories.RemoveCategory(target.Index());
        target.Clear();
        return true;
      },
      [](const std::string& oldName, const std::string&, std::vector<cEVENT*>& events,
         std::vector<ChartEngine*>& engines) {
        for (cEVENT* event : events) event->Set(KvnTypes::EVENT_PROP_CATEGORY, "");
        for (ChartEngine* engine : engines) engine->RemoveCategoryFill(oldName);
      });
}

// The common procedure. The caller has opened the journal transaction; the
// category change is written as one pair of the list's records, the change
// of the events and charts as a second pair (the list's and the chart
// stack's), so that one undo step replays both. The events that name the
// category are found in one pass and written by their indices; the charts'
// records carry their engines' category fills, not their graphic events.
// False when a record could not be written (an addition is then taken
// back); changed tells whether the category changed.
bool EVENT_ARRAY::ChangeCategory(CAttributeID<CCategory>& id, const char* name, JOURNAL_OPERATIONS op,
                                 const CategoryChange& change, const CategoryFollowUp& followUp) {
  const std::string newName = name ? name : "";
  const bool valid = id.IsValid();
  const std::string oldName = valid ? m_categories[id].GetName() : std::string();
  // The charts of a list not journaled are not journaled either.
  const bool journal = m_journaled && IsJournalOpen();

  std::vector<cEVENT*> events;
  std::vector<std::int32_t> rows;
  if (valid) {
    for (int i = 0; i < Length(); ++i) {
      cEVENT& event = (*this)[i];
      if (kvn::styles::CompareNoCase(event.Get(KvnTypes::EVENT_PROP_CATEGORY, 0), oldName) != 0) continue;
      events.push_back(&event);
      rows.push_back(i);
    }
  }

  // Every chart takes part, bar timelines included.
  std::vector<ChartEngine*> engines;
  for (int i = 0; i < m_charts.Length(); ++i)
    if (ChartEngine* engine = m_charts[i].GetEngine()) engines.push_back(engine);

  if (valid) m_categories.MarkDirty(id);
  bool changed = false;
  bool written = true;
  if (op == JOURNAL_OPERATIONS::Add) {
    changed = change(id, newName.c_str());
    if (journal && !WriteRecord(JOURNAL_OPERATIONS::Add, {})) {
      // Without its record the addition could not be undone: it goes again.
      if (changed && id.IsValid()) m_categories.RemoveCategory(id.Index());
      m_categories.ResetAllDirty(false);
      return false;
    }
  } else {
    if (journal && !WriteRecord(op, {})) {
      m_categories.ResetAllDirty(false);
      return false;
    }
    changed = change(id, newName.c_str());
  }
  written = (!journal || WriteRecord(JOURNAL_OPERATIONS::ChangeAfter, {})) && written;
  m_categories.ResetAllDirty(false);

  // Nothing more changes unless what it was is written: the records so
  // far undo what changed so far.
  for (ChartEngine* engine : engines) engine->SetDirty(true);
  if (journal && written) {
    written = WriteRecord(JOURNAL_OPERATIONS::ChangeBefore, rows);
    m_charts.setJournal(getJournal());
    written = written && m_charts.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  if (!written) {
    for (ChartEngine* engine : engines) engine->SetDirty(false);
    return false;
  }
  followUp(oldName, newName, events, engines);
  for (std::int32_t row : rows) RowsChanged(row, 1, {KvnTypes::EVENT_PROP_CATEGORY});
  // Every chart keeps a colour per category.
  if (m_log)
    for (int i = 0; i < m_charts.Length(); ++i)
      if (m_charts[i].GetEngine()) m_log->ChartSettingsChanged(i);
  if (journal) {
    written = WriteRecord(JOURNAL_OPERATIONS::ChangeAfter, rows) && written;
    written = m_charts.jwrite(JOURNAL_OPERATIONS::ChangeAfter) && written;
  }
  for (ChartEngine* engine : engines) engine->SetDirty(false);
  return written;
}
