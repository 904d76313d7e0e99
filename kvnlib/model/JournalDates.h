#pragma once
// The journal forms of the date values that events and graphic events carry:
// a duration (count of units, then per unit the unit number and its 17-byte
// count) and an entered date (two 10-byte dates, two 9-byte times).
// Reading checks the values and leaves the target unchanged on failure.
class CDateTimeDelta;
class CFuzzyDateTime;

namespace kvn::journal {

bool WriteDelta(const CDateTimeDelta& delta);
bool ReadDelta(CDateTimeDelta& delta);
bool WriteFuzzy(const CFuzzyDateTime& value);
bool ReadFuzzy(CFuzzyDateTime& value);

}  // namespace kvn::journal
