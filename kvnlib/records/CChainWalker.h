#pragma once
// Visits every record of an open record file that a chain reaches: the
// chains whose heads the header record and the chain-head map hold, and,
// recursively, the chains anchored in the records read. Each chain is
// walked once and stops where it meets a record another chain has already
// reached, so the walk reads every record at most once. Files too old to
// hold the event chain's head have their first chain read from the start of
// the data. A stated head that lies outside the data, holds a record of
// another type or points at a record already reached is reported as damage,
// and so is a chain that links on to a record of another type. Records of
// unknown types that the pool passes over are in its ReadDamage().
// Tools and checks use it; the document readers walk their own
// chains.
#include <cstdint>
#include <string>
#include <string_view>

#include "kvnlib/records/CDataPool.h"

class CChainWalker {
 public:
  class Visitor {
   public:
    virtual ~Visitor() = default;
    // A chain of `type` starts at `head`; `from` says where its head was
    // found.
    virtual void OnChain(std::uint16_t /*type*/, std::uint32_t /*head*/, const std::string& /*from*/) {}
    virtual void OnRecord(const CDataRecord& /*record*/) {}
    // The chain stopped on damage; reason says why.
    virtual void OnStop(std::uint16_t /*type*/, std::uint32_t /*head*/, const std::string& /*reason*/) {}
  };

  explicit CChainWalker(CDataPool& pool) : m_pool(pool) {}

  // Walks every chain; returns the number of chains that stopped on damage.
  int Walk(Visitor& visitor);

 private:
  CDataPool& m_pool;
};
