/*
 * Checks how vertex batching, vertex layouts, model-view transforms and graphic placement behave,
 * using fake window, renderer and texture objects and reading back the draws that were recorded.
 * In the batching tests, quads go to a batcher between Begin2DScene and End2DScene, and the
 * expectations then look at how many draws came out, where they start in the vertex store and
 * which x positions they hold. A batch grows while quads with equal parameters arrive; a differing
 * parameter, a transformed quad, a full store, another draw or a renderer modifier closes it. The
 * tests of layouts, transforms and placement open no scene.
 */
#include "Support/RenderTestDoubles.h"

#include <Tessera/Graphics/FillRect.h>
#include <Tessera/Graphics/PrimitiveBatcher.h>

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

using namespace tsr;
using namespace rendertest;

namespace {

const unsigned c_Format = e_VertexFormat_Position | e_VertexFormat_TexCoord0;

class BatcherTest : public ::testing::Test {
protected:
  // googletest builds a new fixture for each test, so a test may replace batcher or change params
  // without affecting the next one.
  void SetUp() override {
    batcher = new PrimitiveBatcher(*renderer, VertexStructSize(c_Format), c_Format);
    params.texture0 = texture.Get();
  }

  // Submits a quad 10 units wide whose left edge identifies it in the recorded positions. The
  // array is gone on return, before a batch is drawn, so the tests rely on RenderPrimitives taking
  // the vertices during the call.
  void Sprite(float left, const RenderingParams& p) {
    SpriteVertex v[4];
    MakeQuad(v, left, 0, 10);
    batcher->RenderPrimitives(e_Primitive_Quads, v, 0, 4, p);
  }

