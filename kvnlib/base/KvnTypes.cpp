#include "kvnlib/base/KvnTypes.h"

#include <strings.h>

#include <cstdlib>

namespace KvnTypes {

namespace {
constexpr char kPrefix[] = "EVENT_PROP_";
constexpr std::size_t kPrefixLength = sizeof(kPrefix) - 1;
}  // namespace

bool IsDateProperty(int id) {
  return (id >= EVENT_PROP_START_DATE && id <= EVENT_PROP_END_TIME) || id == EVENT_PROP_START || id == EVENT_PROP_END;
}

int StringToEventProperty(const char* text) {
  if (text == nullptr || strncasecmp(text, kPrefix, kPrefixLength) != 0) return -1;
  // The standard conversion: blanks and a sign allowed, stops at the first
  // other character, 0 without digits; out-of-range values saturate.
  long value = std::strtol(text + kPrefixLength, nullptr, 10);
  if (value > 2147483647L) return 2147483647;
  if (value < -2147483647L - 1) return -2147483647 - 1;
  return static_cast<int>(value);
}

std::string EventPropertyToString(int id) {
  if (id < 0) return std::string();
  return std::string(kPrefix) + std::to_string(id);
}

}  // namespace KvnTypes
