#include "Tessera/Game/Objects/RecordingSoundSupport.h"
#include "Tessera/Sprites/FontFixture.h"

#include <Tessera/Game/Objects/TEdit.h>
#include <Tessera/Nucleus/Exception.h>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TEdit;
using tsr::TObjectList;

namespace {

// Boxes 40 wide hold five glyphs 8 apart.
const char* const c_ProjectXml = R"(<project>
  <TEdit><Source>Main</Source><Width>40</Width><Height>20</Height></TEdit>
  <Screens><Form><TEdit>
    <Name><CapitalizeFirstLetter>true</CapitalizeFirstLetter><SoundActive>true</SoundActive>
      <SoundSource>Type</SoundSource><Position>left+100,top+100</Position><Cursor><Source>gfx/caret.png</Source></Cursor></Name>
    <Plain/>
  </TEdit></Form>
  <NoSource><TEdit><Lost><Source></Source></Lost></TEdit></NoSource>
  <NoCaretSource><TEdit><Lost><Cursor/></Lost></TEdit></NoCaretSource>
  </Screens>
</project>)";

const wchar_t* const c_Glyphs = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ?/ ";

class EditListener : public tsr::TEditEventSink {
public:
  void OnEditChange(TEdit& edit) override { changes.push_back(edit.GetText()); }
  std::vector<std::wstring> changes;
};

class TEditTest : public RecordingSoundFixture {
protected:
  void SetUp() override {
    RecordingSoundFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    const int count = static_cast<int>(std::wstring(c_Glyphs).size());
    Put("GameData/gfx/project/fonts/Main.txt", spritetest::Describe(spritetest::Row(c_Glyphs, 8, 8, 10)));
    Put("GameData/gfx/project/fonts/_Main.bmp", spritetest::WhiteBmp(8 * count, 10));
    tsr::ResourceLoader::Instance().ClearCache();
    list = Load(L"project/Screens/Form");
    screen->SetActive(true);
    list->GetExistingObject(L"Name", name);
    list->GetExistingObject(L"Plain", plain);
    name->AddSink(listener);
    plain->AddSink(listener);
    Heard();
  }
  void TearDown() override {
    name->RemoveSink(listener);
    plain->RemoveSink(listener);
    name = plain = nullptr;
    list = nullptr;
    RecordingSoundFixture::TearDown();
  }
  void Type(const std::wstring& text) {
    tsr::KeyboardInput& keyboard = window->GetKeyboardInput();
    for (wchar_t c : text)
      keyboard.GetEventSource().Signal(&tsr::KeyboardInputEventSink::OnInputText, keyboard, c);
  }
  void Press(tsr::e_Key key) {
    tsr::KeyboardInput& keyboard = window->GetKeyboardInput();
    keyboard.GetEventSource().Signal(&tsr::KeyboardInputEventSink::OnKeyDown, keyboard, key);
  }

  RefCounterPtr<TObjectList> list;
  RefCounterPtr<TEdit> name, plain;
  EditListener listener;
};

TEST_F(TEditTest, FullEditRefusesButSignalsAndMissingGlyphsSignalNothing) {
  plain->SetKeyboardFocus();
  Type(L"abcde");
  EXPECT_EQ(L"abcde", plain->GetText());
  listener.changes.clear();
  Type(L"f");
  EXPECT_EQ(L"abcde", plain->GetText());
  EXPECT_EQ(L"abcde", plain->GetTextObject().GetText()); // the old text shows again
  EXPECT_EQ(std::vector<std::wstring>{L"abcde"}, listener.changes);
  listener.changes.clear();
  Press(tsr::e_Key_Backspace);
  Type(L"#\x1F600"); // no glyphs; a code point beyond the basic plane arrives whole
  EXPECT_EQ(std::vector<std::wstring>{L"abcd"}, listener.changes);
  EXPECT_EQ(4, plain->GetCaretPosition());
}

TEST_F(TEditTest, CapitalizesTheFirstLetterAgainAfterEmptying) {
  name->SetKeyboardFocus();
  Type(L"ab");
  EXPECT_EQ(L"Ab", name->GetText());
  Press(tsr::e_Key_Backspace);
  Press(tsr::e_Key_Backspace);
  EXPECT_EQ(L"", name->GetText());
  Type(L"c");
  EXPECT_EQ(L"C", name->GetText());
  plain->SetKeyboardFocus();
  Type(L"c");
  EXPECT_EQ(L"c", plain->GetText());
}

