#pragma once
// The styles of one style type: the choices offered for one kind of chart
// object, in the user's order. The pool owns its styles, never holds two
// equal in content (every search matches by content), knows the default
// style for new objects, and records and replays its changes inside its
// owner's journal records.
//
// Journal section (little-endian): i32 n, n i32 positions of the styles
// marked dirty, then per style its class data, u8 locked, u8 default.
#include <cstdint>
#include <memory>
#include <vector>

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CAttributePool.h"
#include "kvnlib/themes/CGBaseObjectStyle.h"
#include "platform/gdiplus/Bitmap.h"

using StyleID = CAttributeID<CGBaseObjectStyle*>;
// Styles to pass over when the default is asked for.
using StyleList = std::vector<const CGBaseObjectStyle*>;

class CStylePool : protected CAttributePool<CGBaseObjectStyle*> {
 public:
  // An empty pool; its type lets journal replay make styles when it is
  // empty (-1: none).
  explicit CStylePool(int type = -1);
  // Every style of the other added in order (equal ones collapse).
  CStylePool(const CStylePool& other);
  CStylePool& operator=(const CStylePool& other);
  ~CStylePool() override;

  int Type() const { return m_type; }
  void SetType(int type) { m_type = type; }
  int Length() const { return CAttributePool::Length(); }
  // The id of the style at a position (empty outside 0..Length-1).
  StyleID operator[](int position) const { return GetPermanentID(position); }
  // The style an id names, or null; the pool keeps it.
  CGBaseObjectStyle* operator[](const StyleID& id) const;
  // The position of a style of this pool an id names, or -1.
  int PositionOf(const StyleID& id) const;
  // The style at a position, or null.
  CGBaseObjectStyle* At(int position) const;

  // The id of a pooled style equal in content, or of a copy of the style
  // inserted at position (-1 or past the end: appended); the copy keeps the
  // flags. Empty for null and for a style of another type than the pool's.
  StyleID Add(const CGBaseObjectStyle* style, int position = -1);
  // The id of the first pooled style equal in content, or an empty id.
  StyleID Find(const CGBaseObjectStyle* style) const;
  // Deletes the style unless the id is empty or the style is locked or
  // default; the id is then emptied. True when it went.
  bool Remove(StyleID& id);
  // Deletes every style, locked and default ones too.
  void Clear();
  // Moves the style at from to where the style at to stood (to < 0: the
  // end); -1 when from (or a non-negative to) is out of range.
  long Move(long from, long to);

  // The first style flagged default that is not skipped, else the last
  // style not skipped, else -1 / null / an empty id. A style counts as
  // skipped when the list holds it or a style equal to it.
  int GetDefaultStyleIndex(const StyleList* skip = nullptr) const;
  CGBaseObjectStyle* GetDefaultStyle(const StyleList* skip = nullptr) const { return At(GetDefaultStyleIndex(skip)); }
  StyleID GetDefaultStyleID(const StyleList* skip = nullptr) const { return (*this)[GetDefaultStyleIndex(skip)]; }
  // Flags the named style default and clears the previous default.
  void SetDefault(const StyleID& id);
  void SetDefault(const CGBaseObjectStyle* style);

  // The pool as a strip of cells of cell.cx × cell.cy pixels for tool
  // lists: the key colour magenta everywhere but inside each cell, where
  // a green background (one pixel in from the cell's edges) holds the
  // style's preview, styles in pool order. Null for an empty pool, a cell
  // of no inside or a strip wider than a bitmap can be.
  std::unique_ptr<kvn::gdi::Bitmap> ToToolImage(const CSize& cell) const;

  // The journal section of the dirty styles.
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  // Replays a section; before receives copies the caller owns, after the
  // pooled styles that replaced them. Positions are checked, an empty pool
  // is coped with, and styles made equal by the replay are merged (after
  // then names the survivor). False on a bad section; styles already
  // replayed stay changed.
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS op, std::vector<CGBaseObjectStyle*>& before,
             std::vector<const CGBaseObjectStyle*>& after);

 protected:
  static int CompareStyles(const void* a, const void* b);

 private:
  CGBaseObjectStyle* NewScratch() const;
  void MergeDuplicates(std::vector<const CGBaseObjectStyle*>& after);
  int m_type;
};
