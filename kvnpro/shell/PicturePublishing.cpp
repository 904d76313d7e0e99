#include "kvnpro/shell/PicturePublishing.h"

#include <cmath>
#include <filesystem>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/base/ModelLock.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ChartPublishing.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

namespace {

PictureSizeChooser* g_pictureSizeChooser = nullptr;

// The pixels of the rectangle (inches) at the scale, as the painter counts
// them.
PictureSizeOffer PixelsAt(const CTRect<double>& bounds, double scale) {
  CTRect<double> px;
  Penrune::ConvertPix::InchToPix(bounds, px);
  PictureSizeOffer size;
  const double w = std::floor(px.right * scale + 0.5) - std::floor(px.left * scale);
  const double h = std::floor(px.bottom * scale + 0.5) - std::floor(px.top * scale);
  if (std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0 && w < 2147483647.0 && h < 2147483647.0) {
    size.width = static_cast<std::int32_t>(w);
    size.height = static_cast<std::int32_t>(h);
  }
  return size;
}

}  // namespace

PictureSizeChooser* SetPictureSizeChooser(PictureSizeChooser* chooser) {
  PictureSizeChooser* before = g_pictureSizeChooser;
  g_pictureSizeChooser = chooser;
  return before;
}

void MeasurePictureSizes(const ChartDrawing& drawing, const std::string& extension, PictureSizeOffer (&offers)[3]) {
  for (int i = 0; i < 3; ++i) {
    const double scale = kPictureScales[i];
    offers[i] = PixelsAt(drawing.bounds, scale);
    // A size too large to paint is offered as one that cannot be made,
    // without trying.
    if (IsTooBigForPicture(drawing.bounds, scale)) continue;
    int width = 0, height = 0;
    std::uint64_t bytes = 0;
    if (MeasureEncodedImage(drawing, extension, scale, width, height, bytes) == kPublishOk) {
      offers[i] = {width, height, bytes};
    }
  }
}

int PublishPicture(CVelmarDoc& doc, const std::string& path, std::string* failure) {
  if (failure) failure->clear();
  auto report = [&](const std::string& text) {
    kvn::ShowMessageBox(text, GetApplicationName(), MB_OK | MB_ICONERROR);
    if (failure) *failure = text;
    return 0;
  };
  ChartDrawing drawing;
  int refused = kPublishOk;
  {
    // Laying out reads and changes the model; what is measured, asked
    // about and painted afterwards is a copy of the drawing, so the model
    // is not held while the user chooses or is told.
    kvn::ModelLockGuard model;
    CReportEngine* engine = doc.GetActiveChartContainer() ? doc.LayOutWorkingChart() : nullptr;
    if (engine == nullptr || path.empty()) {
      if (failure) *failure = PublishResultMessage(kPublishNothing);
      return 0;
    }
    // Known from the layout alone: a chart too large at every size that
    // may be chosen is refused before anything is drawn.
    const double smallest = g_pictureSizeChooser ? kPictureScales[2] : kPictureScales[0];
    const bool tooBig = IsTooBigForPicture(engine->bounds(), smallest);
    const std::shared_ptr<Penrune::VectorQueue> queue = tooBig ? nullptr : engine->asVector();
    if (tooBig) {
      refused = kPublishTooBig;
    } else if (!queue) {
      refused = kPublishNothing;
    } else {
      drawing.queue = std::make_shared<Penrune::VectorQueue>(*queue);
      drawing.bounds = engine->bounds();
      if (!(drawing.bounds.right > drawing.bounds.left && drawing.bounds.bottom > drawing.bounds.top))
        drawing.bounds = drawing.queue->bounds();
    }
  }
  if (refused != kPublishOk) return report(PublishResultMessage(refused));
  double scale = kPictureScales[0];
  if (g_pictureSizeChooser != nullptr) {
    PictureSizeOffer offers[3];
    MeasurePictureSizes(drawing, std::filesystem::path(path).extension().string(), offers);
    const int choice = g_pictureSizeChooser->Choose(offers);
    if (choice < 0 || choice > 2) return 0;
    scale = kPictureScales[choice];
  }
  std::string why;
  const int code = PublishDrawingPicture(drawing, path, scale, &why);
  if (code == kPublishOk) return 1;
  std::string text = PublishResultMessage(code);
  if (code == kPublishCannotWrite && !why.empty()) text = "\"" + path + "\" could not be written: " + why;
  return report(text);
}

}  // namespace kvn::shell
