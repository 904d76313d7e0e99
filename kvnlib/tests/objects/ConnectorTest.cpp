// The connector from a flag to its date on the axis: its legs, marks and
// clipping on real axes, how far its tips stay from the axis, its corner
// radius, its drawing (queue text and picture, both approved), and its
// journal record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "GraphicEventBaseFixture.h"
#include "kvnlib/base/ModelLock.h"
#include "kvnlib/objects/CConnector.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/ConnectorMarkTurn.h"

namespace {

// The directions of the marks are protected: the tests read them here.
struct Probe : CConnector {
  using CConnector::addPath;
  using CConnector::getArrowDirection;
  int FirstDirection() const { return getArrowDirection(*FirstMark(), true); }
  int SecondDirection() const { return getArrowDirection(*SecondMark(), false); }
};

constexpr int kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

class Connector : public GraphicEventTest {
 protected:
  // A look: outer pen 0.02 inch, inner pen 0.01 inch, the given end shape.
  static void Look(CConnector& c, int stdShape, double outer = 0.02, double inner = 0.01,
                   std::uint32_t outerStyle = CPenStyle::SOLID) {
    const CPenStyle o(outerStyle, outer), i(CPenStyle::SOLID, inner);
    const unsigned long oc = RGB(40, 40, 120), ic = RGB(150, 190, 255);
    c.SetOuterPenStyle(&o);
    c.SetInnerPenStyle(&i);
    c.SetOuterPenColor(&oc);
    c.SetInnerPenColor(&ic);
    c.SetShape(CConnectorShape::FromSTD_SHAPE(stdShape));
  }

  // A flag of 1.5 x 0.8 inch with its top-left at the point, its texts
  // inside its boxes.
  static void PlaceFlag(CGFlagEvent& flag, double x, double y) {
    flag.Head().Node().SetRect(x, y, x + 1.5, y + 0.25);
    flag.Head().Text().SetRect(x + 0.05, y + 0.05, x + 1.45, y + 0.2);
    flag.Body().Node().SetRect(x, y + 0.25, x + 1.5, y + 0.8);
    flag.Body().Text().SetRect(x + 0.05, y + 0.3, x + 1.45, y + 0.75);
  }

  // An event from the first day to the last; a point event (no end) when
  // they are the same.
  void Event(const tagBIGDATETIME& from, const tagBIGDATETIME& to) {
    event_ = std::make_unique<cEVENT>(&schema_);
    event_->set_start_date(CFuzzyDateTime(&from, nullptr), true);
    if (!(from == to)) event_->set_end_date(CFuzzyDateTime(&to, nullptr), true);
    flag_ = std::make_unique<CGFlagEvent>(event_.get());
  }

  std::unique_ptr<cEVENT> event_;
  std::unique_ptr<CGFlagEvent> flag_;
};

// Segments as one text, to compare whole layouts.
std::string Segments(const CConnector& c) {
  std::string s;
  char buf[96];
  for (const CConnector::Segment& seg : c.m_segments) {
    for (const CTPoint<double>& p : seg) {
      std::snprintf(buf, sizeof buf, "(%.4f,%.4f)", p.x, p.y);
      s += buf;
    }
    s += ' ';
  }
  return s;
}

}  // namespace

// Where the legs stand and which way the marks point, for flags above and
// below a horizontal axis and beside a vertical one. The axis shows 1 to 30
// June 2024, 0.2 inch a day.
TEST_F(Connector, LegsAndMarksFollowTheDatesOnARealAxis) {
  struct Case {
    const char* name;
    tagBIGDATETIME from, to;
    bool vertical, showRange;
    double flagX, flagY;
    int segments;        // how many were built
    bool second;         // a second mark exists
    int first, secondTo;  // directions of the marks
  };
  const Case cases[] = {
      // A point event: one leg on its date, one mark pointing down at the axis.
      {"point above", Day(2024, 6, 10), Day(2024, 6, 10), false, true, 2, 1, 3, false, kDown, 0},
      // Range display off: the same for a range.
      {"range not shown", Day(2024, 6, 10), Day(2024, 6, 20), false, false, 2, 1, 3, false, kDown, 0},
      // A bracket: stem, two shoulders, two legs.
      {"bracket", Day(2024, 6, 10), Day(2024, 6, 20), false, true, 2, 1, 6, true, kDown, kDown},
      // Below the axis the marks point up.
      {"bracket below", Day(2024, 6, 10), Day(2024, 6, 20), false, true, 2, 4.2, 6, true, kUp, kUp},
      // A start before the axis: the start leg stops at the shoulder and
      // points to earlier dates; the end leg stands on the axis.
      {"clipped start", Day(2024, 5, 20), Day(2024, 6, 5), false, true, 1, 1, 5, true, kDown, kLeft},
      // A point beyond the axis end: a run to the end, pointing later.
      {"point after end", Day(2024, 7, 20), Day(2024, 7, 20), false, true, 2, 1, 1, false, kRight, 0},
      // A vertical axis, flag to its left: marks point right, at the axis.
      {"vertical bracket", Day(2024, 6, 10), Day(2024, 6, 20), true, true, 0.5, 2, 6, true, kRight, kRight},
      {"vertical clipped end", Day(2024, 6, 25), Day(2024, 7, 20), true, true, 0.5, 5, 5, true, kDown, kRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDeviceAxis axis;
    PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30), c.vertical);
    Event(c.from, c.to);
    PlaceFlag(*flag_, c.flagX, c.flagY);
    Probe con;
    Look(con, 6);
    con.SetShowConnectorRange(c.showRange);
    con.Build(axis, *flag_, false);
    ASSERT_TRUE(con.isBuilt());
    EXPECT_EQ(static_cast<int>(con.m_segments.size()), c.segments) << Segments(con);
    EXPECT_EQ(con.SecondMark().has_value(), c.second);
    EXPECT_EQ(con.FirstDirection(), c.first);
    if (c.second) {
      EXPECT_EQ(con.SecondDirection(), c.secondTo);
    }
    // Every build starts at the body's centre.
    const CTPoint<double> s = flag_->Body().GetBoundingRect().CenterPoint();
    EXPECT_DOUBLE_EQ(con.m_segments.front().front().x, s.x);
    EXPECT_DOUBLE_EQ(con.m_segments.front().front().y, s.y);
  }
}

