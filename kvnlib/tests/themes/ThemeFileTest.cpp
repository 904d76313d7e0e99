#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/tests/themes/SampleStyles.h"
#include "kvnlib/tests/themes/ThemeBytes.h"
#include "kvnlib/themes/CTheme.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageCodecs.h"
#include "testsupport/LibraryFixture.h"
#include "testsupport/ScratchFolder.h"

using namespace themes_test;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string PngBytes() {
  kvn::gdi::Bitmap bitmap(3, 2, kvn::gdi::PixelFormat::ARGB32);
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(kvn::gdi::EncodeImage(bitmap, "image/png", {}, bytes));
  return std::string(bytes.begin(), bytes.end());
}

class ThemeFileTest : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    extraction_ = std::make_unique<kvn::test::ScratchFolder>("extract");
    CEmbedFileField::SetTempFolder(extraction_->path());
  }
  void TearDown() override {
    DeleteExtractedFiles();
    CEmbedFileField::SetTempFolder({});
    LibraryFixture::TearDown();
  }
  std::string File(const std::string& name) const { return Scratch().file(name); }

  // A theme with two styles in every pool, the second of each the default.
  CTheme FullTheme() {
    CTheme theme;
    for (unsigned t = 0; t < 15; ++t) {
      for (unsigned long i = 0; i < 2; ++i) {
        auto style = SampleStyle(t, 0x100000 * (t + 1) + i);
        style->SetDefault(i == 1);
        style->SetLock(t % 2 == 0);
        theme.Pool(t).Add(style.get());
      }
    }
    for (int i = 0; i < CTheme::kColorCount; ++i) theme.ThemeColors()[static_cast<std::size_t>(i)] = 0x010101 * i;
    theme.SetBottomAxis(0);
    return theme;
  }

  std::unique_ptr<kvn::test::ScratchFolder> extraction_;
};

TEST_F(ThemeFileTest, FullThemeReadsBackWithPoolsColoursImageAndCategoryFills) {
  const std::string picture = File("photo.png");
  const std::string png = PngBytes();
  WriteAll(picture, png);
  CTheme theme = FullTheme();
  // The bar styles' fills show the picture.
  CFillStyle pictureFill;
  pictureFill.SetKind(CFillStyle::IMAGE);
  ImagePath path;
  path.set_file_path(picture);
  pictureFill.SetImagePath(path);
  ARRAY<CFillStyle> fills;
  fills.Insert(pictureFill, -1);
  theme.Pool(1).At(0)->SetFills(fills);

  const CategoryFills categories = {{"Work", Solid(0x0000FF)}, {"Home", Gradient(0x00FF00, 0xFF0000)},
                                    {"Unfilled", CFillStyle()}};
  std::string error;
  const std::string target = File("full.thm4");
  ASSERT_GT(theme.Write(target, &categories, error), 0) << error;
  EXPECT_EQ(theme.SavedThemeColors(), theme.ThemeColors());

  CTheme read;
  CategoryFills readFills;
  ASSERT_GT(read.Read(target, &readFills, error), 0) << error;
  for (unsigned t = 0; t < 15; ++t) {
    ASSERT_EQ(read.Pool(t).Length(), 2) << "pool " << t;
    for (int i = 0; i < 2; ++i) {
      const CGBaseObjectStyle* a = theme.Pool(t).At(i);
      const CGBaseObjectStyle* b = read.Pool(t).At(i);
      EXPECT_EQ(b->IsDefault(), a->IsDefault()) << t << "/" << i;
      EXPECT_EQ(b->IsLocked(), a->IsLocked()) << t << "/" << i;
      if (t == 1 && i == 0) continue;  // its picture now names the extracted copy
      EXPECT_EQ(b->Compare(a), 0) << "pool " << t << " style " << i;
    }
  }
  EXPECT_EQ(read.ThemeColors(), theme.ThemeColors());
  EXPECT_EQ(read.SavedThemeColors(), theme.ThemeColors());
  EXPECT_EQ(read.GetBottomAxis(), 0);
  ASSERT_EQ(readFills.size(), 2u);  // a category without fill is not stored
  EXPECT_EQ(readFills.at("Work"), categories.at("Work"));
  EXPECT_EQ(readFills.at("Home"), categories.at("Home"));

  // The picture came back as a copy under a generated name in the
  // extraction folder, and the style's fill names that copy.
  ARRAY<CFillStyle> readBack;
  read.Pool(1).At(0)->GetFills(readBack);
  ASSERT_EQ(readBack.Length(), 1);
  const std::string local = readBack[0].GetImagePath().file_path();
  EXPECT_EQ(fs::path(local).parent_path(), fs::path(extraction_->path()));
  EXPECT_EQ(fs::path(local).filename().string().rfind("~WXMOR", 0), 0u) << local;
  EXPECT_EQ(ReadAll(local), png);
  ASSERT_EQ(read.Images().size(), 2u);  // the picture and the empty path of plain fills
}

