// Approved renderings of text and image fills. Each NAME.txt in the imaging
// golden folder is a queue in its text form; a NAME.picture beside it names
// the picture (in ../pictures) given to every image fill of the queue, since
// the text form carries no images. Each NAME.para describes a paragraph
// that is wrapped and drawn through the text layout, as chart texts are.
// NAME.png is the approved picture at 96 pixels per inch.
//
// To approve changed pictures: run with KVN_APPROVE_GOLDENS=1 (the PNG files
// are rewritten), look at every changed picture, keep only the right ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/ImageFill.h"
#include "Penrune/TextInfo.h"
#include "Penrune/TextOut.h"
#include "BandPainting.h"
#include "TestSupport.h"
#include "platform/gdiplus/DeviceText.h"
#include "testsupport/GoldenImage.h"

using namespace Penrune;
namespace fs = std::filesystem;

namespace {

constexpr kvn::test::ImageTolerance kTolerance{8, 0.002};

fs::path imagingDir() { return fs::path(KVN_TEST_DATA_DIR) / "imaging"; }
fs::path goldenDir() { return imagingDir() / "golden"; }

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> namesWith(const char* extension) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(goldenDir()))
    if (e.path().extension() == extension) names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives the picture's bytes to every image fill of the queue.
void attachPicture(VectorQueue& q, const std::string& bytes) {
  for (int i = 0; i < q.num_commands(); ++i) {
    const VectorCommandPtr& c = q.command(i);
    if (VectorQueue* nested = c->asQueue())
      attachPicture(*nested, bytes);
    else if (auto* fill = dynamic_cast<ImageFill*>(c.get()))
      fill->create_image_stream(bytes.data(), bytes.size());
  }
}

// Compares with the approved picture.
void compareWithApproved(const kvn::gdi::Bitmap& bmp, const std::string& name) {
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(bmp, (goldenDir() / (name + ".png")).string(), kTolerance));
}

struct Paragraph {
  std::string face, text;
  double points = 10, width = 2;
  int align = DIR_TOP | DIR_LEFT;
  bool breakWords = false;
};

Paragraph readParagraph(const fs::path& p) {
  Paragraph para;
  std::istringstream in(readFile(p));
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "face")
      para.face = value;
    else if (key == "height")
      para.points = std::atof(value.c_str());
    else if (key == "width")
      para.width = std::atof(value.c_str());
    else if (key == "align")
      para.align = std::atoi(value.c_str());
    else if (key == "breakwords")
      para.breakWords = value == "1";
    else if (key == "text")
      para.text = value;
  }
  return para;
}

class ImagingQueue : public testing::TestWithParam<std::string> {};
class ImagingParagraph : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ImagingQueue, TextRoundTripsByteForByte) {
  const std::string original = readFile(goldenDir() / (GetParam() + ".txt"));
  auto q = penrune_test::queueFromText(original);
  EXPECT_EQ(penrune_test::textOf(*q), original);
}

TEST_P(ImagingQueue, RendersAsApproved) {
  auto q = penrune_test::queueFromText(readFile(goldenDir() / (GetParam() + ".txt")));
  const fs::path picture = goldenDir() / (GetParam() + ".picture");
  if (fs::exists(picture)) {
    std::string name = readFile(picture);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    const std::string bytes = readFile(imagingDir() / "pictures" / name);
    ASSERT_FALSE(bytes.empty()) << name;
    attachPicture(*q, bytes);
  }
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, CTRect<double>()), 1);
  compareWithApproved(*bmp, GetParam());
  // Painted band by band (as tall pictures are published), text and
  // pictures come out pixel for pixel the same.
  penrune_test::ExpectBandsPaintAsWhole(*q);
}

TEST_P(ImagingParagraph, WrapsAndDrawsAsApproved) {
  const Paragraph para = readParagraph(goldenDir() / (GetParam() + ".para"));
  // Laid out as a chart text does: a font in points on the desktop
  // context, the rectangle converted to pixels, wrapped, drawn into a
  // bitmap with a margin of 8 pixels.
  LOGFONTA lf;
  std::strncpy(lf.lfFaceName, para.face.c_str(), LF_FACESIZE - 1);
  lf.lfHeight = LONG(para.points);
  TextInfo info(lf);
  kvn::gdi::DeviceContext* desktop = info.initializeDC();
  ASSERT_NE(desktop, nullptr);
  const std::wstring text = TEXTOUT::Char2WChar(para.text.c_str(), -1);
  CTRect<double> r(8, 8, 8 + para.width * 96, 8);
  TEXTOUT::CLineDescArray lines;
  const int n = TEXTOUT::word_wrapW(desktop, text, r, true, para.breakWords, &lines, true);
  info.restoreDC();
  ASSERT_GT(n, 0);
  const int w = int(std::ceil(8 + para.width * 96 + 8)), h = int(std::ceil(r.bottom + 8));
  kvn::gdi::Bitmap bmp(w, h, kvn::gdi::PixelFormat::RGB32);
  bmp.Clear(kvn::gdi::Color(255, 255, 255));
  kvn::gdi::DeviceContext dc(&bmp);
  kvn::gdi::SelectFont(dc, info.font());
  kvn::gdi::SetTextColor(dc, RGB(20, 20, 60));
  CTRect<double> box(8, 8, 8 + para.width * 96, r.bottom);
  TEXTOUT::DrawTextA(dc, text, box, nullptr, para.align, lines);
  compareWithApproved(bmp, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Golden, ImagingQueue, testing::ValuesIn(namesWith(".txt")),
                         [](const testing::TestParamInfo<std::string>& i) {
                           std::string n = i.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });
INSTANTIATE_TEST_SUITE_P(Golden, ImagingParagraph, testing::ValuesIn(namesWith(".para")),
                         [](const testing::TestParamInfo<std::string>& i) {
                           std::string n = i.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

TEST(ImagingGoldenSet, CoversTextAndEveryPictureFormat) {
  const auto queues = namesWith(".txt");
  for (const char* needed :
       {"text-anchors", "text-fonts", "fill-png", "fill-jpg", "fill-gif", "fill-bmp", "fill-tif", "fill-transparent"})
    EXPECT_NE(std::find(queues.begin(), queues.end(), needed), queues.end()) << needed;
  EXPECT_GE(namesWith(".para").size(), 3u);
}