TEST_F(Connector, LegsStandOnTheDatesPositions) {
  CDeviceAxis axis;
  PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30));
  Event(Day(2024, 6, 10), Day(2024, 6, 20));
  PlaceFlag(*flag_, 2, 1);
  CConnector con;
  Look(con, 6);
  con.Build(axis, *flag_, false);
  // The range runs from the start day's first moment to the end day's last.
  EXPECT_NEAR(con.SecondMark()->x, axis.GetPosFromDate(Day(2024, 6, 10)), 1e-9);
  EXPECT_NEAR(con.FirstMark()->x, axis.GetPosFromDate(Day(2024, 6, 20).GetLatest()), 1e-9);
  EXPECT_NEAR(con.GetPrimaryVerticalLinePosition(), (con.FirstMark()->x + con.SecondMark()->x) / 2, 1e-12);
  ASSERT_TRUE(con.Junction().has_value());
  EXPECT_NEAR(con.Junction()->x, con.GetPrimaryVerticalLinePosition(), 1e-12);
}

// With an outer pen of 0.02 inch and an inner one of 0.01 inch the tips
// stop 0.06 inch before the axis edge; a barbed mark's miter pulls them
// back further; into the axis they reach four inner widths.
TEST_F(Connector, TipsStopShortOfTheAxisByThePenWidths) {
  struct Case {
    int shape;
    bool intoAxis, below;
    double expected;  // tip's distance from the axis edge, positive outside
  };
  const CConnectorShape& barbed = *CConnectorShape::FromSTD_SHAPE(1);
  const double miter = CConnector::GetMiterLength(barbed, CPenStyle(CPenStyle::SOLID, 0.02));
  const Case cases[] = {
      {6, false, false, 0.06},
      {6, false, true, 0.06},
      {1, false, false, 0.06 + miter},
      {6, true, false, -0.04},
  };
  EXPECT_GT(miter, 0.02);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shape << " into " << c.intoAxis << " below " << c.below);
    CDeviceAxis axis;
    PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30));
    Event(Day(2024, 6, 12), Day(2024, 6, 12));
    PlaceFlag(*flag_, 2, c.below ? 4.5 : 1);
    CConnector con;
    Look(con, c.shape);
    con.Build(axis, *flag_, c.intoAxis);
    const double tip = con.FirstMark()->y;
    EXPECT_NEAR(c.below ? tip - axis.bottom : axis.top - tip, c.expected, 1e-9);
  }
}

TEST_F(Connector, ARangeNarrowerThanTheMarkStandsOnItsMiddle) {
  CDeviceAxis axis;
  PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30), false);
  // A 6-hour range is 0.05 inch wide, less than the mark's 0.1 inch.
  const tagBIGDATETIME from = Day(2024, 6, 12);
  tagBIGDATETIME to = from;
  to.time.Set(7, 1, 0, 0);
  Event(from, to);
  PlaceFlag(*flag_, 2, 1);
  CConnector con;
  Look(con, 6);
  con.Build(axis, *flag_, false);
  EXPECT_FALSE(con.SecondMark().has_value());
  const double a = axis.GetPosFromDate(event_->start_date()), b = axis.GetPosFromDate(event_->end_date().GetLatest());
  EXPECT_NEAR(con.FirstMark()->x, (a + b) / 2, 1e-9);
}

