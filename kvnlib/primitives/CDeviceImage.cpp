/*
 * Fetches pictures from files, memory, module resources and bitmaps, shares the decoded result
 * through a pool, and draws and journals it. The loading methods check their source, build an
 * ImagePath key, let setLeadImagePath exchange the held reference, and give Decode a loader to run
 * if the pooled item has no bitmap yet. Paint goes through FilledRect to buildVectorQueue, which
 * turns source rectangle, placement bits and white level into a fill. CloseFile resets
 * transparency and loading resets the source rectangle, so code that wants to keep either must set
 * it afterwards.
 */
#include "kvnlib/primitives/CDeviceImage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "Penrune/BitmapLoader.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/DrawStack.h"
#include "Penrune/PathCommands.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/VectorQueue.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Region.h"
#include "platform/win/MessageBoxService.h"
#include "platform/win/ResourceModule.h"

using Penrune::ConvertPix;

namespace {

// Where each kind of load reports its failure.
constexpr int kStreamLine = 384;
constexpr int kFileLine = 452;
constexpr int kResourceLine = 500;
constexpr int kBitmapLine = 532;
constexpr const char* kSourceName = "DeviceImage";

// The comparer receives pointers to stored pointers, hence the double indirection. The order is
// that of the key alone; whether a bitmap is already decoded plays no part in it.
int ComparePooled(const void* a, const void* b) {
  const auto* x = *static_cast<const LeadImagePath* const*>(a);
  const auto* y = *static_cast<const LeadImagePath* const*>(b);
  return x->compare(*y);
}

// A function-local static is built on the first call, so an image made while other statics are
// still being initialised finds a working pool.
CAttributePool<LeadImagePath>& Pool() {
  static CAttributePool<LeadImagePath> pool(true, &ComparePooled);
  return pool;
}

// The throw leaves at once and closes nothing, so a caller that must let its picture go has to do
// so before calling this.
[[noreturn]] void Fail(int line) { throw CDeviceImageException(kSourceName, line, CDeviceImageException::LoadFailed); }

// Indexed by CDeviceImageException::Code, so the order must follow that enum: entry 1 belongs to
// LoadFailed, entry 4 to NullDC.
constexpr const char* kMessages[] = {
    "An unknown error has occured.",     "There was an error loading the file.", "Could not paint image to device.",
    "Cannot paint NULL Bitmap.",         "Cannot paint to NULL DC.",
};

}  // namespace

// ---- exception ----

CDeviceImageException::CDeviceImageException(const char* file, int line, unsigned code, int extra)
    : m_file(file ? file : ""), m_line(line), m_code(code), m_extra(extra) {}

// The text is a literal, so the pointer stays valid after the exception object is gone.
const char* CDeviceImageException::what() const noexcept {
  return m_code < std::size(kMessages) ? kMessages[m_code] : "";
}

