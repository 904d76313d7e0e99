#pragma once
// A whole file or resource held in memory as one block of bytes; the
// vector-picture primitive reads Encapsulated PostScript pictures this way.
#include <cstdint>
#include <string_view>

namespace kvn {
class ResourceModule;
}

class ByteStream {
 public:
  // Empty: no data, size 0, not owned.
  ByteStream() = default;
  // Wraps a caller's block (not owned); a null block or negative size gives
  // an empty stream.
  ByteStream(char* data, int size);
  virtual ~ByteStream();
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  const char* GetData() const { return m_data; }
  char* GetData() { return m_data; }
  int GetSize() const { return m_size; }
  bool IsOwned() const { return m_owned; }

  // Empties the stream, then allocates size zeroed bytes that it owns; false
  // (and empty) when size is negative or memory runs out.
  bool Allocate(int size);
  // Frees owned bytes; the stream is then empty and not owned.
  void Reset();
  // The whole file, exactly its bytes. False, and empty, when the file is
  // missing, cannot be read, or is larger than 2 GB. Never throws.
  bool LoadFromFile(const char* path);
  // A copy of the module's RT_RCDATA resource of that name ("#<id>" for a
  // numeric id). False, and empty, when it is missing or empty.
  bool LoadFromResource(const kvn::ResourceModule* module, std::string_view name);
  bool LoadFromResource(const kvn::ResourceModule* module, int id);

 private:
  char* m_data = nullptr;
  std::int32_t m_size = 0;
  bool m_owned = false;
};
