/*
 * Checks the timeline from its clock down to single key frames. TimelineAnimation advances a frame
 * position over time, and its object animations apply their key frames to a target such as a
 * sprite, the playing speed or an effect receiver. The tests move the position with Animate or
 * SetFrame and read the result from the target. Others save definitions, key frames and positions
 * to XML nodes and read them back, including input that must be refused, and the last one drags a
 * sprite with the mouse.
 */
#include "SpriteTestDoubles.h"

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Timeline/AlphaKeyFrame.h>
#include <Tessera/Timeline/EffectKeyFrame.h>
#include <Tessera/Timeline/PositionKeyFrame.h>
#include <Tessera/Timeline/SpeedKeyFrame.h>
#include <Tessera/Timeline/TimelineAnimation.h>
#include <Tessera/Timeline/TimelineEffect.h>
#include <Tessera/Timeline/TimelineSpriteImpl.h>

#include <gtest/gtest.h>

#include <limits>

using namespace tsr;
using namespace spritetest;

namespace {

// Keeps the effect names in the order they fire, so both the number and the sequence can be
// compared.
class CountingEffect : public TimelineEffect {
public:
  void ExecuteEffect(const std::vector<TimelineEffectInfo>& effects) override {
    for (const auto& e : effects)
      fired.push_back(e.effect);
  }
  void GetParticleEffectStrings(std::vector<std::wstring>&) const override {}
  std::vector<std::wstring> fired;
};

RefCounterPtr<XmlNode> NewRoot(const wchar_t* name = L"Animation") {
  RefCounterPtr<XmlNode> root;
  XmlFactory::CreateNewRoot(name, root);
  return root;
}

// Wraps a single node in the form that the Load and Create functions read from.
RefCounterPtr<SettingsNode> Settings(XmlNode& node) {
  return new SettingsNode(SettingsNode::DataNodes{&node});
}

class TimelineTest : public ::testing::Test {
protected:
  // Also stores the new sprite in the fixture, so after a second call the member refers to the
  // later one. The converter maps 100 world units to 200 pixels, a factor of 2.
  RefCounterPtr<TimelineSpriteImpl> MakeSprite(unsigned frames) {
    RefCounterPtr<Texture> texture = new FrameTexture(16, 16, frames);
    sprite = new Sprite(*scene.renderer, *texture);
    return new TimelineSpriteImpl(
        *sprite, [] { return CoordConv(RectT<float>(0, 0, 100, 100), RectT<float>(0, 0, 200, 200)); });
  }
  // Relies on the speed animation being the first in the list, which holds for a new animation
  // without a sprite.
  RefCounterPtr<TimelineObjectAnimation> SpeedAnimation(TimelineAnimation& a) {
    TimelineAnimation::ObjectAnimations list;
    a.GetObjectAnimations(list);
    return list[0];
  }

