/*
 * Builds the process's attribute pools and supplies the orderings they use to recognise and sort
 * values. The pool comparisons receive untyped pointers, unwrap them through Value and pass the
 * typed values on. The id comparisons at the end serve the owners of ids, and differ in that an id
 * may be invalid.
 */
#include "kvnlib/styles/CPools.h"

#include <cstring>
#include <string_view>

#include "kvnlib/base/TextCompare.h"

namespace {

template <class U>
int Cmp(U a, U b) {
  return a == b ? 0 : (a > b ? 1 : -1);
}

template <class T>
const T& Value(const void* p) {
  // The argument points to a pointer to the value, hence the double dereference.
  return **static_cast<const T* const*>(p);
}

// 1 when a is greater, -1 when less, else 0 (neither greater nor less).
template <class T>
int ByOrder(const void* a, const void* b) {
  // Needs both > and < on T. Values for which neither holds give 0, and the pool then treats them
  // as the same.
  const T& x = Value<T>(a);
  const T& y = Value<T>(b);
  if (x > y) return 1;
  if (x < y) return -1;
  return 0;
}

std::string_view FaceName(const LOGFONTA& font) {
  // The length is bounded by the array, so a name that fills lfFaceName without a terminator is
  // not read past its end.
  return std::string_view(font.lfFaceName, ::strnlen(font.lfFaceName, LF_FACESIZE));
}

}  // namespace

CPools::CPools()
    : colors(true, nullptr),
      pens(true, &ComparePens),
      nodeTypes(true, nullptr),
      uints(true, nullptr),
      fonts(true, &CompareFonts),
      fills(true, &CompareFills),
      shadows(true, &CompareShadows),
      flagShapes(true, &CompareFlagShapes),
      connectorShapes(true, &CompareConnectorShapes) {
  // Shared by every document of the process: changed only with the model's
  // lock held.
  colors.MarkProcessWide();
  // A pool added to the class needs its own call here, as nothing marks the pools as a group.
  pens.MarkProcessWide();
  nodeTypes.MarkProcessWide();
  uints.MarkProcessWide();
  fonts.MarkProcessWide();
  fills.MarkProcessWide();
  shadows.MarkProcessWide();
  flagShapes.MarkProcessWide();
  connectorShapes.MarkProcessWide();
}

int CPools::ComparePens(const void* a, const void* b) { return Value<CPenStyle>(a).Compare(Value<CPenStyle>(b)); }

int CPools::CompareFont(const LOGFONTA& a, const LOGFONTA& b) {
  // The first field that differs decides. Heights -12 and -16 give 1, since -12 is the greater
  // number, and the weight is not looked at.
  if (int c = Cmp(a.lfHeight, b.lfHeight)) return c;
  if (int c = Cmp(a.lfWidth, b.lfWidth)) return c;
  if (int c = Cmp(a.lfEscapement, b.lfEscapement)) return c;
  if (int c = Cmp(a.lfOrientation, b.lfOrientation)) return c;
  if (int c = Cmp(a.lfWeight, b.lfWeight)) return c;
  if (int c = Cmp(a.lfItalic, b.lfItalic)) return c;
  if (int c = Cmp(a.lfUnderline, b.lfUnderline)) return c;
  if (int c = Cmp(a.lfStrikeOut, b.lfStrikeOut)) return c;
  if (int c = Cmp(a.lfCharSet, b.lfCharSet)) return c;
  if (int c = Cmp(a.lfOutPrecision, b.lfOutPrecision)) return c;
  if (int c = Cmp(a.lfClipPrecision, b.lfClipPrecision)) return c;
  if (int c = Cmp(a.lfQuality, b.lfQuality)) return c;
  if (int c = Cmp(a.lfPitchAndFamily, b.lfPitchAndFamily)) return c;
  // Fonts whose names differ only in case, such as Arial and ARIAL, compare equal and so count as
  // one pooled value.
  return kvn::styles::CompareNoCase(FaceName(a), FaceName(b));
}

int CPools::CompareFonts(const void* a, const void* b) { return CompareFont(Value<LOGFONTA>(a), Value<LOGFONTA>(b)); }
int CPools::CompareFills(const void* a, const void* b) { return ByOrder<CFillStyle>(a, b); }
int CPools::CompareShadows(const void* a, const void* b) { return ByOrder<CShadow>(a, b); }
int CPools::CompareFlagShapes(const void* a, const void* b) { return ByOrder<CFlagEventShape>(a, b); }
int CPools::CompareConnectorShapes(const void* a, const void* b) { return ByOrder<CConnectorShape>(a, b); }

CPools* GetPools() {
  // A local static is constructed once, on the first call, even when several threads arrive
  // together. The pools stay owned by this function, so callers must not delete the pointer.
  static CPools pools;
  return &pools;
}

namespace {

// The id scheme shared by the fill and shadow comparisons: a valid id
// whose value counts as present (weight not 0) is greater than an invalid
// one.
template <class T, class Weight>
int CompareIDs(const CAttributeID<T>& a, const CAttributeID<T>& b, Weight weight) {
  // Validity is tested first because Get is dereferenced for the weight. A valid fill of kind none
  // against an invalid id gives 0 in either order, while two valid ids go by Order and their
  // weights are not consulted.
  const bool va = a.IsValid(), vb = b.IsValid();
  if (va && vb) return a.Order(b);
  if (va) return weight(*a.Get()) != 0 ? 1 : 0;
  if (vb) return weight(*b.Get()) != 0 ? -1 : 0;
  return 0;
}

}  // namespace

int CompareFillIDs(const CAttributeID<CFillStyle>& a, const CAttributeID<CFillStyle>& b) {
  return CompareIDs(a, b, [](const CFillStyle& fill) { return fill.GetKind(); });
}

int CompareShadowIDs(const CAttributeID<CShadow>& a, const CAttributeID<CShadow>& b) {
  return CompareIDs(a, b, [](const CShadow& shadow) { return shadow.GetDirection(); });
}
