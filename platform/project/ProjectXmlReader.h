#pragma once
// Reads the project program's XML exchange files (a "Project" root element
// with "Tasks" of "Task" elements and the "ExtendedAttributes" that define
// custom fields) into a Project: one task table "Entry" with the name,
// duration, start, finish and notes fields and then every custom task
// field, and the tasks in file order without the project's summary task
// (ID 0).
//
// Every file is outside input. libxml2 reads it with no network access, no
// entity substitution, no document type loading and its own size limits in
// force; a file that declares a document type (project files never do) is
// refused before anything in it is used, so neither an external entity nor
// an entity that grows on expansion can be read. The file's size, its
// nesting, the tasks and custom fields and each value are bounded.
// Failures throw ProjectError with a message naming the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/project/ProjectModel.h"

namespace kvn::project {

struct ProjectReadLimits {
  std::uint64_t maxFileBytes = std::uint64_t{256} << 20;
  std::size_t maxTasks = 1000000;
  std::size_t maxCustomFields = 1000;
  std::size_t maxValueBytes = std::size_t{4} << 20;
  int maxDepth = 64;
};

// The first bytes of a binary project file (a compound document).
bool IsBinaryProjectFile(std::string_view head);

// Reads the file; throws ProjectError.
std::unique_ptr<Project> ReadProjectFile(const std::string& path, const ProjectReadLimits& limits = {});
// The same from bytes in memory; name stands for the file in messages.
std::unique_ptr<Project> ReadProjectXml(std::string_view bytes, const std::string& name,
                                        const ProjectReadLimits& limits = {});

}  // namespace kvn::project