TEST_F(ThemeFileTest, EmptyThemeIsWrittenByteByByte) {
  CTheme theme;
  Bytes expected;
  expected.Signature().I32(17).I32(0);
  for (int i = 0; i < 12; ++i) expected.I32(-1);
  expected.I32(1);
  for (int t = 0; t < 15; ++t) expected.I32(t).I32(0);
  std::string error;
  ASSERT_GT(theme.Write(File("empty.thm4"), nullptr, error), 0) << error;
  EXPECT_EQ(ReadAll(File("empty.thm4")), expected.Str());

  // With a fill map: the section, the table (sub-version 0, one entry of
  // kind 2) and the trailer.
  const CategoryFills categories = {{"A", Solid(0x0000FF)}};
  ASSERT_GT(theme.Write(File("fills.thm4"), &categories, error), 0) << error;
  Bytes withFills = expected;
  const auto section = static_cast<std::int32_t>(withFills.Size());
  withFills.I32(1).Text("A").Fill(1, 0x0000FF, 0xFFFFFFFF);
  const auto table = static_cast<std::int32_t>(withFills.Size());
  withFills.I32(0).I32(1).I32(2).I32(section).I32(table).Signature();
  EXPECT_EQ(ReadAll(File("fills.thm4")), withFills.Str());
}

// The class data of one style of each record kind, as written for a version.
struct RecordCase {
  unsigned type;
  int version;
  std::string expected;
  // What the style read back writes, when reading repairs it (a text
  // without alignment is read back centred); empty: the same bytes.
  std::string rewritten = {};
};

TEST_F(ThemeFileTest, StyleRecordsAreWrittenByteByByte) {
  const RecordCase cases[] = {
      // bar: event properties (unused value, shadow), text, node
      {1, 17, Bytes().U8(0).U8(0).AlignedText(0).EmptyNode(true).Str(),
       Bytes().U8(0).U8(0).AlignedText(DIR_CENTER).EmptyNode(true).Str()},
      // flag: version word, flag properties, two nodes, two texts, connector
      {0, 17, Bytes().U16(0x8003).U8(0).U8(0).EmptyNode(true).EmptyNode(true).AlignedText(0).AlignedText(0)
                  .U8(0).U8(0).U8(0).U8(0).U8(0).Str(),
       Bytes().U16(0x8003).U8(0).U8(0).EmptyNode(true).EmptyNode(true).AlignedText(DIR_CENTER)
           .AlignedText(DIR_CENTER).U8(0).U8(0).U8(0).U8(0).U8(0).Str()},
      // project task: the node only before version 17, then its shadow too
      {10, 16, Bytes().EmptyNode(true).Str()},
      {10, 17, Bytes().EmptyNode(true).U8(0).U8(0).Str()},
      {10, -1, Bytes().EmptyNode(true).U8(0).U8(0).Str()},
      // picture: frame node, white level, bevel
      {3, 17, Bytes().EmptyNode(false).U8(0).U8(0).Str()},
      // timescale: its properties at level 0 before version 14
      {4, 13, Bytes().I32(0).U8(0).U8(0).U8(0).U8(0).U8(0).F64(0).U8(0).U8(0).U8(0).F64(0).U8(0).U8(0).U8(0)
                  .EmptyNode(true).Str()},
      {4, 14, Bytes().I32(0x100).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).F64(0).U8(0).U8(0).U8(0).F64(0).U8(0)
                  .U8(0).U8(0).EmptyNode(true).Str()},
      {4, 15, Bytes().I32(0x200).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).F64(0).U8(0).U8(0).U8(0).F64(0)
                  .U8(0).U8(0).U8(0).EmptyNode(true).Str()},
      // background, connector
      {8, 17, Bytes().U8(0).Str()},
      {9, 17, Bytes().U8(0).U8(0).U8(0).U8(0).U8(0).Str()},
  };
  for (const RecordCase& c : cases) {
    std::unique_ptr<CGBaseObjectStyle> style(CTheme::TypeToStyle(c.type));
    kvn::styles::MemoryRecordWriter out;
    EXPECT_EQ(style->Write(out, c.version), static_cast<int>(c.expected.size()));
    EXPECT_EQ(out.Data(), c.expected) << "type " << c.type << " version " << c.version;
    kvn::styles::MemoryRecordReader in(out.Data());
    std::unique_ptr<CGBaseObjectStyle> read(CTheme::TypeToStyle(c.type));
    EXPECT_EQ(read->Read(in, c.version), static_cast<int>(c.expected.size()));
    if (c.rewritten.empty()) {
      EXPECT_EQ(read->Compare(style.get()), 0) << "type " << c.type << " version " << c.version;
    } else {
      kvn::styles::MemoryRecordWriter again;
      read->Write(again, c.version);
      EXPECT_EQ(again.Data(), c.rewritten) << "type " << c.type << " version " << c.version;
    }
  }
}

