#pragma once
// Helpers shared by the tests of table rows, tables, project events and
// legends: a journal round trip through the library's undo journal, and
// fonts for laying out cells.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueWriter.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/GoldenText.h"

#include "kvnlib/base/cKVNobject.h"
#include "platform/win/WinTypes.h"
#include "testsupport/LibraryFixture.h"

namespace kvn::test::tables {

// Writes source's journal image as one transaction and reads it back into
// target; false when either side fails.
inline bool RoundTrip(cKVNobject& source, cKVNobject& target,
                      JOURNAL_OPERATIONS op = JOURNAL_OPERATIONS::ChangeAfter) {
  source.jstartTransaction();
  if (!source.jwrite(op)) return false;
  if (!target.rewind()) return false;
  JOURNAL_OPERATIONS readOp;
  std::uint16_t type = 0;
  if (!target.startRead(readOp, type)) return false;
  if (type != source.getType()) return false;
  return target.jread(readOp);
}

inline LOGFONTA Font(const char* face, long points, long weight = 400) {
  LOGFONTA lf{};
  lf.lfHeight = points;
  lf.lfWeight = weight;
  std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
  return lf;
}

// The queue's text form.
inline std::string QueueText(Penrune::VectorQueue& queue) {
  Penrune::VectorQueueWriter writer;
  std::ostringstream out;
  writer.init(&queue);
  writer.write(out);
  return out.str();
}

// The part of the queue's drawing inside the rectangle, as a picture.
inline std::unique_ptr<kvn::gdi::Bitmap> Picture(Penrune::VectorQueue& queue, const CTRect<double>& part) {
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(queue);
  if (painter.draw(bmp, part) != 1) return nullptr;
  return bmp;
}

inline std::string Golden(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/tables/" + name; }

// The queue's text form and its picture (the rectangle grown by margin on
// every side) match the approved golden files name.txt and name.png.
inline void ExpectGoldenDrawing(Penrune::VectorQueue& queue, const CTRect<double>& r, const std::string& name,
                                double margin = 0.1) {
  EXPECT_TRUE(kvn::test::MatchesGoldenText(QueueText(queue), Golden(name + ".txt")));
  const CTRect<double> part(r.left - margin, r.top - margin, r.right + margin, r.bottom + margin);
  auto bmp = Picture(queue, part);
  ASSERT_TRUE(bmp) << name;
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Golden(name + ".png"), {8, 0.002})) << name;
}

}  // namespace kvn::test::tables
