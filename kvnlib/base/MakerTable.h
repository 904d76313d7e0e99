#pragma once
// A table of makers by kind (0 to Kinds - 1): the registries through which
// an upper folder lets a lower one create its objects without an include.
#include <array>
#include <cstddef>
#include <memory>

template <class Product, int Kinds>
class MakerTable {
 public:
  using Maker = std::unique_ptr<Product> (*)();

  // Replaces the maker of the kind (null removes it); false, with nothing
  // changed, for a kind outside the table.
  bool Set(int kind, Maker maker) {
    if (kind < 0 || kind >= Kinds) return false;
    m_makers[static_cast<std::size_t>(kind)] = maker;
    return true;
  }
  // A maker is registered for the kind.
  bool Has(int kind) const { return kind >= 0 && kind < Kinds && m_makers[static_cast<std::size_t>(kind)] != nullptr; }
  // A new object of the kind; null outside the table or without a maker.
  std::unique_ptr<Product> Make(int kind) const {
    if (kind < 0 || kind >= Kinds) return nullptr;
    const Maker maker = m_makers[static_cast<std::size_t>(kind)];
    return maker ? maker() : nullptr;
  }

 private:
  std::array<Maker, Kinds> m_makers{};
};