  // Members are initialised in this order: the renderer needs the window, the texture needs the
  // renderer, and draws binds to the renderer's list. Moving draws above renderer would bind it
  // through an uninitialised pointer.
  RefCounterPtr<FakeWindow> window = new FakeWindow;
  RefCounterPtr<FakeRenderer> renderer = new FakeRenderer(*window);
  RefCounterPtr<FakeTexture> texture = new FakeTexture(*renderer, 0);
  RefCounterPtr<PrimitiveBatcher> batcher;
  RenderingParams params;
  std::vector<Draw>& draws = renderer->draws;
};

TEST_F(BatcherTest, EqualSpritesShareOneDraw) {
  renderer->Begin2DScene();
  Sprite(0, params);
  Sprite(20, params);
  EXPECT_TRUE(draws.empty());
  renderer->End2DScene();
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ(0u, draws[0].first);
  EXPECT_EQ(8u, draws[0].count);
  EXPECT_EQ(texture.Get(), draws[0].texture);
  // One x per vertex, two on the left edge and then two on the right: the quad at 20 gives 20, 20,
  // 30, 30.
  EXPECT_EQ((std::vector<float>{0, 0, 10, 10, 20, 20, 30, 30}), draws[0].positions);
}

TEST_F(BatcherTest, DifferingParametersSplitBatches) {
  RenderingParams other = params;
  other.frame0 = 1;
  RenderingParams tinted = params;
  tinted.color = Color::Red();
  RenderingParams texture1 = params; // not compared
  texture1.texture1 = texture.Get();
  texture1.blendFactor = 0.25f;
  renderer->Begin2DScene();
  Sprite(0, params);
  Sprite(20, other);
  Sprite(40, tinted);
  Sprite(60, texture1);
  Sprite(80, params);
  renderer->End2DScene();
  ASSERT_EQ(4u, draws.size());
  EXPECT_EQ(0u, draws[0].frame);
  EXPECT_EQ(1u, draws[1].frame);
  // The last two sprites differ only in texture1 and blendFactor, which do not split a batch, so
  // their 4 + 4 vertices form one draw of 8.
  const unsigned long counts[] = {4, 4, 4, 8};
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(counts[i], draws[i].count) << i;
}

TEST_F(BatcherTest, TransformedQuadsAreDrawnAtOnceInSubmissionOrder) {
  RenderingParams rotated = params;
  rotated.modelView.angle = 30;
  renderer->Begin2DScene();
  Sprite(0, params);
  // The pending quad has to be drawn before this one to keep the order. The third sprite matches
  // the first but cannot join it, as it would then end up beneath the rotated quad.
  Sprite(20, rotated);
  Sprite(40, params);
  renderer->End2DScene();
  ASSERT_EQ(3u, draws.size());
  EXPECT_EQ(0.0f, draws[0].positions[0]);
  EXPECT_EQ(30.0f, draws[1].angle);
  EXPECT_EQ(20.0f, draws[1].positions[0]);
  EXPECT_EQ(40.0f, draws[2].positions[0]);
  EXPECT_EQ(0.0f, draws[2].angle);
}

TEST_F(BatcherTest, ReservedVerticesJoinOnlyAnOpenBatchOfEqualParameters) {
  renderer->directStores = true;
  // SetUp built its batcher before directStores was set, so a new one is built with the flag on.
  batcher = new PrimitiveBatcher(*renderer, VertexStructSize(c_Format), c_Format);
  RenderingParams other = params;
  other.frame0 = 1;
  renderer->Begin2DScene();
  EXPECT_EQ(nullptr, batcher->ReserveVertices(e_Primitive_Quads, 4, params)); // no batch open yet
  Sprite(0, params);
  // The returned memory belongs to the open batch and counts as pending at once, so it must be
  // filled before the batch is drawn. No RenderPrimitives call follows for it.
  auto* placed = static_cast<SpriteVertex*>(batcher->ReserveVertices(e_Primitive_Quads, 4, params));
  ASSERT_NE(nullptr, placed);
  MakeQuad(placed, 20, 0, 10);
  EXPECT_EQ(nullptr, batcher->ReserveVertices(e_Primitive_Quads, 4, other));
  // The parameters match, but 8 pending vertices plus a whole capacity exceed the store. A refused
  // request leaves the batch as it was, still with 8 pending.
  EXPECT_EQ(nullptr, batcher->ReserveVertices(e_Primitive_Quads, PrimitiveBatcher::c_Capacity, params));
  EXPECT_EQ(8u, batcher->GetPendingCount());
  renderer->End2DScene();
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ((std::vector<float>{0, 0, 10, 10, 20, 20, 30, 30}), draws[0].positions);
}

// The bytes between the blending and the blend factors.
void FillPadding(RenderingParams& p, unsigned char value) {
  unsigned char* bytes = reinterpret_cast<unsigned char*>(&p);
  // Starting at sizeof(p.blending) relies on blending being the first member and sourceFactor the
  // next. A member placed between them would be overwritten.
  for (std::size_t i = sizeof(p.blending); i < offsetof(RenderingParams, sourceFactor); ++i)
    bytes[i] = value;
}

TEST_F(BatcherTest, EveryComparedFieldAndOnlyThoseKeepQuadsOut) {
  renderer->directStores = true;
  batcher = new PrimitiveBatcher(*renderer, VertexStructSize(c_Format), c_Format);
  // Created with the same arguments as the fixture's texture, so only its identity differs.
  RefCounterPtr<FakeTexture> another = new FakeTexture(*renderer, 0);
  struct Case {
    const char* field;
    // A plain function pointer takes only lambdas without captures, which is why the second
    // texture is passed as an argument.
    void (*change)(RenderingParams&, Texture*);
    bool joins;
  };
  // The translation of 1e-30 must be refused however small it is, while an angle of -0.0 must join
  // because it equals 0.0 even though its bits differ.
  const Case cases[] = {
      {"blending", [](RenderingParams& p, Texture*) { p.blending = false; }, false},
      {"sourceFactor", [](RenderingParams& p, Texture*) { p.sourceFactor = e_Blend_One; }, false},
      {"destinationFactor", [](RenderingParams& p, Texture*) { p.destinationFactor = e_Blend_One; }, false},
      {"interpolation", [](RenderingParams& p, Texture*) { p.interpolation = e_Interpolation_Nearest; },
       false},
      {"colorMode", [](RenderingParams& p, Texture*) { p.colorMode = e_EnvColorMode_Add; }, false},
      {"color", [](RenderingParams& p, Texture*) { p.color.g = 7; }, false},
      {"alpha", [](RenderingParams& p, Texture*) { p.color.a = 0; }, false},
      {"texture0", [](RenderingParams& p, Texture* t) { p.texture0 = t; }, false},
      {"frame0", [](RenderingParams& p, Texture*) { p.frame0 = 3; }, false},
      {"translation", [](RenderingParams& p, Texture*) { p.modelView.translation.y = 1e-30f; }, false},
      {"texture1", [](RenderingParams& p, Texture* t) { p.texture1 = t; }, true},
      {"frame1", [](RenderingParams& p, Texture*) { p.frame1 = 3; }, true},
      {"blendFactor", [](RenderingParams& p, Texture*) { p.blendFactor = 0.75f; }, true},
      {"origins", [](RenderingParams& p, Texture*) { p.modelView.scaleOrigin.x = 4; }, true},
      {"negative zero", [](RenderingParams& p, Texture*) { p.modelView.angle = -0.0f; }, true},
      // Whatever the key's padding, one of the two differs from it.
      {"padding zeros", [](RenderingParams& p, Texture*) { FillPadding(p, 0x00); }, true},
      {"padding ones", [](RenderingParams& p, Texture*) { FillPadding(p, 0xff); }, true},
  };
  renderer->Begin2DScene();
  Sprite(0, params);
  // All cases run against the one batch opened above, so a refusal must not close it. The seven
  // joining cases bring it to 4 + 7 * 4 = 32 vertices, far below the capacity, so no refusal comes
  // from a lack of room.
  for (const Case& c : cases) {
    RenderingParams changed = params;
    c.change(changed, another.Get());
    EXPECT_EQ(c.joins, batcher->ReserveVertices(e_Primitive_Quads, 4, changed) != nullptr) << c.field;
  }
  renderer->End2DScene();
}

TEST(ModelViewTest, BatchedExactlyWhenUnity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Chosen around the edges of equality: both zeros, subnormals of either sign, the next float
  // above 1, and NaN, which compares unequal even to itself.
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-40f, -1e-40f, 1.0000001f, 2.0f, nan};
  for (float v : values) {
    for (int field = 0; field < 5; ++field) {
      // Fresh parameters each round, so just one model-view field departs from its default.
      RenderingParams p;
      float* fields[] = {&p.modelView.translation.x, &p.modelView.translation.y, &p.modelView.scale.x,
                         &p.modelView.scale.y, &p.modelView.angle};
      *fields[field] = v;
      // Only agreement is checked, because the right answer depends on the field: 1 is neutral for
      // a scale but not for a translation or an angle.
      EXPECT_EQ(p.modelView.IsUnity(), PrimitiveBatchKey::IsBatched(p)) << field << " = " << v;
    }
  }
}

