#pragma once
// Axis tests run on the fixed English (United States) locale with the
// "BC"/"AD" era words and the 12-hour setting, and build axes with a known
// position, length and set of visible zones.
#include <gtest/gtest.h>

#include <string>

#include "kvnlib/axis/CDeviceAxis.h"
#include "testsupport/FixedLocale.h"

struct AxisHelpers {
  // Every label row, both tic rows and the captions.
  static constexpr unsigned long ALL_ZONES = 1 | 2 | 4 | 8 | 16 | 64 | 128;

  static void Place(CDeviceAxis& axis, double length, unsigned long zones = 1 | 2 | 4 | 16) {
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
