/*
 * Gives object tests a live screen over a renderer whose textures report sizes and names but keep
 * no pixels, together with objects that write what happens to them into one shared log. The
 * fixture registers a factory for each logging type under its type name, and the factory hands its
 * log reference to the objects it makes. A test then loads a list, drives it and compares the log
 * entries in order. Factories and objects refer to the fixture's log instead of copying it, so the
 * log has to outlive them.
 */
#pragma once
// A plain screen, a logging object type and a logging control type,
// registered for the test, over the game-layer context fixture.
#include "Tessera/Game/GameTestSupport.h"

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TControl.h>
#include <Tessera/Game/TObjectFactory.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Game/TObjectRegistry.h>
#include <Tessera/Graphics/Texture.h>
#include <Tessera/Imaging/Image.h>

#include <string>
#include <vector>

namespace objtest {

using Log = std::vector<std::wstring>;

// Both overrides are empty, so the entries a test finds in the log come from its objects and not
// from the screen.
class TestScreen : public tsr::Screen {
public:
  using Screen::Screen;
  void Recreate(tsr::ProgressInfo) override {}
  void CalcScene() override {}
};

// Remembers what it read and logs its frame calls and language reloads.
class TestItem : public tsr::TObject {
public:
  // The settings are read once, here, with an empty string as the default, so a later change to
  // the node does not show in the fields.
  TestItem(tsr::Screen& screen, tsr::SettingsNode& node, Log& log)
      : TObject(screen, node), label(node.GetString(L"Label", L"")), kind(node.GetString(L"Kind", L"")),
        color(node.GetString(L"Color", L"")), m_log(log) {}
  void UpdateLocalizedResources() override { m_log.push_back(L"localize " + GetObjectName()); }
  // The clone reads the node again instead of copying the fields, so a label changed on the
  // original is not carried over. Both write to the same log.
  TObject* Clone() const override { return new TestItem(GetScreen(), GetObjectNode(), m_log); }
  void CalcScene() override { m_log.push_back(L"calc " + GetObjectName()); }
  void Render() override { m_log.push_back(L"render " + GetObjectName()); }
  tsr::RefCounterPtr<tsr::Graphic> GetGraphic() override { return nullptr; }
  using TObject::AdjustPosition;

  std::wstring label, kind, color;

private:
  Log& m_log;
};

// A control that claims hits with a given z position and logs the presses
// it takes as its own and the keys it hears.
class TestControl : public tsr::TControl {
public:
  TestControl(tsr::Screen& screen, tsr::SettingsNode& node, Log& log_) : TControl(screen, node), log(log_) {}
  void UpdateLocalizedResources() override {}
  TObject* Clone() const override { return new TestControl(GetScreen(), GetObjectNode(), log); }
  void CalcScene() override {}
  void Render() override {}
  tsr::RefCounterPtr<tsr::Graphic> GetGraphic() override { return nullptr; }

  // Default-constructed until a test sets it; it decides both the hit that is claimed and whose
  // presses are logged.
  tsr::ObjectZPosition z;
  Log& log;

protected:
  // The pointer position is ignored, so the control claims whatever point it is asked about.
  void OnMouseHitTest(tsr::MouseInput&, tsr::MouseHitTestInfo* info) override {
    info->SetHitTest(z, GetObjectName(), L"TTestControl");
  }
  // The hit's z position is compared because a control may hear a press that another one won. Two
  // controls with equal z would both log it.
  void OnMouseButtonDown(tsr::MouseInput&, const tsr::MouseInputButtonEvent& event) override {
    if (event.GetHitTestInfo().GetZPosition() == z)
      log.push_back(L"press " + GetObjectName());
  }
  // Unlike a mouse press, a touch is logged without comparing z positions.
  void OnTouchesBegan(tsr::TouchInput&, const tsr::TouchInfoList&) override {
    log.push_back(L"touch " + GetObjectName());
  }
  void OnKeyDown(tsr::KeyboardInput&, tsr::e_Key) override { log.push_back(L"key " + GetObjectName()); }
};

// A texture of the image's frames side by side; it keeps its traits, its
// image's name and the highest priority asked for with raise-only.
class ImageTexture : public tsr::Texture {
public:
  // A rect side without extent falls back to the image: a 120 pixel wide image with 3 frames and
  // an empty rect gives frames 40 wide and of full image height. A frame count of 0 is taken as 1,
  // which also keeps the division valid.
  ImageTexture(int traits, tsr::Image& image, unsigned frames, const tsr::RectT<int>& rect)
      : Texture(traits, tsr::PointT<int>(1, 1), tsr::e_PixelType_RGBA8), traits(traits),
        name(image.GetImageName()), m_frames(frames ? frames : 1),
        m_size(rect.right > rect.left ? rect.right - rect.left
                                      : image.GetWidth() / static_cast<int>(m_frames),
               rect.bottom > rect.top ? rect.bottom - rect.top : image.GetHeight()) {}
  unsigned GetFrameCount() const override { return m_frames; }
  tsr::PointT<int> GetFrameSize(unsigned) const override { return m_size; }
  tsr::RectT<int> GetUserFrameRect(unsigned) const override {
    return tsr::RectT<int>(0, 0, m_size.x, m_size.y);
  }
  std::wstring GetTextureName() const override { return name; }
  void GetTextureSizeInMemory(tsr::TextureSizeInfo& info) const override { info = tsr::TextureSizeInfo(); }
  // With onlyRaise, asking for 3 when the priority is 5 leaves 5; without it, 3 replaces 5.
  void SetTexturePriority(int value, bool onlyRaise) override {
    if (!onlyRaise || value > priority)
      priority = value;
  }
  int GetTexturePriority() const override { return priority; }
  bool UpdateTextureImage(unsigned, tsr::Image&) override { return false; }
  bool GetTextureImage(unsigned, tsr::RefCounterPtr<tsr::Image>&, const tsr::RectT<int>&) override {
    return false;
  }
  bool GetTexturePixelType(tsr::e_PixelType& type) override {
    type = tsr::e_PixelType_RGBA8;
    return true;
  }
  tsr::PointT<int> GetTextureInMemorySize(unsigned) const override { return m_size; }

