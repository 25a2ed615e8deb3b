/*
 * Checks the path parser, the hit area and bounds of shapes, and colour parsing. Path text goes
 * through parseSvgPath into a ShapeDef, whose fill, stroke and evenOdd then decide which points
 * count as inside.
 */
#include <gtest/gtest.h>

#include "platform/core/graphics.hpp"

using namespace tarvels::platform;

TEST(Graphics, SvgPathParsing) {
  std::string err;
  // The relative l0 10 starts from 10,0 and is stored as the absolute point 10,10. With the move,
  // the first line, H0 and the close that makes five commands.
  auto p = parseSvgPath("M0 0 L10 0 l0 10 H0 z", &err);
  ASSERT_TRUE(p) << err;
  ASSERT_EQ(p->size(), 5u);
  EXPECT_DOUBLE_EQ((*p)[2].v[0], 10);
  EXPECT_DOUBLE_EQ((*p)[2].v[1], 10);
  // Further pairs after an M are read as lines, not as more moves.
  auto implicit = parseSvgPath("M0,0 10,0 10,10", &err);
  ASSERT_TRUE(implicit);
  EXPECT_EQ((*implicit)[1].op, PathCommand::Op::Line);

  // Each why is a fragment of the error text. In the last case M0 0 L1 1 Z fills offsets 0 to 10,
  // so the stray -86 starts at 11.
  struct Bad {
    const char* d;
    const char* why;
  } bad[] = {{"L10 0", "must start"}, {"M0 0 C1 2 3", "6 numbers"}, {"M0 0 A1 1 0 0 1 5 5", "unsupported"},
           {"M0 0 L1 1 Z-86 L-18 -52 Z", "a close takes no numbers at offset 11"}};
  for (auto b : bad) {
    std::string e;
    EXPECT_FALSE(parseSvgPath(b.d, &e)) << b.d;
    EXPECT_NE(e.find(b.why), std::string::npos) << e;
  }
}

TEST(Graphics, ContainmentFollowsTheDrawnShape) {
  ShapeDef ring;
  ring.kind = ShapeDef::Kind::Path;
  ring.path = *parseSvgPath("M0 0 H30 V30 H0 Z M10 10 V20 H20 V10 Z", nullptr);
  ring.fill = Paint::solid({0, 0, 0, 1});
  EXPECT_TRUE(ring.contains({5, 5}));
  EXPECT_FALSE(ring.contains({15, 15}));  // the hole winds the other way
  // Even-odd ignores winding: a ray from 15,15 crosses two outlines, an even number, so the hole
  // stays a hole.
  ring.evenOdd = true;
  EXPECT_FALSE(ring.contains({15, 15}));

  ShapeDef e;
  e.kind = ShapeDef::Kind::Ellipse;
  e.w = 20;
  e.h = 10;
  e.fill = Paint::solid({0, 0, 0, 1});
  EXPECT_TRUE(e.contains({10, 5}));
  // Measured from the centre 10,5 this is 0.81 + 0.64 = 1.45 of the squared radii, more than 1.
  EXPECT_FALSE(e.contains({1, 1}));  // inside the box, outside the ellipse

  ShapeDef line;
  line.kind = ShapeDef::Kind::Path;
  line.path = *parseSvgPath("M0 0 L100 0", nullptr);
  line.stroke.paint = Paint::solid({0, 0, 0, 1});
  line.stroke.width = 4;
  // A stroke of 4 reaches 2 to each side of the path, and gives the flat line its height of 4.
  EXPECT_TRUE(line.contains({50, 1.9}));
  EXPECT_FALSE(line.contains({50, 2.1}));
  EXPECT_DOUBLE_EQ(line.bounds().h, 4);

  EXPECT_EQ(Color::parse("#ff0080"), (Color{1, 0, 128 / 255.0, 1}));
  EXPECT_FALSE(Color::parse("ff0080"));
  EXPECT_FALSE(Color::parse("#12345"));
}