bool CDeviceImageException::GetErrorMessage(char* buffer, unsigned size, unsigned* helpContext) const {
  if (helpContext) *helpContext = 0;
  if (!buffer || size == 0) return true;
  const char* text = what();
  // Size is at least 1 here, so size - 1 cannot wrap. With size 8 and the 36-character load
  // message, n is 7: the buffer gets "There w" and the terminator goes to index 7.
  const std::size_t n = std::min<std::size_t>(std::strlen(text), size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return true;
}

int CDeviceImageException::ReportError(unsigned type, unsigned) const {
  return kvn::ShowMessageBox(what(), "", type);
}

// ---- construction ----

CDeviceImage::CDeviceImage() : BINDING_OBJ(), cKVNobject(KvnTypes::KVN_DEVICE_IMAGE, true) {}

CDeviceImage::CDeviceImage(const CDeviceImage& other) : BINDING_OBJ(other), cKVNobject(other) { CopyFrom(other); }

// Running out of memory passes through with the image as it stands; after any other failure the
// picture is closed first, so that no half-copied state stays open.
CDeviceImage& CDeviceImage::operator=(const CDeviceImage& other) {
  if (&other == this) return *this;
  try {
    BINDING_OBJ::operator=(other);
    cKVNobject::operator=(other);
    CopyFrom(other);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    CloseFile();
    throw;
  }
  return *this;
}

// The placement rectangle is not handled here: it comes with the base classes, which both callers
// copy first.
void CDeviceImage::CopyFrom(const CDeviceImage& other) {
  m_sourceRect = other.m_sourceRect;
  m_transparent = other.m_transparent;
  m_transparentColor = other.m_transparentColor;
  m_whiteLevel = other.m_whiteLevel;
  m_bicubic = other.m_bicubic;
  m_tileMode = other.m_tileMode;
  if (other.m_image.IsValid()) {
    // Equal ids already name the same pooled item, so the reference is left alone and nothing is
    // closed.
    if (m_image != other.m_image) {
      CloseFile();
      // CloseFile has just reset the two transparency members copied above. Without setting them
      // again, a copy onto an image that held another picture would lose them.
      m_transparent = other.m_transparent;
      m_transparentColor = other.m_transparentColor;
      m_image = other.m_image;
    }
  } else {
    // Letting go of a picture the other does not hold: the last user
    // frees it.
    const bool transparent = m_transparent;
    const COLORREF colour = m_transparentColor;
    CloseFile();
    m_transparent = transparent;
    m_transparentColor = colour;
  }
}

CDeviceImage::~CDeviceImage() {
  try {
    // An exception leaving a destructor would end the program, so it is swallowed here.
    CloseFile();
  } catch (...) {
  }
}

bool CDeviceImage::IsVisible() const { return IsOpen() && BINDING_OBJ::IsVisible(); }

// ---- the pool ----

int CDeviceImage::PooledPictureCount() { return Pool().Length(); }

// The pointer is borrowed from the pool. Releasing the last reference drops the item, so don't
// hold the pointer across CloseFile or a Load.
LeadImagePath* CDeviceImage::PooledItem() const { return Pool().Get(m_image); }

LeadImagePath* CDeviceImage::setLeadImagePath(const ImagePath& key) {
  // The new reference is taken before the old one is given up. When the key names the picture
  // already held, its count does not reach zero in between, and the decoded bitmap survives for
  // Decode to reuse.
  CAttributeID<LeadImagePath> id = Pool().Add(LeadImagePath(key));
  if (!id.IsValid()) throw std::bad_alloc();
  if (id != m_image) {
    // This also resets the transparency settings, so loading a different picture loses them while
    // loading the same one again keeps them.
    CloseFile();
    m_image = std::move(id);
  }
  // When the same picture was held, id's extra reference goes with it here.
  return PooledItem();
}

void CDeviceImage::Decode(LeadImagePath* item, int line,
                          const std::function<std::unique_ptr<kvn::gdi::Bitmap>()>& load) {
  if (!item) Fail(line);
  // A bitmap is already there when some user of the same key has decoded it; load is then not
  // called at all.
  if (!item->bitmap) {
    std::unique_ptr<kvn::gdi::Bitmap> decoded = load();
    if (!decoded || decoded->GetLastStatus() != kvn::gdi::Status::Ok) {
      // Closing first releases the item that has no bitmap. If this was its last user the pool
      // drops it, and a later Load starts afresh.
      CloseFile();
      Fail(line);
    }
    item->bitmap = std::move(decoded);
  }
  // Runs for a picture found ready in the pool too, so a successful load sets the source rectangle
  // back to the whole picture.
  postLoadImageInit(item);
}

void CDeviceImage::postLoadImageInit(const LeadImagePath* item) {
  const kvn::gdi::Bitmap* bitmap = item ? item->bitmap.get() : nullptr;
  if (!bitmap) return;
  // A resolution of zero or less counts as 96 dots per inch: a bitmap of 192 by 96 pixels without
  // one gets a source rectangle of 2 by 1 inches.
  const double rx = bitmap->GetHorizontalResolution() > 0 ? bitmap->GetHorizontalResolution() : 96.0;
  const double ry = bitmap->GetVerticalResolution() > 0 ? bitmap->GetVerticalResolution() : 96.0;
  m_sourceRect = CTRect<double>(0, 0, bitmap->GetWidth() / rx, bitmap->GetHeight() / ry);
}

bool CDeviceImage::CloseFile() {
  if (m_image.IsValid()) {
    // The last user frees the bitmap; the pool drops the item at zero.
    if (Pool().GetReferenceCount(m_image) <= 1)
      if (LeadImagePath* item = PooledItem()) item->bitmap.reset();
    // Comes after the bitmap is freed, because PooledItem needs the id that is given up here.
    m_image.Release();
  } else {
    m_image.Clear();
  }
  m_transparentColor = 0;
  m_transparent = false;
  return true;
}

// Tile mode, white level and the bicubic flag are left as they are.
void CDeviceImage::Clear() {
  CloseFile();
  SetRect(0, 0, 0, 0);
  m_sourceRect = CTRect<double>();
}

// ---- loading ----

bool CDeviceImage::Load(const char* path) {
  if (!path || !*path) return true;
  return Load(path, 0, 0, 0, 0);
}

bool CDeviceImage::Load(const char* path, std::uint32_t offset, std::uint32_t size, std::uint32_t width,
                        std::uint32_t height) {
  if (!path || !*path) {
    CloseFile();
    return true;
  }
  // Only a regular file, and only a range that lies inside it.
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file passes, while a directory or a pipe
  // fails.
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
    CloseFile();
    Fail(kFileLine);
  }
  const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
  // This turns away an empty file as well (0 >= 0) and keeps the subtraction below above zero.
  if (offset >= fileSize) {
    CloseFile();
    Fail(kFileLine);
  }
  // With a file of 1000 bytes and offset 200, size 0 becomes 800. The cap keeps the cast from
  // wrapping for a remainder beyond 32 bits.
  if (size == 0) size = static_cast<std::uint32_t>(std::min<std::uint64_t>(fileSize - offset, UINT32_MAX));
  // Summed in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and pass the
  // test.
  if (std::uint64_t(offset) + size > fileSize) {
    CloseFile();
    Fail(kFileLine);
  }
  ImagePath key;
  key.set_file_path(path);
  key.offset = offset;
  // The size is resolved by now, so asking for the rest of the file and asking for its exact
  // length build the same key.
  key.size = size;
  key.width = width;
  key.height = height;
  // A copy for the loader, since path may point into the pooled item that setLeadImagePath is
  // about to release, as it would if a caller passed GetFileName().
  const std::string file(path);
  Decode(setLeadImagePath(key), kFileLine, [&] { return Penrune::BitmapLoader(width, height).load(file, offset, size); });
  return true;
}

