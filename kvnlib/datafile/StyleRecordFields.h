#pragma once
// The style records of a theme: one record type per stored style type, the
// theme record's field that holds each chain's head, and the one list of
// fields per style class that both the writer and the reader walk.
#include <cstdint>
#include <span>

#include "kvnlib/datafile/RecordFieldMap.h"
#include "kvnlib/themes/CAxisPropertySet.h"
#include "kvnlib/themes/CGBaseObjectStyle.h"

namespace kvn::datafile {

struct StyleRecordKind {
  unsigned styleType;
  std::uint16_t recordType;
  // The theme record's field holding the head of the chain.
  std::uint32_t themeField;
  // Files older than this hold no records of the kind.
  std::uint32_t firstVersion;
};

// The fourteen stored style types (the today line is not
// stored), in the order the theme's chains are written and read.
std::span<const StyleRecordKind> StoredStyleKinds();

// Maps every field of the style's record (its class is known by its type),
// the locked and default flags included. Reading repairs the text parts'
// alignments and gives a legend cap without a first swatch a white one.
void MapStyleFields(RecordFieldMap& map, CGBaseObjectStyle& style);

// The field ids of a timescale look: the timescale style record and the
// axis record store the same members under different ids.
struct AxisLookFields {
  std::uint32_t bodyFill, bodyColour, bodyPen, bodyType;
  std::uint32_t shadow, greaterFont, lesserFont, greaterColour, lesserColour, borders;
  std::uint32_t majorColour, majorPen, majorHeight, majorVisible;
  std::uint32_t minorColour, minorPen, minorHeight, minorVisible;
};
void MapAxisLook(RecordFieldMap& map, CAxisPropertySet& look, const AxisLookFields& ids);

}  // namespace kvn::datafile