TEST_F(TEditTest, CharactersOfOneFramePlayTheTypingSoundOnce) {
  name->SetKeyboardFocus();
  Type(L"abcde");
  name->Render();
  name->Render();
  EXPECT_EQ(std::vector<std::string>{"Type"}, Heard());
  Type(L"x"); // refused: no sound
  name->Render();
  plain->SetKeyboardFocus();
  Type(L"a"); // no sound configured
  plain->Render();
  EXPECT_TRUE(Heard().empty());
}

TEST_F(TEditTest, KeysMoveTheCaretAndEditAsTheTableSays) {
  struct Case {
    bool caret;
    std::vector<tsr::e_Key> keys;
    std::wstring text;
    int position;
    size_t changes;
  } cases[] = {
      {true, {tsr::e_Key_Home}, L"abcd", 0, 0},
      {false, {tsr::e_Key_Home}, L"abcd", 4, 0},
      {true, {tsr::e_Key_PageUp, tsr::e_Key_End}, L"abcd", 4, 0},
      {false, {tsr::e_Key_Left}, L"abcd", 4, 0},
      {true, {tsr::e_Key_Left, tsr::e_Key_Left}, L"abcd", 2, 0},
      {true, {tsr::e_Key_Home, tsr::e_Key_Right}, L"abcd", 1, 0},
      {true, {tsr::e_Key_Right}, L"abcd", 4, 0},                      // at the end already
      {true, {tsr::e_Key_Home, tsr::e_Key_Backspace}, L"abcd", 0, 0}, // nothing before
      {true, {tsr::e_Key_Delete}, L"abcd", 4, 0},                     // nothing after
      {true, {tsr::e_Key_Left, tsr::e_Key_Backspace}, L"abd", 2, 1},
      {true, {tsr::e_Key_Home, tsr::e_Key_Delete}, L"bcd", 0, 1},
      {false, {tsr::e_Key_Backspace, tsr::e_Key_Backspace}, L"ab", 2, 2},
      {true, {tsr::e_Key_PageUp, tsr::e_Key_PageDown, tsr::e_Key_A}, L"abcd", 4, 0},
  };
  for (const Case& c : cases) {
    TEdit& edit = c.caret ? *name : *plain;
    edit.SetText(L"abcd");
    edit.SetKeyboardFocus();
    listener.changes.clear();
    for (tsr::e_Key key : c.keys)
      Press(key);
    EXPECT_EQ(c.text, edit.GetText()) << c.caret << c.keys.size() << c.keys.front();
    EXPECT_EQ(c.text, edit.GetTextObject().GetText()) << c.caret << c.keys.front();
    EXPECT_EQ(c.position, edit.GetCaretPosition()) << c.caret << c.keys.size() << c.keys.front();
    EXPECT_EQ(c.changes, listener.changes.size()) << c.caret << c.keys.front();
  }
  // Typing inserts at the caret.
  name->SetText(L"ac");
  Press(tsr::e_Key_Left);
  Type(L"b");
  EXPECT_EQ(L"abc", name->GetText());
  EXPECT_EQ(2, name->GetCaretPosition());
}

// A selected text is replaced by the first character typed, erased by
// Backspace or Delete, and kept (unselected) by a caret key or a click.
TEST_F(TEditTest, ASelectedTextGivesWayToTheFirstKey) {
  struct Case {
    std::vector<tsr::e_Key> keys;
    const wchar_t* typed;
    const wchar_t* text;
  } const cases[] = {
      {{}, L"xy", L"Xy"}, // the first letter of an empty edit is capitalized
      {{tsr::e_Key_Shift}, L"x", L"X"},
      {{tsr::e_Key_Backspace}, L"", L""},
      {{tsr::e_Key_Delete}, L"x", L"X"},
      {{tsr::e_Key_End}, L"x", L"Guesx"},
      {{tsr::e_Key_Left}, L"x", L"Guexs"},
      {{}, L"#", L"Gues"}, // no glyph: nothing changes
  };
  name->SetKeyboardFocus();
  for (const Case& c : cases) {
    name->SetText(L"Gues");
    name->SelectAll();
    EXPECT_TRUE(name->IsAllSelected());
    for (tsr::e_Key key : c.keys)
      Press(key);
    Type(c.typed);
    EXPECT_EQ(c.text, name->GetText()) << tsr::CharConv::WToU8(c.typed) << " after " << c.keys.size();
    EXPECT_EQ(c.text, name->GetTextObject().GetText());
    EXPECT_EQ(c.typed == std::wstring(L"#"), name->IsAllSelected());
  }
  // The selection shows tinted; the text's own colour comes back without it.
  name->SetText(L"Gues");
  const tsr::Color plainColor = name->GetTextObject().GetModulateColor();
  name->SelectAll();
  EXPECT_FALSE(plainColor == name->GetTextObject().GetModulateColor());
  Press(tsr::e_Key_Home);
  EXPECT_TRUE(plainColor == name->GetTextObject().GetModulateColor());
  name->SetText(L"");
  name->SelectAll();
  EXPECT_FALSE(name->IsAllSelected()) << "nothing to select";
}

