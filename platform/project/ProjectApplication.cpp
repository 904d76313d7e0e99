/*
 * Holds the one open project; FileOpen assigns it after ReadProjectFile has returned, so a throw
 * there leaves the earlier project active.
 */
#include "platform/project/ProjectApplication.h"

#include "platform/project/ProjectXmlReader.h"

namespace kvn::project {

int ProjectProgramVersion() { return 12; }

void Application::FileOpen(const std::string& path) { m_active = ReadProjectFile(path); }

const Project& Application::ActiveProject() const {
  if (!m_active) throw ProjectError("no project is open");
  return *m_active;
}

}  // namespace kvn::project
