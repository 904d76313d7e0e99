#include "kvnpro/shell/ChartPublishing.h"

#include <fcntl.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "Pagefern/HtmlPublisher.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnpro/shell/ChartRendering.h"
#include "kvnpro/shell/FileBeside.h"
#include "kvnpro/shell/FolariumLibrary.h"
#include "kvnpro/shell/PhaseClock.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/PictureSizeLimits.h"
#include "platform/gdiplus/PngStreamWriter.h"

namespace kvn::shell {

namespace {

std::string ExtensionOf(const std::string& path) {
  const std::filesystem::path p(path);
  std::string ext = p.extension().string();
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return ext;
}

}  // namespace

std::string PublishResultMessage(int code) {
  switch (code) {
    case kPublishOk:
      return {};
    case kPublishNoPalette:
      return "Could not load system palette.";
    case kPublishNoDeviceContext:
      return "Could not create Device Context.";
    case kPublishTooBig:
      return "Timeline is too big to be published to file.  Reduce the size of the timeline before trying again.";
    case kPublishCannotWrite:
      return "The picture could not be written.";
    case kPublishCancelled:
      return "Publishing was cancelled; nothing was written.";
    case kPublishNothing:
      return "There is no chart to publish.";
    default:
      return "An unkown error has occured.";
  }
}

namespace {

// The size in pixels of the picture of the rectangle (inches) at the
// scale; false when it has none that can be told.
bool PicturePixels(const CTRect<double>& bounds, double scale, long long& width, long long& height) {
  width = height = 0;
  if (!std::isfinite(scale) || scale <= 0) return false;
  CTRect<double> px;
  Penrune::ConvertPix::InchToPix(bounds, px);
  const double w = std::floor(px.right * scale + 0.5) - std::floor(px.left * scale);
  const double h = std::floor(px.bottom * scale + 0.5) - std::floor(px.top * scale);
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return false;
  // (Held far beyond every limit, so that products stay exact.)
  width = static_cast<long long>(std::min(w, 1e15));
  height = static_cast<long long>(std::min(h, 1e15));
  return true;
}

// A count with its thousands grouped: 1,100.
std::string Grouped(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// Why a width × height picture cannot be published in the format: the
// format's own limit or the painter's; empty when it can.
std::string LimitPassed(const kvn::gdi::PictureSizeLimits& format, long long width, long long height) {
  const std::string name = format.name;
  if (width > format.maxWidth || height > format.maxHeight) {
    if (format.maxWidth == format.maxHeight)
      return "a " + name + " picture is at most " + Grouped(format.maxWidth) + " pixels a side";
    return "a " + name + " picture is at most " + Grouped(format.maxWidth) + " × " + Grouped(format.maxHeight) +
           " pixels";
  }
  if (!kvn::gdi::FitsPictureFormat(format, width, height)) return "a " + name + " file holds at most 4 GB";
  if (width > kvn::gdi::Bitmap::kMaxSide)
    return "pictures are painted at most " + Grouped(kvn::gdi::Bitmap::kMaxSide) + " pixels wide";
  const double pixels = double(width) * double(height);
  if (format.banded) {
    if (pixels > double(Penrune::BmpPainter::kMaxBandPixels))
      return "a " + name + " picture is painted with at most " +
             Grouped(Penrune::BmpPainter::kMaxBandPixels / 1'000'000) + " million pixels";
  } else if (pixels > double(Penrune::BmpPainter::kMaxPixels)) {
    return "a " + name + " picture is painted whole, in memory, with at most " +
           Grouped(Penrune::BmpPainter::kMaxPixels / 1'000'000) + " million pixels";
  }
  if (height > Penrune::BmpPainter::kMaxRows)
    return "pictures are painted at most " + Grouped(Penrune::BmpPainter::kMaxRows) + " pixels tall";
  return {};
}

// Millions with one decimal (two below ten million), thousands grouped.
std::string MillionsOf(double pixels) {
  const int decimals = pixels < 1e7 ? 2 : 1;
  const double scale = decimals == 2 ? 100 : 10;
  const auto tenths = static_cast<long long>(std::llround(pixels / 1e6 * scale));
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%0*lld", decimals, tenths % static_cast<long long>(scale));
  return Grouped(tenths / static_cast<long long>(scale)) + fraction;
}

}  // namespace

std::string PictureSizeProblem(const CTRect<double>& bounds, double scale, const std::string& extension) {
  const kvn::gdi::PictureSizeLimits* format = kvn::gdi::PictureSizeLimitsOf(extension);
  long long width = 0, height = 0;
  if (!format || !PicturePixels(bounds, scale, width, height)) return {};
  const std::string passed = LimitPassed(*format, width, height);
  if (passed.empty()) return {};
  std::string message = PublishResultMessage(kPublishTooBig) + " The picture would be " + Grouped(width) + " × " +
                        Grouped(height) + " pixels (" + MillionsOf(double(width) * double(height)) +
                        " million); " + passed + ".";
  for (const kvn::gdi::PictureSizeLimits& other : kvn::gdi::PictureFormats()) {
    if (&other == format || !LimitPassed(other, width, height).empty()) continue;
    return message + " Publish it as " + other.name + ", which takes a picture of that size.";
  }
  return message + " Publish it as a PDF document, or show fewer events or a shorter timescale.";
}

bool IsTooBigForPicture(const CTRect<double>& bounds, double scale) {
  long long width = 0, height = 0;
  if (!PicturePixels(bounds, scale, width, height)) return false;
  return double(width) * double(height) > double(Penrune::BmpPainter::kMaxPixels) ||
         width > kvn::gdi::Bitmap::kMaxSide || height > Penrune::BmpPainter::kMaxRows;
}

namespace {

// The queue to paint (the engine's own: a zoom maps the picture when it is
// painted) and the part of it at 1:1; kPublishOk, kPublishNothing or
// kPublishTooBig (at the scale). With an extension, the picture must fit
// that format and the way it is painted; without, it must be one that can
// be painted whole.
int PreparePicture(const ChartDrawing& drawing, double scale, std::shared_ptr<Penrune::VectorQueue>& queue,
                   CTRect<double>& part, const std::string& extension = {}) {
  if (!drawing.queue || !std::isfinite(scale) || scale <= 0) return kPublishNothing;
  part = drawing.bounds;
  if (!(part.right > part.left) || !(part.bottom > part.top)) return kPublishNothing;
  // A side longer than a picture can be is too big as well, not "nothing":
  // known before any copy of the drawing is made.
  if (extension.empty() ? IsTooBigForPicture(part, scale) : !PictureSizeProblem(part, scale, extension).empty())
    return kPublishTooBig;
  queue = drawing.queue;
  return kPublishOk;
}

int PainterResult(int code) {
  if (code == Penrune::BmpPainter::kTooBig) return kPublishTooBig;
  return code == 1 ? kPublishOk : kPublishNothing;
}

// Why a picture file could not be written, as the user reads it.
std::string WriteFailureText(const CReadWriteException& e) {
  if (e.GetError() == EISDIR) return "a folder of that name is in the way";
  return e.GetMessage();
}

bool IsPngPath(const std::string& path) { return ::strcasecmp(ExtensionOf(path).c_str(), "png") == 0; }

// Rows painted at a time for a PNG file: bands of about sixteen megabytes.
// Every band plays whatever reaches into it, and a tall chart's long
// lines (a flag chart's poles) reach into many bands: with bands of one
// megabyte a flag chart of 10,000 events took four times the processor time,
// most of it playing poles again for each band they cross.
int PngBandRows(long long width) { return int(std::clamp<long long>((1 << 24) / (4 * std::max(width, 1LL)), 16, 8192)); }

// Writes a picture's bytes to its file as they are encoded and, every few
// megabytes, sets the bytes written so far on their way to the disk, so
// that the sync that commits the file finds little left to write.
class PublishedFileSink {
 public:
  explicit PublishedFileSink(std::FILE* out) : out_(out) {}