// A hand-made theme file of an older version: one bar style (a rounded box,
// red), one timescale and one background, and, from version 13 on, a
// trailer with the category fill "Work".
std::string OldTheme(int version, int trailerSubVersion = -1) {
  Bytes b;
  b.Signature().I32(version).I32(0);
  for (int i = 0; i < 12; ++i) b.I32(0x0000FF * (i == 0));
  if (version >= 13) b.I32(1);
  const int last = version < 8 ? 9 : (version < 12 ? 12 : 14);
  for (int t = 0; t <= last; ++t) {
    if (t == 1) {
      b.I32(1).I32(1).I32(1).I32(0);
      b.U8(0).U8(0).AlignedText(16);
      b.U8(1).I32(0x202020).U8(1).I32(NODE_ROUNDED7).U8(1).Pen(0, 1.0 / 72).U8(0).U8(1).Fill(1, 0x0000FF, 0xFFFFFFFF);
    } else if (t == 4) {
      const int level = version >= 15 ? 2 : (version == 14 ? 1 : 0);
      b.I32(4).I32(1).I32(4).I32(0);
      b.I32(level << 8).U8(0).U8(0).U8(0).U8(0).U8(0);
      if (level >= 1) b.U8(1).U8(0);
      if (level >= 2) b.U8(0);
      b.F64(0).U8(0).U8(0).U8(0).F64(0).U8(0).U8(0).U8(0).NodeWithFill(0x00FFFF);
    } else if (t == 8) {
      b.I32(8).I32(1).I32(8).I32(0).U8(1).Fill(1, 0x000000, 0xFFFFFFFF);
    } else {
      b.I32(t).I32(0);
    }
  }
  if (trailerSubVersion >= 0) {
    const auto section = static_cast<std::int32_t>(b.Size());
    b.I32(1).Text("Work").Fill(1, 0x00FF00, 0xFFFFFFFF);
    const auto table = static_cast<std::int32_t>(b.Size());
    b.I32(trailerSubVersion).I32(1).I32(2).I32(section).I32(table).Signature();
  }
  return b.Str();
}

struct OldVersionCase {
  int version;
  int subVersion;
  int bottomAxis;
  bool milestonesBuilt;
  std::size_t categoryFills;
  bool vertical;  // the timescale's flag, present from level 1
};

