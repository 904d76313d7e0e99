/*
 * Decides which source columns fill which event fields, working only on column texts, preview
 * cells and the field table. ProposedFieldText suggests a field from a column's title;
 * CollectAssignment turns the columns' field texts into the map from field name to column numbers
 * that CImportJob writes from. On the way GuessDateAndTimeColumns orders two columns set to the
 * same field by looking for date and time marks in their cells. AsksAboutDuration checks a
 * finished map. Nothing here keeps state between calls.
 */
#include "Gathermere/core/ColumnAssignment.h"

#include "Gathermere/core/WizardStrings.h"
#include "kvnlib/exchange/FieldTitleText.h"

namespace gathermere {

namespace {

// Only ASCII letters change; the bytes of other UTF-8 characters pass through as they are.
std::string AssignmentLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) { return AssignmentLowered(a) == AssignmentLowered(b); }

// Each cell after a line feed, lower-cased.
std::string JoinedCells(const MappedColumn& column) {
  // The line feed keeps marks from forming across cells: "a" followed by "m" must not read as
  // "am".
  std::string text;
  for (const std::string& cell : column.cells) {
    text += '\n';
    text += cell;
  }
  return AssignmentLowered(text);
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// Project fields and the event fields they fill.
struct ProjectFieldUse {
  long projectField;
  int eventField;
};
// Several project fields may fill one event field: 188743715 and 188744965 both lead to 14.
constexpr ProjectFieldUse kProjectFieldUses[] = {
    {188743694, 4}, {188743695, 6}, {188743715, 14}, {188744965, 14}, {188743716, 15}, {188744966, 15},
};

}  // namespace

bool LooksLikeDate(std::string_view lowered) {
  static constexpr const char* kMarks[] = {"jan", "feb", "mar", "apr", "may", "jun",   "jul", "aug",
                                           "sep", "oct", "nov", "dec", "/",   "today", "bc",  "ce"};
  for (const char* mark : kMarks)
    if (lowered.find(mark) != std::string_view::npos) return true;
  return false;
}

bool LooksLikeTime(std::string_view lowered) {
  return lowered.find(':') != std::string_view::npos || lowered.find("am") != std::string_view::npos ||
         lowered.find("pm") != std::string_view::npos;
}

DateTimeColumns GuessDateAndTimeColumns(const std::vector<MappedColumn>& columns, const std::string& fieldName) {
  DateTimeColumns guess;
  // Without this an empty name would match the columns whose field box is empty.
  if (fieldName.empty()) return guess;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    if (columns[static_cast<std::size_t>(c)].text != fieldName) continue;
    if (guess.date < 0) {
      guess.date = c;
      continue;
    }
    // Either column can settle the order. With "10:30" in the first and "3/4/1999" in the second,
    // the first test finds no date in a and no time in b; the second finds the slash in b, so the
    // later column becomes the date.
    const int first = guess.date;
    const std::string a = JoinedCells(columns[static_cast<std::size_t>(first)]);
    const std::string b = JoinedCells(columns[static_cast<std::size_t>(c)]);
    // When the cells tell nothing both columns stay, in their order.
    if (LooksLikeDate(a) || LooksLikeTime(b))
      guess = {first, c};
    else if (LooksLikeDate(b) || LooksLikeTime(a))
      guess = {c, first};
    else
      guess = {first, c};
    break;
  }
  return guess;
}

CImportJob::FieldMap CollectAssignment(const std::vector<MappedColumn>& columns, const FieldTable& fields,
                                       bool applyCategory) {
  CImportJob::FieldMap assignment;
  const std::string startName = fields.NameOf(14);
  const std::string endName = fields.NameOf(15);
  const DateTimeColumns start = GuessDateAndTimeColumns(columns, startName);
  const DateTimeColumns end = GuessDateAndTimeColumns(columns, endName);
  bool startTaken = false;
  bool endTaken = false;
  // Runs once per field, at the first column that names it, and adds both guessed columns with the
  // date ahead of the time. A later column of the same name finds taken set and adds nothing.
  auto take = [&assignment](const std::string& name, const DateTimeColumns& guess, bool& taken) {
    if (taken) return;
    taken = true;
    std::vector<int>& list = assignment[name];
    if (guess.date >= 0) list.push_back(guess.date);
    if (guess.time >= 0) list.push_back(guess.time);
  };
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const std::string& text = columns[static_cast<std::size_t>(c)].text;
    if (IsBlank(text)) continue;
    if (!startName.empty() && text == startName) {
      take(startName, start, startTaken);
    } else if (!endName.empty() && text == endName) {
      take(endName, end, endTaken);
    } else if (applyCategory && text == fields.categoryName) {
      continue;
    } else if (!SameIgnoringCase(text, kIgnoreColumn) && !SameIgnoringCase(text, kSelectField)) {
      // Columns are visited in ascending order, so columns 2 and 5 set to one field give {2, 5},
      // and WriteEntry joins their cells in that order.
      assignment[text].push_back(c);
    }
  }
  if (applyCategory) assignment[fields.categoryName].push_back(CImportJob::kCategoryColumn);
  return assignment;
}

bool AsksAboutDuration(const CImportJob::FieldMap& assignment, const FieldTable& fields) {
  // A field the table has no name for counts as not assigned.
  for (int id : {14, 15, 16}) {
    const std::string name = fields.NameOf(id);
    if (name.empty() || assignment.find(name) == assignment.end()) return false;
  }
  return true;
}

std::string ProposedFieldText(SourceKind kind, const std::string& title, const FieldTable& fields) {
  if (kind != kTimelineSource && kind != kProjectSource) return title;
  const kvn::FieldTitleParts parts = kvn::ReadFieldTitle(title);
  auto tableName = [&](int id) {
    // A field without a name in the table falls back to the name in the title.
    const std::string name = fields.NameOf(id);
    return name.empty() ? parts.name : name;
  };
  if (kind == kTimelineSource) {
    if (parts.id == 16) return kIgnoreColumn;
    for (int id : {4, 9, 14, 15, 19})
      if (parts.id == id) return tableName(id);
    return parts.name;
  }
  for (const ProjectFieldUse& use : kProjectFieldUses)
    if (parts.id == use.projectField) return tableName(use.eventField);
  // A project's duration is working time, not the span of the event: it
  // becomes a field of its own beside the event's.
  if ((parts.id == 188743709 || parts.id == 188744967) && SameIgnoringCase(fields.NameOf(16), parts.name))
    return parts.name + " (MS Project)";
  return parts.name;
}

std::string ShownTitleText(SourceKind kind, const std::string& title) {
  if (kind != kTimelineSource && kind != kProjectSource) return title;
  return kvn::ReadFieldTitle(title).name;
}

}  // namespace gathermere
