#pragma once
// One part of an event caption: a lead-in text and the field whose text
// follows it, with a kind that orders the parts.
#include <cstdint>
#include <string>

#include "kvnlib/base/KvnTypes.h"

class FieldPart {
 public:
  // Lead-in " - ", the title field (4), kind 0.
  FieldPart();
  FieldPart(std::string leadIn, std::uint32_t id, int kind);
  FieldPart(const FieldPart&) = default;
  FieldPart& operator=(const FieldPart&) = default;
  virtual ~FieldPart() = default;

  bool operator<(const FieldPart& other) const { return m_Kind < other.m_Kind; }
  bool operator==(const FieldPart& other) const {
    return m_LeadIn == other.m_LeadIn && m_Uid == other.m_Uid && m_Kind == other.m_Kind;
  }

  // The part's journal form inside the record its owner has opened: id and
  // kind (only while a journal is open), then the lead-in.
  virtual bool jwrite(JOURNAL_OPERATIONS op);
  // False when the form cannot be read whole.
  virtual bool jread(JOURNAL_OPERATIONS& op);

  std::string m_LeadIn;
  std::uint32_t m_Uid;
  std::int32_t m_Kind;
};
