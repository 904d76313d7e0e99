#pragma once
// What a reduced-edition (kind 1) file keeps of a document: besides the
// working chart one bar timeline, and events without times of day, places
// or attachments. The save reduces copies of the caller's event list and
// column map; the caller's document is never changed.
#include <cstdint>

class CColumnMap;
class EVENT_ARRAY;

namespace kvn::datafile {

// Reduces an event list copy in place: the chart stack becomes the working
// chart and one bar timeline with a slide; every event loses its times of
// day (its dates recomputed), its place and its attachments.
void ReduceToKind1(EVENT_ARRAY& events);

// Hides the Place (5) and attachments (13) columns of a column map copy.
void ReduceToKind1(CColumnMap& columns);
// A visible column loses its visibility and its place closes; in every
// case its place becomes "none". A missing column is left alone.
void HideColumn(CColumnMap& columns, int property);
// Every column placed after place moves up by one; nothing for a negative
// place.
void ClosePositionGap(CColumnMap& columns, std::int32_t place);

}  // namespace kvn::datafile
