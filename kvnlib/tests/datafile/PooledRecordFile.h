#pragma once
// Data files holding the process's attribute pools and whatever records a
// test writes after them, and reading such a file's pools back into the
// process's pools, so that records referring to pooled values can be
// written and read as a document's would be.
#include <gtest/gtest.h>

#include <string>

#include "kvnlib/datafile/CKVNDataFile.h"

namespace kvntest {

// Writes the pools, then body(out); the save must find every value it
// numbers in the pools.
template <class Body>
void WritePooledFile(const std::string& path, Body&& body) {
  CKVNDataFile out(2);
  out.NumberPools(*GetPools());
  ASSERT_EQ(out.OpenWrite(path.c_str(), "", ""), 0);
  ASSERT_EQ(out.WriteColours(), 0);
  ASSERT_EQ(out.WritePens(), 0);
  ASSERT_EQ(out.WriteNodeTypes(), 0);
  ASSERT_EQ(out.WriteFonts(), 0);
  ASSERT_EQ(out.WriteFills(), 0);
  ASSERT_EQ(out.WriteShadowPool(), 0);
  ASSERT_EQ(out.WriteConnectorShapes(), 0);
  ASSERT_EQ(out.WriteFlagShapes(), 0);
  body(out);
  EXPECT_TRUE(out.PoolsUnchanged(*GetPools())) << "every pooled value written was numbered";
  ASSERT_EQ(out.Finish(true), 0);
}

// Opens the file and reads its pools into the process's pools.
inline void OpenWithPools(CKVNDataFile& in, const std::string& path) {
  std::string memo, format;
  ASSERT_EQ(in.OpenRead(path.c_str(), memo, format), 0);
  CPools& pools = *GetPools();
  in.ReadColours(pools.colors);
  in.ReadPens(pools.pens);
  in.ReadNodeTypes(pools.nodeTypes);
  in.ReadFonts(pools.fonts);
  in.ReadFlagShapes(pools.flagShapes);
  in.ReadConnectorShapes(pools.connectorShapes);
  in.ReadFills(pools.fills);
  in.ReadShadowPool(pools.shadows);
}

}  // namespace kvntest
