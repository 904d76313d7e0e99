#pragma once
// The six fields of a table row's look, stored alike by the project chart
// record (its header and body rows) and by each project event (its own
// row): text colour, text font, text alignment, cell fill, frame colour,
// frame pen, in consecutive field ids.
#include "kvnlib/datafile/RecordFieldMap.h"
#include "kvnlib/objects/CGGridRow.h"

namespace kvn::datafile {

inline void MapGridRowLook(RecordFieldMap& fields, CDataRecord& r, GridRowLook& look, std::uint32_t first) {
  CDeviceTextProperties& text = look.text;
  CDeviceNodePropertiesEx& node = look.node;
  fields.PooledBy<unsigned long>(
      first, [&] { return text.GetColor(); }, [&](const unsigned long* c) { text.SetColor(c); });
  fields.PooledBy<LOGFONTA>(
      first + 1, [&] { return text.GetFont(); }, [&](const LOGFONTA* f) { text.SetFont(f); });
  if (fields.Writing()) {
    SetNumber<std::int32_t>(r, first + 2, text.GetAlignment());
  } else if (fields.Takes(first + 2)) {
    text.SetAlignment(static_cast<DIRECTION>(GetNumber<std::int32_t>(r, first + 2, DIR_LEFT)));
    text.FixAlignment();
  }
  fields.PooledBy<CFillStyle>(
      first + 3, [&] { return node.GetFill(); }, [&](const CFillStyle* f) { node.SetFill(f); });
  fields.PooledBy<unsigned long>(
      first + 4, [&] { return node.GetFgColor(); }, [&](const unsigned long* c) { node.SetFgColor(c); });
  fields.PooledBy<CPenStyle>(
      first + 5, [&] { return node.GetFgStyle(); }, [&](const CPenStyle* p) { node.SetFgStyle(p); });
}

}  // namespace kvn::datafile
