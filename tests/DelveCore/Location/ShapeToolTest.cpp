// locmake's shapes: the shape table it reads, the shapes it refuses, and the
// pictures it draws from a list.
#include "DelveCore/Location/LocationTestSupport.h"
#include "Support/TestSupport.h"

#include <Tessera/Graphics/Point.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Imaging/ImageLoader.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using tsr::PointT;

// Runs the locmake program on a shape table together with a location description or a list of
// pictures, then checks its error text or the pixels it wrote. Shapes in this table are drawn on a
// field of 100 by 100 and scaled to the box each use asks for. The refusal tests also check that
// the expected output folder was not created, so that a faulty input leaves no half-made result.
// The picture tests read the finished files back through the image loader.
const char* const c_Shapes = R"(# a ring, and a triangle of two colours
shape ring
  ellipse 0,0,100,100
  cut ellipse 30,30,70,70
shape wedge
  polygon 0,0 100,0 0,100
  line 0,0 50,50 width=10 colour=0000ff
)";

// Runs locmake with its arguments; its error text when it fails, else "".
std::string Locmake(const mwtest::TempDir& temp, const std::vector<std::string>& arguments) {
  std::vector<std::string> command{mwtest::BuiltPath("locmake")};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const std::string errors = temp.File("locmake.err");
  const int status = mwtest::RunProgram(command, std::string(), errors);
  // The blank at the end lets a failure without any message still differ from success.
  return status == 0 ? std::string() : mwtest::ReadFile(errors) + " ";
}

TEST(LocmakeShapes, RefusesShapesItCannotDraw) {
  // The first cases have a faulty table and no layer, and the later ones a good table with a
  // faulty layer. "Ring" and "star" fail differently: shape names are lower-case, so the first is
  // malformed, while the second is well formed but not in the table.
  const struct {
    const char* shapes;
    const char* layer;
    const char* error;
  } cases[] = {
      {"shape ring\n  ellipse 0,0,100\n", "", "shape table line 2: expected 4 numbers"},
      {"shape ring\n  circle 0,0,100,100\n", "", "shape table line 2: unknown step: circle"},
      {"shape ring\n  line 0,0 9,9\n", "", "shape table line 2: lines and arcs, and only they"},
      {"shape ring\n  rect 0,0,9,9 width=2\n", "", "shape table line 2: lines and arcs, and only they"},
      {"shape ring\n  polygon 0,0 9,9\n", "", "shape table line 2: polygon takes three points"},
      {"shape ring\n  rect 0,0,9,x\n", "", "shape table line 2: not a number: x"},
      {"shape ring\n  rect 0,0,9,9 shade=300\n", "", "shape table line 2: shade is 0 to 200"},
      {"shape ring\n  rect 0,0,9,9 colour=red\n", "", "shape table line 2: colour is RRGGBB"},
      {"rect 0,0,9,9\n", "", "shape table line 1: a shape starts with"},
      {"  rect 0,0,9,9\n", "", "shape table line 1: a step before the first shape"},
      {"shape Ring\n  rect 0,0,9,9\n", "", "shape table line 1: a shape name is lower-case"},
      {"shape ring\n  rect 0,0,9,9\nshape ring\n  rect 0,0,9,9\n", "",
       "line 3: the shape ring is named twice"},
      {"shape ring\n", "", "the shape ring has no steps"},
      {c_Shapes, "  Image \"p\" rect=0,0,10,10 colour=ff0000 shape=star\n", "line 2: no shape \"star\""},
      {c_Shapes, "  Image \"p\" rect=0,0,10,10 colour=ff0000 shape=Ring\n",
       "line 2: shape is rect, ellipse or"},
      {c_Shapes, "  Mask \"m\" rect=0,0,10,10 shape=star\n", "line 2: no shape \"star\""},
      {c_Shapes, "  Image \"p\" rect=0,0,10,10 colour=ff0000 label=\"cup\"\n", "line 2: unknown key: label"},
  };
  for (const auto& c : cases) {
    mwtest::TempDir temp;
    mwtest::WriteFile(temp.File("shapes.txt"), c.shapes);
    mwtest::WriteFile(temp.File("a.loc"), std::string("location 2 \"x\"\n") + c.layer);
    const std::string error = Locmake(temp, {temp.File("a.loc"), temp.File("data"), temp.File("shapes.txt")});
    EXPECT_NE(std::string::npos, error.find(c.error)) << c.shapes << c.layer << " gives " << error;
    EXPECT_FALSE(mwtest::FileExists(temp.File("data/xml"))) << c.shapes << c.layer;
  }
}

class LocmakePictures : public ::testing::Test {
protected:
  // Frees the image loader that Pixel brought into being, so the next test starts with a new one.
  void TearDown() override { tsr::FrameworkSingletonFactory::DeleteAllObjects(); }