TEST_F(BatcherTest, LongRunsAreSplitAtTheCapacity) {
  std::vector<SpriteVertex> v(5000);
  // The left edge is the quad's number, so a draw's first position tells which quad it starts
  // with.
  for (std::size_t q = 0; q < v.size() / 4; ++q)
    MakeQuad(&v[4 * q], static_cast<float>(q), 0, 1);
  renderer->Begin2DScene();
  batcher->RenderPrimitives(e_Primitive_Quads, v.data(), 0, 5000, params);
  renderer->End2DScene();
  ASSERT_EQ(2u, draws.size());
  // 5000 vertices are 1250 quads: 1024 of them fill the 4096 vertices of the store, and the other
  // 226 make the 904 of the second draw.
  EXPECT_EQ(4096u, draws[0].count);
  EXPECT_EQ(904u, draws[1].count);
  EXPECT_EQ(1024.0f, draws[1].positions[0]); // continues with quad 1024
  EXPECT_EQ(0u, draws[1].first);             // the store wrapped
}

// Quads drawn at once and batches that wrap around the store's end: every
// draw starts where its quads were written, and only the open batch's quads
// are pending.
TEST_F(BatcherTest, PendingQuadsFollowTheStoreAcrossItsEnd) {
  renderer->directStores = true;
  batcher = new PrimitiveBatcher(*renderer, VertexStructSize(c_Format), c_Format);
  const unsigned long capacity = PrimitiveBatcher::c_Capacity;
  RenderingParams rotated = params;
  rotated.modelView.angle = 30;
  // 4092 vertices, which leaves room for exactly one more quad in the store.
  std::vector<SpriteVertex> run(capacity - 4);
  for (std::size_t q = 0; q < run.size() / 4; ++q)
    MakeQuad(&run[4 * q], 0, 0, 1);
  // Tries to append a quad in place and tells whether there was room in an open batch; on refusal
  // nothing is written.
  const auto reserve = [&](float left) {
    void* place = batcher->ReserveVertices(e_Primitive_Quads, 4, params);
    if (place)
      MakeQuad(static_cast<SpriteVertex*>(place), left, 0, 10);
    return place != nullptr;
  };
  renderer->Begin2DScene();
  batcher->RenderPrimitives(e_Primitive_Quads, run.data(), 0, run.size(), params);
  EXPECT_EQ(capacity - 4, batcher->GetPendingCount());
  Sprite(10, rotated); // drawn at once into the store's last quad
  EXPECT_EQ(0u, batcher->GetPendingCount());
  EXPECT_FALSE(reserve(15)); // no open batch
  Sprite(20, params);        // wraps: a new batch at the start
  EXPECT_EQ(4u, batcher->GetPendingCount());
  EXPECT_TRUE(reserve(30));
  EXPECT_EQ(8u, batcher->GetPendingCount());
  // With the 8 vertices already pending this makes 4092, so one quad still fits and the next is
  // refused.
  std::vector<SpriteVertex> tail(capacity - 12);
  for (std::size_t q = 0; q < tail.size() / 4; ++q)
    MakeQuad(&tail[4 * q], 40, 0, 1);
  batcher->RenderPrimitives(e_Primitive_Quads, tail.data(), 0, tail.size(), params);
  EXPECT_TRUE(reserve(50)); // the store's last quad
  EXPECT_FALSE(reserve(60));
  EXPECT_EQ(capacity, batcher->GetPendingCount());
  Sprite(60, rotated); // the full batch first, then at once from the start
  EXPECT_EQ(0u, batcher->GetPendingCount());
  Sprite(70, params); // a new batch behind it
  EXPECT_EQ(4u, batcher->GetPendingCount());
  renderer->End2DScene();

  struct Expected {
    unsigned long first, count;
    float left;
  };
  // Traced with a capacity of 4096: the run covers 0 to 4091 and the rotated quad 4092 to 4095.
  // The wrapped batch then collects 4 + 4 + 4084 + 4 = 4096 vertices from the start, and the last
  // two quads follow at 0 and 4.
  const Expected expected[] = {
      {0, capacity - 4, 0}, {capacity - 4, 4, 10}, {0, capacity, 20}, {0, 4, 60}, {4, 4, 70}};
  ASSERT_EQ(std::size(expected), draws.size());
  for (std::size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(expected[i].first, draws[i].first) << i;
    EXPECT_EQ(expected[i].count, draws[i].count) << i;
    EXPECT_EQ(expected[i].left, draws[i].positions[0]) << i;
  }
}