// A range end beyond an axis limit by 0.01 inch or less stays where it is.
TEST_F(Connector, ClippingToleratesAHundredthOfAnInch) {
  const struct {
    double start;
    bool clipped;
  } cases[] = {{0.995, false}, {0.9901, false}, {0.9899, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    CConnector con;
    Look(con, 6);
    con.Build(CTPoint<double>(2, 5), CTPoint<double>(c.start, 3), CTPoint<double>(3, 3), 1, 7, false, 0.5, true);
    EXPECT_EQ(con.IsClippedAtStart(), c.clipped);
    EXPECT_NEAR(con.SecondMark()->x, c.clipped ? 1.0 : c.start, 1e-12);
  }
}

// A build that ends with one mark removes the second mark of the previous
// build, as a chart's working connector is built for one flag after another.
TEST_F(Connector, ASingleMarkBuildDropsThePreviousSecondMark) {
  CConnector con;
  Look(con, 6);
  con.Build(CTPoint<double>(2, 5), CTPoint<double>(2, 3), CTPoint<double>(4, 3), 1, 7, false, 0.5, true);
  ASSERT_TRUE(con.SecondMark().has_value());
  con.Build(CTPoint<double>(2, 5), CTPoint<double>(8, 3), CTPoint<double>(8, 3), 1, 7, false, 0.5, true);
  EXPECT_TRUE(con.IsClippedAtEnd());
  EXPECT_FALSE(con.SecondMark().has_value());
  EXPECT_FALSE(con.Junction().has_value());
  EXPECT_DOUBLE_EQ(con.FirstMark()->x, 7);
}

TEST_F(Connector, NothingIsBuiltWithoutAShapeOrAPen) {
  CConnector noShape;
  Look(noShape, 6);
  noShape.SetShape(nullptr);
  CConnector noPen;
  noPen.SetShape(CConnectorShape::FromSTD_SHAPE(6));
  for (CConnector* c : {&noShape, &noPen}) {
    c->Build(CTPoint<double>(2, 5), CTPoint<double>(2, 3), CTPoint<double>(4, 3), 1, 7, false, 0.5, true);
    EXPECT_TRUE(c->m_segments.empty());
    EXPECT_TRUE(c->AsRect().IsRectEmpty());
    EXPECT_EQ(c->asVector()->num_commands(), 0);
  }
}

// The corner radius is the connector's radius held to a quarter of the
// distance between the two marks; 16 points without marks.
TEST_F(Connector, CornerRadiusIsHeldToAQuarterOfTheMarksDistance) {
  const struct {
    double a, b, radius;
  } cases[] = {{2.0, 2.4, 0.1}, {2.0, 4.0, 16.0 / 72}, {3.0, 3.0, 16.0 / 72}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.b - c.a);
    CConnector con;
    Look(con, 6);
    con.Build(CTPoint<double>(1.5, 5), CTPoint<double>(c.a, 3), CTPoint<double>(c.b, 3), 1, 7, false, 0.5, true);
    EXPECT_NEAR(con.arcRadius(), c.radius, 1e-12);
  }
  EXPECT_DOUBLE_EQ(CConnector().arcRadius(), 16.0 / 72);
  EXPECT_DOUBLE_EQ(CConnector(0.05).arcRadius(), 0.05);
}

// A custom end shape of width 0 with a barb offset used to give a miter
// length of a division by zero (an enormous or not-a-number pull-back that
// threw the marks off the page): it has no miter.
TEST_F(Connector, AShapeWithoutWidthHasNoMiter) {
  const struct {
    double width, length;
  } shapes[] = {{0, 0.09}, {0, 0}, {-0.1, 0.09}, {std::numeric_limits<double>::quiet_NaN(), 0.09}};
  for (const auto& s : shapes) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.length);
    const CConnectorShape shape(0, CTSize<double>(s.width, s.length), 0.03, true, true);
    EXPECT_EQ(CConnector::GetMiterLength(shape, CPenStyle(CPenStyle::SOLID, 0.02)), 0.0);
    CConnector con;
    Look(con, 6);
    con.SetShape(&shape);
    con.Build(CTPoint<double>(2, 5), CTPoint<double>(2, 3), CTPoint<double>(2, 3), 1, 7, false, 0.5, true);
    ASSERT_TRUE(con.isBuilt());
    EXPECT_TRUE(std::isfinite(con.FirstMark()->y));
    EXPECT_NEAR(con.FirstMark()->y, 3, 1e-12);
  }
  // A barbed standard shape does have one: pen width / cos(atan(l / (w/2))).
  const double m = CConnector::GetMiterLength(*CConnectorShape::FromSTD_SHAPE(1), CPenStyle(0, 0.02));
  EXPECT_NEAR(m, 0.02 / std::cos(std::atan(0.09 / 0.05)), 1e-6);
}