bool CDeviceImage::Load(const char* data, int length) {
  if (!data || length <= 0) {
    CloseFile();
    Fail(kStreamLine);
  }
  ImagePath key;
  key.set_file_path(data, length);
  key.size = static_cast<std::uint32_t>(length);
  // The lambda captures by reference, which holds because Decode calls it before returning and
  // does not keep it.
  Decode(setLeadImagePath(key), kStreamLine,
         [&] { return Penrune::BitmapLoader(0, 0).load(data, static_cast<std::size_t>(length)); });
  return true;
}

bool CDeviceImage::Load(const kvn::ResourceModule* module, const char* name) {
  ImagePath key;
  key.set_file_path(module, name);
  // A std::string cannot be built from a null pointer, so a null name is looked up as an empty
  // one.
  return LoadResource(module, name ? name : "", key);
}

bool CDeviceImage::Load(const kvn::ResourceModule* module, int id) {
  ImagePath key;
  key.set_file_path(module, id);
  return LoadResource(module, kvn::ResourceIdName(id), key);
}

bool CDeviceImage::LoadResource(const kvn::ResourceModule* module, const std::string& name, ImagePath& key) {
  const std::vector<unsigned char>* bytes = module ? module->Find(kvn::RT_RCDATA, name) : nullptr;
  key.size = bytes ? static_cast<std::uint32_t>(std::min<std::size_t>(bytes->size(), UINT32_MAX)) : 0;
  // A null module, an unknown name and an empty resource all end here, before the pool is touched
  // with the new key.
  if (!bytes || bytes->empty()) {
    CloseFile();
    Fail(kResourceLine);
  }
  Decode(setLeadImagePath(key), kResourceLine,
         [&] { return Penrune::BitmapLoader(0, 0).load(bytes->data(), bytes->size()); });
  return true;
}

