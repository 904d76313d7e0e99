#pragma once
// The date environment that makes results independent of the machine and
// the day: the fixed English (United States) locale table, the
// day-month-year order, the "BC"/"AD" era words, the 12-hour clock and a
// fixed today, 15 June 2024. Installed by the constructor; the destructor
// puts back the locale source and the start-up defaults of the other
// settings.

#include "kvnlib/foundation/BIGDATE.h"

namespace kvn {
class LocaleSource;
}

namespace kvn::test {

class FixedLocale {
 public:
  static constexpr BIGDATE kToday{2024, 6, 15};

  FixedLocale();
  ~FixedLocale();
  FixedLocale(const FixedLocale&) = delete;
  FixedLocale& operator=(const FixedLocale&) = delete;

 private:
  const kvn::LocaleSource* previousSource_;
};

}  // namespace kvn::test
