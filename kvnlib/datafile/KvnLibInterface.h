#pragma once
// The core library's exported C interface: start-up and shut-down, the
// process-wide date, time and undo settings, and the functions through
// which a hosting program reads and writes a whole timeline data file.
//
// The functions never show a dialog and never let an exception out: they
// return a status, and the text of the last failure can be fetched with
// GetKvnLibLastError.
#include <cstdint>

#include "kvnlib/datafile/DATAFILE_INFO.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/WorkProgress.h"

// Statuses of the file functions besides 0 (success).
constexpr int KVN_FILE_FAILED = -1;
// The file could not be created for lack of access.
constexpr int KVN_FILE_ACCESS_DENIED = -13;
// The file was written by a newer program (format version above 408).
constexpr int KVN_FILE_TOO_NEW = -2;
// The file is damaged: every part was read as far as it could be, but
// records were lost (the last error text says which). A caller that takes
// the parts anyway must tell its user what was lost.
constexpr int KVN_FILE_DAMAGED = -3;
// The read or write was cancelled (the system's ECANCELED, negated): a
// write left the previous file as it was, a read left the caller's parts
// half filled, for the caller to drop.
constexpr int KVN_FILE_CANCELLED = -125;

extern "C" {

// Counted: the first call sets the library up; every call makes folder the
// one embedded files are extracted into (empty or null: the process's
// private temporary folder).
void StartUp(const char* folder);
// The call matching the first StartUp deletes every extracted file. A call
// without a StartUp does nothing.
void ShutDown(void);

// The date template of dates the library writes; also sets the date order
// (day before month or month before day). Returns 0.
int SetDLLDateFormat(const char* dateTemplate);
// Non-zero: 24-hour times.
void SetDLLTimeFormat(int twentyFourHour);
// Non-zero: era words "BCE"/"CE", else "BC"/"AD".
void SetDLLUseBCE(int useBce);
// The undo journal's maximum depth.
void SetDLLMaxUndoDepth(int depth);
// Stores the calendar cycle lengths (each below 2 stored as 1) and loads
// the duration words of the language module when there is one. Non-zero
// when a language module was loaded.
int initDateRoutines(const CALENDAR_CYCLE_LENGTHS* lengths);
// The language module beside the library ("res/" + the library's base name
// + "-" + locale + its extension, the locale shortened at its last "-"
// until a file is found), as UTF-32 in buffer (capacity characters,
// zero-filled). 1 when one exists, else 0.
int GetKvnLibLangModuleName(wchar_t* buffer, int capacity);

// Reads the file of the kind (1 reduced edition, 2 full; a kind-1 file
// also reads as kind 2) into every part the record points to; parts left
// null are skipped. Fills the record's header block and reserved blocks.
// 0, KVN_FILE_TOO_NEW for a file of a newer format, KVN_FILE_DAMAGED for a
// file read in part, or another non-zero status.
int ReadKVNFile(const char* path, int kind, DATAFILE_INFO* info, DATAFILE_PROGRESS progress, std::uintptr_t user);
// Writes every part (all must be given) as a new file of the kind at
// version 408; the previous file stays as it was unless the whole file was
// written. A kind-1 save writes reduced copies; the caller's parts never
// change. 0, KVN_FILE_ACCESS_DENIED, or another non-zero status.
int WriteKVNFile(const char* path, int kind, DATAFILE_INFO* info, DATAFILE_PROGRESS progress, std::uintptr_t user);
// The file's header block (application id, writer, format version), also
// for files of newer formats. 1 when read, else 0 (the block untouched).
int GetKvnFileVersion(const char* path, int kind, DATAFILE_HEADER_INFO* header);
// A reduced-edition file of version 295 or later.
int IsValidKVNBFile(const char* path);
// A file of either kind.
int IsValidKVNPFile(const char* path);

// The text of the last failure of a file function on this thread: copied
// into buffer (at most size - 1 bytes, terminated); returns its full
// length. Empty after a success.
int GetKvnLibLastError(char* buffer, int size);

}  // extern "C"

// ReadKVNFile and WriteKVNFile with the progress of a job that may be
// cancelled: KVN_FILE_CANCELLED when it was, with "cancelled" in the last
// error text.
int ReadKVNFileWithProgress(const char* path, int kind, DATAFILE_INFO* info, kvn::WorkProgress progress);
int WriteKVNFileWithProgress(const char* path, int kind, DATAFILE_INFO* info, kvn::WorkProgress progress);
