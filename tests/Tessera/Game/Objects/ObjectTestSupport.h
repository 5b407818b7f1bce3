#pragma once
// A plain screen, a logging object type and a logging control type,
// registered for the test, over the game-layer context fixture.
#include "Tessera/Game/GameTestSupport.h"

#include <Tessera/Game/Screen.h>
#include <Tessera/Game/TControl.h>
#include <Tessera/Game/TObjectFactory.h>
#include <Tessera/Game/TObjectList.h>
#include <Tessera/Game/TObjectRegistry.h>

#include <string>
#include <vector>

namespace objtest {

using Log = std::vector<std::wstring>;

class TestScreen : public tsr::Screen {
public:
  using Screen::Screen;
  void Recreate(tsr::ProgressInfo) override {}
  void CalcScene() override {}
};

// Remembers what it read and logs its frame calls and language reloads.
class TestItem : public tsr::TObject {
public:
  TestItem(tsr::Screen& screen, tsr::SettingsNode& node, Log& log)
      : TObject(screen, node), label(node.GetString(L"Label", L"")), kind(node.GetString(L"Kind", L"")),
        color(node.GetString(L"Color", L"")), m_log(log) {}
  void UpdateLocalizedResources() override { m_log.push_back(L"localize " + GetObjectName()); }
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

  tsr::ObjectZPosition z;
  Log& log;

protected:
  void OnMouseHitTest(tsr::MouseInput&, tsr::MouseHitTestInfo* info) override {
    info->SetHitTest(z, GetObjectName(), L"TTestControl");
  }
  void OnMouseButtonDown(tsr::MouseInput&, const tsr::MouseInputButtonEvent& event) override {
    if (event.GetHitTestInfo().GetZPosition() == z)
      log.push_back(L"press " + GetObjectName());
  }
  void OnTouchesBegan(tsr::TouchInput&, const tsr::TouchInfoList&) override {
    log.push_back(L"touch " + GetObjectName());
  }
  void OnKeyDown(tsr::KeyboardInput&, tsr::e_Key) override { log.push_back(L"key " + GetObjectName()); }
};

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
  void SetUp() override {
    ContextFixture::SetUp();
    Put("GameData/xml/text_framework.xml",
        "<Texts><ApplicationTitle><EN>Game</EN><DE>Spiel</DE></ApplicationTitle></Texts>");
    tsr::ResourceLoader::Instance().SetLanguageId(L"EN");
    tsr::TObjectRegistry::Instance().RegisterFactory(new TestFactory<TestItem>(L"TTestItem", log));
    tsr::TObjectRegistry::Instance().RegisterFactory(new TestFactory<TestControl>(L"TTestControl", log));
    screen = new TestScreen(*context);
  }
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

  Log log;
  tsr::RefCounterPtr<TestScreen> screen;
};

} // namespace objtest
