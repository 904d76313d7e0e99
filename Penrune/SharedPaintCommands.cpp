#include "Penrune/SharedPaintCommands.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"

namespace Penrune {

namespace {

thread_local bool t_freshPaintCommands = false;

struct SharedPaintTable {
  std::mutex lock;
  // Colours by their 24 bits (the top byte is ignored by the command);
  // clip modes and line styles by the value's bits, so that every value
  // (not-a-number too) has one place.
  std::unordered_map<std::uint32_t, VectorCommandPtr> colours;
  std::unordered_map<std::uint64_t, VectorCommandPtr> clips;
  std::unordered_map<std::uint64_t, VectorCommandPtr> lineStyles;
};

// Never destroyed: queues holding the commands may outlive static
// destruction.
SharedPaintTable& PaintTable() {
  static SharedPaintTable* table = new SharedPaintTable;
  return *table;
}

template <class Key, class Make>
VectorCommandPtr SharedPaintLookup(std::unordered_map<Key, VectorCommandPtr>& held, Key key, Make&& make) {
  if (t_freshPaintCommands) return make();
  SharedPaintTable& table = PaintTable();
  std::lock_guard<std::mutex> hold(table.lock);
  if (auto it = held.find(key); it != held.end()) return it->second;
  VectorCommandPtr made = make();
  if (held.size() < SharedPaintCommands::kLimit) held.emplace(key, made);
  return made;
}

// One command of a class without values, made on first use and never
// destroyed.
template <class Command>
VectorCommandPtr SharedPaintSingle() {
  if (t_freshPaintCommands) return std::make_shared<Command>();
  static const VectorCommandPtr* one = new VectorCommandPtr(std::make_shared<Command>());
  return *one;
}

}  // namespace

VectorCommandPtr SharedPaintCommands::clearPath() { return SharedPaintSingle<ClearPath>(); }
VectorCommandPtr SharedPaintCommands::fill() { return SharedPaintSingle<Fill>(); }
VectorCommandPtr SharedPaintCommands::stroke() { return SharedPaintSingle<Stroke>(); }

VectorCommandPtr SharedPaintCommands::clip(double mode) {
  return SharedPaintLookup(PaintTable().clips, std::bit_cast<std::uint64_t>(mode),
                           [mode] { return std::make_shared<Clip>(mode); });
}

VectorCommandPtr SharedPaintCommands::colour(unsigned long colorref) {
  return SharedPaintLookup(PaintTable().colours, static_cast<std::uint32_t>(colorref & 0xFFFFFFu),
                           [colorref] { return std::make_shared<SetRGB>(colorref); });
}

VectorCommandPtr SharedPaintCommands::lineStyle(double style) {
  return SharedPaintLookup(PaintTable().lineStyles, std::bit_cast<std::uint64_t>(style),
                           [style] { return std::make_shared<SetLineStyle>(style); });
}

SharedPaintCommands::FreshOnThisThread::FreshOnThisThread() : m_previous(t_freshPaintCommands) {
  t_freshPaintCommands = true;
}

SharedPaintCommands::FreshOnThisThread::~FreshOnThisThread() { t_freshPaintCommands = m_previous; }

}  // namespace Penrune