TEST_F(TEditTest, ClicksTakeTheFocusThenPlaceTheCaret) {
  plain->SetText(L"abcd"); // glyphs 0..8, 8..16, 16..24, 24..32 from the text's left edge
  const tsr::RectT<float> rect = plain->GetTextObject().GetPlacementRect(true);
  tsr::MouseInput& mouse = window->GetMouseInput();
  const tsr::CoordConv conv = screen->GetCoordConv();
  const bool buttons[tsr::MouseInput::c_ButtonCount] = {};
  mouse.FireMouseEnter(tsr::PointT<int>(0, 0), buttons);
  const auto click = [&](float x) {
    mouse.SetMousePosition(conv.WorldToWindow(tsr::PointT<float>(rect.left + x, rect.top + 5)));
    mouse.FireMouseButtonDown(tsr::e_MouseButton_Left);
    mouse.FireMouseButtonUp(tsr::e_MouseButton_Left);
  };
  click(5);
  EXPECT_TRUE(plain->HasKeyboardFocus());
  EXPECT_EQ(4, plain->GetCaretPosition()); // the first click only focuses
  click(5);
  EXPECT_EQ(1, plain->GetCaretPosition());
  click(11);
  EXPECT_EQ(1, plain->GetCaretPosition());
  click(13);
  EXPECT_EQ(2, plain->GetCaretPosition());
  click(29);
  EXPECT_EQ(4, plain->GetCaretPosition());
  click(-1); // outside the text: nothing
  EXPECT_EQ(4, plain->GetCaretPosition());
}

TEST_F(TEditTest, CaretFollowsThePositionAndBlinksWhileFocused) {
  // The caret image (the cache's placeholder) is drawn centred on the caret
  // point: left edge plus the width of the characters before it.
  const auto caretCentre = [&]() -> float {
    renderer->draws.clear();
    renderer->Begin2DScene();
    name->CalcScene();
    name->Render();
    renderer->End2DScene(); // flushes the batch
    float centre = -1;
    for (const auto& draw : renderer->draws) {
      if (draw.count == 4 && draw.positions.size() == 4)
        centre = (draw.positions.front() + draw.positions.back()) / 2;
    }
    return centre;
  };
  name->SetText(L"abc");
  EXPECT_EQ(-1, caretCentre()); // no focus: no caret
  name->SetKeyboardFocus();
  EXPECT_EQ(-1, caretCentre()); // hidden until the first key press
  Press(tsr::e_Key_Left);
  EXPECT_FLOAT_EQ(116, caretCentre());
  Press(tsr::e_Key_Home);
  EXPECT_FLOAT_EQ(100, caretCentre());
  std::string shown;
  for (int frame = 0; frame < 80; ++frame) {
    renderer->Display(); // one fixed step of 1/60 s
    shown += caretCentre() < 0 ? '.' : '#';
  }
  // Shown while the phase stays above 0.5 (0.625 s: 37 steps, and the first
  // frame of the clock has no step), hidden for as long, then
  // shown again.
  EXPECT_EQ(std::string(38, '#') + std::string(38, '.') + std::string(4, '#'), shown);
  Press(tsr::e_Key_A); // any key shows it at once
  EXPECT_FLOAT_EQ(100, caretCentre());
}

// An empty font name names no font; a caret without "Source" is refused.
TEST_F(TEditTest, MissingSourcesThrow) {
  for (const wchar_t* path : {L"project/Screens/NoSource", L"project/Screens/NoCaretSource"})
    EXPECT_THROW(Load(path), tsr::Exception) << path;
}

} // namespace
