#pragma once
// Saving or exporting the working chart as a picture (a Save As or an
// Export under a picture name): the user chooses the picture's size among
// the chart's own and two reductions, each offered with its pixels and the
// size of its file, and the picture is written in the format of the name's
// extension. Without windows nobody is asked and the chart's own size is
// published.
#include <cstdint>
#include <string>

namespace kvn::shell {

class CVelmarDoc;
struct ChartDrawing;

// The scales offered, in this order: the chart's own size, three quarters
// and half of it.
inline constexpr double kPictureScales[3] = {1.0, 0.75, 0.5};

// One size offered: its pixels and the bytes of its file; 0 bytes when a
// picture of that size cannot be made (too large, or not encodable).
struct PictureSizeOffer {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint64_t bytes = 0;
};

// Asks which size to publish. The windows put theirs in place (a dialog);
// without one the chart's own size is taken unasked.
class PictureSizeChooser {
 public:
  virtual ~PictureSizeChooser() = default;
  // 0, 1 or 2 for the offer chosen, anything else when cancelled.
  virtual int Choose(const PictureSizeOffer (&offers)[3]) = 0;
};
// The chooser (not owned; null for none); the one in place before.
PictureSizeChooser* SetPictureSizeChooser(PictureSizeChooser* chooser);

// The offers for the drawing in the format of the extension ("png",
// ".jpg"...): each scale measured by encoding it.
void MeasurePictureSizes(const ChartDrawing& drawing, const std::string& extension, PictureSizeOffer (&offers)[3]);

// Publishes the document's working chart as a picture at path (its
// extension names the format), at the size the chooser takes. 1 when the
// picture was written; 0 when there is no chart, the choice was cancelled,
// or the picture could not be made or written, which is then shown as an
// error (and its text given in *failure when asked).
int PublishPicture(CVelmarDoc& doc, const std::string& path, std::string* failure = nullptr);

}  // namespace kvn::shell