  SpriteScene scene;
  RefCounterPtr<Sprite> sprite;
};

TEST_F(TimelineTest, PlaysWaitsAndLoopsOverTime) {
  RefCounterPtr<TimelineAnimation> a = new TimelineAnimation;
  // The end lies just below the frame count of 10, so the position never reaches a frame that does
  // not exist.
  const float end = a->GetEndFrame();
  EXPECT_LT(end, 10.0f);
  // A new animation takes one second for each frame, so 4 seconds lead to frame 4.
  a->Animate(4);
  EXPECT_FLOAT_EQ(4, a->GetFrame());
  EXPECT_FALSE(a->IsAnimationOver());
  a->Animate(10);
  EXPECT_EQ(end, a->GetFrame());
  EXPECT_TRUE(a->IsAnimationOver());

  // Half a second a frame from frame 0.
  a = new TimelineAnimation;
  // The cast is valid because the list holds speed key frames alone; a new animation already has
  // one.
  auto* speed = static_cast<SpeedKeyFrame*>(SpeedAnimation(*a)->GetKeyFrames(e_KeyFrameType_Speed)[0].Get());
  speed->SetValue(0.5f);
  a->Animate(1);
  EXPECT_FLOAT_EQ(2, a->GetFrame());

  // Plays 1 s to the end, waits 2 s, restarts with 1 s left.
  a = new TimelineAnimation;
  a->SetLoop(true);
  // The same minimum and maximum leave no range, so the wait is exactly 2 seconds.
  a->SetWaitAfterPlay(2, 2);
  a->RestartCycle();
  a->SetFrame(9);
  a->Animate(4);
  EXPECT_FLOAT_EQ(1, a->GetFrame());
  EXPECT_FALSE(a->IsWaiting());
  // From frame 1 the end is 9 seconds away; the remaining half second falls into the wait.
  a->Animate(9.5f);
  EXPECT_TRUE(a->IsWaiting());

  // Editor mode stops the clock but not the preview.
  a->SetEditorMode(true);
  // Positions before the start are held at 0.
  a->SetFrame(-3);
  EXPECT_EQ(0, a->GetFrame());
  a->Animate(5);
  EXPECT_EQ(0, a->GetFrame());
  a->EditorAnimate(5);
  EXPECT_FLOAT_EQ(5, a->GetFrame());

  // A looping timeline without frames or waits must not spin.
  a = new TimelineAnimation;
  a->SetLoop(true);
  // A pass without length uses up no time, so the 3 seconds could never be worked off pass by
  // pass.
  for (float count : {0.0f, -4.0f}) {
    a->SetFrameCount(count);
    a->Animate(3);
    EXPECT_EQ(0, a->GetFrame());
  }
}

TEST_F(TimelineTest, KeyFramesInterpolateHoldAndFireOnce) {
  RefCounterPtr<TimelineSpriteImpl> object = MakeSprite(4);
  RefCounterPtr<TimelineObjectAnimation> anim = new TimelineObjectAnimation(*object);
  // Alpha rises by 0.1 a frame, which gives 0.25 at frame 2.5.
  anim->InsertKeyFrames({new AlphaKeyFrame(0, 0.0f), new AlphaKeyFrame(10, 1.0f)});
  anim->InsertKeyFrames(
      {new PositionKeyFrame(5, PointT<float>(1, 2)), new PositionKeyFrame(5, PointT<float>(7, 8))});
  anim->SetFrame(2.5f);
  EXPECT_FLOAT_EQ(0.25f, sprite->GetAlpha());
  // Two at the same frame: the first one holds.
  for (float frame : {5.0f, 6.0f}) {
    anim->SetFrame(frame);
    EXPECT_EQ(PointT<float>(1, 2), sprite->Placement().GetPosition(false));
  }
  // Default sprite frames run 0 .. 3 over frames 0 .. 3.
  anim->SetFrame(2.5f);
  EXPECT_FLOAT_EQ(2.5f, object->GetSpriteFrame());
  EXPECT_EQ(2, sprite->GetFrame());

  // The second argument is the direction of play: forwards 2.7 is rounded down to 2, backwards it
  // is rounded up to 3.
  object->SetSpriteFrame(2.7f, 1);
  EXPECT_EQ(2, sprite->GetFrame());
  object->SetSpriteFrame(2.7f, -1);
  EXPECT_EQ(3, sprite->GetFrame());

  // An edited value shows at once.
  static_cast<AlphaKeyFrame*>(anim->GetKeyFrames(e_KeyFrameType_Alpha)[0].Get())->SetValue(0.5f);
  // With both keys at 0.5 the blend is 0.5 at any frame, and no SetFrame is needed to pass it on.
  static_cast<AlphaKeyFrame*>(anim->GetKeyFrames(e_KeyFrameType_Alpha)[1].Get())->SetValue(0.5f);
  EXPECT_FLOAT_EQ(0.5f, sprite->GetAlpha());

  // The constructor keeps a speed of 0 as given, whereas SetSpeed below raises it to 0.001.
  RefCounterPtr<TimelineSpeed> speed = new TimelineSpeed(0);
  EXPECT_EQ(0, speed->GetSpeed());
  RefCounterPtr<TimelineObjectAnimation> speeds = new TimelineObjectAnimation(*speed);
  speeds->InsertKeyFrames({new SpeedKeyFrame(0, 0.1f), new SpeedKeyFrame(5, 0.05f)});
  // Speeds are held and not blended: at 4.9 the first value still applies, and the second starts
  // exactly at its key frame 5.
  const struct { float frame, speed; } steps[] = {{0, 0.1f}, {4.9f, 0.1f}, {5, 0.05f}, {9, 0.05f}};
  for (const auto& s : steps) {
    speeds->SetFrame(s.frame);
    EXPECT_FLOAT_EQ(s.speed, speed->GetSpeed()) << s.frame;
  }
  speed->SetSpeed(0);
  EXPECT_FLOAT_EQ(0.001f, speed->GetSpeed());

  RefCounterPtr<CountingEffect> effect = new CountingEffect;
  RefCounterPtr<TimelineObjectAnimation> effects = new TimelineObjectAnimation(*effect);
  effects->InsertKeyFrame(*new EffectKeyFrame(3, {{e_TimelineEffectType_Particle, L"spark"}}));
  // The key at 3 fires when the position passes it going forwards, from 2.5 to 3.5. Moving on to
  // 4.5 or back to 0 fires nothing; the second pass from 2 to 3.5 fires it again.
  for (float frame : {2.5f, 3.5f, 4.5f, 0.0f, 2.0f, 3.5f})
    effects->SetFrame(frame);
  EXPECT_EQ((std::vector<std::wstring>{L"spark", L"spark"}), effect->fired);
}

TEST_F(TimelineTest, TypesAndKeyFrameElementsReadBackOrFail) {
  EXPECT_EQ(L"spriteframe", ToString(e_KeyFrameType_SpriteFrame));
  // A value outside the enumeration gives an empty name rather than an error.
  EXPECT_EQ(L"", ToString(static_cast<e_KeyFrameType>(7)));
  e_KeyFrameType type = e_KeyFrameType_Scale;
  // Names are matched with their case, and a failed match leaves the output as it was.
  EXPECT_FALSE(FromString(L"Alpha", type));
  EXPECT_EQ(e_KeyFrameType_Scale, type);

  RefCounterPtr<XmlNode> node = NewRoot(L"KeyFrame");
  PositionKeyFrame(3, PointT<float>(3, 4.5f)).Save(*node);
  EXPECT_EQ(L"3, 4.5", node->GetString(L"Position", L""));
  // Create picks the class from the stored type, so the type is checked before the cast.
  RefCounterPtr<KeyFrame> read = KeyFrame::Create(*Settings(*node));
  ASSERT_EQ(e_KeyFrameType_Position, read->GetType());
  EXPECT_EQ(PointT<float>(3, 4.5f), static_cast<PositionKeyFrame*>(read.Get())->GetValue());

  // Three numbers for a point, a type name in the wrong case, and two key frames whose value is
  // stored under another key. The message must name the entry that could not be read.
  const struct {
    const wchar_t *type, *key, *value;
    const char* error;
  } bad[] = {
      {L"position", L"Position", L"1, 2, 3", "Position"},
      {L"Alpha", L"Alpha", L"1", "Invalid key frame type: Alpha."},
      {L"alpha", L"Other", L"1", "Alpha"},
      {L"effect", L"Other", L"1", "Effects"},
  };
  for (const auto& b : bad) {
    RefCounterPtr<XmlNode> n = NewRoot(L"KeyFrame");
    n->SetString(L"Type", b.type, false);
    n->SetString(L"Frame", L"1", false);
    n->SetString(b.key, b.value, false);
    const std::string error = ErrorOf([&] { KeyFrame::Create(*Settings(*n)); });
    EXPECT_NE(std::string::npos, error.find(b.error)) << error;
  }

  // One key frame can hold several effects; their order and types must survive the round trip.
  RefCounterPtr<XmlNode> effects = NewRoot(L"KeyFrame");
  EffectKeyFrame(2, {{e_TimelineEffectType_Particle, L"a"}, {e_TimelineEffectType_Sono, L"b"}})
      .Save(*effects);
  read = KeyFrame::Create(*Settings(*effects));
  const auto& list = static_cast<EffectKeyFrame*>(read.Get())->GetEffect();
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(e_TimelineEffectType_Particle, list[0].type);
  EXPECT_EQ(L"b", list[1].effect);
}

TEST_F(TimelineTest, DefinitionAndPositionRoundTrip) {
  RefCounterPtr<TimelineSpriteImpl> object = MakeSprite(8);
  RefCounterPtr<TimelineAnimation> a = new TimelineAnimation;
  a->SetSprite(*object);
  EXPECT_EQ(8, a->GetFrameCount());
  // The speed animation keeps index 0, so the sprite's follows at 1.
  EXPECT_EQ(1, a->FindObjectAnimation<TimelineSprite>());
  a->Animate(7);
  EXPECT_EQ(7, sprite->GetFrame());
  a->SetLoop(true);
  a->SetWaitAfterPlay(1.5f, 1.5f);
  // Shortens the timeline below the last sprite key frame, at 7, which must be saved all the same.
  a->SetFrameCount(6);

  RefCounterPtr<XmlNode> saved = NewRoot();
  a->Save(*saved);
  // With 3 frames this sprite brings different key frames of its own, so finding the one at frame
  // 7 later proves that they came from the saved definition.
  RefCounterPtr<TimelineSpriteImpl> other = MakeSprite(3);
  RefCounterPtr<TimelineAnimation> b = new TimelineAnimation;
  b->SetSprite(*other);
  b->Load(*Settings(*saved));
  EXPECT_EQ(6, b->GetFrameCount());
  EXPECT_TRUE(b->GetLoop());
  float min = 0;
  // A null pointer skips the value that is not wanted.
  b->GetWaitAfterPlay(&min, nullptr);
  EXPECT_EQ(1.5f, min);
  TimelineAnimation::ObjectAnimations list;
  b->GetObjectAnimations(list);
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(2u, list[1]->GetKeyFrames(e_KeyFrameType_SpriteFrame).size());
  EXPECT_EQ(7, list[1]->GetKeyFrames(e_KeyFrameType_SpriteFrame)[1]->GetFrame());

  RefCounterPtr<XmlNode> position = NewRoot(L"Position");
  b->SetFrame(4.5f);
  b->SavePosition(*position);
  // Moved away first, so that frame 4.5 can only come from the stored position.
  b->SetFrame(0);
  b->LoadPosition(*Settings(*position));
  EXPECT_FLOAT_EQ(4.5f, b->GetFrame());

  // Not looping: a stored wait after play is dropped; numbers that are not finite fall back.
  RefCounterPtr<XmlNode> odd = NewRoot(L"Position");
  odd->SetString(L"WaitAfterPlay", L"3", false);
  odd->SetString(L"Frame", L"nan", false);
  b->SetLoop(false);
  // Frame 2 shows that "nan" leads to frame 0 and not to the position held before.
  b->SetFrame(2);
  b->LoadPosition(*Settings(*odd));
  EXPECT_EQ(0, b->GetFrame());
  EXPECT_FALSE(b->IsWaiting());
  RefCounterPtr<XmlNode> inf = NewRoot();
  inf->SetString(L"FrameCount", L"inf", false);
  b->Load(*Settings(*inf));
  // Falls back to the default of 10, not to the 6 loaded earlier.
  EXPECT_EQ(10, b->GetFrameCount());

  // A definition that does not read leaves the animation as it was.
  RefCounterPtr<XmlNode> broken = NewRoot();
  // The frame count reads well but the key frame below has a type and no value. Load must
  // therefore read everything before it changes anything, or the count would now be 4.
  broken->SetString(L"FrameCount", L"4", false);
  RefCounterPtr<XmlNode> objectNode;
  broken->AddChild(L"ObjectAnimation", objectNode);
  objectNode->SetString(L"ObjectId", L"TimelineSpeed", false);
  RefCounterPtr<XmlNode> keyNode;
  objectNode->AddChild(L"KeyFrame", keyNode);
  keyNode->SetString(L"Type", L"speed", false);
  EXPECT_NE("", ErrorOf([&] { b->Load(*Settings(*broken)); }));
  EXPECT_EQ(10, b->GetFrameCount());
  EXPECT_EQ(50, b->GetFrameDisplayScale());
}

TEST_F(TimelineTest, MouseMovingDragsInWorldUnits) {
  RefCounterPtr<TimelineSpriteImpl> object = MakeSprite(1);
  TimelineMovableObject* movable = object->QueryMovable();
  ASSERT_NE(nullptr, movable);
  int distance = -1;
  PointT<float> position(-1, -1);
  // Until moving is enabled the test fails and leaves both outputs untouched.
  EXPECT_FALSE(movable->MouseHitTest(PointT<int>(0, 0), distance, position));
  EXPECT_EQ(-1, distance);
  EXPECT_EQ(PointT<float>(-1, -1), position);

  struct Sink : TimelineMovableObjectEventSink {
    void OnMovableObjectPositionChanged(TimelineMovableObject&) override { ++moves; }
    int moves = 0;
  } sink;
  movable->AddSink(sink);
  movable->EnableMouseMoving(true);
  sprite->Placement().SetPosition(PointT<float>(10, 10));
  ASSERT_TRUE(movable->MouseHitTest(PointT<int>(36, 36), distance, position));
  EXPECT_EQ(PointT<float>(10, 10), position);
  EXPECT_EQ(0, distance); // the 16-unit sprite's centre (18, 18) is at pixel (36, 36)
  // Both moves start from the same position and pixel, so they do not add up: (20, 40) pixels are
  // (10, 20) units, and (21, 41) are (10.5, 20.5), which ends at (20.5, 30.5).
  movable->MouseMove(position, PointT<int>(0, 0), PointT<int>(20, 40));
  movable->MouseMove(position, PointT<int>(0, 0), PointT<int>(21, 41));
  EXPECT_EQ(PointT<float>(20.5f, 30.5f), sprite->Placement().GetPosition(false));
  EXPECT_EQ(2, sink.moves);
  // The sink is a local declared after the object and dies before it, so it has to be taken off
  // first.
  movable->RemoveSink(sink);
}

} // namespace
