#pragma once
// Results of reading one event from a delimited line and of writing events
// as text.
enum IMPORT_CODE : int {
  IMPORT_OK = 0,          // the line was taken
  IMPORT_READ_ERROR = 1,  // the stream reported an error
  IMPORT_NO_MEMORY = 2,   // no memory for the line
  IMPORT_NO_FIELDS = 3,   // the line held no non-empty field
  IMPORT_EOF = 4,         // the end of the source
  IMPORT_BAD_DATE = 5,    // a start or end text did not parse
};

enum EXPORT_CODE : int {
  EXPORT_OK = 0,
  EXPORT_FAILED = 1,
};