TEST_F(BatcherTest, OtherDrawsAndModifiersFlushFirst) {
  // The expected tags follow the order of creation: pr1 from SetUp, pr2 for the rectangle, pr3 for
  // the second batcher. Swapping these declarations would change the list.
  RefCounterPtr<FillRect> rect = new FillRect(*renderer, 5, 5, Color::Blue());
  RefCounterPtr<PrimitiveBatcher> second =
      new PrimitiveBatcher(*renderer, VertexStructSize(c_Format), c_Format);
  renderer->Begin2DScene();
  Sprite(0, params);
  rect->Render(); // a direct draw
  Sprite(20, params);
  SpriteVertex v[4];
  MakeQuad(v, 40, 0, 10);
  second->RenderPrimitives(e_Primitive_Quads, v, 0, 4, params); // another batcher
  Sprite(60, params);
  // The sprites on either side have equal parameters, so only a flush inside the modifier keeps
  // them in separate draws. Without it the quad at 60 would be drawn with an alpha set after it
  // was submitted.
  renderer->SetAlpha(0.5f);
  Sprite(80, params);
  renderer->SetViewPortShift(PointT<float>(0.1f, 0));
  Sprite(100, params);
  RefCounterPtr<WorldProjection> projection = new WorldProjection(RectT<float>(0, 0, 10, 10));
  renderer->SetWorldProjection(projection);
  renderer->End2DScene();

  std::vector<std::string> tags;
  std::vector<float> lefts;
  for (const Draw& d : draws) {
    tags.push_back(d.tag);
    lefts.push_back(d.positions[0]);
  }
  EXPECT_EQ((std::vector<std::string>{"pr1", "pr2", "pr1", "pr3", "pr1", "pr1", "pr1"}), tags);
  EXPECT_EQ((std::vector<float>{0, 0, 20, 40, 60, 80, 100}), lefts);
}