TEST_F(ThemeFileTest, OlderVersionsReadWithTheirUpgrades) {
  const OldVersionCase cases[] = {
      {6, -1, -1, true, 0, false},  {11, -1, -1, true, 0, false}, {12, -1, -1, false, 0, false},
      {13, 1, 1, false, 0, false},  {13, 2, 1, false, 1, false},  {14, 0, 1, false, 1, true},
      {15, 0, 1, false, 1, true},   {17, 0, 1, false, 1, true},
  };
  for (const OldVersionCase& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + " sub " + std::to_string(c.subVersion));
    const std::string path = File("old" + std::to_string(c.version) + "_" + std::to_string(c.subVersion) + ".thm3");
    WriteAll(path, OldTheme(c.version, c.subVersion));
    ASSERT_TRUE(CTheme::IsValidThemeFile(path));
    CTheme theme;
    CategoryFills fills;
    std::string error;
    ASSERT_GT(theme.Read(path, &fills, error), 0) << error;
    EXPECT_EQ(theme.GetBottomAxis(), c.bottomAxis);
    EXPECT_EQ(theme.ThemeColors()[0], 0x0000FF);
    ASSERT_EQ(theme.Pool(1).Length(), 1);
    // Project tasks always come from the bar styles when the file has none.
    ASSERT_EQ(theme.Pool(10).Length(), 1);
    EXPECT_EQ(*CGProjectEventStyle::FromStyle(theme.Pool(10).At(0))->Get().Node().GetNodeType(), NODE_ROUNDED7);
    EXPECT_EQ(theme.Pool(13).Length(), c.milestonesBuilt ? 1 : 0);
    EXPECT_EQ(theme.Pool(14).Length(), c.milestonesBuilt ? 1 : 0);
    if (c.milestonesBuilt) {
      // A rounded bar becomes a circle milestone.
      EXPECT_EQ(*CGMilestoneStyle::FromStyle(theme.Pool(13).At(0))->Get().Node().GetNodeType(), NODE_CIRCLE);
      EXPECT_EQ(*CGPrjMilestoneStyle::FromStyle(theme.Pool(14).At(0))->Get().Node().GetNodeType(), NODE_CIRCLE);
    }
    // The table style is made from the timescale and the background.
    ASSERT_EQ(theme.Pool(12).Length(), 1);
    const CGTableStyle* table = CGTableStyle::FromStyle(theme.Pool(12).At(0));
    EXPECT_TRUE(table->IsDefault() && table->IsLocked());
    EXPECT_EQ(*table->Get().RowText().GetColor(), 0xFFFFFFu);  // readable on the black background
    EXPECT_EQ(table->Get().HeaderNode().GetFill()->GetColor1(), 0x00FFFFu);
    EXPECT_EQ(fills.size(), c.categoryFills);
    const CDeviceAxisStyle* axis = CDeviceAxisStyle::FromStyle(theme.Pool(4).At(0));
    EXPECT_EQ(axis->Get().Axis().IsVertical(), c.vertical);
    // No flag styles, so no connector style is made.
    EXPECT_EQ(theme.Pool(9).Length(), 0);
  }
}

TEST_F(ThemeFileTest, WritingOldVersionsKeepsTheirGates) {
  CTheme theme = FullTheme();
  std::string error;
  for (int version : {13, 16, 17}) {
    const std::string path = File("v" + std::to_string(version) + ".thm");
    ASSERT_GT(theme.Write(path, nullptr, error, version, 0), 0) << error;
    CTheme read;
    ASSERT_GT(read.Read(path, nullptr, error), 0) << error;
    // The task's shadow is stored from version 17 on.
    const auto* task = CGProjectEventStyle::FromStyle(read.Pool(10).At(0));
    EXPECT_EQ(task->Get().Event().GetShadow() != nullptr, version >= 17) << version;
  }
}

TEST_F(ThemeFileTest, EqualStylesBecomeOneAndTextBoxesStoreTheirDefault) {
  CTheme theme;
  auto a = SampleStyle(2, 0x111111);
  auto b = SampleStyle(2, 0x222222);
  theme.Pool(2).Add(a.get());
  theme.Pool(2).Add(b.get());
  auto c = SampleStyle(7, 0x111111);
  auto d = SampleStyle(7, 0x222222);
  EXPECT_FALSE(theme.Pool(7).Add(a.get()).IsValid());  // a text box style is no footer style
  theme.Pool(7).Add(c.get());
  theme.Pool(7).Add(d.get());
  std::string error;
  ASSERT_GT(theme.Write(File("d.thm"), nullptr, error), 0);
  CTheme read;
  ASSERT_GT(read.Read(File("d.thm"), nullptr, error), 0) << error;
  // Pools 2 and 3 store their default (the last style) explicitly.
  EXPECT_TRUE(read.Pool(2).At(1)->IsDefault());
  EXPECT_FALSE(read.Pool(7).At(1)->IsDefault());
  // Two equal records in one pool read as one style.
  Bytes twice;
  twice.Signature().I32(17).I32(0);
  for (int i = 0; i < 13; ++i) twice.I32(-1);
  for (int t = 0; t < 15; ++t) {
    if (t == 8) {
      twice.I32(8).I32(2).I32(8).I32(0).U8(0).I32(8).I32(0).U8(0);
    } else {
      twice.I32(t).I32(0);
    }
  }
  WriteAll(File("twice.thm"), twice.Str());
  ASSERT_GT(read.Read(File("twice.thm"), nullptr, error), 0) << error;
  EXPECT_EQ(read.Pool(8).Length(), 1);
}

