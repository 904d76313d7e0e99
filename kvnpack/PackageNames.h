#pragma once
// The names under which files go into a package and come out of it again.
// Stored names are relative, "/" separated, without drive, root, "." or
// ".." parts. Names read from a package are outside input: only their last
// part is used, and every output path is checked to stay in its folder.
#include <string>
#include <string_view>

namespace kvnpack {

// The stored name of file in a package whose main file is mainFile: its
// path after the last separator it shares with mainFile's path ("/" and
// "\" alike), cleaned to a relative "/" name; the file's own name when
// nothing is left. Paths of this machine are compared made absolute (and
// without "." and ".." parts), so a relative timeline path shares the
// folders of the working folder with its attachments.
std::string StoredNameFor(std::string_view file, std::string_view mainFile);

// A stored or proposed name made relative and "/" separated: "\" becomes
// "/", a drive ("C:") and leading separators are dropped, and so are
// empty, "." and ".." parts.
std::string CleanRelativeName(std::string_view name);

// The last part of a stored name after either separator, with a leading
// drive ("C:") dropped; empty when that leaves nothing usable ("", ".",
// "..", or a part holding a NUL).
std::string LastNamePart(std::string_view name);

// path lies inside folder: folder (without trailing "/") followed by "/"
// and a rest that has no "." or ".." part and no "\". Lexical: both are
// expected to be absolute and free of links (see CanonicalFolder).
bool IsInsideFolder(std::string_view path, std::string_view folder);

// The absolute, link-free form of an existing folder (realpath), without
// a trailing "/"; empty when it is not a folder. Creates the folder (one
// level) first when create is set and it is missing.
std::string CanonicalFolder(const std::string& folder, bool create);

// A regular file this process may read.
bool IsReadableFile(const std::string& path);

// The extension of a path's last part, with its dot; empty when none.
std::string ExtensionOf(std::string_view path);

}  // namespace kvnpack
