// Reads arbitrary bytes as a run of style value records: pens, fills,
// shadows, connector shapes or flag event shapes, as theme files and node
// records hold them. The first byte chooses the kind, the channel (a stdio
// stream over the bytes or the in-memory reader) and, for flag event
// shapes, the format version; records are read one after the other until
// one fails. A failed read leaves the value as it was. Every value read
// must equal itself (also by its pool's comparison) and write a record that
// reads back whole to a value writing the same bytes. Shadows read are also laid under a small outline.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/styles/CConnectorShape.h"
#include "kvnlib/styles/CFillStyle.h"
#include "kvnlib/styles/CFlagEventShape.h"
#include "kvnlib/styles/CPenStyle.h"
#include "kvnlib/styles/CPools.h"
#include "kvnlib/styles/CShadow.h"
#include "kvnlib/styles/ValueRecord.h"

namespace {

using kvn::styles::MemoryRecordReader;
using kvn::styles::MemoryRecordWriter;
using kvn::styles::RecordReader;
using kvn::styles::RecordWriter;

constexpr std::int32_t kVersions[] = {0, 1, 2, 256, 300, 367, 408, -1};

// The pools' comparison (pointers to pointers to values) finds the two equal.
template <class T>
bool Pooled(int (*compare)(const void*, const void*), const T& a, const T& b) {
  const T* pa = &a;
  const T* pb = &b;
  return compare(&pa, &pb) == 0;
}

// Reading and writing one kind of value through a record channel.
struct Pen {
  CPenStyle value;
  void Read(RecordReader& in, std::int32_t) { value.Read(in); }
  int Read(std::FILE* in, std::int32_t) { return value.Read(in); }
  void Write(RecordWriter& out, std::int32_t) const { value.Write(out); }
  bool Same(const Pen& other) const { return value == other.value && Pooled(CPools::ComparePens, value, other.value); }
  void Use() const {}
};
struct Fill {
  CFillStyle value;
  void Read(RecordReader& in, std::int32_t) { value.Read(in); }
  int Read(std::FILE* in, std::int32_t) { return value.Read(in); }
  void Write(RecordWriter& out, std::int32_t) const { value.Write(out); }
  bool Same(const Fill& other) const {
    return value == other.value && value.Order(other.value) == 0 && Pooled(CPools::CompareFills, value, other.value);
  }
  void Use() const {
    value.GetColorProximity(&value);
    CFillStyle::NormalizeGradient(value);
  }
};
struct Shadow {
  CShadow value;
  void Read(RecordReader& in, std::int32_t) { value.Read(in); }
  int Read(std::FILE* in, std::int32_t) { return value.Read(in); }
  void Write(RecordWriter& out, std::int32_t) const { value.Write(out); }
  bool Same(const Shadow& other) const {
    return value == other.value && !(value < other.value) && Pooled(CPools::CompareShadows, value, other.value);
  }
  void Use() const {
    value.GetParentOffset();
    Penrune::VectorQueue hull;
    hull.insert(std::make_shared<Penrune::MoveTo>(CTPoint<double>(0.1, 0.1)), -1);
    hull.insert(std::make_shared<Penrune::LineTo>(CTPoint<double>(0.6, 0.1)), -1);
    hull.insert(std::make_shared<Penrune::LineTo>(CTPoint<double>(0.6, 0.4)), -1);
    hull.insert(std::make_shared<Penrune::ClosePath>(), -1);
    value.toUnderlayVector(hull);
    value.toOverlayVector(hull);
  }
};
struct Connector {
  CConnectorShape value;
  void Read(RecordReader& in, std::int32_t) { value.Read(in); }
  int Read(std::FILE* in, std::int32_t) { return value.Read(in); }
  void Write(RecordWriter& out, std::int32_t) const { value.Write(out); }
  bool Same(const Connector& other) const {
    return value == other.value && value.Order(other.value) == 0 &&
           Pooled(CPools::CompareConnectorShapes, value, other.value);
  }
  void Use() const {
    value.AsSTD_SHAPE();
    CConnectorShape::ToSTD_SHAPE(value);
  }
};
struct Flag {
  CFlagEventShape value;
  void Read(RecordReader& in, std::int32_t version) { value.Read(in, version); }
  int Read(std::FILE* in, std::int32_t version) { return value.Read(in, version); }
  void Write(RecordWriter& out, std::int32_t version) const { value.Write(out, version); }
  bool Same(const Flag& other) const { return value == other.value && Pooled(CPools::CompareFlagShapes, value, other.value); }
  void Use() const {}
};

template <class Kind>
void Check(const Kind& read, std::int32_t version) {
  if (!read.Same(read)) std::abort();  // a value must equal itself
  MemoryRecordWriter first;
  read.Write(first, version);
  Kind again = read;
  MemoryRecordReader back(first.Data());
  again.Read(back, version);
  if (back.Remaining() != 0) std::abort();
  MemoryRecordWriter second;
  again.Write(second, version);
  if (second.Data() != first.Data()) std::abort();
  read.Use();
}

template <class Kind>
std::string Bytes(const Kind& value, std::int32_t version) {
  MemoryRecordWriter out;
  value.Write(out, version);
  return out.Data();
}

template <class Kind, class Channel>
void ReadAll(Channel& in, std::int32_t version) {
  Kind value;
  for (int n = 0; n < 64; ++n) {
    const std::string before = Bytes(value, version);
    try {
      value.Read(in, version);
    } catch (const CReadWriteException&) {
      // A failed read leaves the value as it was.
      if (Bytes(value, version) != before) std::abort();
      return;
    }
    Check(value, version);
  }
}

template <class Kind>
void Run(bool overStream, std::int32_t version, std::string_view bytes) {
  if (!overStream) {
    MemoryRecordReader in(bytes);
    ReadAll<Kind>(in, version);
    return;
  }
  if (bytes.empty()) return;
  std::FILE* stream = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (stream == nullptr) return;
  ReadAll<Kind>(stream, version);
  std::fclose(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 8192) return 0;
  const std::uint8_t choice = data[0];
  const bool overStream = (choice & 8) != 0;
  const std::int32_t version = kVersions[(choice >> 4) % std::size(kVersions)];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (choice % 5) {
    case 0: Run<Pen>(overStream, version, bytes); break;
    case 1: Run<Fill>(overStream, version, bytes); break;
    case 2: Run<Shadow>(overStream, version, bytes); break;
    case 3: Run<Connector>(overStream, version, bytes); break;
    default: Run<Flag>(overStream, version, bytes); break;
  }
  return 0;
}
