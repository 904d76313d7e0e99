#pragma once
// The fixture of the graphic event tests: the events' fixture (fixed
// locale, fresh pools and journal, the default field schema), axes placed
// at a known position, drawing a queue to a picture, and reading the
// newest journal record back into an object.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "Penrune/BmpPainter.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueWriter.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/model/CGDocList.h"
#include "kvnlib/tests/model/EventFixture.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/GoldenText.h"

class GraphicEventTest : public EventTest {
 protected:
  // The attachment icons' pictures, as the library loads them at start-up.
  void SetUp() override {
    EventTest::SetUp();
    ASSERT_EQ(CGDocList::LoadImages(CGDocList::StandardIconFiles(CGDocList::InstalledIconFolder())), 6);
  }

  static tagBIGDATETIME Day(long long y, int m, int d) {
    return tagBIGDATETIME(BIGDATE(y, static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d)));
  }

  // A horizontal axis at (1, 3), 6 inches long and 0.4 inch high, or a
  // vertical one at (3, 1) 6 inches long and 0.4 inch wide, showing the
  // given days by days.
  static void PlaceAxis(CDeviceAxis& axis, const tagBIGDATETIME& from, const tagBIGDATETIME& to,
                        bool vertical = false) {
    axis.SetVertical(vertical);
    axis.SetTopLeft(vertical ? CTPoint<double>(3, 1) : CTPoint<double>(1, 3));
    axis.SetSize(vertical ? 0.4 : 0, vertical ? 0 : 0.4, false);
    axis.SetLength(6);
    axis.SetVisibleZones(2 | 4);
    axis.SetUnits(DTU_DAYS, DTU_MONTHS, from, to, 1, 0);
  }

  // The queue's text form.
  static std::string Text(Penrune::VectorQueue& queue) {
    Penrune::VectorQueueWriter writer;
    std::ostringstream out;
    writer.init(&queue);
    writer.write(out);
    return out.str();
  }

  // A thin grey outline of the rectangle (the axis band in the pictures,
  // whatever look the axis has).
  static std::shared_ptr<Penrune::VectorQueue> Outline(const CTRect<double>& r) {
    auto q = std::make_shared<Penrune::VectorQueue>();
    auto add = [&](Penrune::VectorCommandPtr c) { q->insert(c, -1); };
    add(std::make_shared<Penrune::MoveTo>(r.left, r.top));
    add(std::make_shared<Penrune::LineTo>(r.right, r.top));
    add(std::make_shared<Penrune::LineTo>(r.right, r.bottom));
    add(std::make_shared<Penrune::LineTo>(r.left, r.bottom));
    add(std::make_shared<Penrune::LineTo>(r.left, r.top));
    add(std::make_shared<Penrune::SetRGB>(0.6, 0.6, 0.6));
    add(std::make_shared<Penrune::SetLineWidth>(1.0 / 96));
    add(std::make_shared<Penrune::Stroke>());
    add(std::make_shared<Penrune::ClearPath>());
    return q;
  }

  // The part of the queue's drawing inside the rectangle, as a picture.
  static std::unique_ptr<kvn::gdi::Bitmap> Picture(Penrune::VectorQueue& queue, const CTRect<double>& part) {
    std::unique_ptr<kvn::gdi::Bitmap> bmp;
    Penrune::BmpPainter painter(queue);
    if (painter.draw(bmp, part) != 1) return nullptr;
    return bmp;
  }

  static std::string Data(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/bars/" + name; }

  // Reads the newest journal record back into the object.
  template <class T>
  static bool ReadBack(T& object) {
    // From the end of the valid records, wherever a failed read stopped.
    if (!cKVNobject::SetPosition(cKVNobject::GetPenetrationPoint()) || !object.rewind()) return false;
    JOURNAL_OPERATIONS op;
    std::uint16_t type = 0;
    if (!object.startRead(op, type) || type != object.getType()) return false;
    return object.jread(op);
  }
};
