#pragma once
// Gives the events' graphic event sets a maker for each of the five chart
// kinds: bar events for bar timelines and chronologies, flag events for flag
// and vertical charts, project events for project charts. Runs by itself
// when the library is loaded; calling it again changes nothing.
void RegisterGraphicEvents();
