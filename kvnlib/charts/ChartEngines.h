#pragma once
// Gives the chart stack a maker for each of the five chart kinds. Runs by
// itself when the library is loaded; calling it again changes nothing.
void RegisterChartEngines();
