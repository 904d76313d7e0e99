#pragma once
// What the PDF set-up dialog holds apart from its controls: the record's
// choices in inches, the selected row of the paper table, the chart and
// band sizes, and the texts of the output information worked out from them.
#include <string>

#include "Folarium/PdfPageSettings.h"

namespace Folarium {

struct PrintSetupValues {
  bool landscape = false;
  int paperIndex = 0;  // row of the paper table; -1 for none
  bool inches = false;
  double customWidth = 0, customHeight = 0;
  double leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
  bool centre = false, fit = false;
  double chartWidth = 0, chartHeight = 0;
  double headerWidth = 0, headerHeight = 0;
  PdfRemeasureFn remeasure = nullptr;
  void* remeasureContext = nullptr;

  // From the record: the paper row with its code (unchanged when no row has
  // it), the custom size for the custom row or an unknown code, the rest as
  // it stands; the callback only when asked.
  void Load(const PdfPageSettings& record, bool takeCallback);
  // Into the record: orientation, paper code (256 for no row), unit, custom
  // size, fit, both centring flags, margins. Nothing else is touched.
  void Store(PdfPageSettings& record) const;

  // The paper code of the selected row, 256 when none is selected.
  std::int32_t PaperCode() const;
  bool CustomRowOrNone() const { return PaperCode() == 256; }
  // The page size for the current choices, with the given custom size.
  void PageSize(double customW, double customH, double& width, double& height) const;
  // The page less the margins.
  void PrintableSize(double& width, double& height) const;
};

// The unit of the dialog's numbers.
constexpr double kCentimetresPerInch = 2.54;
constexpr double kInchesPerCentimetre = 0.393700787;

}  // namespace Folarium
