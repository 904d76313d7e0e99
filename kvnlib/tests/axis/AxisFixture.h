#pragma once
// Axis tests run on the fixed English (United States) locale with the
// "BC"/"AD" era words and the 12-hour setting, and build axes with a known
// position, length and set of visible zones.
#include <gtest/gtest.h>

#include <string>

#include "kvnlib/axis/CDeviceAxis.h"
#include "platform/win/LogFont.h"
#include "testsupport/FixedLocale.h"

struct AxisHelpers {
  // Every label row, both tic rows and the captions.
  static constexpr unsigned long ALL_ZONES = 1 | 2 | 4 | 8 | 16 | 64 | 128;

  static tagLOGFONTA Font(const char* face, LONG points, LONG weight) {
    tagLOGFONTA f;
    f.lfHeight = points;
    f.lfWeight = weight;
    SetLogFontFaceName(f, face);
    return f;
  }

  // The look the tests draw with: grey tics (the minor ones thinner), a bold
  // middle row over a light box with a dark outline, a smaller outer row.
  static void ApplyLook(CDeviceAxis& axis) {
    auto tic = [](CTicMarkProperties& t, unsigned long color, double penWidth) {
      const CPenStyle pen(CPenStyle::SOLID, penWidth);
      t.SetFGColor(&color);
      t.SetPenStyle(&pen);
      t.SetHeight(0.125);
      t.SetVisibility(true);
    };
    tic(axis.GetMajorTic(), RGB(64, 64, 64), 1.0 / 72);
    tic(axis.GetMinorTic(), RGB(96, 96, 96), 1.0 / 96);
    const tagLOGFONTA greater = Font("Arial", 9, 700), lesser = Font("Arial", 8, 400);
    const unsigned long black = RGB(0, 0, 0), grey = RGB(32, 32, 32), line = RGB(80, 96, 120);
    axis.SetGreaterFont(&greater);
    axis.SetGreaterFontColor(&black);
    axis.SetLesserFont(&lesser);
    axis.SetLesserFontColor(&grey);
    CDeviceNodePropertiesEx& body = axis.GetBodyProperties();
    const CFillStyle fill(RGB(226, 232, 240));
    const CPenStyle pen(CPenStyle::SOLID, 1.0 / 72);
    body.SetNodeType(NODE_BOX);
    body.SetFill(&fill);
    body.SetFgColor(&line);
    body.SetFgStyle(&pen);
    axis.LookChanged();
  }

  // Same axis properties, tic marks (pens and heights too) and body look.
  static bool SameLook(const CDeviceAxis& a, const CDeviceAxis& b) {
    return static_cast<const CDeviceAxisProperties&>(a) == static_cast<const CDeviceAxisProperties&>(b) &&
           a.GetMajorTic().CompareAll(b.GetMajorTic()) == 0 && a.GetMinorTic().CompareAll(b.GetMinorTic()) == 0 &&
           a.GetBodyProperties() == b.GetBodyProperties();
  }

  // Places the axis and gives it the tests' look.
  static void Place(CDeviceAxis& axis, double length, unsigned long zones = 1 | 2 | 4 | 16) {
    ApplyLook(axis);
    axis.SetTopLeft(CTPoint<double>(1, 1));
    axis.SetSize(0, 0.5, false);
    axis.SetLength(length);
    axis.SetVisibleZones(zones);
  }

  static tagBIGDATETIME D(long long y, int m = 0, int d = 0, int h = -1, int mi = -1, int s = -1) {
    tagBIGDATETIME t(BIGDATE(y, static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d)));
    if (h >= 0) t.time.Set(h + 1, mi + 1, s >= 0 ? s + 1 : 0, 0);
    return t;
  }

  static std::string Data(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }
};

class AxisTest : public ::testing::Test, public AxisHelpers {
 private:
  kvn::test::FixedLocale locale_;
};
