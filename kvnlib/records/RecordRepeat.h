#pragma once
// The last record of a type read whole, kept as its bytes, so that a record
// that repeats it is not read again. The graphic events of a timeline
// mostly share one look, so their records follow one another in runs that
// differ only where their fields link to each other and, in some types, in
// fields that hold links to other chains.
//
// A record repeats the kept one when its bytes, from its reserved word to
// the end of its last field, are the kept bytes but for the values of the
// named link fields, the fields' own links moved by the distance between
// the two records (a link of 0 staying 0). The record object then still
// holds what its read of the kept record left, as long as nothing but
// Reuse touched it since: a read of the repeating record would set the very
// same values, flags and reserved word, and only the fields' links,
// positions and link-field values change.
//
// Only records whose reads are sure to give that are kept: every stored
// field of the learned order lying right after the one before it, each
// value of a class whose read takes a known number of bytes and nothing
// else (numbers, texts, placements), the link fields 32-bit numbers, and
// all the bytes in the stream's buffer.
#include <cstdint>
#include <vector>

#include "kvnlib/records/CDataRecord.h"

namespace kvn::records {

class RecordRepeat {
 public:
  // Fields (by id) whose values may differ between repeating records.
  explicit RecordRepeat(std::vector<std::uint32_t> linkFields = {});

  // After the record object's read of `record` succeeded, the stream
  // standing where that read left it: keeps the record's bytes when they
  // allow, else forgets what was kept.
  void Keep(const CDataRecord& record, const BUFF_FILE* stream, std::uint32_t version);
  // For the record whose links were just read into `record` (its own
  // offset and links set, the stream right after the links): when its bytes
  // repeat those kept, sets the record's fields' links and positions and
  // its link fields' values as its read would, moves the stream past it and
  // answers true. False, with nothing changed, otherwise.
  bool Reuse(CDataRecord& record, BUFF_FILE* stream, std::uint32_t version, const RecordBounds& bounds);
  // Forgets the kept record: its record object was read otherwise.
  void Forget() { m_record = nullptr; }

  // Records reused so far.
  std::uint64_t Reused() const { return m_reused; }
  // A mark the owner gives the record object's values whenever they are
  // set otherwise than by Reuse.
  std::uint64_t Mark() const { return m_mark; }
  void SetMark(std::uint64_t mark) { m_mark = mark; }

 private:
  // A stored field of the kept record: its template position and where it
  // starts in the kept bytes.
  struct Spot {
    std::uint32_t position;
    std::uint32_t at;
  };
  // A link word of the kept bytes that is not 0, and its value as kept: a
  // repeat holds it moved by the distance between the two records.
  struct Move {
    std::uint32_t at;
    std::uint32_t value;
  };

  std::vector<std::uint32_t> m_linkFields;
  // The record object, version and learned order of the kept read.
  const CDataRecord* m_record = nullptr;
  std::uint32_t m_version = 0;
  std::vector<std::int32_t> m_order;
  // Where the kept bytes began in the file (right after the record's
  // links), and the bytes; the fields' links and the link fields' values
  // in them are set for each record compared.
  std::uint32_t m_start = 0;
  std::vector<unsigned char> m_bytes;
  std::vector<Spot> m_spots;
  std::vector<Move> m_moves;
  // The link fields: their spots, the value's place in the bytes as `at`.
  std::vector<Spot> m_links;
  std::uint64_t m_reused = 0;
  std::uint64_t m_mark = 0;
};

}  // namespace kvn::records
