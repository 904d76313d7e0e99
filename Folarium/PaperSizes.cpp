/*
 * Holds a constant table of paper sizes in inches, which callers either walk through paperSizes()
 * and paperSizesCount() or search by code with findPaper().
 */
#include "Folarium/PdfPageSettings.h"

namespace Folarium {

namespace {

// The codes have gaps, so a position is not a code: the entry after 18 has code 24. The last entry
// has no size of its own, and whoever picks it must supply the dimensions.
constexpr PaperSize kPapers[] = {
    {1, "Letter", 8.5, 11.0},
    {2, "Letter Small", 8.5, 11.0},
    {3, "Tabloid", 11.0, 17.0},
    {4, "Ledger", 17.0, 11.0},
    {5, "Legal", 8.5, 14.0},
    {6, "Statement", 5.5, 8.5},
    {7, "Executive", 7.25, 10.5},
    {8, "A3", 11.69, 16.54},
    {9, "A4", 8.268, 11.69},
    {10, "A4 Small", 8.268, 11.69},
    {11, "A5", 5.827, 8.268},
    {12, "B4 (JIS)", 9.843, 13.94},
    {13, "B5 (JIS)", 7.165, 10.12},
    {14, "Folio", 8.5, 13.0},
    {15, "Quarto", 8.465, 10.83},
    {16, "10x14", 10.0, 14.0},
    {17, "11x17", 11.0, 17.0},
    {18, "Note", 8.5, 11.0},
    {24, "C Sheet", 17.0, 22.0},
    {25, "D Sheet", 22.0, 34.0},
    {26, "E Sheet", 34.0, 44.0},
    {39, "US Standard Fanfold", 14.875, 11.0},
    {40, "German Standard Fanfold", 8.5, 12.0},
    {41, "German Legal Fanfold", 8.5, 13.0},
    {42, "B4 (ISO)", 9.843, 13.9},
    {44, "9x11", 9.0, 11.0},
    {45, "10x11", 10.0, 11.0},
    {46, "15x11", 15.0, 11.0},
    {50, "Letter Extra", 9.5, 12.0},
    {51, "Legal Extra", 9.5, 15.0},
    {52, "Tabloid Extra", 11.69, 18.0},
    {53, "A4 Extra", 9.27, 12.69},
    {57, "Super A4", 8.93, 14.01},
    {58, "Super A3", 12.0, 19.17},
    {59, "Letter Plus", 8.5, 12.69},
    {60, "A4 Plus", 8.268, 12.99},
    {63, "A3 Extra", 12.67, 17.51},
    {64, "A5 Extra", 6.85, 9.25},
    {65, "B5 (ISO) Extra", 7.95, 10.86},
    {66, "A2", 16.54, 23.36},
    {256, "Custom", 0.0, 0.0},
};

}  // namespace

const PaperSize* paperSizes() { return kPapers; }
int paperSizesCount() { return int(sizeof kPapers / sizeof kPapers[0]); }

// Gives null for a code in a gap, such as 19, while 256 is found with a size of 0 by 0. The
// pointer leads into the constant table and stays valid.
const PaperSize* findPaper(std::int32_t code) {
  for (const PaperSize& p : kPapers)
    if (p.code == code) return &p;
  return nullptr;
}

}  // namespace Folarium
