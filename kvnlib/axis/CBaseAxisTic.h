#pragma once
// Tic unit types: conversions between dates and tic values for one date
// unit. A tic value counts tic spans (a whole number of units each) from a
// start unit: tic 0 is the start unit, the fraction places a date inside a
// span. One prototype of each unit type lives in a process-wide registry;
// copies are handed out by unit type.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "kvnlib/foundation/tagBIGDATETIME.h"

class CBaseAxisTic {
 public:
  static constexpr std::uint32_t START_UNIT_SIZE = tagBIGDATETIME::STORED_SIZE;  // 19

  virtual ~CBaseAxisTic() = default;
  CBaseAxisTic(const CBaseAxisTic& other);
  CBaseAxisTic& operator=(const CBaseAxisTic& other);

  // Conversions; false for a null date, and for UnitToTic also without a
  // start-unit buffer.
  virtual bool UnitToTic(const void* date, double& tic) const = 0;
  virtual bool TicToUnit(double tic, void* date) const = 0;
  // A new object of the same class without a start-unit buffer.
  virtual CBaseAxisTic* New() const = 0;

  std::uint32_t GetUnitType() const { return m_unitType; }
  std::uint32_t GetSizeUnit() const { return m_sizeUnit; }
  long long GetUnitsPerTicSpan() const { return m_unitsPerTicSpan; }
  // The stored start unit; null without a buffer.
  const unsigned char* GetTrueStartUnit() const { return m_startUnit.empty() ? nullptr : m_startUnit.data(); }

  // Copies the start unit (when there is a buffer and a value) and always
  // sets the units per tic span.
  void Setup(const tagBIGDATETIME* startUnit, long long unitsPerTicSpan);
  // The start unit truncated to its own unit: the start of the span grid.
  bool GetStartUnit(tagBIGDATETIME& out) const;
  // The date of a tic with its absent parts filled with their latest values.
  bool GetEndUnit(double tic, tagBIGDATETIME& out) const;

  // The tic record: unit type (4), start-unit size (4), units per tic span
  // (8), start unit (19), little-endian. Write answers this object or null.
  const CBaseAxisTic* Write(std::FILE* stream) const;
  // A new object of the recorded type, or null for an unknown type, a size
  // that differs, or a short read. The caller owns it.
  static std::unique_ptr<CBaseAxisTic> Read(std::FILE* stream);

  // Registry.
  static void Register(const CBaseAxisTic* prototype);
  // A copy of the registered prototype with a zero-filled start-unit buffer;
  // null for an unknown unit type.
  static std::unique_ptr<CBaseAxisTic> GetRegisteredCopy(unsigned long unitType);
  static std::size_t RegisteredCount();
  // Registers the eight unit types (the axis does it on every Clear).
  static void RegisterAll();

 protected:
  explicit CBaseAxisTic(std::uint32_t unitType) : m_unitType(unitType) {}
  // The start unit as a date (empty without a buffer).
  tagBIGDATETIME StartDate() const;
  // The span-grid start S of the conversions.
  tagBIGDATETIME GridStart() const {
    tagBIGDATETIME s;
    GetStartUnit(s);
    return s;
  }

  std::uint32_t m_unitType;
  std::uint32_t m_sizeUnit = START_UNIT_SIZE;
  long long m_unitsPerTicSpan = 1;
  std::vector<unsigned char> m_startUnit;  // empty: no buffer
};

// The eight leaf classes: unit types 1 (years) to 8 (seconds).
#define KVN_AXIS_TIC_CLASS(Name, Unit)                                      \
  class Name : public CBaseAxisTic {                                        \
   public:                                                                  \
    Name() : CBaseAxisTic(Unit) {}                                          \
    bool UnitToTic(const void* date, double& tic) const override;           \
    bool TicToUnit(double tic, void* date) const override;                  \
    CBaseAxisTic* New() const override { return new Name(); }              \
    static void Register() {                                                \
      const Name prototype;                                                 \
      CBaseAxisTic::Register(&prototype);                                   \
    }                                                                       \
  };
KVN_AXIS_TIC_CLASS(CYearAxisTic, 1)
KVN_AXIS_TIC_CLASS(CQuarterAxisTic, 2)
KVN_AXIS_TIC_CLASS(CMonthAxisTic, 3)
KVN_AXIS_TIC_CLASS(CWeekAxisTic, 4)
KVN_AXIS_TIC_CLASS(CDayAxisTic, 5)
KVN_AXIS_TIC_CLASS(CHourAxisTic, 6)
KVN_AXIS_TIC_CLASS(CMinuteAxisTic, 7)
KVN_AXIS_TIC_CLASS(CSecondAxisTic, 8)
#undef KVN_AXIS_TIC_CLASS
