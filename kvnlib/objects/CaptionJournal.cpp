/*
 * Carries captions through the undo journal by running their own FILE-based read and write over
 * memory buffers.
 */
#include "kvnlib/objects/CaptionJournal.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/model/CCaption.h"

namespace kvn::objects {

bool WriteCaptionToJournal(const CCaption& caption) {
  if (!cKVNobject::IsJournalOpen()) return true;
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = ::open_memstream(&data, &size);
  if (memory == nullptr) return false;
  const int written = caption.write(memory);
  const bool closed = std::fclose(memory) == 0;
  // The stream must be closed before this point, because open_memstream settles data and size only
  // on a flush or close.
  const bool ok = written >= 0 && closed && cKVNobject::writeBytes(data, size);
  // The buffer belongs to the caller and is freed on failure too.
  std::free(data);
  return ok;
}

bool ReadCaptionsFromJournal(std::initializer_list<CCaption*> captions, std::string& rest) {
  std::string bytes(cKVNobject::RemainingPayload(), '\0');
  if (!bytes.empty() && !cKVNobject::readBytes(bytes.data(), bytes.size())) return false;
  if (bytes.empty()) return false;
  std::FILE* memory = ::fmemopen(bytes.data(), bytes.size(), "rb");
  if (memory == nullptr) return false;
  std::vector<CCaption> read;
  read.reserve(captions.size());
  bool ok = true;
  for (CCaption* c : captions) {
    // Each caption is read over a copy of its target, so a failure partway leaves all the targets
    // untouched.
    read.push_back(*c);
    if (read.back().read(memory) < 0) {
      ok = false;
      break;
    }
  }
  // The stream position marks where the captions end: with 100 bytes of payload and 80 used, the
  // last 20 go to rest.
  const long used = ok ? std::ftell(memory) : -1;
  std::fclose(memory);
  if (!ok || used < 0 || static_cast<std::size_t>(used) > bytes.size()) return false;
  std::size_t i = 0;
  for (CCaption* c : captions) *c = read[i++];
  rest = bytes.substr(static_cast<std::size_t>(used));
  return true;
}

}  // namespace kvn::objects
