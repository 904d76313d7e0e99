// Reads the first bytes as a stored picture key (offset, size, wanted size,
// 260-byte text) and the rest as the picture file it points into, then
// loads the picture through the device image the way a stored fill or a
// journal image does: the range is checked against the file, the decoders
// hold the picture to their limits, and any failure leaves no picture. The
// key's text is only compared and taken apart, never opened.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/base/ImagePath.h"
#include "kvnlib/primitives/CDeviceImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  ImagePath key;
  if (!key.ReadRecord(data, size)) return 0;
  // The text is terminated and within its field; resource numbers name no
  // module, since none is registered here.
  if (key.file_path()[ImagePath::kMaxPath] != '\0') std::abort();
  if (key.isResource() && key.module() != nullptr) std::abort();
  (void)key.resourceId();
  ImagePath copy = key;
  if (copy.compare(key) != 0) std::abort();
  unsigned char record[ImagePath::kRecordSize];
  key.WriteRecord(record);
  ImagePath back;
  if (!back.ReadRecord(record, sizeof record) || back.compare(key) != 0) std::abort();

  static const std::string file = fuzzing::TempPath("picture_path.bin");
  if (!fuzzing::WriteFile(file, data + ImagePath::kRecordSize, size - ImagePath::kRecordSize)) return 0;
  CDeviceImage image;
  try {
    // A small wanted size keeps each run quick; the decoders' own limits
    // are exercised by the image decoder target.
    image.Load(file.c_str(), key.offset, key.size, std::min<std::uint32_t>(key.width, 256),
               std::min<std::uint32_t>(key.height, 256));
  } catch (const CDeviceImageException&) {
    if (image.IsOpen()) std::abort();
    return 0;
  }
  image.SetRect(0, 0, 1, 1);
  image.SetTileMode(key.width & 0x7E);
  auto queue = std::make_shared<Penrune::VectorQueue>();
  if (!image.buildVectorQueue(queue) && image.IsOpen()) std::abort();
  image.CloseFile();
  if (CDeviceImage::PooledPictureCount() != 0) std::abort();
  return 0;
}
