#pragma once
// The arrangement options of a bar, flag or vertical chart: whether the
// category groups are interspersed, which stacking is used, the time format
// and the automatic-scale switch, each with a change flag. A chart keeps
// the options in force and a queue of changes; applying the queue carries
// exactly the flagged fields across.
#include <cstdint>
#include <string>

#include "kvnlib/base/cKVNobject.h"

// How a bar chart stacks its events: 0 and 3 compact (widest first), 1
// staircase by dates, 2 and from 4 on staircase by id when the document
// has an id field (4 also keys the group zones by id).
enum POSITION_EVENT_TYPE : std::int32_t {
  POSITION_COMPACT = 0,
  POSITION_STAIRCASE = 1,
  POSITION_STAIRCASE_BY_ID = 2,
  POSITION_CUSTOM = 3,
  POSITION_STAIRCASE_ZONES_BY_ID = 4,
};

class CGTimeLineOptions : public cKVNobject {
 public:
  enum FLAGS : std::uint32_t {
    FLAG_INTERSPERSED = 0x100,
    FLAG_POSITIONING = 0x200,
    FLAG_TIME_FORMAT = 0x2000,
    FLAG_AUTO_SCALE = 0x20000,
  };

  CGTimeLineOptions();
  // Every field; a flag set only where the value differs from the cleared one.
  CGTimeLineOptions(const CGTimeLineOptions& other);
  // Only the other's flagged fields travel, flagged here where they change.
  CGTimeLineOptions& operator=(const CGTimeLineOptions& other);
  ~CGTimeLineOptions() override = default;

  const char* whoAmI() const override { return "CGTimeLineOptions"; }

  void Clear();
  void Copy(const CGTimeLineOptions& other, bool onlyFlagged);
  // Every field and the flags exactly as the other has them (a journal
  // image taken back).
  void TakeAll(const CGTimeLineOptions& other);

  // Each sets the field and its flag when forced or when the value changes.
  void SetInterspersed(const bool& on, bool force);
  void SetPositioning(const POSITION_EVENT_TYPE& positioning, bool force);
  void SetStringTimeFormat(const char* format, bool force);
  void SetAutoScale(bool on, bool force);
  bool GetInterspersed() const { return m_interspersed; }
  POSITION_EVENT_TYPE GetPositioning() const { return m_positioning; }
  const std::string& GetStringTimeFormat() const { return m_timeFormat; }
  bool GetAutoScale() const { return m_autoScale; }

  void ClearFlags() { m_flags = 0; }
  void SetFlags() { m_flags = FLAG_INTERSPERSED | FLAG_POSITIONING | FLAG_TIME_FORMAT | FLAG_AUTO_SCALE; }
  void ClearFlag(std::uint32_t bits) { m_flags &= ~bits; }
  bool IsFlagged(std::uint32_t mask) const { return (m_flags & mask) != 0; }
  std::uint32_t GetFlags() const { return m_flags; }

  // The options' part of the owning chart's record: flags, interspersed,
  // positioning, time format, automatic scale. Reading stores the fields
  // only when all of them were read, the flags last.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  std::uint32_t m_flags = 0;
  bool m_interspersed = true;
  POSITION_EVENT_TYPE m_positioning = POSITION_STAIRCASE;
  std::string m_timeFormat;
  bool m_autoScale = true;
};
