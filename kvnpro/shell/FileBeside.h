#pragma once
// Replacing a file without harm to it: the new content goes to a new file
// beside the target, which is renamed over the target only once it is
// complete and on the disk. Both throw CReadWriteException; the target is
// then unchanged and nothing is left beside it.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/win/FileBeside.h"

namespace kvn::shell {

// fill writes the new content and answers false (errno set) on failure.
// links: whether a symbolic link at the target is followed (the settings
// file, a document's backup) or replaced (published outputs: what a link
// planted at the path points at is never written).
void ReplaceFileBeside(const std::string& target, const std::function<bool(std::FILE*)>& fill,
                       LinkAtTarget links = LinkAtTarget::Follow);
void WriteFileBeside(const std::string& target, std::string_view bytes, LinkAtTarget links = LinkAtTarget::Follow);
void CopyFileBeside(const std::string& source, const std::string& target);

}  // namespace kvn::shell
