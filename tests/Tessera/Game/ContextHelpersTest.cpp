/*
 * These tests cover two helpers that act on the game context for as long as they live. One keeps a
 * default music entry on the sound's stack, the other shows a wait indicator in the loop window.
 */
#include "Tessera/Game/GameTestSupport.h"

#include <Tessera/Game/DefaultMusicSentry.h>
#include <Tessera/Game/GameSound.h>
#include <Tessera/Game/WaitProgressIndicator.h>

namespace {

using ContextHelpersTest = gametest::ContextFixture;

struct MessageCounter : tsr::GameContextEventSink {
  void OnProcessMessages(tsr::GameContext&) override { ++count; }
  int count = 0;
};

TEST_F(ContextHelpersTest, DefaultMusicSentryPushesForItsScope) {
  tsr::GameSound& sound = context->GetSound();
  {
    tsr::DefaultMusicSentry sentry(*context, true);
    EXPECT_EQ(1u, sound.GetMusicCount());
  }
  EXPECT_EQ(0u, sound.GetMusicCount());
  // After the game loop was stopped the sentry leaves the stack alone.
  {
    tsr::DefaultMusicSentry sentry(*context, true);
    context->QuitGameLoop();
  }
  // The entry pushed by the second sentry is still there, because its destructor ran after
  // QuitGameLoop.
  EXPECT_EQ(1u, sound.GetMusicCount());
}

TEST_F(ContextHelpersTest, WaitIndicatorShowsUntilDone) {
  MessageCounter messages;
  context->AddSink(messages);
  {
    const tsr::RefCounterPtr<tsr::WaitProgressIndicator> wait = new tsr::WaitProgressIndicator(*context);
    EXPECT_TRUE(loopWindow->waitIndicator);
    // Making the indicator already processes messages once, before any progress is set.
    EXPECT_EQ(1, messages.count);
    wait->SetProgress(0.99f);
    EXPECT_TRUE(loopWindow->waitIndicator);
    // Only full progress hides the indicator: 0.99 left it showing, and 1.0 ends it while the
    // object still lives.
    wait->SetProgress(1.0f);
    EXPECT_FALSE(loopWindow->waitIndicator);
  }
  EXPECT_EQ(2, messages.count);
  context->RemoveSink(messages);
}

} // namespace
