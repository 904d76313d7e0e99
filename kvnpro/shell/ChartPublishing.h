#pragma once
// Publishing a chart's drawing as a picture file: painting the vector
// drawing into a bitmap at a scale, measuring the encoded size of each
// offered scale, saving by extension, and the result messages. The chart's
// drawing is shared with the engine that caches it: a scale is a mapping of
// the picture, so the drawing is neither copied nor changed.
#include <cstdint>
#include <memory>
#include <string>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/foundation/WorkProgress.h"

namespace Penrune {
class VectorQueue;
}
namespace kvn::gdi {
class Bitmap;
}

namespace kvn::shell {

// Results of painting and saving a picture.
enum PublishCode : int {
  kPublishOk = 1,
  kPublishNoPalette = 2,
  kPublishNoDeviceContext = 3,
  kPublishTooBig = 4,
  // The picture was painted but could not be written (unknown extension,
  // no encoder, or the file could not be replaced).
  kPublishCannotWrite = 5,
  // The work was cancelled; nothing was written.
  kPublishCancelled = 6,
  // There was no chart or no drawing to publish.
  kPublishNothing = -1,
};

// The message of a result, empty for success.
std::string PublishResultMessage(int code);

// A chart's drawing: the queue and the rectangle (inches) to paint.
struct ChartDrawing {
  std::shared_ptr<Penrune::VectorQueue> queue;
  CTRect<double> bounds;
};

// Whether a picture of the rectangle (inches) at the scale would have more
// pixels than the painter paints whole, or a side longer than it paints:
// known from the layout alone, before any drawing is made.
bool IsTooBigForPicture(const CTRect<double>& bounds, double scale);

// Whether the picture of the rectangle (inches) at the scale can be
// published in the format of the extension ("png", ".jpg"...), each format
// within its own limits (PNG's 2^31 - 1 rows, JPEG's 65,500 and GIF's
// 65,535 a side...) and the painter's: PNG painted and encoded in bands of
// up to a billion pixels, the others painted whole within the memory cap,
// every picture up to 8,000,000 rows: empty when it can, or when the
// extension is no picture format;
// otherwise the message of kPublishTooBig followed by how large the
// picture would be, which limit it passes and which format would take it.
// Known from the layout alone.
std::string PictureSizeProblem(const CTRect<double>& bounds, double scale, const std::string& extension);

// Paints the drawing at the scale (1.0 the chart's natural size, at the
// screen resolution) into a new white bitmap of the scaled bounds (one
// taller than Bitmap::kMaxSide holds pixels only, with no surface). Answers
// kPublishOk, kPublishTooBig (bitmap null), or kPublishNothing without a
// drawing or when no bitmap can be made.
int RenderDrawingToBitmap(const ChartDrawing& drawing, double scale, std::unique_ptr<kvn::gdi::Bitmap>& bitmap);

// The pixel size and the encoded byte size of the picture at the scale in
// the format of the extension ("png", ".jpg"...). kPublishOk, the painter's
// code, or kPublishCannotWrite when the format cannot be encoded.
int MeasureEncodedImage(const ChartDrawing& drawing, const std::string& extension, double scale, int& width,
                        int& height, std::uint64_t& bytes);

// Paints and writes the picture to path in the format of its extension. The
// file is written beside the target and renamed over it only when complete:
// a failure leaves an existing file as it was and nothing beside it. A
// symbolic link at the path is replaced, its target never written. When
// the file cannot be written, *failure (when given) says why. The progress
// follows the painted rows; a cancelled picture (kPublishCancelled)
// leaves nothing.
int PublishDrawingPicture(const ChartDrawing& drawing, const std::string& path, double scale,
                          std::string* failure = nullptr, kvn::WorkProgress progress = {});

// The path's folder with the chart's name and the path's extension; the
// name's characters that cannot be in a file name become '_'.
std::string MakeChartFileName(const std::string& path, const std::string& chartName);

// Whether the path's extension is a picture format the program writes
// (.png, .jpg, .jpeg, .bmp, .gif, .tif, .tiff; any case).
bool IsPublishPictureExtension(const std::string& path);

// Writes the drawing as a web page with image tiles (".htm", ".html"):
// Pagefern's result code (1 published); *failure (when given) says what
// could not be written.
int PublishDrawingHtml(const ChartDrawing& drawing, const std::string& path, const std::string& title,
                       std::string* failure = nullptr, kvn::WorkProgress progress = {});

// Writes the drawing as a PDF document on one page the size of the chart
// (pages of the largest size readers take when the chart is larger),
// without margins, through the PDF writer loaded from the program's
// folder. 0 on success; otherwise the writer's status, or 1 when the
// writer cannot be loaded.
// A failure to write the file gives the file system's reason in *failure.
int PublishDrawingPdf(const ChartDrawing& drawing, const std::string& path, std::string* failure = nullptr,
                      kvn::WorkProgress progress = {});

// What a status of the PDF writer's publishPDF means, in one line; a
// file that could not be written is named with the file system's reason
// when it is known.
std::string PdfResultMessage(int status, const std::string& path = {}, const std::string& failure = {});

// The kinds of file a chart can be published as, by the path's extension.
enum class PublishKind { None, Picture, Html, Pdf };
PublishKind PublishKindOf(const std::string& path);

// Publishes by the path's extension. True on success; otherwise false with
// one line in error saying what failed (or that it was cancelled).
// Painting, encoding and writing read the drawing alone: the caller may
// run it off the user-interface thread on a drawing of its own.
bool PublishDrawing(const ChartDrawing& drawing, const std::string& path, const std::string& title,
                    std::string& error, kvn::WorkProgress progress = {});

}  // namespace kvn::shell
