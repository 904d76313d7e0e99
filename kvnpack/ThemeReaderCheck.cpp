/*
 * Tests bytes for being a theme by writing them to a scratch file and letting CTheme read it,
 * because the reader takes a path.
 */
#include "kvnpack/ThemeReaderCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/themes/CTheme.h"
#include "platform/win/TempFolder.h"

namespace kvnpack {

bool ThemeReaderCheck::IsThemeFile(const std::string& bytes, std::string& why) {
  why.clear();
  std::string path = kvn::PrivateTempFolder() + "/themecheck-XXXXXX";
  // mkstemp replaces the X characters inside path itself, so path names the created file from here
  // on.
  const int fd = ::mkstemp(path.data());
  if (fd < 0) {
    why = "no scratch file for the theme check";
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bool ok = false;
  // An incomplete copy is not given to the reader, so a full disk is not reported as a bad theme.
  if (written != bytes.size()) {
    why = "no room for the theme check";
  } else {
    try {
      CTheme theme;
      std::string error;
      ok = theme.Read(path, nullptr, error) > 0;
      if (!ok) why = error.empty() ? std::string("not a theme file") : error;
    } catch (const CReadWriteException& e) {
      why = e.what();
    }
  }
  ::unlink(path.c_str());
  return ok;
}

}  // namespace kvnpack