// Pen widths and styles: the outer stroke is the border on each side of the
// inner line; a null outer pen draws no border and widens nothing.
TEST_F(Connector, PenWidthsStylesAndBounds) {
  CConnector con;
  Look(con, 6, 0.02, 0.01);
  EXPECT_DOUBLE_EQ(con.GetOuterPenWidth(), 0.05);
  EXPECT_DOUBLE_EQ(con.GetInnerPenWidth(), 0.01);
  con.Build(CTPoint<double>(2, 5), CTPoint<double>(2, 3), CTPoint<double>(2, 3), 1, 7, false, 0.5, true);
  EXPECT_NEAR(con.AsRect().left, 2 - 0.03, 1e-12);
  EXPECT_NEAR(con.AsRect().top, 3 - 0.03, 1e-12);
  EXPECT_NEAR(con.AsRect().bottom, 5 + 0.03, 1e-12);

  CConnector nullOuter;
  Look(nullOuter, 6, 0.02, 0.01, CPenStyle::NULL_PEN);
  EXPECT_EQ(nullOuter.GetOuterGdiPenStyle(), CPenStyle::NULL_PEN);
  EXPECT_DOUBLE_EQ(nullOuter.GetOuterPenWidth(), 0.0);
  nullOuter.Build(CTPoint<double>(2, 5), CTPoint<double>(2, 3), CTPoint<double>(2, 3), 1, 7, false, 0.5, true);
  EXPECT_NEAR(nullOuter.AsRect().left, 2 - 0.01, 1e-12);
  // Only the inner pass draws: one polyline queue and one mark.
  const std::string text = Text(*nullOuter.asVector());
  EXPECT_EQ(text.find("width 0.05"), std::string::npos) << text;

  // Colours: opaque ARGB, white when missing.
  EXPECT_EQ(con.GetOuterGdiPenColor(), 0xFF282878u);
  EXPECT_EQ(CConnector().GetInnerGdiPenColor(), 0xFFFFFFFFu);
}

// Connectors of one look share the commands that nothing changes, but a
// drawing scaled or moved in place (as a published picture's is) scales
// each width and point once and leaves every other drawing as it was.
TEST_F(Connector, ADrawingScaledInPlaceLeavesOthersAsTheyWere) {
  CConnector a, b;
  Look(a, 2);
  Look(b, 2);
  a.Build(CTPoint<double>(2, 5), CTPoint<double>(1, 3), CTPoint<double>(3, 3), 1, 7, false, 0.5, true);
  b.Build(CTPoint<double>(2, 5), CTPoint<double>(1, 3), CTPoint<double>(3, 3), 1, 7, false, 0.5, true);
  auto qa = a.asVector();
  const std::string before = Text(*qa);
  auto qb = b.asVector();
  ASSERT_EQ(Text(*qb), before);
  auto scaled = std::make_shared<Penrune::VectorQueue>(*qa);
  scaled->scale(0.5, 0.5);
  scaled->translate(1, 1);
  qa->scale(0.5, 0.5);
  qa->translate(1, 1);
  EXPECT_EQ(Text(*qa), Text(*scaled)) << "a command sits twice in one drawing";
  EXPECT_NE(Text(*qa), before);
  EXPECT_EQ(Text(*qb), before);
  EXPECT_EQ(Text(*b.asVector()), before);
}

// The end marks are turned point by point as they are made; turning each
// finished mark queue must give the very same numbers. Every end shape,
// above and below a horizontal axis and beside a vertical one, with points,
// ranges and clipped ends at scattered places.
TEST_F(Connector, MarksTurnedAsMadeEqualTurnedQueues) {
  auto points = [](Penrune::VectorQueue& q) {
    Penrune::PointArray all;
    q.getPoints(all);
    std::vector<CTPoint<double>> out;
    for (int i = 0; i < all.Length(); ++i) out.push_back(all[i]);
    return out;
  };
  unsigned seed = 2024;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
  };
  int turned = 0, compared = 0;
  for (int i = 0; i < 240; ++i) {
    const bool vertical = i % 3 == 0;
    CDeviceAxis axis;
    PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30), vertical);
    const int from = 1 + next(40) - 8;  // some start before the axis
    const int to = from + (i % 4 == 0 ? 0 : next(30));
    auto day = [](int d) { return d < 1 ? Day(2024, 5, 31 + d) : d > 30 ? Day(2024, 7, d - 30) : Day(2024, 6, d); };
    Event(day(from), day(to));
    PlaceFlag(*flag_, 0.3 + 0.01 * next(300), vertical ? 0.2 + 0.01 * next(400) : (i % 2 ? 0.6 : 4.3));
    Probe con;
    Look(con, 1 + i % 12, 0.005 * (1 + next(6)), 0.005 * (1 + next(3)));
    con.Build(axis, *flag_, i % 5 == 0);
    if (!con.isBuilt()) continue;
    auto made = con.asVector();
    std::shared_ptr<Penrune::VectorQueue> plain;
    {
      ConnectorPlainMarkTurn scope;
      plain = con.asVector();
    }
    const auto a = points(*made), b = points(*plain);
    ASSERT_EQ(a.size(), b.size()) << i;
    for (std::size_t k = 0; k < a.size(); ++k) {
      ASSERT_EQ(a[k].x, b[k].x) << i << " point " << k;
      ASSERT_EQ(a[k].y, b[k].y) << i << " point " << k;
    }
    EXPECT_EQ(Text(*made), Text(*plain)) << i;
    ++compared;
    turned += con.FirstMark().has_value() && con.FirstDirection() != kDown;
  }
  EXPECT_GT(compared, 150);
  EXPECT_GT(turned, 60) << "marks turned up, left or right";
}

