/*
 * Keeps track of the held keys and reports key and text events to its sinks. The Fire methods are
 * the way in: they drop what arrives while the keyboard is inactive, bring m_keys up to date and
 * then signal through the protected source. Deactivating first releases the held keys through
 * Reset and FireKeyUp, so listeners see their key-ups. The virtual Return key is signalled after
 * either real Return key, and IsKeyDown works out its state from those two.
 */
#include <Tessera/Window/KeyboardInput.h>

namespace tsr {

namespace {
// GetKeyName uses the key's value as the index, so the names have to stand in the order of the
// e_Key values.
const wchar_t* const c_KeyNames[] = {L"Escape",
                                     L"F1",
                                     L"F2",
                                     L"F3",
                                     L"F4",
                                     L"F5",
                                     L"F6",
                                     L"F7",
                                     L"F8",
                                     L"Tilde",
                                     L"Num1",
                                     L"Num2",
                                     L"Num3",
                                     L"Num4",
                                     L"Num5",
                                     L"Num6",
                                     L"Num7",
                                     L"Num8",
                                     L"Num9",
                                     L"Num0",
                                     L"Minus",
                                     L"Equal",
                                     L"Backspace",
                                     L"Tab",
                                     L"Q",
                                     L"W",
                                     L"E",
                                     L"R",
                                     L"T",
                                     L"Y",
                                     L"U",
                                     L"I",
                                     L"O",
                                     L"P",
                                     L"LeftSquareBracket",
                                     L"RightSquareBracket",
                                     L"BackSlash",
                                     L"A",
                                     L"S",
                                     L"D",
                                     L"F",
                                     L"G",
                                     L"H",
                                     L"J",
                                     L"K",
                                     L"L",
                                     L"Semicolon",
                                     L"Quote",
                                     L"Return",
                                     L"Z",
                                     L"X",
                                     L"C",
                                     L"V",
                                     L"B",
                                     L"N",
                                     L"M",
                                     L"Comma",
                                     L"Period",
                                     L"Slash",
                                     L"Shift",
                                     L"Control",
                                     L"Alt",
                                     L"Command",
                                     L"Space",
                                     L"PrintScreen",
                                     L"Pause",
                                     L"Insert",
                                     L"Delete",
                                     L"PageUp",
                                     L"PageDown",
                                     L"Home",
                                     L"End",
                                     L"Left",
                                     L"Right",
                                     L"Up",
                                     L"Down",
                                     L"NumpadDivide",
                                     L"NumpadMultiply",
                                     L"NumpadSubtract",
                                     L"Numpad7",
                                     L"Numpad8",
                                     L"Numpad9",
                                     L"NumpadAdd",
                                     L"Numpad4",
                                     L"Numpad5",
                                     L"Numpad6",
                                     L"Numpad1",
                                     L"Numpad2",
                                     L"Numpad3",
                                     L"NumpadReturn",
                                     L"Numpad0",
                                     L"NumpadDecimal",
                                     L"",
                                     L"VirtualReturn"};
// This catches a key added without a name, but not two names in the wrong order.
static_assert(sizeof(c_KeyNames) / sizeof(c_KeyNames[0]) == e_Key_VirtualReturn + 1, "one name per key");

bool IsReturnKey(e_Key key) {
  return key == e_Key_Return || key == e_Key_NumpadReturn;
}
// Guards the index into m_keys; a key outside the range counts as not held and is not signalled.
bool HasState(e_Key key) {
  return key >= 0 && key < KeyboardInput::c_KeyStateCount;
}
} // namespace

// The relay stays a sink of the source for this object's whole life, and the destructor takes it
// out again.
KeyboardInput::KeyboardInput() {
  m_protectedSource.AddSink(m_relay);
}

KeyboardInput::~KeyboardInput() {
  m_protectedSource.RemoveSink(m_relay);
}

bool KeyboardInput::IsKeyDown(e_Key key) const {
  if (key == e_Key_VirtualReturn)
    return m_keys[e_Key_Return] || m_keys[e_Key_NumpadReturn];
  return HasState(key) && m_keys[key];
}

bool KeyboardInput::IsAnyKeyDown() const {
  for (bool held : m_keys)
    if (held)
      return true;
  return false;
}

// Forgets the held keys without telling the sinks, unlike Reset. A key-up that arrives later for
// such a key is ignored, because FireKeyUp finds it not held.
void KeyboardInput::Clear() {
  for (bool& held : m_keys)
    held = false;
}

// Covers both blocks of control codes: Tab (9), Return (13) and Delete (127) are held back from
// text input, while the space (32) and character 160 pass.
bool KeyboardInput::IsControlCharacter(wchar_t character) const {
  return character < 32 || (character >= 127 && character <= 159);
}

std::wstring KeyboardInput::GetKeyName(e_Key key) {
  if (key < 0 || key > e_Key_VirtualReturn)
    return std::wstring();
  return c_KeyNames[key];
}

// A repeat is dropped unless m_keyRepeat is set; otherwise it is signalled like a first press.
void KeyboardInput::FireKeyDown(e_Key key, bool isRepeat) {
  if (!m_active || (isRepeat && !m_keyRepeat) || !HasState(key))
    return;
  // The state changes before the signal, so a sink that asks IsKeyDown during the call sees the
  // key held.
  m_keys[key] = true;
  m_protectedSource.Signal(&KeyboardInputEventSink::OnKeyDown, *this, key);
  if (IsReturnKey(key))
    m_protectedSource.Signal(&KeyboardInputEventSink::OnKeyDown, *this, e_Key_VirtualReturn);
}

void KeyboardInput::FireKeyUp(e_Key key) {
  // Only a key recorded as held is released. The key-up of a key pressed before the keyboard
  // became active therefore reaches no sink.
  if (!m_active || !HasState(key) || !m_keys[key])
    return;
  m_keys[key] = false;
  m_protectedSource.Signal(&KeyboardInputEventSink::OnKeyUp, *this, key);
  if (IsReturnKey(key))
    m_protectedSource.Signal(&KeyboardInputEventSink::OnKeyUp, *this, e_Key_VirtualReturn);
}

// Text passes the same active and repeat checks as a key press but leaves m_keys alone.
void KeyboardInput::FireTextInput(wchar_t character, bool isRepeat) {
  if (!m_active || (isRepeat && !m_keyRepeat) || IsControlCharacter(character))
    return;
  m_protectedSource.Signal(&KeyboardInputEventSink::OnInputText, *this, character);
}

void KeyboardInput::FireActivate(bool active) {
  // A second notice of the same state does nothing. The SDL generator relies on this when it
  // deactivates ahead of a focus loss and the loss itself then arrives.
  if (active == m_active)
    return;
  if (!active)
    Reset(); // still active here, so listeners get the key-ups
  m_active = active;
}

// Goes through FireKeyUp, so each held key is released in the order of the key values and sinks
// hear of it. While the keyboard is inactive this changes nothing, since FireKeyUp returns at
// once.
void KeyboardInput::Reset() {
  for (int key = 0; key < c_KeyStateCount; ++key)
    if (m_keys[key])
      FireKeyUp(static_cast<e_Key>(key));
}

} // namespace tsr
