#pragma once
// Helpers of the drawing-primitive tests: a queue's text form, the commands
// of a queue by name, the journal read-back of one object, and the check of
// a drawing against its approved text form and picture.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Penrune/BmpPainter.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueWriter.h"
#include "kvnlib/base/cKVNobject.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/GoldenText.h"

namespace prims_test {

inline std::shared_ptr<Penrune::VectorQueue> NewQueue() {
  return std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
}

inline std::string TextOf(Penrune::VectorQueue& q) {
  std::ostringstream out;
  Penrune::VectorQueueWriter w;
  w.init(&q);
  w.write(out);
  return out.str();
}

// The names of the queue's direct children in order.
inline std::vector<std::string> Names(const Penrune::VectorQueue& q) {
  std::vector<std::string> names;
  for (int i = 0; i < q.num_commands(); ++i) names.push_back(q.command(i)->commandNameAsStr());
  return names;
}

// The points of the path commands among the queue's direct children.
inline std::vector<CTPoint<double>> Points(Penrune::VectorQueue& q) {
  std::vector<CTPoint<double>> points;
  for (int i = 0; i < q.num_commands(); ++i) {
    if (auto* m = dynamic_cast<Penrune::MoveTo*>(q.command(i).get())) points.push_back(m->getValue());
    if (auto* l = dynamic_cast<Penrune::LineTo*>(q.command(i).get())) {
      Penrune::PointArray p;
      l->getPoints(p);
      points.push_back(p[0]);
    }
  }
  return points;
}

// The drawing's text form and its picture (96 dots per inch, the part of
// the page given) against the approved files data/<name>.txt and .png.
inline void ExpectGolden(Penrune::VectorQueue& q, const std::string& name, const CTRect<double>& page) {
  const std::string dir = std::string(KVN_TEST_DATA_DIR) + "/";
  EXPECT_TRUE(kvn::test::MatchesGoldenText(TextOf(q), dir + name + ".txt"));
  std::unique_ptr<kvn::gdi::Bitmap> bitmap;
  Penrune::BmpPainter painter(q);
  ASSERT_EQ(painter.draw(bitmap, page), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bitmap, dir + name + ".png", {8, 0.002}));
}

// Reads the newest journal record back into the object; false when the
// record there is not of the object's class.
inline bool ReadBack(cKVNobject& object) {
  if (!object.rewind()) return false;
  JOURNAL_OPERATIONS op;
  std::uint16_t type = 0;
  if (!object.startRead(op, type) || type != object.getType()) return false;
  return object.jread(op);
}

}  // namespace prims_test
