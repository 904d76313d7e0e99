/*
 * Expands a caption template against one event and trims the result to a byte limit. In build(),
 * split() turns the template into items, fit() shortens them and leaves them ordered by length,
 * and a last sort by position restores template order before they are joined. Positions are
 * pointers into m_strTemplate, so items are meaningful only while that string is unchanged. The
 * factory supplies the templates and the limit, and puts column names before text.
 */
#include "kvnlib/model/EventCaptionBuilder.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/model/CCaption.h"
#include "kvnlib/model/cEVENT.h"
#include "platform/win/Utf8.h"

namespace {

enum TokenKind { START_DATE, START_TIME, END_DATE, END_TIME, FIELD };

// The field is passed to Get() for FIELD only; the date and time kinds carry -1, which is not
// read.
struct Token {
  const char* name;
  TokenKind kind;
  int field;
};

// In the order they are tried.
constexpr Token kTokens[] = {
    {"%STARTDATE%", START_DATE, -1}, {"%STARTTIME%", START_TIME, -1}, {"%ENDDATE%", END_DATE, -1},
    {"%ENDTIME%", END_TIME, -1},     {"%EVENT%", FIELD, 4},           {"%PLACE%", FIELD, 5},
    {"%CATEGORY%", FIELD, 9},        {"%SOURCE%", FIELD, 7},          {"%NOTES%", FIELD, 6},
};

}  // namespace

// A negative maximum becomes 0, because split() converts it to an unsigned size, where it would
// turn huge. The event is kept by pointer and must outlive the builder.
EventCaptionBuilder::EventCaptionBuilder(const cEVENT* event, std::string captionTemplate, std::string dateTemplate,
                                         std::string timeTemplate, std::int32_t maxLength)
    : m_pEvent(event),
      m_strTemplate(std::move(captionTemplate)),
      m_strDateTemplate(std::move(dateTemplate)),
      m_strTimeTemplate(std::move(timeTemplate)),
      m_nMaxLength(std::max<std::int32_t>(maxLength, 0)) {}

// Needs an event as soon as a token matches; build() checks for null first.
void EventCaptionBuilder::split(ARRAY<FormatItem>& items) const {
  const char* text = m_strTemplate.c_str();
  const std::size_t size = m_strTemplate.size();
  auto add = [&items](const char* position, std::string value) {
    FormatItem item;
    item.position = position;
    item.length = static_cast<std::int32_t>(std::min<std::size_t>(value.size(), INT32_MAX));
    item.text = std::move(value);
    items.Insert(item, -1);
  };
  std::size_t i = 0;
  while (i < size) {
    const char* here = text + i;
    if (*here != '%') {
      // One character, whole.
      const std::size_t n = std::min(kvn::utf8::CharLength(static_cast<unsigned char>(*here)), size - i);
      // The bound size - i keeps a character cut off at the template's end from being read past
      // it.
      add(here, std::string(here, n));
      i += n;
      continue;
    }
    // Tested before the tokens, so "%%EVENT%%" gives the literal "%EVENT%".
    if (i + 1 < size && here[1] == '%') {
      add(here, "%");
      i += 2;
      continue;
    }
    const Token* match = nullptr;
    for (const Token& token : kTokens) {
      const std::size_t n = std::strlen(token.name);
      if (n <= size - i && strncasecmp(here, token.name, n) == 0) {
        match = &token;
        break;
      }
    }
    if (match == nullptr) {
      // Only the percent sign is consumed, so a token may start right after: "50%%PLACE%" aside,
      // "5% %PLACE%" still expands the place.
      add(here, "%");
      ++i;
      continue;
    }
    const cEVENT& event = *m_pEvent;
    std::string value;
    switch (match->kind) {
      case START_DATE:
        value = event.user_start_date().ToString(m_strDateTemplate.c_str(), false);
        break;
      case START_TIME:
        value = event.user_start_date().FormatTimeString(m_strTimeTemplate.c_str());
        break;
      case END_DATE:
        value = event.user_end_date().ToString(m_strDateTemplate.c_str(), false);
        break;
      case END_TIME:
        value = event.user_end_date().FormatTimeString(m_strTimeTemplate.c_str());
        break;
      case FIELD:
        value = event.Get(match->field, 0);
        // No single item can keep more than the whole caption's limit, so a long field is cut
        // before fit() weighs it.
        value.resize(kvn::utf8::CutPoint(value, static_cast<std::size_t>(m_nMaxLength)));
        break;
    }
    add(here, std::move(value));
    // Steps over the token in the template; the inserted value is not scanned, so a "%PLACE%"
    // inside event text stays as text.
    i += std::strlen(match->name);
  }
}

