/*
 * Holds the wizard's captions, questions and messages as inline constants, so the sources that
 * include them share one definition of each.
 */
#pragma once
// The import wizard's own texts.
namespace gathermere {

inline constexpr const char* kWizardCaption = "Kavelin Import Wizard";
inline constexpr const char* kPageCaption = "Kavelin Pro Import Wizard";
inline constexpr const char* kAskDurationRecalculated =
    "Duration will be recalculated for events with both start and end dates.\n\nDo you wish to continue?";
inline constexpr const char* kNeedOneMappedColumn =
    "At least one column must be mapped to an event field before importing.";
inline constexpr const char* kNeedProjectProgram =
    "Microsoft Project 2007 or higher must be installed to import MPP files.";
// The map file tests compare the message of a failed LoadMap with this whole text.
inline constexpr const char* kBadMapFile = "Bad map file";
// As a field box's text it leaves the column unassigned, in lower case too.
inline constexpr const char* kIgnoreColumn = "IGNORE THIS COLUMN";
inline constexpr const char* kSelectField = "Select Field...";
inline constexpr const char* kEnterCategoryName = "Enter Category Name";
inline constexpr const char* kDefaultCategoryField = "Category";

}  // namespace gathermere