TEST_F(BatcherTest, InvisibleQuadsQueueNothingAndFlushNobody) {
  RefCounterPtr<PrimitiveBatcher> second =
      new PrimitiveBatcher(*renderer, VertexStructSize(c_Format), c_Format);
  RenderingParams invisible = params;
  invisible.color.a = 0;
  renderer->Begin2DScene();
  Sprite(0, params);
  SpriteVertex v[4];
  MakeQuad(v, 40, 0, 10);
  // A visible quad sent here would flush the first batcher, as in the test above. With alpha 0 the
  // call must leave both batchers' pending counts alone.
  second->RenderPrimitives(e_Primitive_Quads, v, 0, 4, invisible);
  EXPECT_EQ(0u, second->GetPendingCount());
  EXPECT_EQ(4u, batcher->GetPendingCount());
  RefCounterPtr<FillRect> rect = new FillRect(*renderer, 5, 5, Color::NoColor());
  rect->Render();
  EXPECT_EQ(4u, batcher->GetPendingCount());
  EXPECT_EQ(1, rect->GetZPosition().object); // drawn in order, though nothing was submitted
  renderer->End2DScene();
  EXPECT_EQ(1u, draws.size());
}

TEST_F(BatcherTest, CachedBatchersAreSharedPerFormat) {
  const std::wstring key = impl::CachedPrimitiveBatcher::GetKey(11);
  EXPECT_EQ(L"11batcher", key);
  // A raw pointer that holds no reference: use it only inside the block, while a and b exist.
  PrimitiveBatcher* shared = nullptr;
  {
    impl::CachedPrimitiveBatcher a(*renderer, 11);
    impl::CachedPrimitiveBatcher b(*renderer, 11);
    impl::CachedPrimitiveBatcher c(*renderer, 9);
    shared = &a.GetBatcher();
    EXPECT_EQ(shared, &b.GetBatcher());
    EXPECT_NE(shared, &c.GetBatcher());
    EXPECT_EQ(shared, renderer->GetData(key));
    EXPECT_EQ(VertexStructSize(11), shared->GetPrimitiveRenderer().GetVertexSize());
  }
  // The renderer's entries go away with the last holders, so the cache does not keep a batcher
  // alive by itself.
  EXPECT_EQ(nullptr, renderer->GetData(key));
  EXPECT_EQ(nullptr, renderer->GetData(L"9batcher"));
}

TEST(VertexFormatTest, SizesOffsetsAndIndices) {
  EXPECT_EQ(20u, VertexStructSize(9));
  EXPECT_EQ(32u, VertexStructSize(27));
  EXPECT_EQ(44u, VertexStructSize(31));
  EXPECT_EQ(12u, VertexStructSize(1));
  char vertex[44];
  // The offset depends on which other elements are present: 12 bytes of position and 4 of diffuse
  // colour put the texture coordinates at 16.
  EXPECT_EQ(vertex + 16, VertexStructOffset(vertex, 11, e_VertexFormat_TexCoord0));
  EXPECT_EQ(vertex + 12, VertexStructOffset(vertex, 3, e_VertexFormat_Diffuse));
  EXPECT_EQ(vertex + 36, VertexStructOffset(vertex, 31, e_VertexFormat_TexCoord1));

  unsigned short indices[12];
  // Each quad becomes two triangles sharing the diagonal between corners 3 and 1; the second quad
  // repeats the pattern with 4 added.
  PrimitiveRenderer::PrepareQuadsByTrianglesIndexBuffer(indices, 2);
  EXPECT_EQ((std::vector<unsigned short>{3, 1, 0, 3, 1, 2, 7, 5, 4, 7, 5, 6}),
            std::vector<unsigned short>(indices, indices + 12));
  // Stores beyond 65,536 vertices need 32-bit indices.
  std::vector<uint32_t> wide(6 * 16385);
  PrimitiveRenderer::PrepareQuadsByTrianglesIndexBuffer(wide.data(), 16385);
  // The first index of quad 16384 is 4 * 16384 + 3 = 65539; cut to 16 bits it would be 3 and point
  // into the first quad.
  EXPECT_EQ(65539u, wide[6 * 16384]);
}