// With a limit of 10 and lengths 9, 5, 1, the first round cuts 9 to 5 (total 11); the second
// shares one byte between the two fives, giving 4, 5, 1.
void EventCaptionBuilder::fit(ARRAY<FormatItem>& items) const {
  std::int64_t total = 0;
  for (const FormatItem& item : items) total += item.length;
  auto longestFirst = [](const FormatItem** a, const FormatItem** b) {
    return (*a)->length > (*b)->length ? -1 : ((*a)->length < (*b)->length ? 1 : 0);
  };
  items.Sort(longestFirst);
  // Each round brings the longest items down to the next length (or just
  // enough to fit), so it ends after at most one round per distinct length.
  while (total > m_nMaxLength) {
    // The total exceeds a limit of at least 0, so there is an item here and its length is above 0;
    // each round therefore removes at least one byte.
    const std::int64_t a = items[0].length;
    int n = 1;
    while (n < items.Length() && items[n].length == a) ++n;
    const std::int64_t b = n < items.Length() ? items[n].length : 0;
    std::int64_t c = std::min<std::int64_t>(static_cast<std::int64_t>(n) * (a - b), total - m_nMaxLength);
    const std::int64_t d = c / n;
    const std::int64_t e = c % n;
    for (int j = 0; j < n; ++j) {
      FormatItem& item = items[j];
      // The first e items lose one byte more, so the round removes exactly c bytes.
      const std::int64_t length = a - d - (j < e ? 1 : 0);
      item.text = kvn::caption::Ellipsize(item.text, static_cast<int>(length));
      item.length = static_cast<std::int32_t>(length);
    }
    total -= c;
    items.Sort(longestFirst);
  }
}

std::string EventCaptionBuilder::build() const {
  if (m_pEvent == nullptr) return std::string();
  ARRAY<FormatItem> items(nullptr, 0, 16, false);
  split(items);
  fit(items);
  items.Sort([](const FormatItem** a, const FormatItem** b) {
    return (*a)->position < (*b)->position ? -1 : ((*a)->position > (*b)->position ? 1 : 0);
  });
  std::string caption;
  for (const FormatItem& item : items) caption += item.text;
  return caption;
}

// ---------------------------------------------------------------- factory

EventCaptionFormatFactory::EventCaptionFormatFactory(std::vector<FieldPart> parts) : m_parts(std::move(parts)) {}

std::string EventCaptionFormatFactory::buildCaption(const char* captionTemplate, const cEVENT* event) const {
  EventCaptionBuilder builder(event, captionTemplate ? captionTemplate : "", GetDllDateFormat(),
                              GetDllTimeFormat(false), kMaxCaptionLength);
  return builder.build();
}

std::string EventCaptionFormatFactory::getColumnName(int fieldId) const {
  if (m_pColumnNames == nullptr) return std::string();
  auto it = m_pColumnNames->find(fieldId);
  return it == m_pColumnNames->end() ? std::string() : it->second;
}

std::string EventCaptionFormatFactory::buildCustomColumnNameTipFormat(int fieldId, const std::string& text) const {
  const std::string name = getColumnName(fieldId);
  return name.empty() ? text : name + " - " + text;
}

// With ", " as separator, appending "A", "" and "B" in turn gives "A, B".
void EventCaptionFormatFactory::appendString(std::string& target, const std::string& separator,
                                             const std::string& text) {
  if (!target.empty() && !text.empty()) target += separator;
  target += text;
}
