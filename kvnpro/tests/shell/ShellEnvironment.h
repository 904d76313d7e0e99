/*
 * Swaps process-wide state for the lifetime of one object. The constructor keeps the old values of
 * two environment variables, then points them and the shell's program folder into the scratch
 * folder; the destructor puts the variables back and passes an empty program folder. As this state
 * is shared by the whole process, the object has to exist before the tested code looks up its
 * folders.
 */
#pragma once
// A private settings home and program folder for one test: $XDG_CONFIG_HOME
// and $HOME point into a scratch folder, and the program folder (where
// "defaults.ini" is looked for) is another scratch folder.
#include <cstdlib>
#include <fstream>
#include <string>

#include "kvnpro/shell/AppFolders.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/ScratchFolder.h"

namespace kvn::test {

class ShellEnvironment {
 public:
  ShellEnvironment() : m_root("shellenv") {
    Save("XDG_CONFIG_HOME", m_oldConfig, m_hadConfig);
    Save("HOME", m_oldHome, m_hadHome);
    ::setenv("XDG_CONFIG_HOME", (m_root.path() + "/config").c_str(), 1);
    ::setenv("HOME", (m_root.path() + "/home").c_str(), 1);
    std::filesystem::create_directories(m_root.path() + "/home/Documents");
    std::filesystem::create_directories(m_root.path() + "/program");
    kvn::shell::SetProgramFolderForTesting(m_root.path() + "/program");
  }
  // The body runs before m_root is destroyed, so the variables stop naming the scratch folder
  // before that member goes.
  ~ShellEnvironment() {
    Restore("XDG_CONFIG_HOME", m_oldConfig, m_hadConfig);
    Restore("HOME", m_oldHome, m_hadHome);
    kvn::shell::SetProgramFolderForTesting({});
    kvn::shell::DeleteRegisteredTempFiles();
  }
  ShellEnvironment(const ShellEnvironment&) = delete;
  ShellEnvironment& operator=(const ShellEnvironment&) = delete;

  std::string ProgramFolder() const { return m_root.path() + "/program/"; }
  // Only names the path: the constructor makes home/Documents and program, not this folder.
  std::string ConfigFolder() const { return m_root.path() + "/config/Wexmoor Software Inc/KvnPro4/"; }
  std::string Root() const { return m_root.path(); }
  void WriteDefaults(const std::string& text) const { std::ofstream(ProgramFolder() + "defaults.ini") << text; }

 private:
  static void Save(const char* name, std::string& value, bool& had) {
    const char* v = std::getenv(name);
    // Tells an unset variable from an empty one, so that Restore unsets the first and sets the
    // second to an empty string.
    had = v != nullptr;
    if (v) value = v;
  }
  static void Restore(const char* name, const std::string& value, bool had) {
    if (had) {
      ::setenv(name, value.c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  ScratchFolder m_root;
  std::string m_oldConfig, m_oldHome;
  bool m_hadConfig = false, m_hadHome = false;
};

}  // namespace kvn::test
