/*
 * Keeps a list of styles that the pool owns: Add stores a copy, while Remove, Clear and
 * MergeDuplicates delete. Callers refer to a style by StyleID, which PositionOf checks against the
 * slot before At hands out the pointer. The journal methods carry only dirty styles, and jwrite
 * and jread must keep to the same order: the count, the positions, then the data and two flag
 * bytes of each style. After a journal read, styles that have become equal are merged.
 */
#include "kvnlib/themes/CStylePool.h"

#include <memory>

#include "kvnlib/styles/ValueRecord.h"
#include "kvnlib/themes/StyleClasses.h"
#include "platform/gdiplus/DeviceContext.h"

namespace {

constexpr int kMaxJournalStyles = 1 << 20;

// A style counts as listed when it is the same object or an equal one, flags included.
bool InList(const StyleList* list, const CGBaseObjectStyle* style) {
  if (!list) return false;
  for (const CGBaseObjectStyle* s : *list)
    if (s == style || (s && *s == *style)) return true;
  return false;
}

}  // namespace

// The arguments point to pointers to pool slots, hence the double dereference. Lock and default
// flags take no part, so styles that differ only in them compare equal.
int CStylePool::CompareStyles(const void* a, const void* b) {
  const CGBaseObjectStyle* x = **static_cast<CGBaseObjectStyle* const* const*>(a);
  const CGBaseObjectStyle* y = **static_cast<CGBaseObjectStyle* const* const*>(b);
  if (!x || !y) return x == y ? 0 : 1;
  return x->Compare(y);
}

CStylePool::CStylePool(int type) : CAttributePool(false, CompareStyles), m_type(type) {}

CStylePool::CStylePool(const CStylePool& other) : CAttributePool(false, CompareStyles), m_type(other.m_type) {
  for (int i = 0; i < other.Length(); ++i) Add(other.At(i));
}

CStylePool& CStylePool::operator=(const CStylePool& other) {
  if (&other == this) return *this;
  // The type must be set before the copying starts, because Add refuses styles that do not match
  // m_type.
  Clear();
  m_type = other.m_type;
  for (int i = 0; i < other.Length(); ++i) Add(other.At(i));
  return *this;
}

CStylePool::~CStylePool() { Clear(); }

// The index inside an ID is believed only if that position still carries the same permanent ID.
// Otherwise the result is -1, which At turns into null.
int CStylePool::PositionOf(const StyleID& id) const {
  const int position = id.Index();
  return (position >= 0 && position < Length() && GetPermanentID(position) == id) ? position : -1;
}

CGBaseObjectStyle* CStylePool::operator[](const StyleID& id) const { return At(PositionOf(id)); }

CGBaseObjectStyle* CStylePool::At(int position) const {
  if (position < 0 || position >= Length()) return nullptr;
  return CAttributePool::operator[](position);
}

StyleID CStylePool::Add(const CGBaseObjectStyle* style, int position) {
  if (!style || (m_type >= 0 && style->Type() != static_cast<unsigned>(m_type))) return {};
  // A style already in the pool is not added again: its ID is returned, and the position asked for
  // is not used.
  StyleID found = Find(style);
  if (found.IsValid()) return found;
  // The copy stays with the unique_ptr until the pool has given it a valid ID, so a failed
  // insertion frees it.
  std::unique_ptr<CGBaseObjectStyle> copy(style->Copy());
  StyleID id = AddNew(copy.get(), position);
  if (id.IsValid()) copy.release();
  return id;
}

StyleID CStylePool::Find(const CGBaseObjectStyle* style) const {
  if (!style) return {};
  CGBaseObjectStyle* key = const_cast<CGBaseObjectStyle*>(style);
  return CAttributePool::Find(key);
}

bool CStylePool::Remove(StyleID& id) {
  const int position = PositionOf(id);
  CGBaseObjectStyle* style = At(position);
  if (!style || style->IsLocked() || style->IsDefault()) return false;
  delete style;
  // The slot is emptied before RemoveItem so that the base pool never holds a pointer to the
  // deleted style.
  CAttributePool::operator[](position) = nullptr;
  RemoveItem(position, true);
  id.Release();
  return true;
}

