#pragma once
// The nine process-wide attribute pools that property mixins, property
// sets, styles, chart objects and the timeline data file share, and
// GetPools, which hands out the one instance. Every pool removes an item as
// soon as no id refers to it. They are part of the model: changed (values
// and references alike) only with the model's lock held.
//
// The order of the pools is the order of the data file's pool chains.
#include "kvnlib/base/NODE_TYPE.h"
#include "kvnlib/styles/CAttributePool.h"
#include "kvnlib/styles/CConnectorShape.h"
#include "kvnlib/styles/CFillStyle.h"
#include "kvnlib/styles/CFlagEventShape.h"
#include "kvnlib/styles/CPenStyle.h"
#include "kvnlib/styles/CShadow.h"
#include "platform/win/WinTypes.h"

using tagLOGFONTA = LOGFONTA;

class CPools {
 public:
  // The nine pools, auto-compacting, with their comparisons.
  CPools();
  // Each pool shares the other's item table: no values are copied, and
  // values added to either are seen by both.
  CPools(const CPools& other) = default;
  CPools& operator=(const CPools& other) = default;
  virtual ~CPools() = default;

  // Comparisons of the pools; 0 means the same pooled value. Each takes
  // two pointers to pointers to values.
  static int ComparePens(const void* a, const void* b);
  static int CompareFonts(const void* a, const void* b);
  static int CompareFills(const void* a, const void* b);
  static int CompareShadows(const void* a, const void* b);
  static int CompareFlagShapes(const void* a, const void* b);
  static int CompareConnectorShapes(const void* a, const void* b);
  // The font comparison itself: the five numbers, the eight byte fields,
  // then the face names without regard to case.
  static int CompareFont(const LOGFONTA& a, const LOGFONTA& b);

  CAttributePool<unsigned long> colors;  // RGB colours 0x00BBGGRR, byte-wise
  CAttributePool<CPenStyle> pens;
  CAttributePool<NODE_TYPE> nodeTypes;  // byte-wise
  CAttributePool<unsigned int> uints;   // caption masks of old files, byte-wise
  CAttributePool<tagLOGFONTA> fonts;
  CAttributePool<CFillStyle> fills;
  CAttributePool<CShadow> shadows;
  CAttributePool<CFlagEventShape> flagShapes;
  CAttributePool<CConnectorShape> connectorShapes;
};

// The process's pools, made on the first call and destroyed at exit. Ids
// that outlive them at exit turn invalid without harm.
CPools* GetPools();

// Fill ids: both valid, by id order (1 when a comes after b); one valid, 1
// or -1 toward the valid side unless its fill is of kind none; neither, 0.
// So no fill and a fill of kind none compare equal.
int CompareFillIDs(const CAttributeID<CFillStyle>& a, const CAttributeID<CFillStyle>& b);
// Shadow ids, the same way with the shadow's direction, which is never 0:
// a valid id is always greater than an invalid one.
int CompareShadowIDs(const CAttributeID<CShadow>& a, const CAttributeID<CShadow>& b);