struct BadFileCase {
  const char* what;
  std::string bytes;
  const char* reason;  // a piece of the error text
};

std::string Head(int version) { return Bytes().Signature().I32(version).Str(); }

std::string Body(const std::string& pools) {
  Bytes b;
  b.I32(0);
  for (int i = 0; i < 13; ++i) b.I32(-1);
  return b.Str() + pools;
}

TEST_F(ThemeFileTest, BadFilesAreRefusedWithAReasonAndChangeNothing) {
  const BadFileCase cases[] = {
      {"not a theme", "hello", "not a theme"},
      {"wrong signature", std::string(32, 'x') + Bytes().I32(17).Str(), "not a theme"},
      {"too old", Head(5), "old format"},
      {"too new", Head(18), "newer version"},
      {"cut short", Head(17) + Bytes().I32(0).I32(5).Str(), ""},
      {"unknown pool", Head(17) + Body(Bytes().I32(15).I32(1).I32(15).I32(0).Str()), "unknown type 15"},
      {"negative pool", Head(17) + Body(Bytes().I32(-1).I32(0).Str()), "unknown type -1"},
      {"style of another type", Head(17) + Body(Bytes().I32(0).I32(1).I32(8).I32(0).U8(0).Str()), "type 8"},
      {"huge style count", Head(17) + Body(Bytes().I32(0).I32(0x7FFFFFFF).Str()), "count"},
      {"huge picture count", Head(17) + Bytes().I32(0x7FFFFFFF).Str(), "count"},
      {"picture past the end", Head(17) + Bytes().I32(1).I32(1000).Str(), "past the end"},
      {"picture larger than its entry", Head(17) + Bytes().I32(1).I32(9).Text("a.png").I32(0).Str(), "picture"},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(File("bad.thm"), c.bytes);
    CTheme theme;
    auto kept = SampleStyle(5, 0x123456);
    theme.Pool(5).Add(kept.get());
    theme.ThemeColors()[3] = 0x654321;
    CategoryFills fills = {{"kept", Solid(1)}};
    std::string error;
    EXPECT_EQ(theme.Read(File("bad.thm"), &fills, error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(theme.Pool(5).Length(), 1);
    EXPECT_EQ(theme.ThemeColors()[3], 0x654321);
  }
  std::string error;
  CTheme theme;
  EXPECT_EQ(theme.Read(File("missing.thm"), nullptr, error), 0);
  EXPECT_FALSE(error.empty());
}

TEST_F(ThemeFileTest, PictureNamesFromTheFileNeverChooseWhereCopiesGo) {
  const std::string png = PngBytes();
  const std::string planted = Scratch().path() + "/planted.png";
  Bytes b;
  b.Signature().I32(17).I32(2);
  for (const std::string& name : {planted, std::string("../../../../tmp/evil.png")}) {
    b.I32(static_cast<std::int32_t>(4 + name.size() + 1 + 4 + png.size())).Text(name).I32(static_cast<std::int32_t>(png.size())).Raw(png);
  }
  for (int i = 0; i < 13; ++i) b.I32(-1);
  for (int t = 0; t < 15; ++t) b.I32(t).I32(0);
  WriteAll(File("names.thm"), b.Str());
  CTheme theme;
  std::string error;
  ASSERT_GT(theme.Read(File("names.thm"), nullptr, error), 0) << error;
  EXPECT_FALSE(fs::exists(planted));
  ASSERT_EQ(theme.Images().size(), 2u);
  for (const auto& image : theme.Images()) {
    EXPECT_EQ(fs::path(image.local).parent_path(), fs::path(extraction_->path())) << image.local;
    EXPECT_EQ(ReadAll(image.local), png);
  }
}

TEST_F(ThemeFileTest, OnlyPicturesAreEmbedded) {
  const std::string secret = File("id_key");
  WriteAll(secret, "-----BEGIN PRIVATE KEY----- not a picture");
  CTheme theme;
  auto style = SampleStyle(8, 0);
  CFillStyle fill;
  fill.SetKind(CFillStyle::IMAGE);
  ImagePath path;
  path.set_file_path(secret);
  fill.SetImagePath(path);
  ARRAY<CFillStyle> fills;
  fills.Insert(fill, -1);
  style->SetFills(fills);
  theme.Pool(8).Add(style.get());
  std::string error;
  ASSERT_GT(theme.Write(File("leak.thm"), nullptr, error), 0) << error;
  EXPECT_EQ(ReadAll(File("leak.thm")).find("PRIVATE KEY"), std::string::npos);
  CTheme read;
  ASSERT_GT(read.Read(File("leak.thm"), nullptr, error), 0) << error;
  ASSERT_EQ(read.Images().size(), 1u);
  EXPECT_TRUE(read.Images()[0].local.empty());
}

TEST_F(ThemeFileTest, FailedWriteLeavesThePreviousFile) {
  CTheme small;
  std::string error;
  const std::string target = File("keep.thm");
  ASSERT_GT(small.Write(target, nullptr, error), 0);
  const std::string before = ReadAll(target);

  CTheme big = FullTheme();
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = old;
  limited.rlim_cur = before.size() + 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int written = big.Write(target, nullptr, error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(written, 0);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadAll(target), before);
  int keeps = 0;
  for (const auto& entry : fs::directory_iterator(Scratch().path()))
    keeps += entry.path().filename().string().find("keep") != std::string::npos;
  EXPECT_EQ(keeps, 1);  // no partial file left beside it

  EXPECT_EQ(big.Write(Scratch().path() + "/no/such/folder/x.thm", nullptr, error), 0);
  EXPECT_FALSE(error.empty());
}

TEST_F(ThemeFileTest, ThemePathsAndValidity) {
  const std::string folder = Scratch().path();
  WriteAll(folder + "/Ocean.thm3", OldTheme(13));
  WriteAll(folder + "/Forest.thm", OldTheme(17));
  WriteAll(folder + "/Forest.thm4", OldTheme(17));
  WriteAll(folder + "/Dusk.thms", "a package is not parsed");
  WriteAll(folder + "/Broken.thm", Head(5));
  WriteAll(folder + "/Notes.thm", "text");

  EXPECT_EQ(CTheme::GetFullThemePath(folder, "Ocean", true, 0), folder + "/Ocean.thm3");
  EXPECT_EQ(CTheme::GetFullThemePath(folder, "Ocean", true, 1), "");
  EXPECT_EQ(CTheme::GetFullThemePath(folder, "Ocean", false, 0), folder + "/Ocean.thms");
  EXPECT_EQ(CTheme::GetFullThemePath(folder, "Ocean", false, 1), folder + "/Ocean.thm");
  EXPECT_EQ(CTheme::GetFullThemePath(folder, "Forest", true, 2), folder + "/Forest.thm4");
  EXPECT_EQ(CTheme::GetFullThemePath(folder + "/", "Dusk", true, 0), folder + "/Dusk.thms");

  EXPECT_TRUE(CTheme::IsValidThemeFile(folder + "/Ocean.thm3"));
  EXPECT_TRUE(CTheme::IsValidThemeFile(folder + "/Dusk.thms"));
  EXPECT_FALSE(CTheme::IsValidThemeFile(folder + "/Gone.thms"));
  EXPECT_FALSE(CTheme::IsValidThemeFile(folder + "/Broken.thm"));
  EXPECT_FALSE(CTheme::IsValidThemeFile(folder + "/Notes.thm"));
  EXPECT_FALSE(CTheme::IsValidThemeFile(""));
  EXPECT_FALSE(CTheme::IsValidThemeFile(folder));

  std::vector<std::string> names = {"Zebra"};
  CTheme::EnumThemeFiles(folder, ".thm", names);
  EXPECT_EQ(names, (std::vector<std::string>{"Forest", "Zebra"}));
  CTheme::EnumThemeFiles(folder, ".thm3", names);
  CTheme::EnumThemeFiles(folder, ".thms", names);
  EXPECT_EQ(names, (std::vector<std::string>{"Dusk", "Forest", "Ocean", "Zebra"}));
  CTheme::EnumThemeFiles(folder + "/none", ".thm", names);
  EXPECT_EQ(names.size(), 4u);
}

}  // namespace
