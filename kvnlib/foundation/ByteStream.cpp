/*
 * Holds one block of bytes and fills it from a file or a resource. Both loaders size the block
 * through Allocate, which drops the old contents through Reset first, and m_owned decides whether
 * Reset deletes the bytes or merely forgets a caller's block.
 */
#include "kvnlib/foundation/ByteStream.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "kvnlib/foundation/FileLayer.h"
#include "platform/win/ResourceModule.h"

ByteStream::ByteStream(char* data, int size) {
  if (data && size > 0) {
    m_data = data;
    m_size = size;
  }
}

ByteStream::~ByteStream() { Reset(); }

bool ByteStream::Allocate(int size) {
  Reset();
  if (size < 0) return false;
  // Even an empty owned block has an address, so that data and ownership agree.
  char* data = new (std::nothrow) char[size > 0 ? static_cast<std::size_t>(size) : 1]();
  if (!data) return false;
  m_data = data;
  m_size = size;
  m_owned = true;
  return true;
}

void ByteStream::Reset() {
  if (m_owned) delete[] m_data;
  m_data = nullptr;
  m_size = 0;
  m_owned = false;
}

bool ByteStream::LoadFromFile(const char* path) {
  Reset();
  FILE* file = nullptr;
  try {
    std::int64_t size = CheckedFileSize(path);
    // The range check comes before the narrowing cast to int. An empty file passes: Allocate(0)
    // yields an owned block of size 0, so the load succeeds, whereas an empty resource is refused.
    if (size < 0 || size > INT_MAX || !Allocate(static_cast<int>(size))) return false;
    file = CheckedFOpen(path, "rb");
    CheckedFRead(m_data, 1, static_cast<std::size_t>(m_size), file, false);
    // The handler below closes file when it is set, so the pointer is cleared before
    // CheckedFClose; a throw from that close then cannot lead to a second close.
    FILE* done = file;
    file = nullptr;
    CheckedFClose(done);
    return true;
  } catch (const CReadWriteException&) {
    if (file) std::fclose(file);
    Reset();
    return false;
  }
}

bool ByteStream::LoadFromResource(const kvn::ResourceModule* module, std::string_view name) {
  Reset();
  if (!module) return false;
  const std::vector<unsigned char>* bytes = module->Find(kvn::RT_RCDATA, name);
  if (!bytes || bytes->empty() || bytes->size() > INT_MAX) return false;
  if (!Allocate(static_cast<int>(bytes->size()))) return false;
  std::memcpy(m_data, bytes->data(), bytes->size());
  return true;
}

bool ByteStream::LoadFromResource(const kvn::ResourceModule* module, int id) {
  return LoadFromResource(module, kvn::ResourceIdName(id));
}
