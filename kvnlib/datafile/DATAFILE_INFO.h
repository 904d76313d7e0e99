#pragma once
// The exchange record of the library's data file functions: the caller
// owns it and every object it points to, and lends them for one call of
// ReadKVNFile or WriteKVNFile. Plain data with natural alignment; its size
// word must equal sizeof(DATAFILE_INFO) of the build (656 bytes in 64-bit
// builds, 632 in 32-bit ones).
#include <cstddef>
#include <cstdint>

class CColumnMap;
class CCriterion;
class CKvnOptions;
class CPools;
class EVENT_ARRAY;
struct DEVMODEA;

// The file's identity and who wrote it (340 bytes; also what
// GetKvnFileVersion returns).
struct DATAFILE_HEADER_INFO {
  // The 32-character application id of the file's kind, zero-terminated,
  // the rest zero.
  char applicationId[65];
  // The writing program's name, zero-terminated (at most 255 characters).
  char writerName[256];
  // The writing program's version numbers, as it supplies them.
  std::int32_t writerNumbers[3];
  // The file's format version.
  std::uint32_t formatVersion;
};

struct DATAFILE_INFO {
  std::uint32_t size;  // sizeof(DATAFILE_INFO)
  DATAFILE_HEADER_INFO header;
  unsigned char reservedA[128];  // stored and returned verbatim
  unsigned char reservedB[128];
  DEVMODEA* printerSettings;
  CPools* pools;
  CKvnOptions* options;
  CColumnMap* columnMap;
  CCriterion* criterion;
  EVENT_ARRAY* events;
  // Read only. Non-zero: readers of files older than version 367 add a
  // chronology chart and give events a chronology set.
  std::int32_t addChronology;
  // Read only. Non-zero: events of files older than version 373 whose
  // stored duration is zero get a start and a duration of one unit of
  // their finest date part.
  std::int32_t convertDurations;
};

// Progress of a read or write: a fraction from 0 to 1 and the caller's
// value.
typedef void (*DATAFILE_PROGRESS)(float fraction, std::uintptr_t user);

static_assert(sizeof(DATAFILE_HEADER_INFO) == 340 && offsetof(DATAFILE_HEADER_INFO, formatVersion) == 336);
static_assert(sizeof(void*) != 8 || sizeof(DATAFILE_INFO) == 656, "the exchange record keeps its size");
static_assert(sizeof(void*) != 4 || sizeof(DATAFILE_INFO) == 632, "the exchange record keeps its size");
