/*
 * Builds one QApplication for the whole test process with its look pinned, and turns Qt pictures
 * into drawing-layer bitmaps for comparison with goldens. A widget is grabbed into a QImage,
 * copied by BitmapFromImage and handed to MatchesGoldenImage; a null image or a bitmap that cannot
 * be made ends that path as a failed assertion with its own message.
 */
#include "testsupport/qt/QtTestApp.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include "platform/gdiplus/Bitmap.h"

namespace kvn::test {

QApplication& QtTestApp() {
  // An application that already exists is returned as it is: none of the settings below are
  // applied to it again.
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  // Set before the application exists: Qt reads these once.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("QT_SCALE_FACTOR", "1", 1);
  setenv("QT_FONT_DPI", "96", 1);
  unsetenv("QT_STYLE_OVERRIDE");
  // QApplication keeps references to argc and argv, so they are static and live as long as it
  // does.
  static int argc = 1;
  static char name[] = "kvn-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // lives for the whole test program
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  // The palette comes from the current style, so this has to follow setStyle.
  QApplication::setPalette(QApplication::style()->standardPalette());
  QFont font("Liberation Sans");
  font.setPointSizeF(9.0);
  font.setStyleHint(QFont::SansSerif);
  font.setHintingPreference(QFont::PreferNoHinting);
  QApplication::setFont(font);
  QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
  QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
  QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
  QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
  QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
  return *app;
}

std::unique_ptr<kvn::gdi::Bitmap> BitmapFromImage(const QImage& image) {
  // Converting first gives every source format the same 4 bytes per pixel, which the row copy
  // below depends on.
  QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  auto bitmap = std::make_unique<kvn::gdi::Bitmap>(argb.width(), argb.height(), kvn::gdi::PixelFormat::ARGB32);
  if (bitmap->GetLastStatus() != kvn::gdi::Status::Ok) return nullptr;
  // Both hold premultiplied 0xAARRGGBB words, rows top-down.
  std::uint8_t* bits = bitmap->Bits();
  // Rows are copied one by one because the two strides may differ; a picture 20 pixels wide copies
  // 80 bytes per row, leaving any padding alone.
  for (int y = 0; y < argb.height(); ++y)
    std::memcpy(bits + static_cast<std::ptrdiff_t>(y) * bitmap->Stride(), argb.constScanLine(y),
                static_cast<std::size_t>(argb.width()) * 4);
  bitmap->MarkDirty();
  return bitmap;
}

::testing::AssertionResult MatchesGoldenQImage(const QImage& image, const std::string& goldenPngPath,
                                               ImageTolerance tol) {
  if (image.isNull()) return ::testing::AssertionFailure() << "no picture to compare with " << goldenPngPath;
  auto bitmap = BitmapFromImage(image);
  if (!bitmap) return ::testing::AssertionFailure() << "picture too large to compare with " << goldenPngPath;
  return MatchesGoldenImage(*bitmap, goldenPngPath, tol);
}

::testing::AssertionResult MatchesGoldenWidget(QWidget& widget, const std::string& goldenPngPath,
                                               ImageTolerance tol) {
  return MatchesGoldenQImage(widget.grab().toImage(), goldenPngPath, tol);
}

}  // namespace kvn::test
