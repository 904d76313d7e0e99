/*
 * Hands out one font command per distinct value or face name, so equal requests get the same
 * object. value() and face() search one process-wide table under its lock and, on a miss, make the
 * command and keep it while there is room. What they keep is also recorded by address, which is
 * how holds() tells a shared command from an ordinary one.
 */
#include "Penrune/SharedFontCommands.h"

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "Penrune/FontCommands.h"

namespace Penrune {

namespace {

struct SharedFontTable {
  std::mutex lock;
  // By the value's bits, so that every value (not-a-number too) has one
  // place in the order.
  std::map<std::uint64_t, VectorCommandPtr> values[SharedFontCommands::FieldCount];
  // The transparent comparison lets face() search with a string_view before it builds a string.
  std::map<std::string, VectorCommandPtr, std::less<>> faces;
  std::unordered_set<const VectorCommand*> shared;
};

// Never destroyed: queues holding the commands may outlive static
// destruction.
SharedFontTable& FontTable() {
  static SharedFontTable* table = new SharedFontTable;
  return *table;
}

VectorCommandPtr MakeFontCommand(SharedFontCommands::Field field, double v) {
  switch (field) {
    case SharedFontCommands::Escapement: return std::make_shared<SetFontEscapement>(v);
    case SharedFontCommands::Height: return std::make_shared<SetFontHeight>(v);
    case SharedFontCommands::Italic: return std::make_shared<SetFontItalic>(v);
    case SharedFontCommands::Orientation: return std::make_shared<SetFontOrientation>(v);
    case SharedFontCommands::StrikeOut: return std::make_shared<SetFontStrikeOut>(v);
    case SharedFontCommands::Underline: return std::make_shared<SetFontUnderline>(v);
    case SharedFontCommands::Weight: return std::make_shared<SetFontWeight>(v);
    case SharedFontCommands::Width: return std::make_shared<SetFontWidth>(v);
    case SharedFontCommands::FieldCount: break;
  }
  return nullptr;
}

}  // namespace

VectorCommandPtr SharedFontCommands::value(Field field, double v) {
  if (field < 0 || field >= FieldCount) return nullptr;
  SharedFontTable& table = FontTable();
  std::lock_guard<std::mutex> hold(table.lock);
  auto& values = table.values[field];
  // 0.0 and -0.0 differ in their bits, so they get separate commands.
  const std::uint64_t key = std::bit_cast<std::uint64_t>(v);
  if (auto it = values.find(key); it != values.end()) return it->second;
  VectorCommandPtr made = MakeFontCommand(field, v);
  // With 256 values of a field held, a 257th is made anew on each request, and holds() is false
  // for it.
  if (values.size() < kLimit) {
    values.emplace(key, made);
    // Only kept commands are recorded: the address of one that could be freed might be reused, and
    // holds() would then claim an unrelated command.
    table.shared.insert(made.get());
  }
  return made;
}

VectorCommandPtr SharedFontCommands::face(std::string_view face) {
  SharedFontTable& table = FontTable();
  std::lock_guard<std::mutex> hold(table.lock);
  if (auto it = table.faces.find(face); it != table.faces.end()) return it->second;
  // The view need not end in a null character, which c_str() below supplies.
  const std::string name(face);
  VectorCommandPtr made = std::make_shared<SetFontFace>(name.c_str());
  if (table.faces.size() < kLimit) {
    table.faces.emplace(name, made);
    table.shared.insert(made.get());
  }
  return made;
}

bool SharedFontCommands::holds(const VectorCommand* command) {
  if (!command) return false;
  SharedFontTable& table = FontTable();
  std::lock_guard<std::mutex> hold(table.lock);
  return table.shared.count(command) != 0;
}

}  // namespace Penrune
