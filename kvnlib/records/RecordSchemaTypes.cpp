// Names of the record types of the timeline data file and the fields that
// hold the first offset of another chain (the header record's chain heads
// and the sub-chains anchored in owning records).
#include "kvnlib/records/RecordSchema.h"

namespace {

// Each row pairs a record type number with its display text. The numbers are unique and ascend but
// have gaps, such as 4, 26 to 31 and 58 to 63, so a type number is not an array index: type 5 sits
// at index 3. Find a row by comparing its number. Types 2, 11, 1032, 1034 and 1035 are not the
// target of any row in kLinks.
constexpr RecordTypeDef kTypes[] = {
    {1, "event record"},
    {2, "header record"},
    {3, "colour record"},
    {5, "pen record"},
    {6, "node-type record"},
    {7, "caption-mask record"},
    {8, "font record"},
    {9, "options record"},
    {10, "category record"},
    {11, "declared record type without use"},
    {12, "bar event record"},
    {13, "bar chart record"},
    {14, "picture record"},
    {15, "text box record"},
    {16, "index-list record"},
    {17, "chronology record"},
    {18, "printer settings record"},
    {19, "find-criterion record"},
    {20, "attachment record"},
    {21, "fill record"},
    {22, "shadow record"},
    {23, "chart record"},
    {24, "legend record"},
    {25, "legend item record"},
    {32, "swatch record"},
    {33, "embedded image record"},
    {34, "slide record"},
    {35, "connector end shape record"},
    {36, "flag shape record"},
    {37, "flag pole record"},
    {38, "flag event record"},
    {39, "flag cell record"},
    {40, "flag chart record"},
    {41, "column record"},
    {42, "event chart-set record"},
    {43, "axis record"},
    {44, "theme record"},
    {45, "flag-event style record"},
    {46, "connector style record"},
    {47, "timescale style record"},
    {48, "text-box style record"},
    {49, "background style record"},
    {50, "bar-event style record"},
    {51, "footer style record"},
    {52, "picture style record"},
    {53, "legend style record"},
    {54, "title style record"},
    {55, "theme colour record"},
    {56, "axis break record"},
    {57, "event field description record"},
    {64, "event field value record"},
    {65, "project chart record"},
    {1026, "project column record"},
    {1027, "project event record"},
    {1028, "project task style record"},
    {1029, "project table style record"},
    {1030, "milestone style record"},
    {1031, "project milestone style record"},
    {1032, "chart category fill record"},
    {1033, "vertical chart record"},
    {1034, "event date-time record"},
    {1035, "record type without records"},
};

// Each row reads as owning record type, field number, type of the records in the chain that starts
// there. For example, {2, 113, 13} leads from the header to bar charts, {13, 344, 44} on to themes
// and {44, 346, 55} to theme colours. Owner and target alone do not identify a link: a bar chart
// reaches type 16 through both 124 and 125, so the field number must be kept. Field numbers do not
// repeat in the table, and both outer numbers of a row must exist in kTypes. No type leads back to
// itself, so following the links by type ends.
constexpr ChainLink kLinks[] = {
    // header record
    {2, 21, 1},
    {2, 22, 3},
    {2, 24, 5},
    {2, 25, 6},
    {2, 26, 7},
    {2, 27, 8},
    {2, 71, 9},
    {2, 72, 10},
    {2, 113, 13},
    {2, 135, 17},
    {2, 169, 18},
    {2, 187, 19},
    {2, 201, 21},
    {2, 211, 22},
    {2, 218, 23},
    {2, 241, 33},
    {2, 248, 34},
    {2, 278, 35},
    {2, 279, 36},
    {2, 294, 40},
    {2, 307, 41},
    {2, 611, 57},
    {2, 641, 65},
    {2, 796, 1033},

    // event record
    {1, 98, 12},
    {1, 192, 20},
    {1, 277, 38},
    {1, 295, 12},
    {1, 309, 42},
    {1, 614, 64},
    {1, 659, 1027},

    // bar chart record
    {13, 114, 14},
    {13, 122, 15},
    {13, 124, 16},
    {13, 125, 16},
    {13, 236, 24},
    {13, 331, 43},
    {13, 344, 44},

    // chronology record
    {17, 132, 15},
    {17, 133, 16},
    {17, 134, 16},
    {17, 136, 16},

    // legend record
    {24, 228, 25},

    // legend item record
    {25, 234, 32},

    // flag event record
    {38, 267, 39},
    {38, 268, 37},

    // flag chart record
    {40, 289, 14},
    {40, 290, 15},
    {40, 291, 16},
    {40, 292, 16},
    {40, 293, 24},
    {40, 330, 43},
    {40, 345, 44},

    // axis record
    {43, 582, 56},

    // theme record
    {44, 346, 55},
    {44, 347, 45},
    {44, 348, 46},
    {44, 349, 47},
    {44, 350, 48},
    {44, 351, 49},
    {44, 352, 50},
    {44, 353, 51},
    {44, 354, 52},
    {44, 355, 53},
    {44, 356, 54},
    {44, 696, 1028},
    {44, 697, 1029},
    {44, 770, 1030},
    {44, 771, 1031},

    // project chart record
    {65, 631, 14},
    {65, 632, 15},
    {65, 633, 16},
    {65, 634, 16},
    {65, 635, 24},
    {65, 636, 43},
    {65, 637, 44},
    {65, 642, 1026},

    // vertical chart record
    {1033, 789, 14},
    {1033, 790, 15},
    {1033, 791, 16},
    {1033, 792, 16},
    {1033, 793, 24},
    {1033, 794, 43},
    {1033, 795, 44},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count updated here. It views
// static storage and stays valid after the call, with no copy made.
std::span<const RecordTypeDef> RecordSchemaTypes() { return kTypes; }

// Rows come back grouped by owner, not sorted by type number: the header's group precedes the
// event record's. Collecting one owner's links means filtering on the first number.
std::span<const ChainLink> RecordSchemaChainLinks() { return kLinks; }
