#pragma once
// The picture primitive: a picture placed in a rectangle in inches,
// stretched, tiled, centred or scaled with kept proportions, optionally
// washed with white, and drawn as an image fill of a vector queue.
//
// Decoded pictures are shared: each is known by its ImagePath key (where
// its bytes come from and the pixel size wanted of it) and kept once in a
// process-wide pool, counted by its users. The last user to let a picture
// go frees its bitmap. The pool lives on the user-interface thread.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/base/ImagePath.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CAttributePool.h"
#include "platform/gdiplus/CRect.h"

namespace Penrune {
class VectorQueue;
}
namespace kvn {
class ResourceModule;
namespace gdi {
class Bitmap;
class DeviceContext;
class Region;
}  // namespace gdi
}  // namespace kvn

// A pooled picture: its key and, once decoded, its bitmap.
class LeadImagePath : public ImagePath {
 public:
  LeadImagePath() = default;
  LeadImagePath(const ImagePath& key) : ImagePath(key) {}
  std::shared_ptr<kvn::gdi::Bitmap> bitmap;
};

// Why a picture could not be loaded or painted.
class CDeviceImageException : public std::exception {
 public:
  enum Code : unsigned { Unknown = 0, LoadFailed = 1, PaintFailed = 2, NullBitmap = 3, NullDC = 4 };

  CDeviceImageException(const char* file, int line, unsigned code, int extra = 0);
  const char* what() const noexcept override;

  const std::string& File() const { return m_file; }
  int Line() const { return m_line; }
  unsigned Code() const { return m_code; }
  int Extra() const { return m_extra; }

  // The message of the code, cut to size - 1 bytes and terminated; "" for
  // a code outside 0 to 4. Always true.
  bool GetErrorMessage(char* buffer, unsigned size, unsigned* helpContext = nullptr) const;
  // Shows the message in a message box of the given type; its answer.
  int ReportError(unsigned type = 0, unsigned help = 0) const;

 private:
  std::string m_file;
  int m_line = 0;
  unsigned m_code = 0;
  int m_extra = 0;
};

// Placement bits of a device image; 0 stretches.
enum TILE_MODES : std::uint32_t {
  TILE_STRETCH = 0,
  TILE_CENTER = 2,
  TILE_VERTICAL = 4,
  TILE_HORIZONTAL = 8,
  TILE_ASPECT_LARGER = 16,
  TILE_ASPECT_SMALLER = 32,
  TILE_ASPECT_OTHER = 64,
};

class CDeviceImage : public BINDING_OBJ, public cKVNobject {
 public:
  CDeviceImage();
  // A second reference to the same pooled picture.
  CDeviceImage(const CDeviceImage& other);
  CDeviceImage& operator=(const CDeviceImage& other);
  ~CDeviceImage() override;

  const char* whoAmI() const override { return "CDeviceImage"; }
  bool IsVisible() const override;

  // ---- loading (all through the pool; a failure closes the image and
  // throws CDeviceImageException with code 1) ----
  // A whole file; true without doing anything for a null or empty path.
  bool Load(const char* path);
  // size bytes of the file from offset (0: to the end of the file), decoded
  // at width × height pixels (0: natural size). The file must be a regular
  // file and the range must lie inside it. A null or empty path closes the
  // image and answers true.
  bool Load(const char* path, std::uint32_t offset, std::uint32_t size, std::uint32_t width, std::uint32_t height);
  // Encoded bytes in memory, known by their checksum.
  bool Load(const char* data, int length);
  // An RT_RCDATA resource of a module, by name or id.
  bool Load(const kvn::ResourceModule* module, const char* name);
  bool Load(const kvn::ResourceModule* module, int id);
  // A bitmap, known by its checksum: decoded again through the loader or
  // cloned.
  bool LoadFromHandle(const kvn::gdi::Bitmap* bitmap, bool throughLoader);
  // A file or resource key at natural size; false for any other key.
  bool Load(const ImagePath& key);

  // Lets the picture go: this image's reference is released, and the last
  // user frees the bitmap. Clears the transparency settings. Always true.
  bool CloseFile();
  // CloseFile, and the rectangle and source rectangle zero.
  void Clear();

