/*
 * Converts one event property at a time to text and back by a switch on its id; ids without a case
 * of their own go straight to the event's Get and Set. The list overloads run the single-property
 * ones id by id. The separate date and time ids are written with two templates held for the whole
 * process, so changing one alters the later output of every proxy.
 */
#include "kvnlib/model/EventStringProxy.h"

#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/foundation/KeptText.h"
#include "kvnlib/model/AttachmentXmlProxy.h"
#include "kvnlib/model/ChartEngine.h"
#include "kvnlib/model/cEVENT.h"

namespace {

// Filled from the library's templates on first use.
std::string ProxyDateTemplate() { return GetDllDateFormat(); }
std::string ProxyTimeTemplate() { return GetDllTimeFormat(false); }
kvn::KeptText g_proxyDateFormat(&ProxyDateTemplate);
kvn::KeptText g_proxyTimeFormat(&ProxyTimeTemplate);

std::string DateFormat() { return *g_proxyDateFormat.Get(); }
std::string TimeFormat() { return *g_proxyTimeFormat.Get(); }

// Only the space character counts: tabs and line breaks at the ends stay. For "  a b " first is 2
// and last is 4, so three characters, "a b", are kept.
std::string TrimSpaces(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string EventStringProxy::date_format() { return DateFormat(); }
void EventStringProxy::set_date_format(const char* format) { g_proxyDateFormat.Set(format ? format : ""); }
std::string EventStringProxy::time_format() { return TimeFormat(); }
void EventStringProxy::set_time_format(const char* format) { g_proxyTimeFormat.Set(format ? format : ""); }

std::string EventStringProxy::toString(int id, bool presentAsWord) const {
  if (m_event == nullptr) return std::string();
  const cEVENT& e = *m_event;
  switch (id) {
    case KvnTypes::EVENT_PROP_START_DATE:
      return TrimSpaces(e.user_start_date().ToString(DateFormat().c_str(), presentAsWord));
    case KvnTypes::EVENT_PROP_START_TIME:
      return TrimSpaces(e.user_start_date().FormatTimeString(TimeFormat().c_str()));
    case KvnTypes::EVENT_PROP_END_DATE:
      return TrimSpaces(e.user_end_date().ToString(DateFormat().c_str(), presentAsWord));
    case KvnTypes::EVENT_PROP_END_TIME:
      return TrimSpaces(e.user_end_date().FormatTimeString(TimeFormat().c_str()));
    case KvnTypes::EVENT_PROP_SHOWN:
      // Without a chart the text is empty rather than "0", so an unknown flag does not read as
      // hidden.
      if (m_chart == nullptr) return std::string();
      return m_chart->GetUseable(e) == EV_IS_USEABLE ? "1" : "0";
    case KvnTypes::EVENT_PROP_ATTACHMENTS:
      return TrimSpaces(AttachmentXmlProxy::toXml(&e.Attachments()));
    case KvnTypes::EVENT_PROP_START:
      return TrimSpaces(e.user_start_date().ToDefaultString(presentAsWord, false));
    case KvnTypes::EVENT_PROP_END:
      return TrimSpaces(e.user_end_date().ToDefaultString(presentAsWord, false));
    default:
      return TrimSpaces(e.Get(id, 0));
  }
}

bool EventStringProxy::fromString(int id, const char* text) {
  if (m_event == nullptr) return false;
  std::string value = text ? text : "";
  // Tabs are replaced before the trim, so a tab at either end goes too: a tab followed by "x"
  // becomes " x" and then "x".
  for (char& c : value)
    if (c == '\t') c = ' ';
  value = TrimSpaces(value);
  cEVENT& e = *m_event;
  switch (id) {
    case KvnTypes::EVENT_PROP_START_DATE:
    case KvnTypes::EVENT_PROP_START_TIME:
    case KvnTypes::EVENT_PROP_START:
      // The setter is not told which of the three ids was given; it gets only the text, whether
      // date, time or both.
      return e.set_start_date(value.c_str(), true);
    case KvnTypes::EVENT_PROP_END_DATE:
    case KvnTypes::EVENT_PROP_END_TIME:
    case KvnTypes::EVENT_PROP_END:
      return e.set_end_date(value.c_str(), true);
    case KvnTypes::EVENT_PROP_SHOWN:
      if (m_chart == nullptr) return false;
      // The model's one rule for the shown flag as text.
      m_chart->SetUseable(e, cEVENT::ShownFromText(value.c_str()) ? EV_IS_USEABLE : EV_NOT_USEABLE);
      return true;
    case KvnTypes::EVENT_PROP_ATTACHMENTS:
      // The empty text is an event without attachments.
      if (value.empty()) {
        e.DropAttachments();
        return true;
      }
      return AttachmentXmlProxy::fromXml(value.c_str(), &e.Attachments());
    default:
      e.Set(id, value.c_str());
      // True here says only that Set was called, as no result of it is looked at.
      return true;
  }
}

bool EventStringProxy::toString(const ARRAY<int>& ids, ARRAY<std::string>& texts, bool presentAsWord) const {
  texts.Clear();
  for (int i = 0; i < ids.Length(); ++i) texts.Insert(toString(ids[i], presentAsWord), -1);
  return true;
}

bool EventStringProxy::fromString(const ARRAY<int>& ids, const ARRAY<std::string>& texts) {
  // Checked before anything is set, so lists of different lengths leave the event as it was.
  if (ids.Length() != texts.Length()) return false;
  // Nothing is rolled back: when the second of three pairs fails, the first and third stay set and
  // the result is false.
  bool all = true;
  for (int i = 0; i < ids.Length(); ++i)
    if (!fromString(ids[i], texts[i].c_str())) all = false;
  return all;
}
