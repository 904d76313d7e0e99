#pragma once
// What the fuzz targets share: the fixed date environment every reader of
// dates runs under (English (United States) locale, day-month-year order,
// "BC"/"AD" era words, the 12-hour clock, a fixed today), files in the
// process's private temporary folder, and the input cut into parts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "kvnlib/foundation/DateSettings.h"
#include "platform/win/TempFolder.h"
#include "testsupport/FixedLocale.h"

namespace fuzzing {

// Sets the date environment once, for the rest of the process; every call
// after the first does nothing.
inline void FixedDateEnvironment() {
  static const bool done = [] {
    static const kvn::test::FixedLocale locale;
    SetDllDateFormatString("%d( )%b( )%Y( )%e");
    SetDateOrder(1);
    return true;
  }();
  (void)done;
}

// A path in the process's private temporary folder.
inline std::string TempPath(const std::string& name) { return kvn::PrivateTempFolder() + "/" + name; }

// Replaces the file's contents with the bytes; false when it cannot.
inline bool WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// The input consumed from the front: single bytes for choices, the rest as
// text.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  // The next byte, or 0 when none is left.
  std::uint8_t Byte() {
    if (m_pos >= m_size) return 0;
    return m_data[m_pos++];
  }
  // Everything not consumed yet.
  std::string_view Rest() const {
    return std::string_view(reinterpret_cast<const char*>(m_data) + m_pos, m_size - m_pos);
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

}  // namespace fuzzing
