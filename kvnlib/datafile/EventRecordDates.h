#pragma once
// The start and end that an event record stores: the user's dates where
// the user gave a year; else the event's interpreted dates, cut to the
// precision the user's dates have; and for an event without any date whose
// interpreted start and end agree, the open-end marker date.
#include "kvnlib/foundation/tagBIGDATETIME.h"

namespace kvn::datafile {

// userStart and userEnd are the low date and time of the user's start and
// end; start and end the interpreted instants.
tagBIGDATETIME EventRecordStartDate(const tagBIGDATETIME& userStart, const tagBIGDATETIME& userEnd,
                                    const tagBIGDATETIME& start, const tagBIGDATETIME& end);
tagBIGDATETIME EventRecordEndDate(const tagBIGDATETIME& userStart, const tagBIGDATETIME& userEnd,
                                  const tagBIGDATETIME& start, const tagBIGDATETIME& end);

}  // namespace kvn::datafile
