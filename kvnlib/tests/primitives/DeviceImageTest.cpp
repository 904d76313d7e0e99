// Picture keys and the picture primitive: key forms and order, the stored
// record, the bitmap checksum, the shared picture pool, loads that must
// fail cleanly, placement modes and tile sizes, the drawing, and the
// journal image.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Penrune/BmpPainter.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ImageFill.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/base/ImagePath.h"
#include "kvnlib/foundation/Crc32.h"
#include "kvnlib/primitives/CDeviceImage.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Region.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "platform/gdiplus/PngCodec.h"
#include "platform/win/ResourceModule.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/LibraryFixture.h"

namespace {

std::string Data(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }

// A w × h picture: four coloured quarters, so that a stretched or tiled
// drawing shows where each part went.
std::unique_ptr<kvn::gdi::Bitmap> Quarters(int w, int h) {
  // The halves are split by integer division: at 100 × 60 the right half starts at x = 50 and the
  // lower one at y = 30. The colours are red and blue above, green and yellow below, and the paint
  // test reads two of them back.
  auto bmp = std::make_unique<kvn::gdi::Bitmap>(w, h, kvn::gdi::PixelFormat::RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, lower = y >= h / 2;
      const kvn::gdi::Color c = right ? (lower ? kvn::gdi::Color(255, 250, 200, 40) : kvn::gdi::Color(255, 40, 120, 220))
                                      : (lower ? kvn::gdi::Color(255, 60, 170, 80) : kvn::gdi::Color(255, 220, 60, 50));
      bmp->SetPixel(x, y, c);
    }
  bmp->MarkDirty();
  return bmp;
}

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one. After a failed encoding the caller still goes on with whatever bytes there
// are.
std::vector<std::uint8_t> Png(const kvn::gdi::Bitmap& bmp) {
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(kvn::gdi::EncodePng(bmp, {}, out));
  return out;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The stream is a temporary that is destroyed at the end of this statement, so the file is
  // flushed and closed before a test loads it. Binary mode keeps the bytes from being translated.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

class DeviceImages : public kvn::test::LibraryFixture {
 protected:
  // The base set-up runs before the scratch folder is used. Each test then finds a fresh 100 × 60
  // picture at png_.
  void SetUp() override {
    LibraryFixture::SetUp();
    png_ = Scratch().file("quarters.png");
    WriteBytes(png_, Png(*Quarters(100, 60)));
  }
  std::string png_;
};

}  // namespace

// ---- keys ----

TEST(ImagePaths, FormsLengthAndOrder) {
  ImagePath a;
  // The text field has 260 bytes with its NUL, so 259 of the 300 characters are kept. The cut key
  // still counts as a file.
  a.set_file_path(std::string(300, 'x'));
  EXPECT_EQ(std::strlen(a.file_path()), 259u);
  EXPECT_TRUE(a.isFile());

  ImagePath upper, lower;
  upper.set_file_path("C:/Pictures/Logo.PNG");
  lower.set_file_path("c:/pictures/logo.png");
  // Paths are compared without regard to case, so two spellings of one file lead to the same key.
  EXPECT_EQ(upper, lower);
  lower.offset = 10;
  EXPECT_NE(upper, lower);
  EXPECT_LT(upper, lower);  // by offset first
  lower.offset = 0;
  lower.width = 20;
  // The wanted size is not part of the location but is part of the full order. That lets the pool
  // keep one file at several sizes as separate pictures.
  EXPECT_EQ(upper.compareLocations(lower), 0);
  EXPECT_LT(upper.compare(lower), 0);

  const char bytes[] = "not really a picture";
  ImagePath stream;
  // sizeof takes in the closing NUL, so 21 bytes are summed, not 20. The expected key below uses
  // the same length; with strlen in one of the two places they would differ.
  stream.set_file_path(bytes, static_cast<int>(sizeof bytes));
  EXPECT_TRUE(stream.isStream());
  EXPECT_EQ(std::string(stream.file_path()), "?" + std::to_string(Crc32(bytes, sizeof bytes)));

  auto bmp = Quarters(8, 8);
  ImagePath fromBitmap;
  fromBitmap.set_file_path(bmp.get());
  EXPECT_TRUE(fromBitmap.isGdiplusBitmap());
  // Large enough for the bar, up to eight hexadecimal digits of a 32-bit checksum and the NUL, ten
  // characters in all.
  char expected[16];
  std::snprintf(expected, sizeof expected, "|%X", static_cast<unsigned>(ImagePath::BitmapChecksum(bmp.get())));
  EXPECT_STREQ(fromBitmap.file_path(), expected);  // the same pixels give the same key
}

TEST(ImagePaths, ResourceKeysNameRegisteredModulesOnly) {
  kvn::ResourceModule module, other;
  ImagePath byId, byName;
  // A resource can be keyed by number or by name. The key leads back to its module in both forms,
  // and a named one reports the number 0.
  byId.set_file_path(&module, 107);
  byName.set_file_path(&module, "GLOBE");
  EXPECT_TRUE(byId.isResource());
  EXPECT_EQ(byId.module(), &module);
  EXPECT_EQ(byId.resourceId(), 107);
  EXPECT_EQ(byName.module(), &module);
  EXPECT_EQ(byName.resourceName(), "GLOBE");
  EXPECT_EQ(byName.resourceId(), 0);
  // The same module keeps its number; another gets its own.
  ImagePath again, second;
  again.set_file_path(&module, 108);
  second.set_file_path(&other, 108);
  // Only the start of the key is compared, where the star and the module's number stand. The
  // resource numbers 107 and 108 behind it are meant to differ.
  EXPECT_EQ(std::string(again.file_path()).substr(0, 3), std::string(byId.file_path()).substr(0, 3));
  EXPECT_EQ(second.module(), &other);

  // Numbers read from outside never become addresses.
  struct Case {
    // The texts try a number nobody registered, a negative one, no number at all, and values too
    // wide for 32 bits. 4294967296 is 2 to the power 32 and would turn into 0 if it were cut to 32
    // bits without a range check.
    const char* text;
  } cases[] = {{"*0 107"}, {"*99999 107"}, {"*-3 107"}, {"*4294967296 107"}, {"*140737488355328 12"}, {"*x 1"}};
  for (const Case& c : cases) {
    ImagePath key;
    key.set_file_path(c.text);
    EXPECT_EQ(key.module(), nullptr) << c.text;
  }
  ImagePath file;
  file.set_file_path("/tmp/a.png");
  EXPECT_EQ(file.module(), nullptr);
  EXPECT_EQ(file.resourceId(), 0);
}

TEST(ImagePaths, StoredRecordIsBoundedAndTerminated) {
  ImagePath key;
  key.set_file_path("pictures/map.png");
  // Four different bytes make the byte order visible: the record must start with 04 and have 01 at
  // index 3, the lowest byte first.
  key.offset = 0x01020304;
  key.size = 77;
  key.width = 640;
  key.height = 480;
  unsigned char record[ImagePath::kRecordSize];
  key.WriteRecord(record);
  EXPECT_EQ(record[0], 0x04);
  EXPECT_EQ(record[3], 0x01);
  ImagePath back;
  ASSERT_TRUE(back.ReadRecord(record, sizeof record));
  // compare takes in the size and the wanted width and height as well as the location, so zero
  // means that the whole key came back.
  EXPECT_EQ(back.compare(key), 0);
  EXPECT_EQ(back.width, 640u);

  // A text field without its NUL keeps 259 bytes; a short record changes
  // nothing.
  std::memset(record + 16, 'a', 260);
  // The text starts at byte 16, behind four 32-bit numbers, and all its 260 bytes now hold a
  // letter. Reading must place the NUL itself instead of running on past the field.
  ASSERT_TRUE(back.ReadRecord(record, sizeof record));
  EXPECT_EQ(std::strlen(back.file_path()), 259u);
  ImagePath untouched = key;
  // One byte too few, or no record at all, is refused before anything is stored, so the key does
  // not end up half changed.
  EXPECT_FALSE(untouched.ReadRecord(record, sizeof record - 1));
  EXPECT_FALSE(untouched.ReadRecord(nullptr, sizeof record));
  EXPECT_EQ(untouched.compare(key), 0);
}

TEST(ImagePaths, ChecksumSamplesEveryOtherRowOfASmallPicture) {
  kvn::gdi::Bitmap bmp(3, 10, kvn::gdi::PixelFormat::ARGB32);
  // The red value grows by 20 with each row, so no two rows are alike and a checksum over the
  // wrong rows would not match.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 3; ++x) bmp.SetPixel(x, y, kvn::gdi::Color(255, static_cast<std::uint8_t>(y * 20), 7, 9));
  bmp.MarkDirty();
  // Rows 0, 2, 4, 6, 8 packed, five zero rows after them, "3:10" over the
  // start.
  std::vector<std::uint8_t> buffer(10 * 3 * 4, 0);
  // Rows are 12 bytes wide in the buffer but a stride apart in the bitmap, so the source offset
  // must go by Stride. Row 4 of the picture, for instance, lands at byte 24.
  for (int i = 0; i < 5; ++i)
    std::memcpy(buffer.data() + i * 12, bmp.Bits() + static_cast<std::size_t>(2 * i) * bmp.Stride(), 12);
  // Copies five bytes, the NUL included, over the start of row 0. The size is thereby part of the
  // sum, and those pixel bytes are not.
  std::memcpy(buffer.data(), "3:10", 5);
  EXPECT_EQ(ImagePath::BitmapChecksum(&bmp), Crc32(buffer.data(), buffer.size()));
  // Without pixels the key still differs from call to call.
  EXPECT_NE(ImagePath::BitmapChecksum(nullptr), ImagePath::BitmapChecksum(nullptr));
}

// ---- the pool ----

TEST_F(DeviceImages, TwoUsersOfOnePictureShareOneBitmapTheLastFreesIt) {
  // The pool is shared by all images in the process and may hold pictures already, so counts are
  // checked against this starting value.
  const int before = CDeviceImage::PooledPictureCount();
  CDeviceImage a, b;
  ASSERT_TRUE(a.Load(png_.c_str()));
  ASSERT_TRUE(b.Load(png_.c_str()));
  ASSERT_NE(a.GetBitmap(), nullptr);
  EXPECT_EQ(a.GetBitmap(), b.GetBitmap());
  EXPECT_EQ(CDeviceImage::PooledPictureCount(), before + 1);
  EXPECT_EQ(a.GetBitmap()->GetWidth(), 100);

  // Another wanted size is a picture of its own.
  CDeviceImage small;
  // The arguments after the path are offset, length and the wanted width and height. The last two
  // belong to the pool key, so this load does not find the 100 × 60 entry.
  ASSERT_TRUE(small.Load(png_.c_str(), 0, 0, 50, 30));
  EXPECT_NE(small.GetBitmap(), a.GetBitmap());
  EXPECT_EQ(small.GetBitmap()->GetWidth(), 50);
  // Gives the small picture back at once, so that the counts below concern the shared one only.
  small.CloseFile();

  // Closing a shared picture lets this image's reference go; the other
  // keeps the bitmap.
  const kvn::gdi::Bitmap* shared = b.GetBitmap();
  a.CloseFile();
  EXPECT_FALSE(a.IsOpen());
  EXPECT_EQ(a.GetImage(), nullptr);
  EXPECT_EQ(b.GetBitmap(), shared);
  EXPECT_EQ(CDeviceImage::PooledPictureCount(), before + 1);
  // A copy is a second user; the last to go frees the picture.
  {
    // The copy adds a reference before b gives up its own, so the picture never drops to zero
    // users here. When the block ends, the copy's destructor lets the last reference go, although
    // a and b still exist.
    CDeviceImage copy(b);
    EXPECT_EQ(copy.GetBitmap(), shared);
    b.CloseFile();
    EXPECT_EQ(copy.GetBitmap(), shared);
  }
  EXPECT_EQ(CDeviceImage::PooledPictureCount(), before);
}

TEST_F(DeviceImages, AssignmentMovesTheReference) {
  const int before = CDeviceImage::PooledPictureCount();
  const std::string other = Scratch().file("other.png");
  WriteBytes(other, Png(*Quarters(10, 10)));
  CDeviceImage a, b, empty;
  a.Load(png_.c_str());
  b.Load(other.c_str());
  EXPECT_EQ(CDeviceImage::PooledPictureCount(), before + 2);
  b = a;  // b's own picture had no other user
  EXPECT_EQ(b.GetBitmap(), a.GetBitmap());
  EXPECT_EQ(CDeviceImage::PooledPictureCount(), before + 1);
  // Assigning an image without picture releases the reference as CloseFile does. After this line b
  // is the last user, and the next one frees the entry.
  a = empty;
  b = empty;
  EXPECT_EQ(CDeviceImage::PooledPictureCount(), before);
}

TEST_F(DeviceImages, BadSourcesFailWithTheLoadErrorAndLeaveNoPicture) {
  const std::string garbage = Scratch().file("garbage.png");
  WriteBytes(garbage, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  const std::string fifo = Scratch().file("pipe.png");
  // Opening a FIFO for reading normally waits until someone writes to it. A load that opened it
  // like a plain file would hang the test instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The same picture gives the same encoding, so this is the length of the file at png_. The range
  // cases are built from it: one starts ten bytes behind the end, one ends ten bytes behind it,
  // and one lies inside but covers only half the PNG.
  const auto size = static_cast<std::uint32_t>(Png(*Quarters(100, 60)).size());
  struct Case {
    const char* what;
    std::string path;
    std::uint32_t offset, size;
  } cases[] = {
      {"missing file", Scratch().file("gone.png"), 0, 0},
      {"a folder", Scratch().path(), 0, 0},
      {"a FIFO", fifo, 0, 0},
      {"not a picture", garbage, 0, 0},
      {"offset past the end", png_, size + 10, 0},
      {"range past the end", png_, 10, size},
      {"range cut short", png_, 0, size / 2},
  };
  const int before = CDeviceImage::PooledPictureCount();
  for (const Case& c : cases) {
    CDeviceImage image;
    // Starts from an image that is already open, so a failed load must also have let go of the
    // earlier picture and not merely have added none.
    image.Load(png_.c_str());
    try {
      image.Load(c.path.c_str(), c.offset, c.size, 0, 0);
      // Reached only when the load did not throw. The loop still goes on, so the later sources are
      // checked too.
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const CDeviceImageException& e) {
      EXPECT_EQ(e.Code(), CDeviceImageException::LoadFailed) << c.what;
    }
    EXPECT_FALSE(image.IsOpen()) << c.what;
    // Closing after a failed load must do no harm, and must not release a reference a second time.
    image.CloseFile();
    EXPECT_EQ(CDeviceImage::PooledPictureCount(), before) << c.what;
  }
  // Memory, resources and bitmaps fail alike.
  CDeviceImage image;
  EXPECT_THROW(image.Load("abc", 3), CDeviceImageException);
  kvn::ResourceModule module;
  // The module exists but has no resource 110, since nothing was added to it.
  EXPECT_THROW(image.Load(&module, 110), CDeviceImageException);
  EXPECT_THROW(image.LoadFromHandle(nullptr, true), CDeviceImageException);
  // A null path is not an error: it succeeds and leaves the image without a picture. The cast is
  // needed to choose among the Load overloads.
  EXPECT_TRUE(image.Load(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(image.IsOpen());
}

TEST_F(DeviceImages, MemoryResourceAndBitmapSources) {
  const std::vector<std::uint8_t> bytes = Png(*Quarters(100, 60));
  CDeviceImage memory, resource, handle;
  ASSERT_TRUE(memory.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  EXPECT_TRUE(memory.GetImage()->isStream());
  // For a picture from memory the key also records the number of bytes it came from.
  EXPECT_EQ(memory.GetImage()->size, bytes.size());

  kvn::ResourceModule module;
  module.Add(kvn::RT_RCDATA, kvn::ResourceIdName(110), bytes);
  ASSERT_TRUE(resource.Load(&module, 110));
  EXPECT_TRUE(resource.GetImage()->isResource());
  CDeviceImage again;
  // The module is found again through the number in the key, and the pool then answers with the
  // bitmap that is already loaded.
  ASSERT_TRUE(again.Load(*resource.GetImage()));  // the key leads back to the module
  EXPECT_EQ(again.GetBitmap(), resource.GetBitmap());

  auto bmp = Quarters(40, 20);
  ASSERT_TRUE(handle.LoadFromHandle(bmp.get(), false));
  EXPECT_TRUE(handle.GetImage()->isGdiplusBitmap());
  // The image works on a bitmap of its own even for a handle, so the caller's bitmap is not the
  // one in the pool.
  EXPECT_NE(handle.GetBitmap(), bmp.get());
  EXPECT_EQ(handle.GetBitmap()->GetWidth(), 40);
  // AspectX is width over height, 40 / 20 = 2, and AspectY its inverse, 20 / 40 = 0.5.
  EXPECT_DOUBLE_EQ(handle.AspectX(), 2.0);
  EXPECT_DOUBLE_EQ(handle.AspectY(), 0.5);
}

// ---- placement ----

TEST(DeviceImageModes, PlacementBits) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer. The comma inside some of
    // them makes two calls from left to right, and that order decides which placement wins.
    void (*apply)(CDeviceImage&);
    std::uint32_t mode;
  } cases[] = {
      {"SetTileMode(2) cannot centre", [](CDeviceImage& i) { i.SetTileMode(2); }, 0},
      {"SetTileMode keeps 4 8 16 32 64", [](CDeviceImage& i) { i.SetTileMode(0xFF); }, 4 | 8 | 16 | 32 | 64},
      {"centre on a vertical tiling", [](CDeviceImage& i) { i.TileVertically(true), i.Center(true); }, 2},
      {"tiling ends centring", [](CDeviceImage& i) { i.Center(true), i.TileHorizontally(true); }, 8},
      {"stretch ends tiling", [](CDeviceImage& i) { i.SetTileMode(4 | 8 | 16), i.Stretch(true); }, 16},
      {"aspect kinds exclude each other", [](CDeviceImage& i) { i.MaintainAspect(true), i.MaintainAspectShrink(true); }, 32},
      {"aspect off", [](CDeviceImage& i) { i.MaintainAspect(true), i.MaintainAspect(false); }, 0},
  };
  // Each case starts with a new image whose mode is 0. The expected values show the bits: 2
  // centres, 4 and 8 tile, 16 and 32 keep the aspect. SetTileMode(0xFF) comes out as 4 + 8 + 16 +
  // 32 + 64 = 124.
  for (const Case& c : cases) {
    CDeviceImage image;
    c.apply(image);
    EXPECT_EQ(image.GetTileMode(), c.mode) << c.what;
  }
  CDeviceImage image;
  EXPECT_TRUE(image.IsStretched());
  // Mode 64 counts as keeping the aspect too, so the image no longer reports itself as stretched.
  image.SetTileMode(64);
  EXPECT_TRUE(image.IsAspect());
  EXPECT_FALSE(image.IsStretched());
}

TEST_F(DeviceImages, TileSizeOfA100By60PictureInATwoInchBox) {
  // At 96 pixels per inch the picture is 1.041666 by 0.625 inches.
  struct Case {
    const char* what;
    std::uint32_t mode;
    // The box allows the scales 2 / 1.041666 = 1.92 across and 2 / 0.625 = 3.2 down. Mode 16 takes
    // 3.2 and gives 3.333 × 2, which overflows the box; mode 32 takes 1.92 and gives 2 × 1.2,
    // which fits inside.
    double width, height;
    bool tileH, tileV;
  } cases[] = {
      {"stretch", 0, 2.0, 2.0, false, false},
      {"keep aspect, larger scale", 16, 2.0 / 0.625 * (100 / 96.0), 2.0, false, false},
      {"keep aspect, smaller scale", 32, 2.0, 2.0 / (100 / 96.0) * 0.625, false, false},
      {"tiled both ways: natural size", 4 | 8, 100 / 96.0, 0.625, true, true},
      {"tiled across only", 8, 100 / 96.0, 0.625, true, false},
  };
  for (const Case& c : cases) {
    CDeviceImage image;
    ASSERT_TRUE(image.Load(png_.c_str()));
    // The box is two inches each way but does not start at the origin, so a size taken from right
    // and bottom alone would come out as 3.
    image.SetRect(1, 1, 3, 3);
    image.SetTileMode(c.mode);
    auto q = std::make_shared<Penrune::VectorQueue>();
    ASSERT_TRUE(image.buildVectorQueue(q));
    ASSERT_EQ(q->num_commands(), 1) << c.what;
    auto* fill = dynamic_cast<Penrune::TiledImageFill*>(q->command(0).get());
    ASSERT_NE(fill, nullptr);
    EXPECT_NEAR(fill->getSize().cx, c.width, 1e-5) << c.what;
    EXPECT_NEAR(fill->getSize().cy, c.height, 1e-5) << c.what;
    EXPECT_EQ(fill->isTiledHorizontally(), c.tileH) << c.what;
    EXPECT_EQ(fill->isTiledVertically(), c.tileV) << c.what;
    // The fill's own rectangle keeps the natural width of the picture in every mode; only the tile
    // size above changes with the placement.
    EXPECT_NEAR(fill->rect().right, 100 / 96.0, 1e-9);
  }
}

TEST_F(DeviceImages, WhiteWashFollowsThePicture) {
  for (int level : {0, 128}) {
    CDeviceImage image;
    ASSERT_TRUE(image.Load(png_.c_str()));
    image.SetRect(0, 0, 1, 1);
    image.SetWhiteLevel(static_cast<std::uint8_t>(level));
    auto q = std::make_shared<Penrune::VectorQueue>();
    ASSERT_TRUE(image.buildVectorQueue(q));
    // A level of 0 adds nothing to the queue. Any wash takes two more commands behind the picture,
    // the colour and a fill, and must come later or the picture would cover it.
    ASSERT_EQ(q->num_commands(), level ? 3 : 1);
    if (!level) continue;
    auto* wash = dynamic_cast<Penrune::SetARGB*>(q->command(1).get());
    ASSERT_NE(wash, nullptr);
    // The level is turned into an opacity out of 255, so 128 gives about 0.502.
    EXPECT_NEAR(wash->getAlpha(), 128 / 255.0, 1e-9);
    EXPECT_EQ(q->command(2)->commandNameAsStr(), "Fill");
  }
  CDeviceImage none;
  auto q = std::make_shared<Penrune::VectorQueue>();
  // Without a picture the function says so and leaves the queue as it was, so a caller can go on
  // with the same queue.
  EXPECT_FALSE(none.buildVectorQueue(q));
  EXPECT_EQ(q->num_commands(), 0);
}

TEST_F(DeviceImages, DrawnStretchedAspectAndTiled) {
  // Three boxes side by side: stretched, kept aspect (smaller scale) and
  // tiled both ways with a light white wash.
  auto page = std::make_shared<Penrune::VectorQueue>();
  const std::uint32_t modes[] = {0, 32, 4 | 8};
  for (int i = 0; i < 3; ++i) {
    CDeviceImage image;
    ASSERT_TRUE(image.Load(png_.c_str()));
    // The boxes start at 0.1, 1.2 and 2.3 and are one inch wide. The last ends at 3.3, inside the
    // 3.4 inches painted below.
    const double l = 0.1 + i * 1.1;
    image.SetRect(l, 0.1, l + 1.0, 1.1);
    image.SetTileMode(modes[i]);
    if (i == 2) image.SetWhiteLevel(64);
    auto box = std::make_shared<Penrune::VectorQueue>();
    // The picture and its wash fill the current path, so the rectangle has to be in the queue
    // before buildVectorQueue adds to it. The ClearPath behind them keeps this outline from
    // running into the next box.
    box->insert(std::make_shared<Penrune::MoveTo>(l, 0.1), -1);
    box->insert(std::make_shared<Penrune::LineTo>(l + 1.0, 0.1), -1);
    box->insert(std::make_shared<Penrune::LineTo>(l + 1.0, 1.1), -1);
    box->insert(std::make_shared<Penrune::LineTo>(l, 1.1), -1);
    box->insert(std::make_shared<Penrune::ClosePath>(), -1);
    ASSERT_TRUE(image.buildVectorQueue(box));
    box->insert(std::make_shared<Penrune::ClearPath>(), -1);
    page->insert(box, -1);
  }
  page->clearCaches();
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*page);
  ASSERT_EQ(painter.draw(bmp, CTRect<double>(0, 0, 3.4, 1.2)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("pics/device_image_modes.png"), {8, 0.002}));
}

// ---- messages and journal ----

TEST(DeviceImageErrors, MessagesAreCutToTheBuffer) {
  CDeviceImageException e("DeviceImage", 452, CDeviceImageException::LoadFailed);
  // Room for nine characters and the NUL, so the message stops after "There was" and is still
  // terminated.
  char buffer[10];
  EXPECT_TRUE(e.GetErrorMessage(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "There was");
  char whole[64];
  CDeviceImageException(nullptr, 0, 4).GetErrorMessage(whole, sizeof whole);
  EXPECT_STREQ(whole, "Cannot paint to NULL DC.");
  // A code without a message gives an empty string, not leftovers of the message already in the
  // buffer.
  CDeviceImageException(nullptr, 0, 9).GetErrorMessage(whole, sizeof whole);
  EXPECT_STREQ(whole, "");
}

namespace {

bool ReadBack(CDeviceImage& into) {
  // Reads the first record of the journal. The tests run from left to right and stop at the first
  // failure, so op and type are not looked at before startRead has filled them, and a record of
  // another type is not handed to jread.
  if (!into.rewind()) return false;
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  return into.startRead(op, type) && type == KvnTypes::KVN_DEVICE_IMAGE && into.jread(op);
}

}  // namespace

TEST_F(DeviceImages, JournalRoundTripAndAPictureThatIsGone) {
  const std::string moved = Scratch().file("moving.png");
  WriteBytes(moved, Png(*Quarters(30, 20)));
  // The round that deletes the file must come second, because both rounds load the same path.
  for (bool removeFile : {false, true}) {
    CDeviceImage image;
    ASSERT_TRUE(image.Load(moved.c_str()));
    image.SetRect(0.5, 0.25, 2.5, 1.25);
    image.SetTileMode(32);
    image.SetBicubicMode(true);
    image.SetWhiteLevel(90);
    image.SetTransparent(true);
    image.SetTransparentColor(0x00FF00);
    // The transaction is opened before the record is written.
    image.jstartTransaction();
    ASSERT_TRUE(image.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
    // The writing image still has its picture open at this point, yet the image read back is
    // expected to end up without one.
    if (removeFile) std::remove(moved.c_str());

    CDeviceImage read;
    ASSERT_TRUE(ReadBack(read)) << removeFile;
    EXPECT_EQ(read.GetTileMode(), 32u);
    EXPECT_TRUE(read.IsBicubicMode());
    EXPECT_EQ(read.GetWhiteLevel(), 90);
    EXPECT_TRUE(read.IsTransparent());
    EXPECT_EQ(read.GetTransparentColor(), 0x00FF00u);
    EXPECT_EQ(read.right, 2.5);
    // The source rectangle comes from the record, so it is right even when there is no picture to
    // measure.
    EXPECT_EQ(read.GetSourceRect().right, image.GetSourceRect().right);
    if (removeFile) {
      EXPECT_FALSE(read.IsOpen());  // no picture, and no exception
    } else {
      // The key read from the journal leads to the same pool entry, so both images share one
      // bitmap.
      EXPECT_EQ(read.GetBitmap(), image.GetBitmap());
    }
  }
}

TEST_F(DeviceImages, PaintsOntoAContextAndFindsItsTransparentColour) {
  // The picture's top-left quarter is red (220, 60, 50): as the transparent
  // colour it makes the region of that quarter.
  CDeviceImage image;
  ASSERT_TRUE(image.Load(png_.c_str()));
  // The rectangle is exactly the natural size at 96 pixels per inch, so picture pixels map one to
  // one onto the target. Its corner at 0.5 inch is pixel 48, which is where the offsets below come
  // from.
  image.SetRect(0.5, 0.5, 100 / 96.0 + 0.5, 60 / 96.0 + 0.5);
  kvn::gdi::Bitmap target(200, 120, kvn::gdi::PixelFormat::ARGB32);
  {
    kvn::gdi::DeviceContext dc(&target, 96, 96);
    EXPECT_TRUE(image.Paint(&dc, CPoint(0, 0), nullptr));
  }
  // Target pixel (58, 58) is picture pixel (10, 10) in the red quarter; (138, 98) is (90, 50) in
  // the yellow one.
  EXPECT_EQ(target.GetPixel(48 + 10, 48 + 10).GetValue(), kvn::gdi::Color(255, 220, 60, 50).GetValue());
  EXPECT_EQ(target.GetPixel(48 + 90, 48 + 50).GetValue(), kvn::gdi::Color(255, 250, 200, 40).GetValue());
  EXPECT_EQ(target.GetPixel(10, 10).GetA(), 0);  // outside the rectangle

  image.SetTransparentColor(RGB(220, 60, 50));
  // Far smaller than the region expected below. The context is there for its resolution and its
  // size must not cut the region.
  kvn::gdi::Bitmap screen(10, 10, kvn::gdi::PixelFormat::ARGB32);
  kvn::gdi::DeviceContext dc(&screen, 96, 96);
  auto region = image.GetTransparencyRgn(&dc);
  ASSERT_NE(region, nullptr);
  kvn::gdi::RectF box;
  ASSERT_TRUE(region->GetBounds(&box));
  EXPECT_NEAR(box.X, 48, 1);
  EXPECT_NEAR(box.Y, 48, 1);
  // The red quarter is 50 × 30 pixels. One pixel of tolerance leaves room for rounding at the
  // edges.
  EXPECT_NEAR(box.Width, 50, 1);
  EXPECT_NEAR(box.Height, 30, 1);
  CDeviceImage none;
  EXPECT_EQ(none.GetTransparencyRgn(&dc), nullptr);
}