  // ---- placement ----
  void TileVertically(bool on);
  void TileHorizontally(bool on);
  void Center(bool on);
  void Stretch(bool on);
  void MaintainAspect(bool on);
  void MaintainAspectShrink(bool on);
  // Keeps only the bits 4, 8, 16, 32 and 64 (centring is not set this way).
  void SetTileMode(std::uint32_t mode) { m_tileMode = mode & (4 | 8 | 16 | 32 | 64); }
  std::uint32_t GetTileMode() const { return m_tileMode; }
  bool IsTiledVertically() const { return (m_tileMode & TILE_VERTICAL) != 0; }
  bool IsTiledHorizontally() const { return (m_tileMode & TILE_HORIZONTAL) != 0; }
  bool IsCentered() const { return (m_tileMode & TILE_CENTER) != 0; }
  bool IsStretched() const { return m_tileMode == 0; }
  bool IsAspect() const { return (m_tileMode & (16 | 32 | 64)) != 0; }
  void SetBicubicMode(bool on) { m_bicubic = on; }
  bool IsBicubicMode() const { return m_bicubic; }
  void SetWhiteLevel(std::uint8_t level) { m_whiteLevel = level; }
  std::uint8_t GetWhiteLevel() const { return m_whiteLevel; }
  void SetTransparent(bool on) { m_transparent = on; }
  bool IsTransparent() const { return m_transparent; }
  void SetTransparentColor(COLORREF c) { m_transparentColor = c; }
  COLORREF GetTransparentColor() const { return m_transparentColor; }
  const CTRect<double>& GetSourceRect() const { return m_sourceRect; }
  void SetSourceRect(const CTRect<double>& r) { m_sourceRect = r; }

  // ---- queries ----
  // The pooled picture, its bitmap and its identity text; null when none.
  const LeadImagePath* GetImage() const;
  const kvn::gdi::Bitmap* GetBitmap() const;
  const char* GetFileName() const;
  bool IsOpen() const { return GetBitmap() != nullptr; }
  // The bitmap's pixel size in inches at screen resolution; (0, 0) without.
  CTSize<double> UnscaledSize() const;
  // Width over height and height over width in pixels; 1 without a bitmap.
  double AspectX() const;
  double AspectY() const;
  // The whole picture and the shown part in the picture's pixels (the
  // shown part rounded up); without a bitmap the rectangle's size in
  // screen pixels.
  void getImgRectsInDevicePixels(CRect& whole, CRect& source) const;
  // Appends the picture's image fill (and the white wash) for the current
  // path; false when no picture is open.
  bool buildVectorQueue(std::shared_ptr<Penrune::VectorQueue>& queue) const;
  bool IsAnyDirty() const { return IsDirty(); }
  // Draws the picture's rectangle with its fill onto a device context,
  // shifted by the context's window origin less origin and clipped to clip
  // (device pixels, its corner at the device's origin; null: the whole
  // device). Nothing without a picture. Always true.
  bool Paint(kvn::gdi::DeviceContext* dc, const CPoint& origin, const CRect* clip) const;
  // The area of the drawn picture whose pixels have the transparent
  // colour, in device pixels of the rectangle; null without a context or
  // picture.
  std::unique_ptr<kvn::gdi::Region> GetTransparencyRgn(kvn::gdi::DeviceContext* dc) const;

  // The record: rectangle, the picture's identity text, offset and size,
  // the source rectangle (left, right, top, bottom), bicubic, tile mode,
  // transparency flag and colour, white level. jread (the caller has read
  // the header) loads the picture again at natural size; a picture that
  // cannot be loaded, for whatever reason, leaves the image without one.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

  // The number of pictures in the process-wide pool (tests and tools).
  static int PooledPictureCount();

 private:
  // Puts the key in the pool and, when it names another picture than the
  // one held, closes that one and takes the new. The pooled item.
  LeadImagePath* setLeadImagePath(const ImagePath& key);
  LeadImagePath* PooledItem() const;
  bool LoadResource(const kvn::ResourceModule* module, const std::string& name, ImagePath& key);
  // Decodes the pooled picture when it has no bitmap yet; on failure closes
  // the image and throws with the line given.
  void Decode(LeadImagePath* item, int line, const std::function<std::unique_ptr<kvn::gdi::Bitmap>()>& load);
  void postLoadImageInit(const LeadImagePath* item);
  void CopyFrom(const CDeviceImage& other);

  CTRect<double> m_sourceRect;
  bool m_transparent = false;
  COLORREF m_transparentColor = 0xFFFFFF;
  std::uint8_t m_whiteLevel = 0;
  bool m_bicubic = false;
  std::uint32_t m_tileMode = 0;
  CAttributeID<LeadImagePath> m_image;
};
