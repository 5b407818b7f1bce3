/*
 * Checks what the Window base class does by itself, using a TestWindow that has no system window
 * behind it.
 */
#include "WindowTestDoubles.h"

#include <gtest/gtest.h>

using namespace tsr;

TEST(Window, BaseDefaultsAndOwnInputs) {
  RefCounterPtr<wintest::TestWindow> window(new wintest::TestWindow(VideoMode(800, 600, 32), false));
  // TestWindow overrides none of these three calls, so the base versions run, and cooperative mode
  // stays off although requested.
  window->SetCooperativeMode(true);
  window->OnContentsFirstReady();
  window->ShowWaitIndicator(true);
  EXPECT_FALSE(window->IsCooperativeMode());
  EXPECT_FALSE(window->IsSuspended());

  // The touch input works on the window's own mouse.
  window->GetTouchInput().FireTouchesBegan({TouchInfo(PointT<int>(30, 40), e_TouchPhase_Began)});
  EXPECT_EQ(PointT<int>(30, 40), window->GetMouseInput().GetMousePosition());
  EXPECT_TRUE(window->GetKeyboardInput().IsActive());
}
