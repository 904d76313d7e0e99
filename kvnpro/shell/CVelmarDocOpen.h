#pragma once
// Opening helpers of the document that need no document.
#include <cstdint>
#include <string>

namespace kvn::shell {

// The format version and writing program of a timeline file, read from its
// header block; a packed timeline (".kvnz") is unpacked first and its main
// file asked. False only when a package could not be unpacked. A file whose
// header cannot be read (missing, not a timeline) answers true with version
// 0 and an empty writer name: callers treat it as an old file.
bool QueryTimelineFileVersion(const std::string& path, std::uint32_t& version, std::string& writerName);

}  // namespace kvn::shell
