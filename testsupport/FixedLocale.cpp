/*
 * Swaps process-wide locale and date settings for fixed ones while an object lives, then undoes
 * it.
 */
#include "testsupport/FixedLocale.h"

#include "kvnlib/foundation/DateSettings.h"
#include "platform/win/LocaleSource.h"

namespace kvn::test {

FixedLocale::FixedLocale()
    : previousSource_(&kvn::CurrentLocaleSource()) {
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
  SetDateOrder(1);
  SetDllUseBCE(0);
  SetDll24HourFlag(0);
  BIGDATE::SetFixedToday(&kToday);
}

FixedLocale::~FixedLocale() {
  BIGDATE::SetFixedToday(nullptr);
  SetDateOrder(0);
  SetDllUseBCE(0);
  SetDll24HourFlag(0);
  // The system source goes back as null; another source goes back by its pointer, so it must
  // outlive this object.
  kvn::SetLocaleSource(previousSource_ == &kvn::SystemLocaleSource() ? nullptr : previousSource_);
}

}  // namespace kvn::test
