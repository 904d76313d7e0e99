#pragma once
// Captions built from a free-text template with named tokens, such as
// "%EVENT% (%STARTDATE% - %ENDDATE%)", cut to a room of bytes by
// shortening the longest items first; and the column-labelled lines of
// event tips.
//
// Tokens (any letter case): %STARTDATE% %STARTTIME% %ENDDATE% %ENDTIME%
// %EVENT% %PLACE% %CATEGORY% %SOURCE% %NOTES%; "%%" is a percent sign; any
// other "%" stays as it is.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/FieldPart.h"

class cEVENT;
class EventCaptionFormatFactory;

class EventCaptionBuilder {
 public:
  // One item of a template: where it starts in the template, its text and
  // its length in bytes.
  struct FormatItem {
    const char* position = nullptr;
    std::string text;
    std::int32_t length = 0;
  };

  virtual ~EventCaptionBuilder() = default;

  // The caption: the template's items with their tokens expanded, the
  // longest cut (on character boundaries, ending in "...") until the whole
  // fits the maximum length, joined in template order. Empty without an
  // event.
  std::string build() const;

 protected:
  friend class EventCaptionFormatFactory;
  EventCaptionBuilder(const cEVENT* event, std::string captionTemplate, std::string dateTemplate,
                      std::string timeTemplate, std::int32_t maxLength);

  // The items of the template, each token expanded.
  void split(ARRAY<FormatItem>& items) const;
  // Shortens the longest items until their total fits.
  void fit(ARRAY<FormatItem>& items) const;

 private:
  const cEVENT* m_pEvent;
  std::string m_strTemplate;
  std::string m_strDateTemplate;
  std::string m_strTimeTemplate;
  std::int32_t m_nMaxLength;
};

class EventCaptionFormatFactory {
 public:
  using ColumnNameMap = std::map<int, std::string>;

  explicit EventCaptionFormatFactory(std::vector<FieldPart> parts = {});
  EventCaptionFormatFactory(const EventCaptionFormatFactory&) = default;
  EventCaptionFormatFactory& operator=(const EventCaptionFormatFactory&) = default;
  virtual ~EventCaptionFormatFactory() = default;

  // The names of the columns by field id; the map must outlive its use.
  void set_column_name_map(const ColumnNameMap& names) { m_pColumnNames = &names; }
  const std::vector<FieldPart>& parts() const { return m_parts; }

  // The caption of the event by the template, with the library's date and
  // time templates and a room of 2048 bytes.
  std::string buildCaption(const char* captionTemplate, const cEVENT* event) const;

  static constexpr std::int32_t kMaxCaptionLength = 2048;

 protected:
  // The column's name, empty without a map or an entry.
  std::string getColumnName(int fieldId) const;
  // "Name - text" when the column has a name, else the text.
  std::string buildCustomColumnNameTipFormat(int fieldId, const std::string& text) const;
  // The separator goes between only when both sides have text.
  static void appendString(std::string& target, const std::string& separator, const std::string& text);

 private:
  std::vector<FieldPart> m_parts;
  const ColumnNameMap* m_pColumnNames = nullptr;
};