TEST(VertexFormatTest, ColourOrderAndModulation) {
  RefCounterPtr<FakeWindow> window = new FakeWindow;
  RefCounterPtr<FakeRenderer> renderer = new FakeRenderer(*window);
  std::vector<Draw> draws;
  CountingPrimitiveRenderer pr(*renderer, 4, 16, 3, draws, "x");
  // pr lives on the stack, so it gets a reference that is not given back here; a last release must
  // not delete it.
  pr.AddRef();
  // The colour bytes start at offset 12, right behind three floats, where the test above expects
  // the diffuse colour of format 3.
  struct V {
    float x, y, z;
    uint8_t c[4];
  } v[2] = {{0, 0, 0, {1, 2, 3, 4}}, {0, 0, 0, {10, 20, 30, 255}}};
  // Starts at vertex 1 and covers one vertex, so vertex 0 must stay as it is. Bytes 0 and 2 change
  // places, while green and alpha stay.
  pr.ConvertColorOrder(v, 1, 1);
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 30, 20, 10, 255}),
            (std::vector<uint8_t>{v[0].c[0], v[0].c[1], v[0].c[2], v[0].c[3], v[1].c[0], v[1].c[1], v[1].c[2],
                                  v[1].c[3]}));
  pr.ModulateDiffuseColor(Color::White(), v, 0, 2);
  EXPECT_EQ(30, v[1].c[0]);
  // Channels are scaled by value / 255: alpha becomes 255 * 127 / 255 = 127, and a factor of 255
  // leaves the 30 unchanged.
  pr.ModulateDiffuseColor(Color(255, 255, 255, 127), v, 0, 2);
  EXPECT_EQ(127, v[1].c[3]);
  EXPECT_EQ(30, v[1].c[0]);
}

TEST(ModelViewTest, IdentityIgnoresTheOrigins) {
  ModelView mv;
  EXPECT_TRUE(mv.IsUnity());
  // Scaling by 1 or rotating by 0 about any point moves nothing, so the origins alone cannot make
  // the transform matter.
  mv.scaleOrigin = PointT<float>(5, 5);
  mv.rotationOrigin = PointT<float>(1, 1);
  EXPECT_TRUE(mv.IsUnity());
  mv.scale = PointT<float>(2, 2);
  EXPECT_FALSE(mv.IsUnity());
  EXPECT_FALSE(ModelView(PointT<float>(1, 0), PointT<float>(1, 1), {}, 0, {}).IsUnity());
  EXPECT_FALSE(ModelView({}, PointT<float>(1, 1), {}, 90, {}).IsUnity());
}

TEST(GraphicTest, ExternalPlacementAndDrawingOrder) {
  RefCounterPtr<FakeWindow> window = new FakeWindow;
  RefCounterPtr<FakeRenderer> renderer = new FakeRenderer(*window);
  RefCounterPtr<FillRect> rect = new FillRect(*renderer, 30, 20, Color::Red());
  EXPECT_EQ(ObjectZPosition(-1, 0, 0), rect->GetZPosition());
  rect->Placement().SetPosition(PointT<float>(5, 6));
  RectPlacement shared;
  shared.SetPosition(PointT<float>(100, 200));
  // The rectangle refers to shared rather than copying it, as the move to (50, 60) below shows, so
  // shared must stay alive until the placement is reset.
  rect->SetExternalPlacement(&shared);
  EXPECT_EQ(RectT<float>(100, 200, 130, 220), rect->GetPlacementRect(true));
  shared.SetPosition(PointT<float>(50, 60));
  EXPECT_EQ(RectT<float>(50, 60, 80, 80), rect->GetPlacementRect(true));
  // The rectangle's own placement was kept meanwhile, so (5, 6) applies again with the size of 30
  // by 20.
  rect->SetExternalPlacement(nullptr);
  EXPECT_EQ(RectT<float>(5, 6, 35, 26), rect->GetPlacementRect(true));

  // The rectangle takes its position only when rendered: (-1, 0, 0) before, then screen 1 and
  // object 1.
  renderer->NextScreenZPosition();
  rect->Render();
  EXPECT_EQ(ObjectZPosition(-1, 1, 1), rect->GetZPosition());
  ASSERT_EQ(1u, renderer->draws.size());
  // left-bottom, left-top, right-top, right-bottom
  EXPECT_EQ((std::vector<float>{5, 5, 35, 35}), renderer->draws[0].positions);
}

} // namespace