bool CDeviceImage::LoadFromHandle(const kvn::gdi::Bitmap* bitmap, bool throughLoader) {
  if (!bitmap || bitmap->GetLastStatus() != kvn::gdi::Status::Ok) {
    CloseFile();
    Fail(kBitmapLine);
  }
  ImagePath key;
  key.set_file_path(bitmap);
  // Multiplied in 64 bits and capped: a stride of 40000 over 120000 rows is 4.8 billion bytes,
  // more than the field can hold.
  key.size = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::uint64_t(bitmap->Stride()) * std::uint64_t(bitmap->GetHeight()), UINT32_MAX));
  // throughLoader is not part of the key. When the pool already has a decoded bitmap for it,
  // neither branch runs.
  Decode(setLeadImagePath(key), kBitmapLine, [&]() -> std::unique_ptr<kvn::gdi::Bitmap> {
    if (throughLoader) return Penrune::BitmapLoader(0, 0).load(*bitmap);
    return bitmap->Clone();
  });
  return true;
}

bool CDeviceImage::Load(const ImagePath& key) {
  if (key.isFile()) return Load(key.file_path(), key.offset, key.size, 0, 0);
  if (key.isResource()) {
    const kvn::ResourceModule* module = key.module();
    const std::string_view name = key.resourceName();
    char* end = nullptr;
    // strtol needs a terminated string, which a string_view does not promise.
    const std::string text(name);
    const long id = std::strtol(text.c_str(), &end, 10);
    // A name that is a decimal number throughout counts as an id: "101" loads id 101, while "101a"
    // is looked up by name. The mask keeps 16 bits, so "65537" becomes 1.
    if (!text.empty() && end && *end == '\0') return Load(module, static_cast<int>(id & 0xFFFF));
    return Load(module, text.c_str());
  }
  return false;
}

// ---- placement ----

void CDeviceImage::TileVertically(bool on) {
  // Tiling and centring exclude each other: from TILE_CENTER (2), switching this on leaves 4.
  // Switching it off drops its own bit and does not bring the centring back.
  if (on)
    m_tileMode = (m_tileMode & ~std::uint32_t(TILE_CENTER)) | TILE_VERTICAL;
  else
    m_tileMode &= ~std::uint32_t(TILE_VERTICAL);
}

void CDeviceImage::TileHorizontally(bool on) {
  if (on)
    m_tileMode = (m_tileMode & ~std::uint32_t(TILE_CENTER)) | TILE_HORIZONTAL;
  else
    m_tileMode &= ~std::uint32_t(TILE_HORIZONTAL);
}

void CDeviceImage::Center(bool on) {
  // Both tiling directions give way, so 12 becomes 2; the aspect bits stay.
  if (on)
    m_tileMode = (m_tileMode & ~std::uint32_t(TILE_VERTICAL | TILE_HORIZONTAL)) | TILE_CENTER;
  else
    m_tileMode &= ~std::uint32_t(TILE_CENTER);
}

void CDeviceImage::Stretch(bool on) {
  if (on) m_tileMode &= ~std::uint32_t(TILE_VERTICAL | TILE_HORIZONTAL);
}

void CDeviceImage::MaintainAspect(bool on) {
  // The two aspect bits replace each other: from TILE_ASPECT_SMALLER (32), switching this on
  // leaves 16. Tiling and centring bits are not touched.
  if (on)
    m_tileMode = (m_tileMode & ~std::uint32_t(TILE_ASPECT_SMALLER)) | TILE_ASPECT_LARGER;
  else
    m_tileMode &= ~std::uint32_t(TILE_ASPECT_LARGER);
}

