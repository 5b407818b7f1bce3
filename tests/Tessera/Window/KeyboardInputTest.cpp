/*
 * Drives KeyboardInput by calling its Fire methods directly and compares what the subscribed sinks
 * logged with the exact expected sequence. Key events pass through the held-key state, the repeat
 * setting and the activation state before sinks see them, which is why many calls below leave no
 * entry. The KeyboardFocus tests then check that one sink at a time holds the focus on an event
 * source, and that the window's on-screen keyboard follows it.
 */
#include "WindowTestDoubles.h"

#include <Tessera/Window/KeyboardFocus.h>
#include <Tessera/Window/KeyboardInput.h>

#include <gtest/gtest.h>

using namespace tsr;
using wintest::KeyLog;
using Log = std::vector<std::string>;

TEST(KeyboardInput, ReturnIsFollowedByVirtualReturn) {
  KeyboardInput input;
  KeyLog log;
  input.GetEventSource().AddSink(log);
  input.FireKeyDown(e_Key_Return, false);
  EXPECT_TRUE(input.IsKeyDown(e_Key_VirtualReturn));
  input.FireKeyUp(e_Key_Return);
  EXPECT_FALSE(input.IsKeyDown(e_Key_VirtualReturn));
  input.FireKeyDown(e_Key_NumpadReturn, false);
  // The virtual key, 93, follows each event of Return (48) and of NumpadReturn (89), so a sink can
  // listen for 93 alone.
  EXPECT_EQ((Log{"down 48", "down 93", "up 48", "up 93", "down 89", "down 93"}), log.log);
}

TEST(KeyboardInput, IgnoresKeyUpOfFreeKeyAndRepeatsWhenDisabled) {
  KeyboardInput input;
  KeyLog log;
  input.GetEventSource().AddSink(log);
  input.FireKeyUp(e_Key_A);
  // With repeats off, both the repeated key and the repeated character are dropped. The second
  // "down 37" comes from the repeat sent after they are enabled again.
  input.EnableKeyRepeat(false);
  input.FireKeyDown(e_Key_A, false);
  input.FireKeyDown(e_Key_A, true);
  input.FireTextInput(L'a', true);
  input.EnableKeyRepeat(true);
  input.FireKeyDown(e_Key_A, true);
  // No state outside the 92 keys: a virtual key cannot be pressed.
  input.FireKeyDown(e_Key_VirtualReturn, false);
  input.FireKeyDown(static_cast<e_Key>(200), false);
  EXPECT_EQ((Log{"down 37", "down 37"}), log.log);
}

TEST(KeyboardInput, DeactivationReleasesHeldKeysInAscendingOrderThenIgnoresKeys) {
  KeyboardInput input;
  KeyLog log;
  input.GetEventSource().AddSink(log);
  input.FireKeyDown(e_Key_Shift, false);
  input.FireKeyDown(e_Key_A, false);
  // Shift (59) went down first, yet A (37) is released first, because the order is by key code and
  // not by time. The second deactivation finds nothing held and logs nothing.
  input.FireActivate(false);
  EXPECT_FALSE(input.IsAnyKeyDown());
  input.FireKeyDown(e_Key_B, false);
  input.FireTextInput(L'b', false);
  input.FireActivate(false);
  input.FireActivate(true);
  input.FireKeyDown(e_Key_B, false);
  EXPECT_EQ((Log{"down 59", "down 37", "up 37", "up 59", "down 53"}), log.log);
}

TEST(KeyboardInput, TextInputDropsControlCharacters) {
  KeyboardInput input;
  KeyLog log;
  input.GetEventSource().AddSink(log);
  // Codes below 32 and from 127 to 159 are dropped; 32, 126 and 160 are the neighbours that pass.
  // 0x1F600 is 128512, which needs a 32-bit wchar_t.
  for (wchar_t c : {9, 13, 127, 150, 159, 32, 126, 160, 0x1F600})
    input.FireTextInput(c, false);
  EXPECT_EQ((Log{"text 32", "text 126", "text 160", "text 128512"}), log.log);
}