  bool Write(const std::uint8_t* data, std::size_t size) {
    if (std::fwrite(data, 1, size, out_) != size) return false;
    pending_ += size;
    if (pending_ < kWritebackBytes) return true;
    pending_ = 0;
    if (std::fflush(out_) != 0) return false;
    const off_t end = ::ftello(out_);
    // Only a hint: where the system cannot, the final sync does it all.
    if (end > started_ && ::sync_file_range(::fileno(out_), started_, end - started_, SYNC_FILE_RANGE_WRITE) == 0)
      started_ = end;
    return true;
  }

 private:
  static constexpr std::size_t kWritebackBytes = 1 << 20;
  std::FILE* out_;
  std::size_t pending_ = 0;
  off_t started_ = 0;
};

// A PNG file is painted band by band (bands on several threads) and each
// band encoded as soon as it is handed on, by several threads: a tall
// chart's picture is never in memory as a whole, which spares the time of
// touching that much fresh memory.
int PublishDrawingPng(const ChartDrawing& drawing, const std::string& path, double scale, std::string* failure,
                      const kvn::WorkProgress& progress) {
  std::shared_ptr<Penrune::VectorQueue> queue;
  CTRect<double> part;
  if (const int code = PreparePicture(drawing, scale, queue, part, "png"); code != kPublishOk) return code;
  if (scale != 1.0) {
    // Only a zoomed picture too big to be painted whole comes here: a
    // scaled copy is painted in bands (the engine keeps drawing from its
    // own). Left and top stay where they are; width and height follow the
    // scale.
    queue = std::make_shared<Penrune::VectorQueue>(*queue);
    queue->scale(scale, scale);
    part.right = part.left + (part.right - part.left) * scale;
    part.bottom = part.top + (part.bottom - part.top) * scale;
  }
  Penrune::BmpPainter painter(*queue);
  long long width = 0, height = 0;
  if (!painter.pictureSize(part, width, height)) return kPublishNothing;
  int painted = 0;  // (a file that cannot be made is a write failure)
  bool cancelled = false;
  try {
    ReplaceFileBeside(path, [&](std::FILE* out) {
      PublishedFileSink sink(out);
      std::optional<kvn::gdi::PngStreamWriter> png;
      const int bandRows = PngBandRows(width);
      const auto encode = [&](const kvn::gdi::Bitmap& band, int top, int rows) {
        if (!png) {
          png.emplace(int(width), int(height), false, band.GetHorizontalResolution(), band.GetVerticalResolution(),
                      [&sink](const std::uint8_t* data, std::size_t size) { return sink.Write(data, size); },
                      kvn::gdi::PngStreamWriter::ThreadsFor(std::uint64_t(width * height * 4)));
        }
        errno = 0;
        if (!png->AddRows(band, 0, rows)) return false;
        cancelled = progress.Report(double(top + rows) / double(height));
        return !cancelled;
      };
      painted = painter.drawBands(part, bandRows, encode,
                                  Penrune::BmpPainter::BandThreadsFor(width, height, bandRows));
      if (painted != 1) return false;
      errno = 0;
      const bool written = png->Finish();
      MarkPhase("paint+encode");
      return written;
    }, LinkAtTarget::Replace);
  } catch (const CReadWriteException& e) {
    if (cancelled) return kPublishCancelled;
    if (painted == 1 || painted == 0) {
      if (failure) *failure = WriteFailureText(e);
      return kPublishCannotWrite;
    }
    return PainterResult(painted);
  }
  return kPublishOk;
}

}  // namespace

int RenderDrawingToBitmap(const ChartDrawing& drawing, double scale, std::unique_ptr<kvn::gdi::Bitmap>& bitmap) {
  bitmap.reset();
  std::shared_ptr<Penrune::VectorQueue> queue;
  CTRect<double> part;
  if (const int code = PreparePicture(drawing, scale, queue, part); code != kPublishOk) return code;
  if (scale != 1.0) {
    // A zoom maps the picture; the engine's drawing is played as it is.
    bitmap = PaintZoomed(*queue, part, scale);
    return bitmap ? kPublishOk : kPublishNothing;
  }
  Penrune::BmpPainter painter(*queue);
  const int code = PainterResult(painter.draw(bitmap, part));
  if (code != kPublishOk || !bitmap) {
    bitmap.reset();
    return code == kPublishTooBig ? code : kPublishNothing;
  }
  return kPublishOk;
}

int MeasureEncodedImage(const ChartDrawing& drawing, const std::string& extension, double scale, int& width,
                        int& height, std::uint64_t& bytes) {
  width = height = 0;
  bytes = 0;
  std::unique_ptr<kvn::gdi::Bitmap> bitmap;
  const int code = RenderDrawingToBitmap(drawing, scale, bitmap);
  if (code != kPublishOk) return code;
  width = bitmap->GetWidth();
  height = bitmap->GetHeight();
  auto encoded = Penrune::CGdiPlus::SaveImageToMemory(*bitmap, extension);
  if (!encoded) return kPublishCannotWrite;
  bytes = encoded->size();
  return kPublishOk;
}

int PublishDrawingPicture(const ChartDrawing& drawing, const std::string& path, double scale, std::string* failure,
                          kvn::WorkProgress progress) {
  if (!IsPublishPictureExtension(path)) return kPublishCannotWrite;
  // A PNG file is painted in bands at 1:1; a zoomed one is painted whole
  // through a zoomed mapping of the device, unless it is too big for that.
  if (IsPngPath(path) && (scale == 1.0 || IsTooBigForPicture(drawing.bounds, scale))) {
    const int code = PublishDrawingPng(drawing, path, scale, failure, progress);
    MarkPhase("writing");
    return code;
  }
  if (!PictureSizeProblem(drawing.bounds, scale, ExtensionOf(path)).empty()) return kPublishTooBig;
  // Painted whole, then encoded, then written: the progress moves between.
  std::unique_ptr<kvn::gdi::Bitmap> bitmap;
  const int code = RenderDrawingToBitmap(drawing, scale, bitmap);
  MarkPhase("painting");
  if (code != kPublishOk) return code;
  if (progress.Report(0.6)) return kPublishCancelled;
  auto encoded = Penrune::CGdiPlus::SaveImageToMemory(*bitmap, ExtensionOf(path));
  MarkPhase("encoding");
  if (!encoded) return kPublishCannotWrite;
  if (progress.Report(0.9)) return kPublishCancelled;
  try {
    WriteFileBeside(path, std::string_view(reinterpret_cast<const char*>(encoded->data()), encoded->size()),
                    LinkAtTarget::Replace);
  } catch (const CReadWriteException& e) {
    if (failure) *failure = WriteFailureText(e);
    return kPublishCannotWrite;
  }
  MarkPhase("writing");
  progress.Report(1);
  return kPublishOk;
}

std::string MakeChartFileName(const std::string& path, const std::string& chartName) {
  const std::filesystem::path p(path);
  std::string name = chartName.empty() ? std::string("Untitled") : chartName;
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  if (name == "." || name == "..") name = "_";
  std::filesystem::path out = p.parent_path() / name;
  out += p.extension();
  return out.string();
}

bool IsPublishPictureExtension(const std::string& path) {
  const std::string ext = ExtensionOf(path);
  for (const char* known : {"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff"}) {
    if (::strcasecmp(ext.c_str(), known) == 0) return true;
  }
  return false;
}

int PublishDrawingHtml(const ChartDrawing& drawing, const std::string& path, const std::string& title,
                       std::string* failure, kvn::WorkProgress progress) {
  if (!drawing.queue) return kPublishNothing;
  // Without windows nobody can be asked about a very large chart: publish.
  return Pagefern::PublishHtml(
      *drawing.queue, title, path, [](const std::string&) { return true; }, failure, std::move(progress));
}

int PublishDrawingPdf(const ChartDrawing& drawing, const std::string& path, std::string* failure,
                      kvn::WorkProgress progress) {
  if (!drawing.queue) return kPublishNothing;
  FolariumLibrary* writer = FolariumLibrary::Get();
  if (!writer) return 1;
  const double width = drawing.bounds.right - drawing.bounds.left;
  const double height = drawing.bounds.bottom - drawing.bounds.top;
  PdfPageSettings settings{};
  settings.paperId = 256;
  settings.customPaper = 1;
  settings.inches = 1;
  settings.customWidth = settings.chartWidth = width;
  settings.customHeight = settings.chartHeight = height;
  std::shared_ptr<Penrune::VectorQueue> chart = drawing.queue;
  std::shared_ptr<Penrune::VectorQueue> header = std::make_shared<Penrune::VectorQueue>();
  errno = 0;
  const int code = writer->publishPDFWithProgress
                       ? writer->publishPDFWithProgress(path.c_str(), &settings, chart, header, &progress)
                       : writer->publishPDF(path.c_str(), &settings, chart, header);
  // The writer leaves the file system's reason in errno.
  if (code == PDF_CANNOT_WRITE && failure)
    *failure = errno == EISDIR ? std::string("a folder of that name is in the way")
               : errno != 0    ? std::string(std::strerror(errno))
                               : std::string();
  return code;
}

std::string PdfResultMessage(int status, const std::string& path, const std::string& failure) {
  switch (status) {
    case PDF_OK:
      return {};
    case kPublishNothing:
      return PublishResultMessage(kPublishNothing);
    case PDF_CANCELLED:
      return PublishResultMessage(kPublishCancelled);
    case 1:
      return "the PDF writer cannot be loaded: " + FolariumLibrary::LastError();
    case PDF_BAD_PAGE_SIZE:
      return "the page set-up names a paper the PDF writer does not know, or a custom size of nothing";
    case PDF_NO_PRINTABLE_AREA:
      return "the page set-up's margins leave no room on the page";
    case PDF_BAD_CHART_SIZE:
      return "the chart has no size to publish";
    case PDF_TOO_MANY_PAGES:
      return "the chart would need more than " + std::to_string(Folarium::kMaxPdfPages) +
             " pages; fit it to one page or choose a larger paper";
    case PDF_CANNOT_WRITE:
      // Say what failed: the file system's reason and the path.
      if (!failure.empty()) return "\"" + path + "\" could not be written: " + failure;
      return "the PDF document could not be written";
    case PDF_TOO_LARGE:
      return "the PDF document would be larger than " + std::to_string(Folarium::kMaxPdfBytes >> 20) +
             " MB; fit the chart to one page or choose a larger paper";
    default:
      return "the PDF document could not be written (status " + std::to_string(status) + ")";
  }
}

PublishKind PublishKindOf(const std::string& path) {
  if (IsPublishPictureExtension(path)) return PublishKind::Picture;
  const std::string ext = ExtensionOf(path);
  if (::strcasecmp(ext.c_str(), "htm") == 0 || ::strcasecmp(ext.c_str(), "html") == 0) return PublishKind::Html;
  if (::strcasecmp(ext.c_str(), "pdf") == 0) return PublishKind::Pdf;
  return PublishKind::None;
}

bool PublishDrawing(const ChartDrawing& drawing, const std::string& path, const std::string& title,
                    std::string& error, kvn::WorkProgress progress) {
  error.clear();
  switch (PublishKindOf(path)) {
    case PublishKind::Picture: {
      std::string failure;
      const int code = PublishDrawingPicture(drawing, path, 1.0, &failure, progress);
      if (code == kPublishTooBig) error = PictureSizeProblem(drawing.bounds, 1.0, ExtensionOf(path));
      if (code != kPublishOk && error.empty()) error = PublishResultMessage(code);
      // Say what failed: the file system's reason and the path.
      if (code == kPublishCannotWrite && !failure.empty()) error = "\"" + path + "\" could not be written: " + failure;
      break;
    }
    case PublishKind::Html: {
      std::string failure;
      const int code = PublishDrawingHtml(drawing, path, title, &failure, progress);
      if (code == kPublishNothing) {
        error = PublishResultMessage(code);
      } else if (code == Pagefern::HTML_CANCELLED) {
        error = PublishResultMessage(kPublishCancelled);
      } else if (code != Pagefern::HTML_PUBLISHED) {
        error = failure.empty() ? Pagefern::PublishResultMessage(code) : failure;
        if (error.empty()) error = "the page could not be written";
      }
      break;
    }
    case PublishKind::Pdf: {
      std::string failure;
      error = PdfResultMessage(PublishDrawingPdf(drawing, path, &failure, progress), path, failure);
      break;
    }
    case PublishKind::None:
      error = "unknown publishing format; use .png, .jpg, .bmp, .gif, .tif, .html or .pdf";
      break;
  }
  return error.empty();
}

}  // namespace kvn::shell
