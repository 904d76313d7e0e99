#pragma once
// Shared enumerations of the document model: the class types written into
// every journal record, the chart kinds, the journal operations, the
// "shown in a chart" value of events, and the text names of event
// property ids.
#include <cstdint>
#include <string>

namespace KvnTypes {

// Class type of every journaled class; it is written into each journal
// record header and picks the object that replays the record.
enum KVN_CLASS_TYPES : std::uint16_t {
  KVN_DEFAULT = 0,  // objects built with the default constructor
  KVN_EVENT = 2,
  KVN_DEVICE_IMAGE = 3,
  KVN_DEVICE_NODE = 4,
  KVN_DEVICE_TEXT = 5,
  KVN_EVENT_ARRAY = 7,
  KVN_GEVENT = 8,
  KVN_LINE_DESC_COLLECTION = 9,
  KVN_TIMELINE = 10,
  KVN_OPTIONS = 11,
  KVN_TOGGLE_VIEW = 12,
  KVN_CHRONOLOGY = 13,
  KVN_PREFERENCES_BUNDLE = 14,
  KVN_CATEGORY = 15,
  KVN_COLUMN_MAP_COLUMN = 18,
  KVN_EVENT_GRID = 19,
  KVN_TIMELINE_OPTIONS = 23,
  KVN_FLAG_CHART = 29,
  KVN_FLAG_EVENT = 30,
  KVN_DOC_LIST = 31,
  KVN_LEGEND = 32,
  KVN_ANNOTATION = 33,
  KVN_ATTACHMENT = 34,
  KVN_CONNECTOR = 35,
  KVN_DEVICE_AXIS = 36,
  KVN_IMAGE = 37,
  KVN_THEME = 38,
  KVN_BACKGROUND = 40,
  KVN_CHART_CONTAINER = 41,
  KVN_CHART_SLIDE = 42,
  KVN_CHART_STACK = 43,
  KVN_CATEGORY_LIST = 45,
  KVN_IMAGE_ARRAY = 46,
  KVN_ANNOTATION_ARRAY = 47,
  KVN_TITLE = 51,
  KVN_FOOTER = 52,
  KVN_CHART_LIST = 53,
  KVN_APP_OPTIONS = 54,
  KVN_GRID_ROW = 55,
  KVN_GRID_LINE = 56,
  KVN_PROJECT_CHART = 57,
  KVN_PROJECT_EVENT = 58,
  KVN_GRID_COLUMN = 60,
  KVN_TODAY_LINE = 61,
  KVN_TABLE = 62,
  KVN_CROP_BOX = 63,
  KVN_VERTICAL_CHART = 64,
  // A chart's own settings (name, zoom, fit to window), as a setting
  // record: a type no record of the journal had before.
  KVN_CHART_SETTINGS = 70,
};

// Chart kinds; 5 stands for "no chart".
enum KVN_REPORT_TYPES : std::int32_t {
  KVN_RT_TIMELINE = 0,
  KVN_RT_CHRONOLOGY = 1,
  KVN_RT_FLAG_CHART = 2,
  KVN_RT_PROJECT_CHART = 3,
  KVN_RT_VERTICAL_CHART = 4,
  KVN_RT_NONE = 5,
};

// Property ids that the event answers from its own members or that the
// default schema holds. User fields take ids from 256 upward.
enum EVENT_PROPERTY_IDS : int {
  EVENT_PROP_START_DATE = 0,
  EVENT_PROP_START_TIME = 1,
  EVENT_PROP_END_DATE = 2,
  EVENT_PROP_END_TIME = 3,
  EVENT_PROP_TITLE = 4,
  EVENT_PROP_PLACE = 5,
  EVENT_PROP_NOTES = 6,
  EVENT_PROP_SOURCE = 7,
  EVENT_PROP_SHOWN = 8,
  EVENT_PROP_CATEGORY = 9,
  EVENT_PROP_ATTACHMENTS = 13,
  EVENT_PROP_START = 14,
  EVENT_PROP_END = 15,
  EVENT_PROP_DURATION = 16,
  EVENT_PROP_GRID_POS = 18,
  EVENT_PROP_ID = 19,
  EVENT_PROP_FIRST_USER = 256,
};

// The ids of the start and end dates, times and date-times: a text that
// such a setter refuses is a bad date.
bool IsDateProperty(int id);

// "EVENT_PROP_" followed by a decimal number gives that number (leading
// blanks and a sign allowed, 0 without digits); any other text gives -1.
int StringToEventProperty(const char* text);

// "EVENT_PROP_" followed by the id; the empty text for a negative id.
std::string EventPropertyToString(int id);

}  // namespace KvnTypes

// Journal operations, stored as 32-bit values. Scoped and not in capitals:
// system headers define ADD and DELETE as macros.
enum class JOURNAL_OPERATIONS : std::int32_t {
  Add = 0,
  ChangeBefore = 1,
  ChangeAfter = 2,
  Delete = 3,
};

// Mode of cKVNobject::copy: 0 keeps the source's reading and writing
// flags, any other value clears them.
enum START_READ_WRITE : std::int32_t {
  KEEP_READ_WRITE = 0,
  CLEAR_READ_WRITE = 1,
};

// Whether an event is shown in a chart: 0 not shown, 1 shown. Only the
// lowest bit is tested; other bits are carried unchanged.
using EV_USEABLE = std::int32_t;
constexpr EV_USEABLE EV_NOT_USEABLE = 0;
constexpr EV_USEABLE EV_IS_USEABLE = 1;
