#pragma once
// The shape of a flag event: the node shapes of its head and its body and
// three flags. Styles choose among ten standard flag shapes.
//
// Flag shape record (little-endian): head type i32, body type i32,
// variant u8, body in head u8, and from version 1 on hide body u8: 10
// bytes in version 0, 11 after.
#include <cstdint>
#include <cstdio>

#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/NODE_TYPE.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

// The standard flag shapes, 0 to 9.
using FLAG_SHAPE = std::int32_t;

class CFlagEventShape {
 public:
  static constexpr int kStdShapeCount = 10;
  // The version the undo journal uses.
  static constexpr std::int32_t kJournalVersion = 1;

  // Both types -1, every flag false.
  CFlagEventShape() = default;
  CFlagEventShape(NODE_TYPE head, NODE_TYPE body, bool variant, bool bodyInHead, bool hideBody)
      : m_head(head), m_body(body), m_variant(variant), m_bodyInHead(bodyInHead), m_hideBody(hideBody) {}
  // The standard shape (FromShape).
  explicit CFlagEventShape(FLAG_SHAPE shape) : CFlagEventShape(FromShape(shape)) {}
  CFlagEventShape(const CFlagEventShape&) = default;
  CFlagEventShape& operator=(const CFlagEventShape&) = default;

  NODE_TYPE GetHeadType() const { return m_head; }
  NODE_TYPE GetBodyType() const { return m_body; }
  bool IsVariant() const { return m_variant; }
  bool IsBodyInHead() const { return m_bodyInHead; }
  bool IsHideBody() const { return m_hideBody; }
  // The body sits in the head and is not drawn.
  bool IsHiddenBody() const { return m_bodyInHead && m_hideBody; }

  bool operator==(const CFlagEventShape& other) const { return Order(other) == 0; }
  bool operator!=(const CFlagEventShape& other) const { return Order(other) != 0; }
  // Head type, body type, body in head, variant, hide body; -1, 0 or 1.
  int Order(const CFlagEventShape& other) const;
  bool operator<(const CFlagEventShape& other) const { return Order(other) < 0; }
  bool operator>(const CFlagEventShape& other) const { return Order(other) > 0; }
  bool operator<=(const CFlagEventShape& other) const { return Order(other) <= 0; }
  bool operator>=(const CFlagEventShape& other) const { return Order(other) >= 0; }

  // The index of the first equal standard shape, -1 when none.
  FLAG_SHAPE AsShape() const;
  // The standard shape 0..9, the default shape for any other value.
  static CFlagEventShape FromShape(FLAG_SHAPE shape);
  // The standard shape whose head has the node type: 4 and 8 give 8, 5
  // gives 6, 6 gives 4, 7 gives 2, any other 0.
  static CFlagEventShape FromShape(NODE_TYPE head);

  // Version 0 has no hide-body byte; any other version (the journal's -1
  // included) has it. Return the bytes processed; a short transfer raises
  // CReadWriteException and a failed Read leaves the shape unchanged.
  int Read(FILE* stream, std::int32_t version);
  int Write(FILE* stream, std::int32_t version) const;
  void Read(kvn::styles::RecordReader& in, std::int32_t version);
  void Write(kvn::styles::RecordWriter& out, std::int32_t version) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;

 private:
  static bool HasHideBody(std::int32_t version) { return version != 0; }

  NODE_TYPE m_head = static_cast<NODE_TYPE>(-1);
  NODE_TYPE m_body = static_cast<NODE_TYPE>(-1);
  bool m_variant = false;
  bool m_bodyInHead = false;
  bool m_hideBody = false;
};
