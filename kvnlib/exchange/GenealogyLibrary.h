#pragma once
// The outside reader of genealogy history files (".hst"). It is a shared
// library of its own, installed beside the core library under a fixed name,
// and loaded by that absolute path (never by a bare name, so that no search
// path can substitute another library) for the duration of an import.
//
// Its eight entry points, with the C calling convention:
//   int fnVelmar(const char* path)          opens a file; its number of
//                                           events, negative on failure
//   int Velmar_getAuthor(char*, int)        must exist; never called
//   int Velmar_getNextEvent(void)           moves to the next event;
//                                           negative when none can be had
//   int Velmar_getEventName(char*, int)     the event's name
//   int Velmar_getEventDate(int* year, int* month, int* day,
//                           char* flag1, char* flag2)
//                                           first call the start date,
//                                           second call the end date
//   int Velmar_getEventPlace(char*, int)    the event's place
//   int Velmar_getEventNote(char*, int, char*, int, char*, int)
//                                           notes, source and category
//   int close_Velmar(void)                  closes the file
// and, when the reader has it, one more:
//   int Velmar_getLastError(char*, int)     why the last file could not
//                                           be opened
// Text buffers are kGenealogyBufferSize bytes; the reader is not trusted to
// terminate them.
#include <string>

class cEVENT;

class GenealogyLibrary {
 public:
  // The reader's file name beside the core library.
  static constexpr const char* kFileName = "libvelmar.so";
  static constexpr int kBufferSize = 10000;

  // The reader's absolute path: kFileName in the folder of the core
  // library; empty when that folder cannot be found.
  static std::string DefaultPath();
  // The path used by Bind; an empty path restores DefaultPath. For
  // installations that keep the reader elsewhere, and for tests.
  static void SetPath(const char* absolutePath);
  static std::string Path();

  // Loads the library (when not loaded) and looks up all eight entry points;
  // false, with nothing left loaded, when the path is not absolute, the
  // library cannot be loaded or an entry point is missing.
  static bool Bind();
  // Unloads the library and forgets the entry points.
  static void Release();
  static bool IsBound();

  // The calls, valid while bound.
  static int Open(const char* path);
  static int Close();
  // Why the reader could not open the last file; empty when it cannot say.
  static std::string LastError();
  // Reads the next event into the work event: name (4), start and end
  // dates, place (5), notes (6), source (7), category (9). Returns 0 on
  // success, -1 when the reader could not deliver an event, and -2 when a
  // date it gave is not a valid date (its parts go to the out values).
  static int ReadEvent(cEVENT& event, long long& badYear, int& badMonth, int& badDay);
};
