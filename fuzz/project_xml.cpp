// Reads arbitrary bytes as a project file: straight through the project
// XML reader, and as a file through the bridge, asking it for every title
// and every value of the first tasks. Whatever the reader accepts must
// answer every question without failing wholesale: the field count and the
// task count of an open project are never negative, and every title is a
// constant, a colon and a name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <cstdio>

#include "Taskferry/Taskferry.h"
#include "platform/project/ProjectXmlReader.h"
#include "platform/win/TempFolder.h"

namespace {

void ThroughReader(std::string_view bytes) {
  kvn::project::ProjectReadLimits limits;
  limits.maxTasks = 2000;
  try {
    const auto project = kvn::project::ReadProjectXml(bytes, "fuzz.xml", limits);
    for (std::size_t t = 0; t < project->tasks.size() && t < 50; ++t) {
      for (const kvn::project::TableField& field : project->taskTables.at(0).fields) {
        try {
          project->GetField(t, field.field);
        } catch (const kvn::project::ProjectError&) {
          if (!project->tasks[t].blank) std::abort();
        }
      }
    }
  } catch (const kvn::project::ProjectError&) {
  }
}

void ThroughBridge(const std::uint8_t* data, std::size_t size) {
  static const std::string path = kvn::PrivateTempFolder() + "/project.xml";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) return;
  const int handle = Taskferry::Alloc();
  if (handle < 0) return;
  if (Taskferry::OpenFile(handle, path)) {
    const long fields = Taskferry::TableFieldCount(handle);
    const long tasks = Taskferry::TaskCount(handle);
    if (fields < 0 || tasks < 0) std::abort();
    for (long f = 0; f < fields; ++f) {
      const std::string title = Taskferry::TableFieldTitle(handle, f);
      if (!title.empty() && title.find(':') == std::string::npos) std::abort();
    }
    for (long t = 0; t < tasks && t < 50; ++t) {
      Taskferry::IsTaskMilestone(handle, t);
      for (long f = 0; f < fields; ++f) Taskferry::TaskGet(handle, t, f);
    }
    if (!Taskferry::CloseFile(handle)) std::abort();
  } else if (Taskferry::GetLastErrorMessage(handle).empty()) {
    std::abort();
  }
  Taskferry::Dealloc(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  ThroughReader(std::string_view(reinterpret_cast<const char*>(data), size));
  ThroughBridge(data, size);
  return 0;
}