void CStylePool::Clear() {
  for (int i = Length() - 1; i >= 0; --i) {
    delete At(i);
    CAttributePool::operator[](i) = nullptr;
  }
  CAttributePool::Clear();
}

long CStylePool::Move(long from, long to) {
  if (from < 0 || from >= Length() || to >= Length()) return -1;
  if (from == to) return from;
  return CAttributePool::Move(static_cast<int>(from), static_cast<int>(to));
}

// Falls back to the last style not in skip when no flagged one qualifies. With three unflagged
// styles and the last one skipped, the result is 1; when all are skipped or the pool is empty, it
// is -1.
int CStylePool::GetDefaultStyleIndex(const StyleList* skip) const {
  for (int i = 0; i < Length(); ++i)
    if (At(i)->IsDefault() && !InList(skip, At(i))) return i;
  for (int i = Length() - 1; i >= 0; --i)
    if (!InList(skip, At(i))) return i;
  return -1;
}

void CStylePool::SetDefault(const StyleID& id) {
  // The old default is fetched before the new flag is set, while the lookup cannot yet meet the
  // new one. An unknown ID leaves the old default in place.
  CGBaseObjectStyle* previous = GetDefaultStyle();
  CGBaseObjectStyle* style = At(PositionOf(id));
  if (!style) return;
  style->SetDefault(true);
  if (previous && previous != style) previous->SetDefault(false);
}

void CStylePool::SetDefault(const CGBaseObjectStyle* style) { SetDefault(Find(style)); }

// ---------------------------------------------------------------- journal

bool CStylePool::jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const {
  std::vector<int> dirty;
  for (int i = 0; i < Length(); ++i)
    if (At(i)->IsDirty()) dirty.push_back(i);
  if (!cKVNobject::writeI32(static_cast<std::int32_t>(dirty.size()))) return false;
  for (int p : dirty)
    if (!cKVNobject::writeI32(p)) return false;
  for (int p : dirty) {
    const CGBaseObjectStyle* style = At(p);
    if (!style->jwrite(owner, op)) return false;
    if (!cKVNobject::writeBool(style->IsLocked()) || !cKVNobject::writeBool(style->IsDefault())) return false;
  }
  return true;
}

// The journal data names no style type, so the object to read into must already be of the right
// class. An empty pool without a fixed type yields null.
CGBaseObjectStyle* CStylePool::NewScratch() const {
  if (CGBaseObjectStyle* model = GetDefaultStyle()) return model->Copy();
  return m_type >= 0 ? NewStyleOfType(static_cast<unsigned>(m_type)) : nullptr;
}

namespace {

// The class data and the two flag bytes of one journaled style.
bool ReadJournaledStyle(cKVNobject& owner, JOURNAL_OPERATIONS op, CGBaseObjectStyle& style) {
  std::uint8_t locked = 0, isDefault = 0;
  if (!style.jread(owner, op)) return false;
  if (!cKVNobject::readU8(locked) || !cKVNobject::readU8(isDefault)) return false;
  style.SetLock(locked != 0);
  style.SetDefault(isDefault != 0);
  return true;
}

}  // namespace