void CDeviceImage::MaintainAspectShrink(bool on) {
  if (on)
    m_tileMode = (m_tileMode & ~std::uint32_t(TILE_ASPECT_LARGER)) | TILE_ASPECT_SMALLER;
  else
    m_tileMode &= ~std::uint32_t(TILE_ASPECT_SMALLER);
}

// ---- queries ----

const LeadImagePath* CDeviceImage::GetImage() const { return PooledItem(); }

const kvn::gdi::Bitmap* CDeviceImage::GetBitmap() const {
  const LeadImagePath* item = PooledItem();
  return item ? item->bitmap.get() : nullptr;
}

const char* CDeviceImage::GetFileName() const {
  const LeadImagePath* item = PooledItem();
  return item ? item->file_path() : nullptr;
}

CTSize<double> CDeviceImage::UnscaledSize() const {
  const kvn::gdi::Bitmap* bitmap = GetBitmap();
  if (!bitmap) return CTSize<double>(0, 0);
  // Measured at screen resolution, not the bitmap's own. On a 96 dpi screen, 192 pixels stored at
  // 192 dpi are 2 inches here but 1 inch in the source rectangle set on loading.
  return CTSize<double>(ConvertPix::PixToInch(bitmap->GetWidth(), Penrune::AXIS_X),
                        ConvertPix::PixToInch(bitmap->GetHeight(), Penrune::AXIS_Y));
}

double CDeviceImage::AspectX() const {
  const kvn::gdi::Bitmap* bitmap = GetBitmap();
  if (!bitmap || bitmap->GetHeight() <= 0) return 1.0;
  return double(bitmap->GetWidth()) / bitmap->GetHeight();
}

double CDeviceImage::AspectY() const {
  const kvn::gdi::Bitmap* bitmap = GetBitmap();
  if (!bitmap || bitmap->GetWidth() <= 0) return 1.0;
  return double(bitmap->GetHeight()) / bitmap->GetWidth();
}

void CDeviceImage::getImgRectsInDevicePixels(CRect& whole, CRect& source) const {
  const kvn::gdi::Bitmap* bitmap = GetBitmap();
  double rx, ry;
  if (bitmap) {
    whole = CRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
    rx = bitmap->GetHorizontalResolution() > 0 ? bitmap->GetHorizontalResolution() : 96.0;
    ry = bitmap->GetVerticalResolution() > 0 ? bitmap->GetVerticalResolution() : 96.0;
  } else {
    const CRect pixels = ConvertPix::InchToPix(static_cast<const CTRect<double>&>(*this));
    whole = CRect(0, 0, pixels.Width(), pixels.Height());
    rx = ConvertPix::InchToPix(1.0, Penrune::AXIS_X);
    ry = ConvertPix::InchToPix(1.0, Penrune::AXIS_Y);
  }
  auto up = [](double v) {
    // Rounding up keeps a partly shown last pixel: 0.505 inches at 96 dpi are 48.48 pixels, so 49.
    // The clamp matters because converting a double beyond the range of int is undefined.
    const double c = std::ceil(v);
    return static_cast<int>(std::clamp(c, -1e9, 1e9));
  };
  source = CRect(up(m_sourceRect.left * rx), up(m_sourceRect.top * ry), up(m_sourceRect.right * rx),
                 up(m_sourceRect.bottom * ry));
}