  // The picture's pixel as RRGGBBAA.
  std::string Pixel(const std::string& path, int x, int y) {
    // The last picture stays loaded while the path is the same. A test that draws a file again
    // under the same path would get the old pixels.
    if (!image || loaded != path) {
      image = new tsr::Image();
      tsr::ImageLoader::Instance().LoadImageFromFile(
          temp.WPath() + L"/data/" + std::wstring(path.begin(), path.end()), *image);
      loaded = path;
    }
    const tsr::Color c = image->GetPixelColor(PointT<int>(x, y));
    // Eight hex digits and the closing zero.
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return text;
  }

  mwtest::TempDir temp;
  tsr::RefCounterPtr<tsr::Image> image;
  std::string loaded;
};

// Each line draws a shape into its box of the picture, over what the lines
// before drew there; the shape's middle is its colour, its rim darker, and
// all beyond it stays transparent.
TEST_F(LocmakePictures, ListLinesDrawTheirShapesInOrderIntoTheirBoxes) {
  mwtest::WriteFile(temp.File("shapes.txt"), c_Shapes);
  // A line gives path, shape, colour, picture size and, if wanted, a box; without one the shape
  // fills the picture. The blank line and the remark are skipped. Both lines for "two" draw into
  // one picture and so name the same size.
  mwtest::WriteFile(temp.File("list.txt"), "# icons\n"
                                           "gfx/icons/one ring ff0000 40\n"
                                           "\n"
                                           "gfx/icons/two ring 00ff00 40 0,0,20,40\n"
                                           "gfx/icons/two wedge ff000080 40 10,0,40,30\n");
  ASSERT_EQ("",
            Locmake(temp, {"--pictures", temp.File("list.txt"), temp.File("data"), temp.File("shapes.txt")}));
  // The ring fills its box but for its hole and the corners.
  EXPECT_EQ("ff0000ff", Pixel("gfx/icons/one.png", 4, 20));
  EXPECT_EQ("00000000", Pixel("gfx/icons/one.png", 20, 20));
  EXPECT_EQ("00000000", Pixel("gfx/icons/one.png", 1, 1));
  // Same hue, but red falls from 255 to 140 at the edge.
  EXPECT_EQ("8c0000ff", Pixel("gfx/icons/one.png", 0, 20)) << "the rim";
  // A narrow ring on the left; the half-transparent wedge (its blue line first
  // from its corner) over its right side.
  EXPECT_EQ("00ff00ff", Pixel("gfx/icons/two.png", 3, 20));
  EXPECT_EQ("00000000", Pixel("gfx/icons/two.png", 30, 35));
  // The wedge's box starts at 10, 0 and is 30 wide, so its corners are 10, 0, then 40, 0 and 10,
  // 30. This point is inside and clear of both the line and the ring.
  EXPECT_EQ("ff000080", Pixel("gfx/icons/two.png", 30, 4));
  // The line runs from 10, 0 to 25, 15 and passes through this point. It keeps its own blue but
  // takes the transparency of the list line, and the red beneath it in the same shape does not
  // shine through.
  EXPECT_EQ("0000ff80", Pixel("gfx/icons/two.png", 22, 12));
  // Here the wedge lies on the ring's band. Half-transparent red over solid green stays solid but
  // is no longer pure green, and the exact mix is left open.
  const std::string over = Pixel("gfx/icons/two.png", 16, 20);
  EXPECT_EQ("ff", over.substr(6)) << over;
  EXPECT_NE("00ff00ff", over);
}

TEST_F(LocmakePictures, RefusesListLinesItCannotDraw) {
  mwtest::WriteFile(temp.File("shapes.txt"), c_Shapes);
  // The cases that share one message break the form of the line: a colour that is not hex, a size
  // of 0, a box without width, a word too many, and a path that climbs out of the folder.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"gfx/a star ff0000 40", "line 1: no shape \"star\""},
      {"gfx/a ring red 40", "line 1: <path> <shape>"},
      {"gfx/a ring ff0000 0", "line 1: <path> <shape>"},
      {"gfx/a ring ff0000 40 5,5,5,9", "line 1: <path> <shape>"},
      {"gfx/a ring ff0000 40 0,0,9,9 extra", "line 1: <path> <shape>"},
      {"../a ring ff0000 40", "line 1: <path> <shape>"},
      {"gfx/a ring ff0000 40\ngfx/a ring ff0000 20", "line 2: the picture gfx/a was begun at another size"},
  };
  for (const auto& c : cases) {
    mwtest::WriteFile(temp.File("list.txt"), c.line);
    const std::string error =
        Locmake(temp, {"--pictures", temp.File("list.txt"), temp.File("data"), temp.File("shapes.txt")});
    EXPECT_NE(std::string::npos, error.find(c.error)) << c.line << " gives " << error;
    // In the last case the first line is fine and the second fails, yet no picture appears: files
    // are written after the whole list has been accepted.
    EXPECT_FALSE(mwtest::FileExists(temp.File("data/gfx"))) << c.line;
  }
}

} // namespace