bool CStylePool::jread(cKVNobject& owner, JOURNAL_OPERATIONS op, std::vector<CGBaseObjectStyle*>& before,
                       std::vector<const CGBaseObjectStyle*>& after) {
  std::int32_t n = 0;
  if (!cKVNobject::readI32(n)) return false;
  if (n <= 0) return true;
  // Each style takes at least its position and two flag bytes.
  if (n > kMaxJournalStyles || static_cast<std::uint64_t>(n) * 6 > cKVNobject::RemainingPayload()) return false;
  std::vector<std::int32_t> positions(static_cast<std::size_t>(n));
  for (std::int32_t& p : positions)
    if (!cKVNobject::readI32(p) || p < 0) return false;

  bool ok = true;
  for (std::int32_t p : positions) {
    if (op == JOURNAL_OPERATIONS::Add) {
      std::unique_ptr<CGBaseObjectStyle> read(NewScratch());
      if (!read || !ReadJournaledStyle(owner, op, *read)) {
        ok = false;
        break;
      }
      // Add stores its own copy or finds an equal style, so the object just read is free to be
      // handed over in before. The pointers in after still belong to the pool.
      const StyleID id = Add(read.get(), p);
      after.push_back((*this)[id]);
      before.push_back(read.release());
    } else if (op == JOURNAL_OPERATIONS::ChangeBefore || op == JOURNAL_OPERATIONS::ChangeAfter) {
      CGBaseObjectStyle* style = At(p);
      if (!style) {
        ok = false;
        break;
      }
      // The copy must be taken first, because the read overwrites the pooled style in place.
      before.push_back(style->Copy());
      if (!ReadJournaledStyle(owner, op, *style)) {
        ok = false;
        break;
      }
      after.push_back(style);
    } else if (op == JOURNAL_OPERATIONS::Delete) {
      CGBaseObjectStyle* model = GetDefaultStyle();
      std::unique_ptr<CGBaseObjectStyle> scratch(NewScratch());
      // The record has to be read even for a deletion, to move the journal on to the next style.
      if (!scratch || !ReadJournaledStyle(owner, op, *scratch)) {
        ok = false;
        break;
      }
      before.push_back(model ? model->Copy() : scratch->Copy());
      if (CGBaseObjectStyle* target = At(p)) {
        StyleID id = Find(target);
        if (CGBaseObjectStyle* found = (*this)[id]) {
          // Remove refuses locked and default styles, so both flags are cleared first.
          found->SetLock(false);
          found->SetDefault(false);
          Remove(id);
        }
      }
      after.push_back(GetDefaultStyle());
    } else {
      ok = false;
      break;
    }
  }
  // Runs after a failed read too, since styles handled before the failure have already changed the
  // pool.
  MergeDuplicates(after);
  return ok;
}

void CStylePool::MergeDuplicates(std::vector<const CGBaseObjectStyle*>& after) {
  for (int i = 0; i < Length(); ++i) {
    // Counting down from the end means that removing j shifts only styles already compared with i.
    for (int j = Length() - 1; j > i; --j) {
      CGBaseObjectStyle* keep = At(i);
      CGBaseObjectStyle* drop = At(j);
      if (keep->Compare(drop) != 0) continue;
      // Compare ignores the flags, so the style that stays must take them over from the one
      // dropped.
      if (drop->IsDefault()) keep->SetDefault(true);
      if (drop->IsLocked()) keep->SetLock(true);
      // Pointers to the dropped style are redirected before it is deleted, or after would be left
      // dangling.
      for (const CGBaseObjectStyle*& s : after)
        if (s == drop) s = keep;
      delete drop;
      CAttributePool::operator[](j) = nullptr;
      RemoveItem(j, true);
    }
  }
}

std::unique_ptr<kvn::gdi::Bitmap> CStylePool::ToToolImage(const CSize& cell) const {
  // The width is computed in 64 bits so that a long pool cannot overflow before the limit is
  // tested. Cells must exceed 2 pixels a side to leave room inside the one-pixel border.
  const long long width = static_cast<long long>(Length()) * cell.cx;
  if (Length() == 0 || cell.cx <= 2 || cell.cy <= 2 || width > kvn::gdi::Bitmap::kMaxSide ||
      cell.cy > kvn::gdi::Bitmap::kMaxSide) {
    return nullptr;
  }
  auto strip = std::make_unique<kvn::gdi::Bitmap>(static_cast<int>(width), static_cast<int>(cell.cy),
                                                  kvn::gdi::PixelFormat::ARGB32);
  kvn::gdi::DeviceContext dc(strip.get());
  dc.FillSolidRect(CRect(0, 0, static_cast<int>(width), static_cast<int>(cell.cy)), RGB(255, 0, 255));
  const CRect inside(0, 0, static_cast<int>(cell.cx) - 2, static_cast<int>(cell.cy) - 2);
  for (int i = 0; i < Length(); ++i) {
    // With three styles and 20 by 16 cells the strip is 60 by 16, each sample is 18 by 14, and the
    // origins are at x = 1, 21 and 41.
    dc.SetViewportOrg(static_cast<int>(i * cell.cx + 1), 1);
    dc.FillSolidRect(inside, RGB(0, 255, 0));
    if (const CGBaseObjectStyle* style = At(i)) style->Draw(&dc, inside, inside);
  }
  dc.SetViewportOrg(0, 0);
  return strip;
}