TEST_F(Connector, OddPolylinesAreSkipped) {
  Probe con;
  Look(con, 6);
  Penrune::VectorQueue q;
  EXPECT_FALSE(con.addPath(q, {}));
  EXPECT_FALSE(con.addPath(q, {CTPoint<double>(0, 0), CTPoint<double>(1, 0), CTPoint<double>(1, 1)}));
  EXPECT_EQ(q.num_commands(), 0);
}

// The drawing of whole connectors, as queue text and as pictures: a
// rounded bracket with barbed marks, a square bracket clipped at the start
// with open marks, circles on a vertical axis, and squares below the axis.
TEST_F(Connector, DrawingsAsApproved) {
  struct Case {
    const char* name;
    int shape;
    tagBIGDATETIME from, to;
    bool vertical;
    double flagX, flagY;
  };
  const Case cases[] = {
      {"bracket_barbed_rounded", 2, Day(2024, 6, 8), Day(2024, 6, 22), false, 1.5, 0.8},
      {"bracket_open_clipped", 3, Day(2024, 5, 20), Day(2024, 6, 6), false, 1.5, 0.8},
      {"vertical_circles", 8, Day(2024, 6, 5), Day(2024, 6, 15), true, 0.6, 1.5},
      {"below_squares", 10, Day(2024, 6, 10), Day(2024, 6, 11), false, 3, 4.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDeviceAxis axis;
    PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30), c.vertical);
    Event(c.from, c.to);
    PlaceFlag(*flag_, c.flagX, c.flagY);
    CConnector con;
    Look(con, c.shape);
    con.Build(axis, *flag_, false);
    auto q = con.asVector();
    EXPECT_TRUE(kvn::test::MatchesGoldenText(Text(*q), Data(std::string("connector_") + c.name + ".txt")));
    // The axis's band, the flag's outline and the connector.
    auto all = std::make_shared<Penrune::VectorQueue>();
    if (auto a = axis.asVector()) all->insert(a, -1);
    all->insert(Outline(axis.bounds()), -1);
    all->insert(q, -1);
    CTRect<double> part = con.AsRect().Union(axis.bounds());
    part = CTRect<double>(part.left - 0.2, part.top - 0.2, part.right + 0.2, part.bottom + 0.2);
    auto bmp = Picture(*all, part);
    ASSERT_TRUE(bmp);
    EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data(std::string("connector_") + c.name + ".png"), {8, 0.002}));
  }
}

