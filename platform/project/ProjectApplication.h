#pragma once
// The project program as its automation clients see it: an application
// that opens one project file at a time, read only, and hands out the
// active project. Here it reads the program's XML exchange files
// (ProjectXmlReader.h); binary project files are refused with a message
// that names the XML route. Failures throw ProjectError.
#include <memory>
#include <string>

#include "platform/project/ProjectModel.h"

namespace kvn::project {

// The version of the project program this stand-in answers for: the XML
// exchange format it reads is the one of version 12 and later.
int ProjectProgramVersion();

class Application {
 public:
  // Opens the file read only; it becomes the active project, replacing the
  // one before. Throws ProjectError (the active project stays as it was).
  void FileOpen(const std::string& path);
  // The values are those the file stores: there is nothing to compute.
  void CalculateAll() {}
  bool HasActiveProject() const { return m_active != nullptr; }
  // Closes the active project without saving.
  void FileClose() { m_active.reset(); }
  // Throws ProjectError when no project is open.
  const Project& ActiveProject() const;

 private:
  std::unique_ptr<Project> m_active;
};

}  // namespace kvn::project