bool CDeviceImage::buildVectorQueue(std::shared_ptr<Penrune::VectorQueue>& queue) const {
  const kvn::gdi::Bitmap* bitmap = GetBitmap();
  if (!bitmap || !queue) return false;
  CRect whole, source;
  getImgRectsInDevicePixels(whole, source);
  const CTRect<double> picture = ConvertPix::PixToInch(source);
  const double rx = bitmap->GetHorizontalResolution() > 0 ? bitmap->GetHorizontalResolution() : 96.0;
  const double ry = bitmap->GetVerticalResolution() > 0 ? bitmap->GetVerticalResolution() : 96.0;
  CTSize<double> tile(ConvertPix::PixToInch(m_sourceRect.Width() * rx, Penrune::AXIS_X),
                      ConvertPix::PixToInch(m_sourceRect.Height() * ry, Penrune::AXIS_Y));
  // Written as a negated test so that NaN is refused along with zero and negative sizes; the
  // divisions below rely on it.
  if (!(tile.cx > 0) || !(tile.cy > 0)) return false;
  if (m_tileMode == 0 || IsAspect()) {
    // For a tile of 2 by 1 in a rectangle of 4 by 3, gx is 2 and gy is 3. Stretching gives 4 by 3,
    // the larger factor 6 by 3 (covers the rectangle), the smaller 4 by 2 (fits inside). Tiling or
    // centring without an aspect bit skips this and keeps the tile's own size.
    float gx = static_cast<float>(Width() / tile.cx);
    float gy = static_cast<float>(Height() / tile.cy);
    if (m_tileMode & TILE_ASPECT_LARGER)
      gx = gy = std::max(gx, gy);
    else if (m_tileMode & TILE_ASPECT_SMALLER)
      gx = gy = std::min(gx, gy);
    tile.cx *= gx;
    tile.cy *= gy;
  }
  auto fill = std::make_shared<Penrune::TiledImageFill>(*bitmap, picture, tile, IsTiledHorizontally(),
                                                        IsTiledVertically(), (m_tileMode & (32 | 64)) != 0);
  fill->set_bicubic(m_bicubic);
  fill->set_white_level_hint(m_whiteLevel);
  queue->insert(fill, -1);
  if (m_whiteLevel != 0) {
    // White laid over the same path with opacity level / 255: 51 gives 0.2, 255 opaque white. The
    // path must still be current here, which is why FilledRect adds ClearPath after this method
    // returns.
    queue->insert(std::make_shared<Penrune::SetARGB>(m_whiteLevel / 255.0, 1.0, 1.0, 1.0), -1);
    queue->insert(std::make_shared<Penrune::Fill>(), -1);
  }
  return true;
}

// ---- painting ----

namespace {

// The rectangle as a closed path followed by the picture's fill.
std::shared_ptr<Penrune::VectorQueue> FilledRect(const CDeviceImage& image, const CTRect<double>& r) {
  auto q = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  q->insert(std::make_shared<Penrune::MoveTo>(r.left, r.top), -1);
  q->insert(std::make_shared<Penrune::LineTo>(r.right, r.top), -1);
  q->insert(std::make_shared<Penrune::LineTo>(r.right, r.bottom), -1);
  q->insert(std::make_shared<Penrune::LineTo>(r.left, r.bottom), -1);
  q->insert(std::make_shared<Penrune::LineTo>(r.left, r.top), -1);
  // Null tells Paint that there is nothing to draw, for instance when the source rectangle is
  // empty.
  if (!image.buildVectorQueue(q)) return nullptr;
  q->insert(std::make_shared<Penrune::ClearPath>(), -1);
  return q;
}

}  // namespace

