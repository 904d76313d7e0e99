#pragma once
// One event's properties as plain texts, property id by property id, for
// the exchange formats (delimited text and XML events): how dates, times,
// attachments and the chart's "shown" flag look as text, trimmed when
// written and cleaned when read. The date and time templates are shared by
// every proxy of the process.
#include <string>

#include "kvnlib/foundation/ARRAY.h"

class cEVENT;
class ChartEngine;

class EventStringProxy {
 public:
  EventStringProxy() = default;
  // Neither is owned; the chart is needed only for the shown flag (8).
  EventStringProxy(cEVENT* event, ChartEngine* chart) : m_event(event), m_chart(chart) {}
  EventStringProxy(const EventStringProxy&) = default;
  EventStringProxy& operator=(const EventStringProxy&) = default;
  virtual ~EventStringProxy() = default;

  void init(cEVENT* event, ChartEngine* chart) {
    m_event = event;
    m_chart = chart;
  }
  cEVENT* event() const { return m_event; }
  ChartEngine* chart() const { return m_chart; }

  // The shared templates; an empty one is filled from the library's
  // templates on its next use.
  static std::string date_format();
  static void set_date_format(const char* format);
  static std::string time_format();
  static void set_time_format(const char* format);

  // The text of a property, spaces trimmed at both ends. presentAsWord
  // writes a date that stands for the present as "TODAY". Empty without
  // an event.
  std::string toString(int id, bool presentAsWord) const;
  // Tabs become spaces and spaces are trimmed, then the property is set.
  // False without an event, for a date that does not parse, for the shown
  // flag without a chart, and when the attachments cannot be read.
  bool fromString(int id, const char* text);

  // texts becomes the text of each id in order; true.
  bool toString(const ARRAY<int>& ids, ARRAY<std::string>& texts, bool presentAsWord) const;
  // Every pair is set, also after a failure; false when the lists differ
  // in length or any pair failed.
  bool fromString(const ARRAY<int>& ids, const ARRAY<std::string>& texts);

 private:
  cEVENT* m_event = nullptr;
  ChartEngine* m_chart = nullptr;
};
