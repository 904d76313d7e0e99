/*
 * Repairs text alignments, collects node fills, and replays bytes already taken from a record
 * before reading on from its source.
 */
#include "kvnlib/themes/PropertySet.h"

#include <algorithm>
#include <cstring>

namespace kvn::themes {

void RepairAlignment(CDeviceTextProperties& text, DIRECTION defaultAlignment) {
  text.FixAlignment();
  if (text.GetAlignment() == DIR_NONE) text.SetAlignment(defaultAlignment);
}

void AppendFill(const CDeviceNodePropertiesEx& node, ARRAY<CFillStyle>& fills) {
  const CFillStyle* fill = node.GetFill();
  fills.Insert(fill ? *fill : CFillStyle(), -1);
}

std::int64_t PrefixedRecordReader::Remaining() const {
  const std::int64_t rest = m_rest.Remaining();
  // A negative count from the inner reader is passed on as -1; the prefix is not added.
  if (rest < 0) return -1;
  return rest + static_cast<std::int64_t>(m_prefix.size() - m_pos);
}

void PrefixedRecordReader::Get(void* data, std::size_t n) {
  auto* out = static_cast<unsigned char*>(data);
  // With 2 prefix bytes left and n = 4, m_rest supplies the last 2.
  const std::size_t fromPrefix = std::min(n, m_prefix.size() - m_pos);
  std::memcpy(out, m_prefix.data() + m_pos, fromPrefix);
  m_pos += fromPrefix;
  if (n > fromPrefix) m_rest.Bytes(out + fromPrefix, n - fromPrefix);
}

}  // namespace kvn::themes
