#pragma once
// Events as a small XML-like text: one "<Entry>" element per event whose
// child elements are the event's fields, each named by its field name (or,
// for a field without a name, by the id prefix and the field id). This is
// not general XML: there are no attributes, declarations or namespaces, and
// a value runs up to the first closing tag of its element's name, so a
// value may itself hold elements (the attachments field holds "<Link>"
// elements).
//
// Values and names are escaped when written ("&", "<" and ">") and decoded
// when read ("&quot;", "&apos;", "&gt;", "&lt;", "&amp;"; no numeric
// references), then trimmed, so every text survives a round trip except
// for white space at its ends. Tag names are matched without regard to
// ASCII case. A missing closing tag never makes the reader run past the
// end of the text: the walk over an entry's elements simply ends there.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"

class CAttachment;
class CEventRecordDesc;
class cEVENT;

class EventXmlParser {
 public:
  // Two underscores, a space, "id=" and a double quote: the element name of
  // a field without a name is this prefix, the field id and a double quote.
  static constexpr std::string_view kIdPrefix = "__ id=\"";
  static constexpr std::size_t kIdPrefixLength = 7;
  // Element names the import wizard writes for unmapped columns; skipped.
  static constexpr std::string_view kIgnoreColumn = "IGNORE THIS COLUMN";
  static constexpr std::string_view kSelectField = "Select Field...";
  // The most fields one reading may add to a schema; elements with further
  // unknown names are skipped, so that a hostile file cannot make every
  // event carry an unbounded number of values.
  static constexpr int kMaxNewFields = 1000;

  // ---- text operations ----
  // Removes every "<!--" ... "-->"; a "<!--" without an end stays.
  static void stripComments(std::string& text);
  // The same on size bytes in place; the length that remains.
  static std::size_t stripComments(char* text, std::size_t size);
  // Trims both ends and drops white space that lies between a ">" and a
  // "<"; white space anywhere else stays.
  static void stripWhitespace(std::string& text);
  // The same on size bytes in place (what stays moves to the front); the
  // length that remains.
  static std::size_t stripWhitespace(char* text, std::size_t size);
  // Upper-cases every character from each "<" up to the next ">".
  static void uppercaseEntities(std::string& text);
  // The text between the first "<" and the first ">" after it.
  static bool getNextFieldName(std::string_view text, std::string& name);
  // The value between the first opening tag of the name and the first
  // closing tag of the name after it; the result is the text after that
  // closing tag. False (value and rest empty) when either tag is missing.
  static bool getXmlChunk(std::string_view text, std::string_view name, std::string& value, std::string_view& rest);

  // Escapes "&", "<" and ">" for writing a name or a value.
  static std::string encodeEntities(std::string_view text);
  // Decodes the five named entities (only those).
  static std::string decodeEntities(std::string_view text);
  // The same into out (its storage reused).
  static void decodeEntitiesInto(std::string_view text, std::string& out);

  // The id given to an element whose name holds a NUL byte: it names no
  // field, and the reader turns its entry away instead of dropping the
  // element unseen.
  static constexpr int kNulNamedElement = -2;

  // ---- entries ----
  // Reads one entry (an "<Entry>" element, or a plain list of field
  // elements) against the schema, adding fields for unknown names. False
  // for a null schema, an entry without its closing tag or without any
  // element.
  static bool fromXML(std::string_view text, CEventRecordDesc* schema, ARRAY<int>& ids, ARRAY<std::string>& values);
  // Reads every "<Entry>" element of the text, one row each; an entry that
  // cannot be read (no closing tag before the next entry or the end) leaves
  // no row. True.
  static bool fromXML(std::string_view text, CEventRecordDesc* schema, ARRAY<ARRAY<int>>& idRows,
                      ARRAY<ARRAY<std::string>>& valueRows);
  // The same one entry at a time: the entry function gets each row's ids
  // and values (its to take) and answers whether to go on. The rows read.
  static int forEachEntry(std::string_view text, CEventRecordDesc* schema,
                          const std::function<bool(ARRAY<int>&, ARRAY<std::string>&)>& entry);
  // The same with each row as count ids and the first count strings of
  // values, storage the reading reuses from entry to entry (the strings may
  // be taken over). Element names are resolved once per distinct spelling.
  static int forEachRow(
      std::string_view text, CEventRecordDesc* schema,
      const std::function<bool(const int* ids, std::vector<std::string>& values, int count)>& entry);
  // The same with each entry's tags searched for one by one rather than
  // marked in one pass over its bytes: the plain reading, kept to compare
  // with.
  static int forEachRowPlain(
      std::string_view text, CEventRecordDesc* schema,
      const std::function<bool(const int* ids, std::vector<std::string>& values, int count)>& entry);
  // One entry of the pairs whose ids the schema holds; false (out left
  // alone) for a null schema.
  static bool toXML(const CEventRecordDesc* schema, const ARRAY<int>& ids, const ARRAY<std::string>& values,
                    std::string& out);
  // Reads one entry against the event's own schema (names compared without
  // regard to case, nothing added to the schema) and sets every pair on the
  // event. False for a null event or an entry that cannot be read.
  static bool toEvent(std::string_view text, cEVENT* event);
  // Reads the body of one "<Link>" element into the attachment: "Type",
  // "Nickname" and "Path" elements in any order (names without regard to
  // case), values decoded but not trimmed; a path without a nickname is its
  // own nickname. False for a null attachment or a text without elements.
  static bool toAttachment(std::string_view text, CAttachment* attachment);

  // How names are resolved against the schema.
  struct Resolve {
    bool ignoreCase = false;  // compare names without regard to case
    bool addFields = true;    // unknown names become fields of the schema
    int added = 0;            // fields added so far by this reading
  };
  // One entry read with explicit resolution rules (the proxy's reading).
  static bool readEntry(std::string_view text, CEventRecordDesc* schema, Resolve& resolve, ARRAY<int>& ids,
                        ARRAY<std::string>& values);

  // ---- element walking, shared with the attachment reader ----
  // One element found by walkElement.
  struct Element {
    std::string_view name;   // as written
    std::string_view value;  // verbatim
  };
  // From pos, finds the next element with its closing tag and moves pos
  // past it. Closing tags without an opening one, comments and declarations
  // are stepped over. False at the end of the text, at an element without
  // a closing tag and at an overlong name; pos is then left alone.
  static bool walkElement(std::string_view text, std::size_t& pos, Element& element);
  // ASCII case-insensitive search from a position; npos when absent.
  static std::size_t findNoCase(std::string_view text, std::string_view what, std::size_t from);
  static bool equalsNoCase(std::string_view a, std::string_view b);

 private:
  virtual ~EventXmlParser() = default;
};
