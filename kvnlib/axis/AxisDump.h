#pragma once
// A text dump of a built axis for tests and tools: units, range, length,
// tics (types and marks), label rows, captions and breaks, one item a line,
// numbers rounded so that the text is stable across machines.
#include <string>

class CDeviceAxis;

namespace kvn::axis {

// Rebuilds what is stale first; the dump of an axis whose rebuild fails
// says so.
std::string DumpAxis(CDeviceAxis& axis);
// A label text with each no-break space shown as "_".
std::string ShowNoBreakSpaces(const std::string& text);

}  // namespace kvn::axis
