#include "Penrune/SharedPaintCommands.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"

namespace Penrune {

namespace {

// One kind of command by its value: the key is the value's bits, so that
// every value (not-a-number too) has one place.
template <class Command, class Value>
class SharedPaintTable {
 public:
  VectorCommandPtr get(std::uint64_t key, Value value) {
    if (auto it = m_made.find(key); it != m_made.end()) return it->second;
    VectorCommandPtr made = std::make_shared<Command>(value);
    if (m_made.size() < SharedPaintCommands::kLimit) m_made.emplace(key, made);
    return made;
  }

 private:
  std::unordered_map<std::uint64_t, VectorCommandPtr> m_made;
};

struct SharedPaintTables {
  SharedPaintTable<SetRGB, unsigned long> colours;
  SharedPaintTable<SetLineStyle, double> styles;
  SharedPaintTable<Clip, double> clips;
  VectorCommandPtr fill = std::make_shared<Fill>();
  VectorCommandPtr stroke = std::make_shared<Stroke>();
  VectorCommandPtr clearPath = std::make_shared<ClearPath>();
};

SharedPaintTables& PaintTables() {
  thread_local SharedPaintTables tables;
  return tables;
}

}  // namespace

VectorCommandPtr SharedPaintCommands::colour(unsigned long colorref) {
  const unsigned long rgb = colorref & 0xFFFFFFul;
  return PaintTables().colours.get(rgb, rgb);
}

VectorCommandPtr SharedPaintCommands::lineStyle(double style) {
  return PaintTables().styles.get(std::bit_cast<std::uint64_t>(style), style);
}

VectorCommandPtr SharedPaintCommands::clip(double mode) {
  return PaintTables().clips.get(std::bit_cast<std::uint64_t>(mode), mode);
}

const VectorCommandPtr& SharedPaintCommands::fill() { return PaintTables().fill; }
const VectorCommandPtr& SharedPaintCommands::stroke() { return PaintTables().stroke; }
const VectorCommandPtr& SharedPaintCommands::clearPath() { return PaintTables().clearPath; }

}  // namespace Penrune
