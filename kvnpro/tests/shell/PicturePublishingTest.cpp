// Saving and exporting the working chart under a picture name: the size
// chosen among three offers, each format written, the document's own name
// kept, and every failure shown and answered as one.
#include "kvnpro/shell/PicturePublishing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "kvnpro/tests/shell/DocumentFixture.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/FileRangeStream.h"

namespace {

namespace fs = std::filesystem;

class ScriptedChooser final : public kvn::shell::PictureSizeChooser {
 public:
  explicit ScriptedChooser(int answer) : m_answer(answer) {}
  int Choose(const kvn::shell::PictureSizeOffer (&offers)[3]) override {
    for (int i = 0; i < 3; ++i) seen[i] = offers[i];
    ++asked;
    return m_answer;
  }
  kvn::shell::PictureSizeOffer seen[3];
  int asked = 0;

 private:
  int m_answer;
};

// Puts a chooser in place for one test.
struct ChooserInPlace {
  explicit ChooserInPlace(kvn::shell::PictureSizeChooser* c) : before(kvn::shell::SetPictureSizeChooser(c)) {}
  ~ChooserInPlace() { kvn::shell::SetPictureSizeChooser(before); }
  kvn::shell::PictureSizeChooser* before;
};

// The picture's pixel size, read back with the program's own decoders.
std::pair<int, int> PictureSize(const std::string& path) {
  std::unique_ptr<kvn::gdi::Bitmap> bitmap = kvn::gdi::DecodeImageFile(path, 0, 0);
  return bitmap ? std::pair{bitmap->GetWidth(), bitmap->GetHeight()} : std::pair{0, 0};
}

class PicturePublishing : public kvn::test::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    ASSERT_TRUE(doc->ImportEventFile(std::string(KVN_TEST_DATA_DIR) + "/three_events.csv", {4, 14, 15, 9, 5, 6, 7}));
    ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
    ASSERT_TRUE(doc->ActivateChart(1));
  }
};

TEST_F(PicturePublishing, SavingUnderAPictureNamePublishesEveryFormatAndKeepsTheDocumentsName) {
  const std::string title = doc->GetTitle();
  const std::string name = doc->GetPathName();
  std::pair<int, int> size;
  for (const char* file : {"chart.png", "chart.jpg", "chart.bmp", "chart.gif", "chart.tif", "CHART.PNG"}) {
    SCOPED_TRACE(file);
    const std::string path = m_scratch.file(file);
    ASSERT_TRUE(doc->OnSaveDocument(path));
    const std::pair<int, int> written = PictureSize(path);
    EXPECT_GT(written.first, 100);
    if (size.first == 0) size = written;
    EXPECT_EQ(written, size);  // without windows nobody is asked: the chart's own size
  }
  EXPECT_EQ(doc->GetTitle(), title);
  EXPECT_EQ(doc->GetPathName(), name);
  for (const auto& m : kvn::RecordedMessages()) ADD_FAILURE() << m.text;
}

TEST_F(PicturePublishing, TheChosenSizeIsPublishedAndCancelWritesNothing) {
  ScriptedChooser medium(1);
  {
    ChooserInPlace use(&medium);
    const std::string path = m_scratch.file("medium.png");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_EQ(medium.asked, 1);
    // Each offer measured as its own picture: its pixels and its file.
    for (int i = 0; i < 3; ++i) EXPECT_GT(medium.seen[i].bytes, 0u) << i;
    EXPECT_GT(medium.seen[0].width, medium.seen[1].width);
    EXPECT_GT(medium.seen[1].width, medium.seen[2].width);
    EXPECT_NEAR(medium.seen[1].width, medium.seen[0].width * 0.75, 1.0);
    EXPECT_NEAR(medium.seen[2].height, medium.seen[0].height * 0.5, 1.0);
    EXPECT_EQ(PictureSize(path), (std::pair{medium.seen[1].width, medium.seen[1].height}));
  }
  ScriptedChooser cancel(-1);
  ChooserInPlace use(&cancel);
  const std::string none = m_scratch.file("cancelled.jpg");
  std::string message;
  EXPECT_FALSE(doc->ExportFile(none, message));
  EXPECT_EQ(message, "");
  EXPECT_FALSE(fs::exists(none));
  EXPECT_TRUE(kvn::RecordedMessages().empty());
}

TEST_F(PicturePublishing, AFailedPictureIsShownAndIsNoSave) {
  // A folder where the file should go.
  const std::string blocked = m_scratch.file("blocked.png");
  fs::create_directories(blocked);
  EXPECT_FALSE(doc->OnSaveDocument(blocked));
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_EQ(kvn::RecordedMessages()[0].text, "\"" + blocked + "\" could not be written: a folder of that name is in the way");
  EXPECT_NE(kvn::RecordedMessages()[0].type & MB_ICONERROR, 0u);
  std::string message;
  EXPECT_FALSE(doc->ExportFile(m_scratch.file("missing folder/chart.bmp"), message));
  EXPECT_NE(message.find("could not be written"), std::string::npos) << message;
}

}  // namespace