TEST_F(Connector, JournalRoundTripKeepsLookFlagsAndSegments) {
  CDeviceAxis axis;
  PlaceAxis(axis, Day(2024, 6, 1), Day(2024, 6, 30));
  Event(Day(2024, 5, 20), Day(2024, 6, 20));
  PlaceFlag(*flag_, 2, 4.4);
  CConnector con;
  Look(con, 2);
  con.SetShowConnectorRange(true);
  con.Build(axis, *flag_, false);
  ASSERT_TRUE(con.IsClippedAtStart());
  ASSERT_TRUE(con.jwrite(JOURNAL_OPERATIONS::ChangeBefore));

  CConnector back;
  back.SetShowConnectorRange(false);
  ASSERT_TRUE(ReadBack(back));
  EXPECT_EQ(static_cast<const CConnectorProperties&>(back), static_cast<const CConnectorProperties&>(con));
  EXPECT_EQ(Segments(back), Segments(con));
  EXPECT_TRUE(back.GetShowConnectorRange());
  EXPECT_FALSE(back.IsBeforeAxis());
  EXPECT_TRUE(back.IsClippedAtStart());
  EXPECT_FALSE(back.IsClippedAtEnd());
  EXPECT_EQ(back.AsRect(), con.AsRect());
  // The marks are not part of the record.
  EXPECT_FALSE(back.isBuilt());

  // Reading an unbuilt connector's record empties the geometry.
  CConnector other;
  Look(other, 9);
  ASSERT_TRUE(other.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  ASSERT_TRUE(ReadBack(con));
  EXPECT_TRUE(con.m_segments.empty());
  EXPECT_TRUE(con.AsRect().IsRectEmpty());
  ASSERT_NE(con.GetShape(), nullptr);
  EXPECT_EQ(con.GetShape()->AsSTD_SHAPE(), 9);
}

TEST_F(Connector, CopiesKeepTheirIdentityAndClearKeepsTheRadius) {
  CConnector con(0.05);
  Look(con, 6);
  con.Build(CTPoint<double>(2, 5), CTPoint<double>(2, 3), CTPoint<double>(4, 3), 1, 7, false, 0.5, true);
  CConnector copy;
  const std::uint32_t id = copy.getId();
  copy = con;
  EXPECT_EQ(copy.getId(), id);
  EXPECT_EQ(Segments(copy), Segments(con));
  EXPECT_EQ(copy.GetArcRadius(), 0.05);
  ASSERT_TRUE(copy.SecondMark().has_value());
  EXPECT_EQ(copy.SecondMark()->x, con.SecondMark()->x);

  con.Offset(1, 0.5);
  EXPECT_DOUBLE_EQ(con.FirstMark()->x, copy.FirstMark()->x + 1);
  EXPECT_DOUBLE_EQ(con.AsRect().top, copy.AsRect().top + 0.5);

  con.SetShowConnectorRange(false);
  con.Clear();
  EXPECT_TRUE(con.m_segments.empty());
  EXPECT_FALSE(con.isBuilt());
  EXPECT_TRUE(con.GetShowConnectorRange());
  EXPECT_EQ(con.GetShape(), nullptr);
  EXPECT_EQ(con.GetArcRadius(), 0.05);
}

// A damaged record (counts beyond the payload, a coordinate that is not a
// number) is refused and changes nothing.
TEST_F(Connector, ADamagedRecordIsRefused) {
  CConnector con;
  Look(con, 6);
  con.Build(CTPoint<double>(2, 5), CTPoint<double>(2, 3), CTPoint<double>(4, 3), 1, 7, false, 0.5, true);
  const std::string segments = Segments(con);
  ASSERT_TRUE(con.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  const std::int64_t record = con.getRecordOffset();
  const std::int64_t count = record + 26 + 5;  // header, five flags
  ASSERT_EQ(U32(Bytes(), static_cast<std::size_t>(count)), con.m_segments.size());
  ASSERT_EQ(U32(Bytes(), static_cast<std::size_t>(count) + 4), 2u);
  const std::string nan = [] {
    const double v = std::numeric_limits<double>::quiet_NaN();
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
  }();
  const struct {
    const char* name;
    std::int64_t at;
    std::string bytes;
  } damages[] = {
      {"segment count", count, LE32(0x7FFFFFFF)},
      {"negative segment count", count, LE32(0xFFFFFFFF)},
      {"point count", count + 4, LE32(0x10000000)},
      {"coordinate", count + 8, nan},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    const std::string original = Bytes().substr(static_cast<std::size_t>(d.at), d.bytes.size());
    Patch(d.at, d.bytes);
    CConnector other;
    Look(other, 9);
    other.Build(CTPoint<double>(1, 5), CTPoint<double>(1, 3), CTPoint<double>(1, 3), 1, 7, false, 0.5, true);
    const std::string before = Segments(other);
    EXPECT_FALSE(ReadBack(other));
    EXPECT_EQ(Segments(other), before);
    EXPECT_EQ(other.GetShape()->AsSTD_SHAPE(), 9);
    Patch(d.at, original);
  }
  CConnector back;
  ASSERT_TRUE(ReadBack(back));
  EXPECT_EQ(Segments(back), segments);
}

// The properties the style panes use: a new pen takes the other value from
// the current pen; the inner line turns on and off; shapes 1 to 12 only.
TEST_F(Connector, PropertiesOfTheLook) {
  CConnector con;
  for (int p : {19, 20, 21, 22, 30, 50}) EXPECT_TRUE(con.HasProperty(PROPERTY_TYPE(p))) << p;
  for (int p : {-1, 0, 18, 29, 31}) EXPECT_FALSE(con.HasProperty(PROPERTY_TYPE(p))) << p;
  EXPECT_EQ(*con.GetProperty(PROP_LINE_WIDTH).AsDouble(), 0.0);
  EXPECT_EQ(*con.GetProperty(PROP_LINE_STYLE).AsInt(), 5);
  EXPECT_EQ(*con.GetProperty(PROP_SHAPE).AsInt(), 0);

  con.SetProperty(PROP_LINE_WIDTH, PropertyType::Double(0.03));
  con.SetProperty(PROP_LINE_STYLE, PropertyType::Int(CPenStyle::DASH));
  ASSERT_NE(con.GetOuterPenStyle(), nullptr);
  EXPECT_EQ(con.GetOuterPenStyle()->Style(), CPenStyle::DASH);
  EXPECT_DOUBLE_EQ(con.GetOuterPenStyle()->StoredWidth(), 0.03);
  // A null outer pen still reports its stored width.
  con.SetProperty(PROP_LINE_STYLE, PropertyType::Int(CPenStyle::NULL_PEN));
  EXPECT_DOUBLE_EQ(*con.GetProperty(PROP_LINE_WIDTH).AsDouble(), 0.03);

  EXPECT_FALSE(*con.GetProperty(PROP_CONNECTOR_INNER_LINE).AsBool());
  con.SetProperty(PROP_CONNECTOR_INNER_LINE, PropertyType::Bool(true));
  EXPECT_TRUE(*con.GetProperty(PROP_CONNECTOR_INNER_LINE).AsBool());
  EXPECT_DOUBLE_EQ(con.GetInnerPenStyle()->StoredWidth(), CPenStyle::kDefaultWidth);
  con.SetProperty(PROP_CONNECTOR_INNER_LINE, PropertyType::Bool(false));
  EXPECT_EQ(con.GetInnerPenStyle()->Style(), CPenStyle::NULL_PEN);

  con.SetProperty(PROP_LINE_COLOR, PropertyType::Color(RGB(1, 2, 3)));
  con.SetProperty(PROP_CONNECTOR_INNER_COLOR, PropertyType::Color(RGB(4, 5, 6)));
  EXPECT_EQ(*con.GetProperty(PROP_LINE_COLOR).AsColor(), RGB(1, 2, 3));
  EXPECT_EQ(*con.GetProperty(PROP_CONNECTOR_INNER_COLOR).AsColor(), RGB(4, 5, 6));

  for (int shape : {1, 7, 12}) {
    con.SetProperty(PROP_SHAPE, PropertyType::Int(shape));
    EXPECT_EQ(*con.GetProperty(PROP_SHAPE).AsInt(), shape);
  }
  con.SetProperty(PROP_SHAPE, PropertyType::Int(13));
  EXPECT_EQ(con.GetShape(), nullptr);

  con.SetProperty(PROP_CONNECTOR_SHOW_RANGE, PropertyType::Bool(false));
  EXPECT_FALSE(con.GetShowConnectorRange());
  EXPECT_FALSE(con.GetProperty(PROPERTY_TYPE(99)).IsSet());
}

// A connector handed over after its build (its segments moved, not copied)
// ends the same as one assigned, into receivers that held an earlier
// connector or none, and the working connector's next build is unchanged,
// over a table of builds of every shape, direction, clipping and look.
TEST_F(Connector, HandingOverABuildGivesWhatAssigningItGives) {
  struct Case {
    double sx, sy, ax, bx, level;
    bool vertical, keepGap, range, before, pens;
    int shape;
  };
  std::vector<Case> cases;
  const double starts[] = {0.5, 2, 3.75, 6};
  const double ranges[][2] = {{2, 2}, {2, 4}, {0.2, 3}, {5, 9}, {-1, 0.5}, {6.995, 7.005}};
  for (int i = 0; i < 4 * 6 * 16; ++i) {
    const int bits = i / 24;
    const auto& r = ranges[i % 6];
    cases.push_back({starts[(i / 6) % 4], 5.0 - (i % 3), r[0], r[1], 3.0 + (i % 5) * 0.25, (bits & 1) != 0,
                     (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, i % 11 != 5, 1 + i % 7});
  }
  ASSERT_GE(cases.size(), 300u);
  CConnector copyWork(0.05), takeWork(0.05);
  std::vector<CConnector> copied(7), taken(7);
  std::size_t withSegments = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    for (CConnector* w : {&copyWork, &takeWork}) {
      if (c.pens) Look(*w, c.shape, 0.01 + 0.01 * (i % 3), 0.005 * (i % 4));
      else *w = CConnectorProperties();
      w->SetShowConnectorRange(c.range);
      w->SetBeforeAxis(c.before);
      const CTPoint<double> start = c.vertical ? CTPoint<double>(c.sy, c.sx) : CTPoint<double>(c.sx, c.sy);
      const CTPoint<double> a = c.vertical ? CTPoint<double>(c.level, c.ax) : CTPoint<double>(c.ax, c.level);
      const CTPoint<double> b = c.vertical ? CTPoint<double>(c.level, c.bx) : CTPoint<double>(c.bx, c.level);
      w->Build(start, a, b, 1, 7, c.vertical, 0.5, c.keepGap);
    }
    CConnector& byCopy = copied[i % 7];
    CConnector& byTake = taken[i % 7];
    byCopy = copyWork;
    byTake.TakeBuilt(takeWork);
    if (!byCopy.m_segments.empty()) ++withSegments;
    SCOPED_TRACE(testing::Message() << "case " << i);
    ASSERT_EQ(byTake.m_segments.size(), byCopy.m_segments.size());
    for (std::size_t s = 0; s < byCopy.m_segments.size(); ++s) {
      ASSERT_EQ(byTake.m_segments[s].size(), byCopy.m_segments[s].size());
      for (std::size_t p = 0; p < byCopy.m_segments[s].size(); ++p) {
        EXPECT_EQ(byTake.m_segments[s][p].x, byCopy.m_segments[s][p].x);
        EXPECT_EQ(byTake.m_segments[s][p].y, byCopy.m_segments[s][p].y);
      }
    }
    EXPECT_EQ(byTake.Compare(byCopy), 0);
    EXPECT_EQ(byTake.GetArcRadius(), byCopy.GetArcRadius());
    EXPECT_EQ(byTake.FirstMark(), byCopy.FirstMark());
    EXPECT_EQ(byTake.SecondMark(), byCopy.SecondMark());
    EXPECT_EQ(byTake.Junction(), byCopy.Junction());
    const CTRect<double> rt = byTake.AsRect(), rc = byCopy.AsRect();
    EXPECT_EQ(rt.left, rc.left);
    EXPECT_EQ(rt.top, rc.top);
    EXPECT_EQ(rt.right, rc.right);
    EXPECT_EQ(rt.bottom, rc.bottom);
    EXPECT_EQ(byTake.IsBeforeAxis(), byCopy.IsBeforeAxis());
    EXPECT_EQ(byTake.IsVertical(), byCopy.IsVertical());
    EXPECT_EQ(byTake.IsClippedAtStart(), byCopy.IsClippedAtStart());
    EXPECT_EQ(byTake.IsClippedAtEnd(), byCopy.IsClippedAtEnd());
    EXPECT_EQ(byTake.GetShowConnectorRange(), byCopy.GetShowConnectorRange());
    EXPECT_TRUE(takeWork.m_segments.empty());
  }
  EXPECT_GT(withSegments, cases.size() / 2);
  // Handing a connector to itself changes nothing.
  CConnector& last = taken[(cases.size() - 1) % 7];
  const std::size_t count = last.m_segments.size();
  last.TakeBuilt(last);
  EXPECT_EQ(last.m_segments.size(), count);
}

// Builds that write their points into lists earlier builds and hand-overs
// let go give the very segments that builds into fresh lists give (made on
// a thread of their own, which has no lists let go), over a table of
// builds of every direction, range, clipping and gap, built again and
// handed over in turn.
TEST_F(Connector, BuildsIntoListsLetGoEqualBuildsIntoFreshLists) {
  struct Case {
    CTPoint<double> start, a, b;
    bool vertical, keepGap, before;
  };
  std::vector<Case> cases;
  const double ranges[][2] = {{2, 2}, {2, 4}, {0.2, 3}, {5, 9}, {-1, 0.5}, {6.995, 7.005}, {3, 3.01}};
  for (int i = 0; i < 336; ++i) {
    const auto& r = ranges[i % 7];
    const bool vertical = (i / 7) % 2 == 1;
    const double sx = 0.5 + (i % 9) * 0.7, sy = 5.0 - (i % 4) * 0.6, level = 3.0 + (i % 5) * 0.25;
    const auto at = [vertical](double along, double across) {
      return vertical ? CTPoint<double>(across, along) : CTPoint<double>(along, across);
    };
    cases.push_back({at(sx, sy), at(r[0], level), at(r[1], level), vertical, (i / 14) % 2 == 1, (i / 28) % 2 == 1});
  }
  const auto build = [](CConnector& c, const Case& k, int i) {
    Look(c, 1 + i % 7, 0.01 + 0.01 * (i % 3), 0.005 * (i % 4));
    c.SetBeforeAxis(k.before);
    c.Build(k.start, k.a, k.b, 1, 7, k.vertical, 0.5, k.keepGap);
  };
  std::vector<std::vector<CConnector::Segment>> fresh(cases.size());
  std::thread([&] {
    // Connectors hold pooled looks: a worker that makes them holds the model.
    kvn::ModelLockGuard model;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      CConnector c(0.05);
      build(c, cases[i], static_cast<int>(i));
      fresh[i] = c.m_segments;
    }
  }).join();
  CConnector work(0.05);
  std::vector<CConnector> flags(5);
  std::size_t withSegments = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    build(work, cases[i], static_cast<int>(i));
    if (i % 3 == 0) build(work, cases[i], static_cast<int>(i));  // built again over its own segments
    CConnector& flag = flags[i % flags.size()];
    flag.TakeBuilt(work);
    EXPECT_EQ(flag.m_segments, fresh[i]);
    withSegments += fresh[i].empty() ? 0 : 1;
  }
  EXPECT_GT(withSegments, cases.size() / 2);
}
