#pragma once
// The mapping page's decisions, apart from its widgets: which field a
// column's title proposes, which of two columns set to the start (or end)
// field holds the date and which the time, the assignment the page hands
// the job, and when to ask about durations.
#include <string>
#include <string_view>
#include <vector>

#include "Gathermere/core/CImportJob.h"
#include "Gathermere/core/SourceKinds.h"
#include "Gathermere/core/WizardCommandLine.h"

namespace gathermere {

// One column as the page shows it: the text of its field box and the texts
// of its preview cells.
struct MappedColumn {
  std::string text;
  std::vector<std::string> cells;
};

struct DateTimeColumns {
  int date = -1;
  int time = -1;
};

// The (lower-case) text mentions a month, a slash, "today" or an era word.
bool LooksLikeDate(std::string_view lowered);
// The (lower-case) text holds a colon, "am" or "pm".
bool LooksLikeTime(std::string_view lowered);

// The columns whose text is exactly the field's name: with one, it is the
// date; with two, their preview cells tell which is the date and which the
// time (when they tell nothing, the first is the date and the second the
// time); further ones are ignored.
DateTimeColumns GuessDateAndTimeColumns(const std::vector<MappedColumn>& columns, const std::string& fieldName);

// The page's assignment: the start and end fields (the field table's names
// for ids 14 and 15) take their guessed date and time columns; a column
// set to the category field adds nothing while the category text applies;
// columns left blank, "IGNORE THIS COLUMN" or "Select Field..." (any
// letter case) add nothing; every other column is appended to its field.
// With the category text applied, the category field gets column -1.
CImportJob::FieldMap CollectAssignment(const std::vector<MappedColumn>& columns, const FieldTable& fields,
                                       bool applyCategory);

// The assignment fills the start, the end and the duration fields (by the
// field table's names): the duration will be recalculated.
bool AsksAboutDuration(const CImportJob::FieldMap& assignment, const FieldTable& fields);

// The field a column's title proposes when the source has titles: for a
// timeline the field table's name of the title's id (the duration is
// ignored: start and end make it), for a project that of the event field
// the project field stands for; else the title's name; for delimited text
// the title itself.
std::string ProposedFieldText(SourceKind kind, const std::string& title, const FieldTable& fields);
// The text a title cell shows in the preview: the title's name for
// timeline and project sources, else the cell.
std::string ShownTitleText(SourceKind kind, const std::string& title);

}  // namespace gathermere