TEST(KeyboardInput, PublicSinksComeBeforeProtectedOnes) {
  KeyboardInput input;
  Log order;
  struct Named : KeyboardInputEventSink {
    Named(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void OnKeyDown(KeyboardInput&, e_Key) override { log.push_back(name); }
    Log& log;
    std::string name;
  } protectedSink(order, "protected"), publicSink(order, "public");
  // The protected sink is added first, so the expected order cannot come from the order of
  // subscribing.
  input.GetProtectedEventSource().AddSink(protectedSink);
  input.GetEventSource().AddSink(publicSink);
  input.FireKeyDown(e_Key_Space, false);
  EXPECT_EQ((Log{"public", "protected"}), order);
}

TEST(KeyboardInput, KeyNames) {
  EXPECT_EQ(L"Escape", KeyboardInput::GetKeyName(e_Key_Escape));
  EXPECT_EQ(L"Tilde", KeyboardInput::GetKeyName(e_Key_Tilde));
  EXPECT_EQ(L"NumpadDecimal", KeyboardInput::GetKeyName(e_Key_NumpadDecimal));
  // 92 is the gap between the real keys and VirtualReturn at 93; there, past the end and below
  // zero, the name is empty.
  EXPECT_EQ(L"", KeyboardInput::GetKeyName(static_cast<e_Key>(92)));
  EXPECT_EQ(L"VirtualReturn", KeyboardInput::GetKeyName(e_Key_VirtualReturn));
  EXPECT_EQ(L"", KeyboardInput::GetKeyName(static_cast<e_Key>(94)));
  EXPECT_EQ(L"", KeyboardInput::GetKeyName(static_cast<e_Key>(-1)));
}

TEST(KeyboardFocus, MovesOneSinkAndShowsTheOnScreenKeyboard) {
  RefCounterPtr<wintest::TestWindow> window(new wintest::TestWindow(VideoMode(800, 600, 32), false));
  KeyboardInput& input = window->GetKeyboardInput();
  KeyLog first;
  KeyLog second;
  KeyLog other;
  {
    // The block ends while second has the focus, so the focus object's destructor must unsubscribe
    // it: C (51) reaches only the sink added directly.
    KeyboardFocus focus(input.GetEventSource(), *window);
    focus.SetFocus(&first);
    EXPECT_TRUE(window->keyboardShown);
    input.GetEventSource().AddSink(other);
    focus.SetFocus(&first); // focusing it again keeps one subscription
    input.FireKeyDown(e_Key_A, false);
    focus.SetFocus(&second);
    input.FireKeyDown(e_Key_B, false);
    focus.SetFocus(nullptr);
    EXPECT_FALSE(window->keyboardShown);
    focus.SetFocus(&second);
  }
  input.FireKeyDown(e_Key_C, false);
  EXPECT_EQ((Log{"down 37"}), first.log);
  EXPECT_EQ((Log{"down 53"}), second.log);
  EXPECT_EQ((Log{"down 37", "down 53", "down 51"}), other.log);
}

namespace {
// Writes its name into a log shared with other sinks, so the call order shows.
struct NamedSink : KeyboardInputEventSink {
  // Stores the pointer and the reference without copying, so the name and the log must outlive the
  // sink.
  NamedSink(const char* name, Log& order) : name(name), order(order) {}
  void OnKeyDown(KeyboardInput&, e_Key) override { order.push_back(name); }
  const char* name;
  Log& order;
};
} // namespace

TEST(KeyboardFocus, FocusingTheFocusedSinkAgainMovesItToTheEnd) {
  RefCounterPtr<wintest::TestWindow> window(new wintest::TestWindow(VideoMode(800, 600, 32), false));
  // A source apart from the window's own, so the test can signal it directly; input only serves as
  // the event's argument.
  EventSourceT<KeyboardInputEventSink> source;
  KeyboardInput& input = window->GetKeyboardInput();
  Log order;
  NamedSink gone("gone", order), focused("focused", order), later("later", order);
  source.AddSink(gone);
  KeyboardFocus focus(source, *window);
  focus.SetFocus(&focused);
  source.AddSink(later);
  source.RemoveSink(gone); // a free slot before the focused sink
  focus.SetFocus(&focused);
  // The refocused sink is called after later instead of taking the slot gone left. The second
  // round shows that the order holds and that it is subscribed just once.
  for (int round = 0; round < 2; ++round)
    source.Signal(&KeyboardInputEventSink::OnKeyDown, input, e_Key_A);
  EXPECT_EQ((Log{"later", "focused", "later", "focused"}), order);
  EXPECT_EQ(&focused, focus.GetFocus());
  EXPECT_TRUE(window->keyboardShown);
  // The sinks are declared after the source and destroyed before it, so both are taken off while
  // they still exist.
  focus.SetFocus(nullptr);
  source.RemoveSink(later);
}
