/*
 * Gives a command's one-line description by binary search in a constant table of id and text
 * pairs. The table is private to this translation unit, so the function at the end is the one way
 * to it. The search reads the rows as sorted by rising id; a row out of place can make its own and
 * neighbouring ids unfindable without any error. Nothing is changed at run time, and an id without
 * a row yields an empty string.
 */
#include "kvnpro/shell/ui/ribbon/RibbonStrings.h"

#include <algorithm>
#include <iterator>

namespace kvn::shell {

namespace {

// One row of the table. The text has to be a real string, since the lookup builds a std::string
// from it and that must not be given a null pointer.
struct CommandString {
  afx::CommandId id;
  const char* text;
};

// Sorted by id.
const CommandString kCommandStrings[] = {
    {1212, "Add a text box to the chart."},
    {12772, "Add a new event to the timeline."},
    {12778, "Open the support portal in your browser."},
    {12790, "Import events from a spreadsheet, text or project file."},
    {12814, "Select every event."},
    {12870, "Zoom the chart in or out."},
    {12902, "Switch to another open timeline."},
    {12913, "Close every open timeline."},
    {12914, "Close this timeline."},
    {12917, "Save the chart as a web page."},
    {12926, "Select the events of one category."},
    {12927, "Name, add and remove categories, and choose their colours."},
    {12928, "Change the program's options."},
    {12935, "Zoom the chart to fit the window."},
    {12938, "Show the chart at its actual size."},
    {12943, "Give the timescale more room."},
    {12944, "Give the timescale less room."},
    {12952, "Insert a picture from a file."},
    {12974, "Insert a picture from the clip art."},
    {13014, "Open the online help."},
    {13016, "Look for a newer version of the program."},
    {13095, "Present the charts as slides, from the first."},
    {13185, "Attach files or web addresses to the selected events."},
    {13200, "Save the chart as a PDF document."},
    {13204, "Delete the selection."},
    {13205, "Find events by their texts."},
    {13269, "Present the charts as slides, from this one."},
    {13271, "Make a new chart of the timeline's events."},
    {13291, "Arrange the events so that none overlap."},
    {13346, "Set the timescale's range and units."},
    {13379, "Pack the timeline and its attachments into one file to share."},
    {13836, "Save the chart as a packed timeline."},
    {13889, "Fill the selected shape."},
    {13928, "Choose the fields the events show."},
    {13935, "Colour, width and style of the selected shape's outline."},
    {13943, "Choose how dates are written."},
    {13997, "Show today's date as a line in the chart."},
    {14209, "Select events."},
    {14238, "Send or export a theme file."},
    {14240, "Save the chart as a picture."},
    {14242, "Fill the chart's background."},
    {14277, "The connectors' line and arrow styles."},
    {14284, "Bevel and shadow of the selected shape."},
    {15209, "Choose the chronology's columns."},
    {15215, "Break the timescale where there are no events."},
    {15265, "Bring the next open timeline to the front."},
    {15266, "Bring the previous open timeline to the front."},
    {15276, "Install the add-in of the slide program."},
    {15288, "Save the chart's look as a theme."},
    {15299, "Set the paper and margins of the chart's pages."},
    {15305, "Give the chart the look of a theme."},
    {15306, "Add a theme to the theme list."},
    {15307, "Remove a theme from the theme list."},
    {15518, "Show or hide the event list's columns."},
    {15621, "Choose how the event list writes dates."},
    {15622, "Choose the order of the events."},
    {15625, "Choose the theme new charts take."},
    {21028, "Choose how a presentation steps through the chart."},
    {21040, "Send the chart by e-mail."},
    {57600, "Start a new timeline."},
    {57601, "Open a saved timeline."},
    {57603, "Save the timeline."},
    {57604, "Save the timeline under a new name."},
    {57607, "Print the chart."},
    {57634, "Copy the selection."},
    {57635, "Cut the selection."},
    {57637, "Paste what was cut or copied."},
    {57643, "Undo the last change."},
    {57644, "Redo what was undone."},
    {57664, "Show the program's version."},
    {57665, "Close the program."},
};

}  // namespace

// Returns a fresh string by value, so the caller never holds a pointer into the table. Ids are
// unique in the table; of two rows with one id, the search would reach only the first.
std::string RibbonCommandDescription(afx::CommandId id) {
  const auto* end = std::end(kCommandStrings);
  // Finds the first row whose id is not less than the wanted one, which need not be an exact
  // match: 13000 lands on the row of 13014.
  const auto* at = std::lower_bound(std::begin(kCommandStrings), end, id,
                                    [](const CommandString& s, afx::CommandId v) { return s.id < v; });
  // The end test has to come first, because an id above 57665 leaves no row to read. The id
  // comparison then turns away a near miss, so 13000 gives an empty string and not the text of
  // 13014.
  return at != end && at->id == id ? at->text : std::string();
}

}  // namespace kvn::shell
