#pragma once
// A chart's date-time display format made to show 24-hour times: the
// 12-hour hour code becomes the 24-hour one and the morning/afternoon
// markers go, with their conditional separators.
#include <string>

std::string To24HourTimeFormat(std::string format, bool twentyFourHour);