  int traits;
  std::wstring name;
  int priority = 0;

private:
  // Must stay declared before m_size, whose initializer divides by it: members are initialized in
  // declaration order.
  unsigned m_frames;
  tsr::PointT<int> m_size;
};

// The loop renderer making image textures.
class ObjectRenderer : public gametest::LoopRenderer {
public:
  using LoopRenderer::LoopRenderer;
  // The empty rect makes the texture take its frame size from the image width divided by the
  // frames.
  void CreateTexture(int traits, tsr::Image& image, unsigned int frames,
                     tsr::RefCounterPtr<tsr::Texture>& texture) const override {
    texture = new ImageTexture(traits, image, frames, tsr::RectT<int>());
  }
  void CreateTexture(int traits, tsr::Image& image, const tsr::RectT<int>& rect,
                     tsr::RefCounterPtr<tsr::Texture>& texture) const override {
    texture = new ImageTexture(traits, image, 1, rect);
  }
};

// T needs a constructor taking the screen, the settings node and the log, in that order.
template <class T> class TestFactory : public tsr::TObjectFactory {
public:
  TestFactory(const wchar_t* type, Log& log) : m_type(type), m_log(log) {}
  std::wstring GetObjectTypeName() const override { return m_type; }
  void CreateTObject(tsr::Screen& screen, tsr::SettingsNode& node, tsr::ProgressInfo,
                     tsr::RefCounterPtr<tsr::TObject>& object) const override {
    object = new T(screen, node, m_log);
  }

private:
  std::wstring m_type;
  Log& m_log;
};

class ObjectFixture : public gametest::ContextFixture {
protected:
  // The old context is let go before the renderer is replaced, and the new one is built on the new
  // renderer. The screen comes last because it needs that context.
  void SetUp() override {
    ContextFixture::SetUp();
    // The context over a renderer that makes textures.
    context = nullptr;
    renderer = new ObjectRenderer(*window);
    clock->Attach(*renderer);
    context = new tsr::GameContext(*renderer, nullptr);
    Put("GameData/xml/text_framework.xml",
        "<Texts><ApplicationTitle><EN>Game</EN><DE>Spiel</DE></ApplicationTitle></Texts>");
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
    tsr::TObjectRegistry::Instance().RegisterFactory(new TestFactory<TestItem>(L"TTestItem", log));
    tsr::TObjectRegistry::Instance().RegisterFactory(new TestFactory<TestControl>(L"TTestControl", log));
    screen = new TestScreen(*context);
  }
  // The registry is a singleton and would keep the factories, with their references to this
  // fixture's log, after the test. They are removed by the same names they were registered under,
  // so the next SetUp can register its own.
  void TearDown() override {
    screen = nullptr;
    tsr::TObjectRegistry::Instance().UnregisterFactory(L"TTestItem");
    tsr::TObjectRegistry::Instance().UnregisterFactory(L"TTestControl");
    ContextFixture::TearDown();
  }
  tsr::RefCounterPtr<tsr::TObjectList> Load(const std::wstring& path) {
    return tsr::TObjectList::Create(*screen, tsr::XmlPath(path), tsr::ProgressInfo::NoProgress());
  }
  static std::vector<std::wstring> Names(const tsr::TObjectList& list) {
    std::vector<std::wstring> names;
    for (const auto& object : list.GetObjectVector())
      names.push_back(object->GetObjectName());
    return names;
  }

  // Declared before the screen, so it is destroyed after it.
  Log log;
  tsr::RefCounterPtr<TestScreen> screen;
};

} // namespace objtest
