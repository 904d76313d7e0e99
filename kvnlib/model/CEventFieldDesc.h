#pragma once
// One field of a document's field schema: its field id (the event property
// id) and its name. Built-in fields use the fixed property ids; user fields
// get ids from 256 upward from a process-wide counter.
#include <cstdint>
#include <string>

class CEventFieldDesc {
 public:
  CEventFieldDesc() = default;
  CEventFieldDesc(const char* name, std::uint32_t id);
  CEventFieldDesc(const CEventFieldDesc&) = default;
  CEventFieldDesc& operator=(const CEventFieldDesc&) = default;
  virtual ~CEventFieldDesc() = default;

  // A new descriptor; id 0 takes the next user field id. The caller owns it.
  static CEventFieldDesc* Create(const char* name, std::uint32_t id);
  // A new descriptor with the same id and name; the caller owns it.
  CEventFieldDesc* Copy() const;

  std::uint32_t Uid() const { return m_Uid; }
  const char* Name() const { return m_Name.c_str(); }
  std::string GetName() const { return m_Name; }
  void set_Name(const char* name) { m_Name = name ? name : ""; }

  static std::uint32_t get_NextUid();
  // The next id becomes last + 1 (32-bit), and at least 256.
  static void reset_NextUid(std::uint32_t last);

  bool IsDate() const { return m_Uid == 0 || m_Uid == 2; }
  bool IsTime() const { return m_Uid == 1 || m_Uid == 3; }
  bool IsDateTime() const { return m_Uid == 14 || m_Uid == 15; }
  bool IsDuration() const { return m_Uid == 16; }
  // The field named "id" in any letter case holds whole numbers.
  bool IsId() const { return IsIdName(m_Name.c_str()); }
  bool IsInteger() const { return IsId(); }
  bool IsString() const { return !IsDate() && !IsTime() && !IsDateTime() && !IsDuration() && !IsId(); }

  bool operator==(const CEventFieldDesc& other) const { return m_Uid == other.m_Uid && m_Name == other.m_Name; }
  bool operator!=(const CEventFieldDesc& other) const { return !(*this == other); }

  static bool IsIdName(const char* name);

 private:
  std::uint32_t m_Uid = 0;
  std::string m_Name;
};
