/*
 * Copies the set-up choices from a PdfPageSettings record into plain fields and back, and works
 * out page sizes from those fields. Load comes first and Store last; in between, PageSize builds a
 * scratch record from the current fields, so the caller's record is not involved.
 */
#include "Folarium/setup/PrintSetupValues.h"

namespace Folarium {

void PrintSetupValues::Load(const PdfPageSettings& r, bool takeCallback) {
  landscape = r.landscape != 0;
  int row = -1;
  for (int i = 0; i < paperSizesCount(); ++i) {
    if (paperSizes()[i].code == r.paperId) {
      row = i;
      break;
    }
  }
  if (row >= 0) paperIndex = row;
  // Tests row rather than paperIndex, since an unknown code leaves paperIndex at its earlier
  // value.
  if (row < 0 || r.paperId == 256) {
    customWidth = r.customWidth;
    customHeight = r.customHeight;
  }
  inches = r.inches != 0;
  leftMargin = r.leftMargin;
  topMargin = r.topMargin;
  rightMargin = r.rightMargin;
  bottomMargin = r.bottomMargin;
  // Two flags become one: a record centred only vertically comes back from Store centred both
  // ways.
  centre = r.centerVertically || r.centerHorizontally;
  fit = r.fitToOnePage != 0;
  chartWidth = r.chartWidth;
  chartHeight = r.chartHeight;
  headerWidth = r.headerWidth;
  headerHeight = r.headerHeight;
  if (takeCallback) {
    remeasure = r.remeasure;
    remeasureContext = r.remeasureContext;
  }
}

void PrintSetupValues::Store(PdfPageSettings& r) const {
  r.landscape = landscape ? 1 : 0;
  r.paperId = PaperCode();
  r.inches = inches ? 1 : 0;
  r.customHeight = customHeight;
  r.customWidth = customWidth;
  r.fitToOnePage = fit ? 1 : 0;
  r.centerVertically = r.centerHorizontally = centre ? 1 : 0;
  r.leftMargin = leftMargin;
  r.topMargin = topMargin;
  r.rightMargin = rightMargin;
  r.bottomMargin = bottomMargin;
}

std::int32_t PrintSetupValues::PaperCode() const {
  return paperIndex >= 0 && paperIndex < paperSizesCount() ? paperSizes()[paperIndex].code : 256;
}

void PrintSetupValues::PageSize(double customW, double customH, double& width, double& height) const {
  PdfPageSettings r{};
  r.landscape = landscape ? 1 : 0;
  r.paperId = PaperCode();
  r.customWidth = customW;
  r.customHeight = customH;
  width = height = 0;
  getPageWidthAndHeight(&r, &width, &height);
}

void PrintSetupValues::PrintableSize(double& width, double& height) const {
  PageSize(customWidth, customHeight, width, height);
  // Can reach zero or less: on an 8.5 inch wide page, margins of 4 and 4.5 leave 0.
  width -= leftMargin + rightMargin;
  height -= topMargin + bottomMargin;
}

}  // namespace Folarium
