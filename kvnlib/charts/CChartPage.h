#pragma once
// The page set-up of a chart: the paper it is printed or published on, the
// orientation, the margins and a custom size, and the table of known
// papers. The default paper of the process comes from the printer defaults
// when they name a paper size, else from the measurement system of the
// user's locale.
#include <cstdint>
#include <memory>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/KvnTypes.h"

namespace Penrune {
class VectorQueue;
}
struct DEVMODEA;

// One row of the paper table; widths and heights in inches, portrait.
struct paper_def {
  static constexpr std::uint32_t kCustom = 256;
  static constexpr std::size_t kNameSize = 132;
  std::uint32_t code = 0;
  char name[kNameSize] = {};
  double width = 0;
  double height = 0;
  // The stored size of a row in the journal image.
  static constexpr std::size_t kStoredSize = 4 + kNameSize + 8 + 8;
};

const paper_def* paper_sizes();
int paper_sizes_count();
// The row with the code, or null.
const paper_def* get_paper_def(std::uint32_t code);

// The paper code a process starts with: the printer defaults' paper when
// they mark one (may be null), else A4 for a metric locale and Letter for
// a U.S. one.
std::uint32_t ChooseDefaultPaperType(const DEVMODEA* printerDefaults, bool localeMetric);
// The user's locale measures in metric units (read once).
bool IsLocaleMetric();
// Sets the process's default paper once; later calls change nothing.
void InitDefaultPaperType(const DEVMODEA* printerDefaults);
// Letter until InitDefaultPaperType has run.
std::uint32_t GetDefaultPaperType();

class CChartPage {
 public:
  CChartPage();
  CChartPage(const CChartPage& other);
  CChartPage& operator=(const CChartPage& other);
  virtual ~CChartPage() = default;

  void set_paper_def(const paper_def& paper) { m_paper = paper; }
  paper_def get_paper() const { return m_paper; }
  void set_margins(const CTRect<double>& margins) { m_margins = margins; }
  const CTRect<double>& margins() const { return m_margins; }
  void set_landscape(bool on) { m_landscape = on; }
  bool landscape() const { return m_landscape; }
  void set_custom_size(const CTSize<double>& size) { m_custom = size; }
  const CTSize<double>& custom_size() const { return m_custom; }

  // The sheet in the page's orientation.
  CTSize<double> page_size() const;
  // The sheet less the margins, never negative.
  CTSize<double> inner_page_size() const;
  // The lines where a chart of the size is cut into pages (chart inches
  // from its top-left corner); empty when no printable area is left.
  std::shared_ptr<Penrune::VectorQueue> GetPageGrid(const CTSize<double>& chartSize) const;

  // The page's part of its owner's journal record (201 bytes): the paper
  // row, margins left, top, right, bottom, custom width and height, the
  // landscape flag. Nothing is written or read without an open journal.
  virtual bool jwrite(JOURNAL_OPERATIONS op) const;
  virtual bool jread(JOURNAL_OPERATIONS& op);

  friend bool operator==(const CChartPage& a, const CChartPage& b);

 private:
  paper_def m_paper;
  CTRect<double> m_margins;
  CTSize<double> m_custom;
  bool m_landscape = false;
};
