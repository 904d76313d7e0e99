// Picture objects: when resizing keeps the proportions, the outline
// properties (without journal images of their own), the outline drawn as
// the hull, and the journal image.
#include <gtest/gtest.h>

#include <string>

#include "Penrune/VectorQueue.h"
#include "kvnlib/primitives/CGImage.h"
#include "testsupport/LibraryFixture.h"

namespace {

// Checks CGImage, whose look is kept in a node: the picture as its fill, the outline as its shape
// and pen. The fill's tile mode decides whether resizing keeps the proportions. Properties set
// from outside end up in the outline and come back through GetProperty, while a property the
// object doesn't have is ignored and stays unset. The journal test writes a picture and reads it
// into a fresh one to compare rectangle, fill and shape.
class Pictures : public kvn::test::LibraryFixture {
 protected:
  static CFillStyle PictureFill(int mode) {
    CFillStyle fill;
    fill.SetKind(CFillStyle::IMAGE);
    ImagePath path;
    path.set_file_path("pictures/map.png");
    fill.SetImagePath(path);
    fill.SetTileMode(mode);
    return fill;
  }
};

}  // namespace

TEST_F(Pictures, AspectIsKeptOnlyForStretchedOrScaledPictures) {
  struct Case {
    const char* what;
    int mode;
    bool keeps;
  } cases[] = {
      {"stretched", 0, true},
      {"keep aspect", 16, true},
      {"tiled across only", 8, false},
      {"tiled down only", 4, false},
      {"centred", 2, false},
  };
  for (const Case& c : cases) {
    CGImage picture;
    const CFillStyle fill = PictureFill(c.mode);
    picture.Node().SetFill(&fill, false);
    EXPECT_EQ(picture.MaintainAspect(), c.keeps) << c.what;
  }
  CGImage picture;
  picture.SetPictureSize(100, 60);
  // AspectX is width by height, 100 / 60 = 1.6666667, and AspectY the inverse, 60 / 100 = 0.6.
  EXPECT_DOUBLE_EQ(picture.AspectX(), 100.0 / 60);
  EXPECT_DOUBLE_EQ(picture.AspectY(), 0.6);
  picture.SetPictureSize(0, 60);  // a flat picture has no proportions to keep
  EXPECT_EQ(picture.AspectX(), 1.0);
}

TEST_F(Pictures, OutlinePropertiesAndHull) {
  CGImage picture;
  picture.SetRect(1, 1, 3, 2);
  // Without a shape the hull is an empty queue rather than null, so it can be asked for its
  // commands straight away.
  EXPECT_EQ(picture.getHull()->num_commands(), 0);  // no shape, no outline
  // The journal's position before the changes. If setting a property wrote an image, the position
  // would move and the comparison below would fail.
  const std::int64_t before = cKVNobject::GetPenetrationPoint();
  picture.SetProperty(PROP_SHAPE, PropertyType::Int(NODE_BOX));
  picture.SetProperty(PROP_LINE_STYLE, PropertyType::Int(CPenStyle::DASH));
  picture.SetProperty(PROP_LINE_WIDTH, PropertyType::Double(0.03));
  picture.SetProperty(PROP_LINE_COLOR, PropertyType::Color(RGB(10, 20, 30)));
  picture.SetProperty(PROP_SHADOW_DIRECTION, PropertyType::Int(DIR_BOTTOM));
  picture.SetProperty(PROP_FILL, PropertyType::Int(1));  // not a picture's property
  EXPECT_EQ(cKVNobject::GetPenetrationPoint(), before);  // no images of its own
  EXPECT_EQ(*picture.GetProperty(PROP_LINE_STYLE).AsInt(), CPenStyle::DASH);
  EXPECT_EQ(*picture.GetProperty(PROP_LINE_WIDTH).AsDouble(), 0.03);
  EXPECT_EQ(*picture.GetProperty(PROP_LINE_COLOR).AsColor(), RGB(10, 20, 30));
  EXPECT_EQ(*picture.GetProperty(PROP_SHADOW_DIRECTION).AsInt(), DIR_BOTTOM);
  ASSERT_NE(picture.getShadow(), nullptr);
  EXPECT_FALSE(picture.GetProperty(PROP_FILL).IsSet());
  EXPECT_FALSE(picture.HasProperty(PROP_FILL));
  EXPECT_TRUE(picture.HasProperty(PROP_SHAPE));
  auto hull = picture.getHull();
  ASSERT_GT(hull->num_commands(), 0);
  hull->clearCaches();
  // The outline has a pen 0.03 wide, so the hull may reach a little beyond the rectangle; 0.05
  // allows for that.
  EXPECT_NEAR(hull->bounds().left, 1, 0.05);
  EXPECT_NEAR(hull->bounds().right, 3, 0.05);
  picture.Offset(1, 1);
  EXPECT_EQ(picture.bounds().right, 4);
  picture.Clear();
  // Clear drops the shape but not the position: the right edge is still 3 + 1 = 4 from the move
  // before.
  EXPECT_FALSE(picture.GetProperty(PROP_SHAPE).IsSet());
  EXPECT_EQ(picture.bounds().right, 4);  // the rectangle stays
}

TEST_F(Pictures, JournalRoundTrip) {
  CGImage picture;
  picture.SetRect(0.5, 0.5, 2.5, 1.7);
  const CFillStyle fill = PictureFill(16);
  picture.Node().SetFill(&fill, false);
  picture.Node().SetNodeType(NODE_ROUNDED7);
  picture.jstartTransaction();
  ASSERT_TRUE(picture.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  CGImage read;
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  // startRead gives the record's type before its contents are read, so a reader can tell which
  // object it belongs to.
  EXPECT_EQ(type, KvnTypes::KVN_IMAGE);
  ASSERT_TRUE(read.jread(op));
  EXPECT_EQ(read.bounds().bottom, 1.7);
  ASSERT_NE(read.Node().GetFill(), nullptr);
  EXPECT_EQ(read.Node().GetFill()->GetTileMode(), 16);
  EXPECT_STREQ(read.Node().GetFill()->GetImagePath().file_path(), "pictures/map.png");
  EXPECT_EQ(*read.Node().GetNodeType(), NODE_ROUNDED7);
}