bool CDeviceImage::Paint(kvn::gdi::DeviceContext* dc, const CPoint& origin, const CRect* clip) const {
  if (!dc || !GetBitmap()) return true;
  const CTRect<double> r(left, top, right, bottom);
  auto q = FilledRect(*this, r);
  if (!q) return true;
  const CPoint org = dc->GetWindowOrg();
  const double dx = ConvertPix::PixToInch(org.x - origin.x, Penrune::AXIS_X);
  const double dy = ConvertPix::PixToInch(org.y - origin.y, Penrune::AXIS_Y);
  // The queue keeps the unshifted coordinates; the shift reaches the drawing through dest alone.
  const CTRect<double> dest(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
  // The clip's corner is the device's origin.
  const CTRect<double> clipRect =
      ConvertPix::PixToInch(clip ? *clip : CRect(0, 0, std::max(dc->Width(), 1), std::max(dc->Height(), 1)));
  Penrune::drawStack(dc, dest, clipRect, *q);
  return true;
}

std::unique_ptr<kvn::gdi::Region> CDeviceImage::GetTransparencyRgn(kvn::gdi::DeviceContext* dc) const {
  if (!dc || !GetBitmap()) return nullptr;
  const CRect pixels = ConvertPix::InchToPix(static_cast<const CTRect<double>&>(*this));
  // Checked before the canvas is made, so an empty or oversized rectangle costs no memory.
  if (pixels.Width() <= 0 || pixels.Height() <= 0 || pixels.Width() > kvn::gdi::Bitmap::kMaxSide ||
      pixels.Height() > kvn::gdi::Bitmap::kMaxSide)
    return nullptr;
  kvn::gdi::Bitmap canvas(pixels.Width(), pixels.Height(), kvn::gdi::PixelFormat::ARGB32);
  if (canvas.GetLastStatus() != kvn::gdi::Status::Ok) return nullptr;
  {
    // The inner block ends the memory context before the canvas is examined below.
    kvn::gdi::DeviceContext memory(&canvas, dc->LogPixelsX(), dc->LogPixelsY());
    // A copy is moved to the origin, so that the rectangle's corner falls on the canvas's first
    // pixel while this const image stays put. It shares the pooled bitmap, so nothing is decoded
    // again.
    CDeviceImage at(*this);
    at.SetRect(0, 0, Width(), Height());
    at.Paint(&memory, CPoint(0, 0), nullptr);
  }
  return Penrune::CGdiPlus::CreateTransparentRegion(dc, pixels, canvas, m_transparentColor, true, false);
}

// ---- journal ----

bool CDeviceImage::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  const LeadImagePath* item = PooledItem();
  // The chain stops at the first failed write. Its order is the record's layout and must match the
  // reads in jread.
  const bool ok = BINDING_OBJ::jwrite(*this, op) && writeString(item ? item->file_path() : "") &&
                  writeU32(item ? item->offset : 0) && writeU32(item ? item->size : 0) &&
                  writeF64(m_sourceRect.left) && writeF64(m_sourceRect.right) && writeF64(m_sourceRect.top) &&
                  writeF64(m_sourceRect.bottom) && writeBool(m_bicubic) && writeU32(m_tileMode) &&
                  writeBool(m_transparent) && writeU32(m_transparentColor) && writeU8(m_whiteLevel);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CDeviceImage::jread(JOURNAL_OPERATIONS& op) {
  BINDING_OBJ binding;
  std::string text;
  std::uint32_t offset = 0, size = 0, tileMode = 0, colour = 0;
  CTRect<double> source;
  bool bicubic = false, transparent = false;
  std::uint8_t white = 0;
  // Everything goes into locals until endRead succeeds, so a short or damaged record returns false
  // with the picture and its settings as they were.
  if (!binding.jread(*this, op) || !readString(text) || !readU32(offset) || !readU32(size) ||
      !readF64(source.left) || !readF64(source.right) || !readF64(source.top) || !readF64(source.bottom) ||
      !readBool(bicubic) || !readU32(tileMode) || !readBool(transparent) || !readU32(colour) || !readU8(white) ||
      !endRead())
    return false;
  BINDING_OBJ::operator=(binding);
  // Whatever keeps the picture from loading again (a file gone, moved or
  // damaged, a resource no longer there) leaves the image without one.
  ImagePath key;
  key.set_file_path(text);
  key.offset = offset;
  key.size = size;
  try {
    if (text.empty() || !Load(key)) CloseFile();
  } catch (...) {
    CloseFile();
  }
  // These have to follow the loading: Decode resets the source rectangle to the whole picture and
  // CloseFile clears the transparency settings, so values set earlier would be lost.
  m_sourceRect = source;
  m_bicubic = bicubic;
  m_tileMode = tileMode;
  m_transparent = transparent;
  m_transparentColor = colour;
  m_whiteLevel = white;
  return true;
}
