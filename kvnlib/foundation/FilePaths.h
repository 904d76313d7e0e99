#pragma once
// Path helpers of the file layer. Paths stored in files may come from
// Windows, so "\" and "/" both count as separators. Nothing here cuts a
// path to fit: a result that does not fit its buffer is refused.
#include <cstddef>
#include <string>
#include <string_view>

#include "kvnlib/foundation/CReadWriteException.h"

// True for "/" and "\".
constexpr bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Copies path into buffer and removes trailing copies of c, never the first
// byte. True when something was removed. Throws (ENAMETOOLONG) when the
// result does not fit the buffer, rather than cutting it.
bool TrimTrailingChar(char c, const char* path, char* buffer, std::size_t size);

// The path without trailing separators of either kind, never its first byte.
std::string TrimTrailingSeparators(std::string_view path);

// The path, trailing separators removed, names a file or directory.
bool PathExists(const char* path);
// The path, trailing separators removed, names a directory; throws when it
// has no status.
bool IsDirectoryPath(const char* path);
// Removes the directory (when the path ended in a separator or names a
// directory; not its contents) or else the file. A symbolic link is removed
// itself, never what it points to. Throws when the removal fails.
void CheckedRemovePath(const char* path);

// This process's private temporary folder (see platform/win/TempFolder.h),
// made on first use under the first of $TMPDIR, $TEMP, $TMP, $TEMPORARY
// that names a directory, else /tmp. False when it cannot be made or does
// not fit the buffer (which is then left empty).
bool GetTempFolder(char* buffer, std::size_t size);
bool GetTempFolder(std::string& folder);

// The part of path after the last separator the path shares with base
// (the whole path when they share none). The walk compares case-sensitively,
// "/" and "\" alike, and stops before the path's last character.
std::string GetRelativePath(std::string_view path, std::string_view base);
// The same into a buffer; false (buffer left empty) when it does not fit.
bool GetRelativePath(const char* path, const char* base, char* buffer, std::size_t size);

// The extension of a path's last component, dot included, when it is made
// of ASCII letters and digits only; else empty.
std::string CacheFileExtension(std::string_view path);

// The name under which a copy of path is cached: the lower-case hex CRC-32
// (no leading zeros) of its path relative to base, then its extension.
std::string MakeCacheFileName(std::string_view path, std::string_view base);
// The same into a buffer; false (buffer left empty) when it does not fit.
bool MakeCacheFileName(const char* path, const char* base, char* buffer, std::size_t size);
