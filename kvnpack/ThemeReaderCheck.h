#pragma once
// The check that a file taken out of a theme package is a theme: the bytes
// are read by the theme reader itself, from a private scratch file, before
// anything is written where the user will find it.
#include <string>

#include "kvnpack/CThmPackage.h"

namespace kvnpack {

class ThemeReaderCheck : public ThemeFileCheck {
 public:
  // True when the theme reader reads the bytes as a theme; else false with
  // the reader's reason.
  bool IsThemeFile(const std::string& bytes, std::string& why) override;
};

}  // namespace kvnpack
