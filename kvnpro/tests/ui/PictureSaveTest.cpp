// Saving the timeline under a picture name in the windows (Save As hands
// the name to the document): the image size dialog comes up over the window
// with the three sizes, and the size chosen is the one written; Cancel
// writes nothing and saves nothing.
#include <QRadioButton>

#include "kvnpro/shell/PicturePublishing.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/shell/ui/PictureSizeQuestion.h"
#include "kvnpro/shell/ui/dialogs/CPublishImageSizeDlg.h"
#include "kvnpro/tests/ui/UiFixture.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/FileRangeStream.h"

namespace {

class PictureSave : public kvn::test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    owner = std::make_unique<QWidget>();
    document = std::make_unique<kvn::shell::CVelmarDocument>();
    kvn::shell::CVelmarDoc& doc = document->Doc();
    doc.OnNewDocument();
    for (const char* date : {"1 Jan 1900", "1 Jan 1950", "1 Jan 2000"}) {
      cEVENT event(&doc.Events().Schema(), doc.Events().Charts());
      event.Set(4, date);
      event.Set(14, date);
      ASSERT_GE(doc.AddEvent(event), 0);
    }
    kvn::shell::UsePictureSizeDialog(owner.get());
  }
  void TearDown() override {
    kvn::shell::UsePictureSizeDialog(nullptr);
    document.reset();
    owner.reset();
    UiFixture::TearDown();
  }
  static int Width(const std::string& path) {
    auto bitmap = kvn::gdi::DecodeImageFile(path, 0, 0);
    return bitmap ? bitmap->GetWidth() : 0;
  }
  std::unique_ptr<QWidget> owner;
  std::unique_ptr<kvn::shell::CVelmarDocument> document;
};

TEST_F(PictureSave, TheChosenSizeIsWritten) {
  int offered = 0;
  auto choose = [&](int option, bool ok) {
    WhenModal([&, option, ok](QWidget& modal) {
      auto* dialog = dynamic_cast<kvn::ui::CPublishImageSizeDlg*>(&modal);
      ASSERT_NE(dialog, nullptr);
      for (int i = 0; i < 3; ++i) offered += dialog->Option(i)->isEnabled();
      dialog->Option(option)->click();
      ok ? dialog->accept() : dialog->reject();
    });
  };
  choose(0, true);
  ASSERT_TRUE(document->Doc().OnSaveDocument(File("original.png")));
  choose(2, true);
  ASSERT_TRUE(document->Doc().OnSaveDocument(File("small.png")));
  EXPECT_EQ(offered, 6);
  EXPECT_NEAR(Width(File("small.png")), Width(File("original.png")) * 0.5, 1.0);
  choose(1, false);
  EXPECT_FALSE(document->Doc().OnSaveDocument(File("cancelled.png")));
  EXPECT_FALSE(std::filesystem::exists(File("cancelled.png")));
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
