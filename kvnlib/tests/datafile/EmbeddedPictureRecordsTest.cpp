// The pictures of picture fills carried inside a data file: only regular
// files that are pictures go in, and every stored picture keeps its place,
// so that a picture that could not be stored moves no other fill's picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kvnlib/tests/datafile/FixtureBuilder.h"
#include "kvnlib/tests/datafile/PooledRecordFile.h"
#include "testsupport/LibraryFixture.h"

using namespace kvntest;

namespace {

class EmbeddedPictureRecordsTest : public kvn::test::LibraryFixture {
 protected:
  std::string file;
  void SetUp() override {
    LibraryFixture::SetUp();
    file = Scratch().file("pictures.kvn4");
  }
};

const Bytes kPngStart = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};
const Bytes kGifStart = {'G', 'I', 'F', '8', '9', 'a', 9, 8};

TEST_F(EmbeddedPictureRecordsTest, OnlyRegularPictureFilesAreStoredAndEachKeepsItsPlace) {
  const std::filesystem::path dir = Scratch().path();
  WriteFile(dir / "a.png", kPngStart);
  WriteFile(dir / "notes.png", Bytes{'m', 'y', ' ', 'k', 'e', 'y', 's'});
  WriteFile(dir / "z.gif", kGifStart);
  std::filesystem::create_directory(dir / "folder.png");
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  // Named in an order unlike the stored one (by text): the file that is
  // not a picture, the folder, the pipe and the missing file stand between
  // the two pictures.
  const char* names[] = {"z.gif", "notes.png", "folder.png", "gone.png", "pipe.png", "a.png"};
  std::vector<CAttributeID<CFillStyle>> fills;
  for (const char* name : names) {
    CFillStyle fill;
    fill.SetKind(CFillStyle::IMAGE);
    ImagePath path;
    path.set_file_path((dir / name).string());
    fill.SetImagePath(path);
    fills.push_back(GetPools()->fills.Add(fill));
  }
  WritePooledFile(file, [](CKVNDataFile&) {});

  CKVNDataFile in(2);
  OpenWithPools(in, file);
  std::map<std::string, Bytes> readBack;  // name → bytes of the picture read
  for (int i = 0; i < in.m_fillMap.Length(); ++i) {
    const CFillStyle* fill = in.m_fillMap.Get(i).Get();
    ASSERT_NE(fill, nullptr);
    if (fill->GetKind() != CFillStyle::IMAGE) continue;
    const std::string written = in.m_paths[static_cast<std::size_t>(i)];
    readBack[std::filesystem::path(fills[static_cast<std::size_t>(i)].Get()->GetImagePath().file_path())
                 .filename()
                 .string()] = written.empty() ? Bytes() : ReadFile(written);
  }
  in.Finish();
  ASSERT_EQ(readBack.size(), std::size(names));
  EXPECT_EQ(readBack["a.png"], kPngStart);
  EXPECT_EQ(readBack["z.gif"], kGifStart)
      << "the last picture keeps its own bytes although pictures before it were not stored";
  for (const char* refused : {"notes.png", "folder.png", "gone.png", "pipe.png"})
    EXPECT_TRUE(readBack[refused].empty()) << refused << " is stored without bytes";
}

}  // namespace
