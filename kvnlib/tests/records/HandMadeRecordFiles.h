#pragma once
// Hand-made record files for the tests that read records two ways and
// compare: a chain of records of one type whose fields come in a random
// order with random values and texts, some records without fields, and the
// damage such a file may carry (bytes overwritten, field links sent
// elsewhere, to the field itself or back, the file cut short, a record's
// size or type word changed, a record linked back to an earlier one).
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kvnlib/tests/records/RecordTestUtil.h"

namespace kvntest {

// A draw below `n` from the table's random source.
inline std::uint32_t DrawBelow(std::mt19937& random, std::uint32_t n) {
  return static_cast<std::uint32_t>(random() % n);
}

// A field the records may store: its id, the size its header states and the
// bytes its value occupies; a text states and occupies its length.
struct HandMadeField {
  std::uint32_t id;
  std::uint32_t stated;
  std::uint32_t stored;
  bool text;
};

// What the files of one table of cases hold.
struct HandMadeRecordShape {
  std::uint32_t version;
  std::uint16_t type;
  std::vector<HandMadeField> fields;
  // A file holds up to this many records in every tenth case, and up to
  // `fewRecords` in the others.
  std::uint32_t manyRecords;
  std::uint32_t fewRecords;
  // One record in this many stores no fields.
  std::uint32_t emptyOneIn;
  // Draws what a record holds for each field the file stores, in the
  // file's order (called for every such field; only texts keep it).
  std::function<std::string(std::mt19937&, const HandMadeField&, int testCase)> drawText;
};

// A hand-made file: its bytes and where its records and their fields start.
struct HandMadeRecordFile {
  Bytes bytes;
  std::vector<std::uint32_t> records;
  std::vector<std::uint32_t> fields;
};

// The file of case `testCase` of a table: the fields in a random order, a
// random leading part of them stored by every record that stores fields.
inline HandMadeRecordFile MakeHandMadeRecordFile(std::mt19937& random, const HandMadeRecordShape& shape, int testCase) {
  auto pick = [&](std::uint32_t n) { return DrawBelow(random, n); };
  HandMadeRecordFile file;
  std::vector<std::uint32_t>& offsets = file.records;
  std::vector<std::uint32_t>& fieldOffsets = file.fields;
  ByteWriter w;
  w.Id("T").U32(shape.version).U32(0).U32(0);
  // The order the file stores its fields in, and which it leaves out.
  std::vector<HandMadeField> order = shape.fields;
  std::shuffle(order.begin(), order.end(), random);
  order.resize(1 + pick(static_cast<std::uint32_t>(order.size())));
  const int records = 1 + static_cast<int>(pick(testCase % 10 == 0 ? shape.manyRecords : shape.fewRecords));
  for (int k = 0; k < records; ++k) {
    const std::uint32_t at = static_cast<std::uint32_t>(w.Size());
    const bool empty = pick(shape.emptyOneIn) == 0;
    std::vector<std::string> texts;
    std::uint32_t size = 20;
    for (const HandMadeField& f : order) {
      texts.push_back(shape.drawText(random, f, testCase));
      if (!empty) size += 20 + (f.text ? static_cast<std::uint32_t>(texts.back().size()) : f.stated);
    }
    w.U32(offsets.empty() ? 0 : offsets.back()).U32(0).U32(pick(3)).U32(size).U16(shape.type);
    if (!offsets.empty()) w.Patch32(offsets.back() + 4, at);
    offsets.push_back(at);
    for (std::size_t i = 0; !empty && i < order.size(); ++i) {
      const HandMadeField& f = order[i];
      const std::uint32_t here = static_cast<std::uint32_t>(w.Size());
      const std::uint32_t bytes = f.text ? static_cast<std::uint32_t>(texts[i].size()) : f.stored;
      const bool last = i + 1 == order.size();
      fieldOffsets.push_back(here);
      w.U32(i ? fieldOffsets[fieldOffsets.size() - 2] : 0)
          .U32(last ? 0 : here + 20 + bytes)
          .U32(f.id)
          .U32(pick(5))
          .U32(f.text ? bytes : f.stated);
      if (f.text) {
        w.Text(texts[i]);
      } else {
        for (std::uint32_t b = 0; b < bytes; ++b) w.U8(static_cast<std::uint8_t>(pick(3) == 0 ? pick(256) : 0));
      }
    }
  }
  file.bytes = w.Get();
  return file;
}

// The kinds of damage, in the order they are drawn.
enum class RecordDamage : std::uint32_t {
  kBytesOverwritten,
  kFieldLinkElsewhere,
  kCutShort,
  kSizeOrTypeWord,
  kFieldLinkedToItselfOrBack,
  kRecordLinkedBack,
  kCount
};

// Damages three cases in four (when the file is long enough) with one kind
// of damage drawn from those before `end`, applied one to four times; tells
// whether it damaged the file.
inline bool DamageHandMadeRecordFile(std::mt19937& random, HandMadeRecordFile& file, int testCase, RecordDamage end) {
  const std::uint32_t kinds = static_cast<std::uint32_t>(end);
  assert(kinds > 0 && kinds <= static_cast<std::uint32_t>(RecordDamage::kCount));
  auto pick = [&](std::uint32_t n) { return DrawBelow(random, n); };
  Bytes& bytes = file.bytes;
  const std::vector<std::uint32_t>& offsets = file.records;
  const std::vector<std::uint32_t>& fieldOffsets = file.fields;
  if (testCase % 4 == 0 || bytes.size() <= 60) return false;
  auto put32 = [&](std::uint32_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
  };
  const RecordDamage kind = static_cast<RecordDamage>(pick(kinds));
  const int count = 1 + static_cast<int>(pick(4));
  for (int d = 0; d < count; ++d) {
    switch (kind) {
      case RecordDamage::kBytesOverwritten:
        bytes[44 + pick(static_cast<std::uint32_t>(bytes.size() - 44))] = static_cast<unsigned char>(pick(256));
        break;
      case RecordDamage::kFieldLinkElsewhere:
        if (!fieldOffsets.empty()) {
          // One of a field's words set to the start, the header, another
          // field, near or past the end, or anywhere.
          const std::uint32_t at = fieldOffsets[pick(static_cast<std::uint32_t>(fieldOffsets.size()))] + 4 * pick(5);
          const std::uint32_t targets[] = {0, 4, fieldOffsets[pick(static_cast<std::uint32_t>(fieldOffsets.size()))],
                                           static_cast<std::uint32_t>(bytes.size()) - pick(30), 0xFFFFFFFFu,
                                           pick(static_cast<std::uint32_t>(bytes.size()))};
          put32(at, targets[pick(6)]);
        }
        break;
      case RecordDamage::kCutShort:
        if (bytes.size() > 46) bytes.resize(bytes.size() - 1 - pick(static_cast<std::uint32_t>(bytes.size() - 46)));
        break;
      case RecordDamage::kSizeOrTypeWord: {
        const std::uint32_t at = offsets[pick(static_cast<std::uint32_t>(offsets.size()))] + 12 + pick(6);
        if (at < bytes.size()) bytes[at] = static_cast<unsigned char>(pick(256));
        break;
      }
      case RecordDamage::kFieldLinkedToItselfOrBack:
        if (!fieldOffsets.empty()) {
          const std::uint32_t j = pick(static_cast<std::uint32_t>(fieldOffsets.size()));
          put32(fieldOffsets[j] + 4, fieldOffsets[j > 0 && pick(2) ? j - 1 : j]);
        }
        break;
      case RecordDamage::kRecordLinkedBack:
        if (offsets.size() > 1) {
          const std::uint32_t j = 1 + pick(static_cast<std::uint32_t>(offsets.size() - 1));
          put32(offsets[j] + 4, offsets[pick(j)]);
        }
        break;
      case RecordDamage::kCount:
        break;
    }
  }
  return true;
}

}  // namespace kvntest
