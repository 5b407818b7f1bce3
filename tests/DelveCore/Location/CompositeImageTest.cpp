/*
 * Checks how a composite image spreads changes over its member images and which member it reads
 * from, then two limits of plain images and touch masks. The fixture builds each image on a bare
 * layer of its own and holds those layers until the test body has released its images. The
 * composite lives in an inner block, so that its destruction can be observed while the members
 * live on.
 */
#include <DelveCore/Location/LocCompositeImage.h>
#include <DelveCore/Location/LocImage.h>
#include <DelveCore/Location/LocImageMask.h>
#include <DelveCore/Location/LocLayer.h>

#include <gtest/gtest.h>

#include <vector>

using DelveCore::LocCompositeImage;
using DelveCore::LocImage;
using DelveCore::LocLayer;
using tsr::PointT;
using tsr::RefCounterPtr;

namespace {

class CompositeImageTest : public ::testing::Test {
protected:
  RefCounterPtr<LocImage> Make(const wchar_t* name) {
    RefCounterPtr<LocLayer> layer = new LocLayer(name, DelveCore::e_LocLayerType_Image, false);
    // The image is built on a reference to the layer, so the fixture holds the layer for the whole
    // test.
    layers.push_back(layer);
    return new LocImage(*layer, 0, nullptr, nullptr);
  }
  std::vector<RefCounterPtr<LocLayer>> layers;
};

TEST_F(CompositeImageTest, MembersShareThePlacementAndTheMainAnswers) {
  const RefCounterPtr<LocImage> main = Make(L"main");
  const RefCounterPtr<LocImage> a = Make(L"a");
  const RefCounterPtr<LocImage> b = Make(L"b");
  {
    const RefCounterPtr<LocCompositeImage> composite =
        new LocCompositeImage(*main, std::vector<RefCounterPtr<LocImage>>{a, b});
    // Of the three layers the composite reports the main image's.
    EXPECT_EQ(&main->GetLayer(), &composite->GetLayer());
    composite->Placement().SetTranslation(7, 8);
    EXPECT_EQ(PointT<float>(7, 8), b->Placement().GetTranslation());
    composite->SetAlpha(0.5f);
    composite->SetRenderZOrder(DelveCore::e_RenderZOrder_LocationTop);
    EXPECT_EQ(0.5f, b->GetAlpha());
    EXPECT_EQ(DelveCore::e_RenderZOrder_LocationTop, a->GetRenderZOrder());
    a->SetAlpha(0.25f);
    // Setting alpha on a alone does not show here: the composite reads 0.5 from the main image,
    // not 0.25 from a.
    EXPECT_EQ(0.5f, composite->GetAlpha());
    EXPECT_FALSE(composite->IsVisible());
    b->SetVisible(true);
    // One visible member is enough for the composite to count as visible.
    EXPECT_TRUE(composite->IsVisible());
    composite->SetVisible(false);
    EXPECT_FALSE(b->IsVisible());
    // Resting puts the placement, tint and full alpha back, keeping the
    // scaling: a cover faded out below zero is seen again where it is hit.
    composite->SetAlpha(-0.017f);
    composite->SetScaling(2, 2);
    composite->SetColor(tsr::Color::Red(), tsr::e_EnvColorMode_Add);
    composite->ResetState();
    EXPECT_EQ(PointT<float>(0, 0), main->Placement().GetTranslation());
    EXPECT_EQ(tsr::Color::White(), a->GetColor());
    EXPECT_EQ(DelveCore::e_RenderZOrder_Layer, a->GetRenderZOrder());
    EXPECT_EQ(PointT<float>(2, 2), b->GetScaling());
    EXPECT_EQ(1.0f, main->GetAlpha());
    EXPECT_EQ(1.0f, b->GetAlpha());
  }
  // Destroyed, it gives every member its own placement back.
  main->Placement().SetTranslation(1, 1);
  // The main image has just moved to (1, 1); a stays at the origin because they no longer share a
  // placement.
  EXPECT_EQ(PointT<float>(0, 0), a->Placement().GetTranslation());
}

TEST_F(CompositeImageTest, AnImagesRotationCentreIsFixed) {
  const RefCounterPtr<LocImage> image = Make(L"i");
  image->SetRotationCenter(0.3f, 0.7f);
  // The setter is accepted but has no effect on a plain image.
  EXPECT_EQ(PointT<float>(0, 0), image->GetRotationCenter());
  EXPECT_FALSE(image->HitTest(PointT<float>(0, 0)));
}

} // namespace

namespace {

TEST(ImageMaskTest, HugeRectanglesAndFarPointsMissSafely) {
  const RefCounterPtr<LocLayer> layer = new LocLayer(L"wide", DelveCore::e_LocLayerType_Background, false);
  // The sides are 4e9 long, more than a 32-bit int can hold, and a float outside an integer's
  // range must not be converted to it.
  layer->SetPosition(tsr::RectT<float>(-2e9f, -2e9f, 2e9f, 2e9f));
  const RefCounterPtr<DelveCore::LocImageMask> mask = new DelveCore::LocImageMask(*layer, nullptr);
  EXPECT_FALSE(mask->IsLoadedFromImage());
  EXPECT_EQ(1, mask->GetTouchArea());
  // Zero lies inside the rectangle and still misses, since this mask has no picture loaded; the
  // other values lie outside, 1e38 close to the float limit.
  for (const float v : {0.0f, 3e9f, -3e9f, 1e38f})
    EXPECT_FALSE(mask->HitTest(PointT<float>(v, v))) << v;
}

} // namespace
