#pragma once
// The Qt application every window test runs in, set up the same way on
// every machine: the offscreen platform unless a display was asked for
// (QT_QPA_PLATFORM), the Fusion style with its standard palette, 96 dots
// per inch with no scaling, and one fixed application font. Pictures of
// widgets are compared with approved goldens through the same rule as
// every other picture (GoldenImage.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testsupport/GoldenImage.h"

class QApplication;
class QImage;
class QWidget;

namespace kvn::test {

// The application, made on first use on the calling (main) thread.
QApplication& QtTestApp();

// A fixture whose tests may create widgets.
class QtWidgetTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { QtTestApp(); }
};

// The image as a bitmap of the drawing layer (ARGB, premultiplied).
std::unique_ptr<kvn::gdi::Bitmap> BitmapFromImage(const QImage& image);

// The widget as it paints now (QWidget::grab) against the golden PNG.
::testing::AssertionResult MatchesGoldenWidget(QWidget& widget, const std::string& goldenPngPath,
                                               ImageTolerance tol = {});
// A picture already made (a grab, a screenshot read back) against the golden.
::testing::AssertionResult MatchesGoldenQImage(const QImage& image, const std::string& goldenPngPath,
                                               ImageTolerance tol = {});

}  // namespace kvn::test
