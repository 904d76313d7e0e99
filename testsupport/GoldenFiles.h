#pragma once
// What the golden comparisons share: the approval switch, where failed
// comparisons leave their output, and file access.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvn::test {

// True when KVN_APPROVE_GOLDENS is exactly "1".
bool ApprovingGoldens();

// <build>/test-output/<file name>, the folder made when missing.
std::string TestOutputPath(const std::string& fileName);

// The file's bytes; no value when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);

// Writes through a file beside the target that is renamed over it, making
// the folder when missing; false on failure.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace kvn::test
