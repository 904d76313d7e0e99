#pragma once
// A shell launcher for tests: records the command lines the program asked
// the desktop to start (a viewer, a browser, a mail client) and starts
// nothing.
#include <string>
#include <vector>

#include "platform/win/ShellOpen.h"

namespace kvn::test {

class RecordingLauncher final : public kvn::ShellLauncher {
 public:
  bool Launch(const std::string&, const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return true;
  }
  // The last argument of each call: what was asked to be opened.
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    for (const auto& argv : calls)
      if (!argv.empty()) out.push_back(argv.back());
    return out;
  }
  std::vector<std::vector<std::string>> calls;
};

}  // namespace kvn::test
