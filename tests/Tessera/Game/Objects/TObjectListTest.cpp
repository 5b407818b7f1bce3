/*
 * Checks how an object list is built from settings, searched, edited, drawn, and kept in step with
 * language and parent. The test objects write their calls to a shared log, so a test clears the
 * log, acts, and compares the entries in order. Lists are loaded from a screen's path, a group
 * node or a single type node, and the document order of the elements becomes the order of the
 * objects. The runtime environment is global, so its flags are reset after each test.
 */
#include "Tessera/Game/Objects/ObjectTestSupport.h"

#include "Support/WhiteBmp.h"

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Nucleus/RuntimeEnvironment.h>

#include <functional>
#include <vector>

using namespace objtest;
using tsr::RefCounterPtr;
using tsr::TObject;
using tsr::TObjectList;

namespace {

// Values are looked up from the inside out: the object's own node, the template nested in its type
// node, the project's top-level TTestItem, then the framework's. Same occurs in two groups to make
// its plain name ambiguous. Transparent is used both as a setting of the menu and as a group name,
// though it begins with T like a type.
const char* const c_ProjectXml = R"(<project>
  <TTestItem><Color>red</Color><Label>root</Label></TTestItem>
  <Screens><Menu>
    <Transparent>true</Transparent>
    <TTestItem>
      <TTestItem><Label>template</Label></TTestItem>
      <A><Label>own</Label></A>
      <B/>
      <Both><Platform>PC, iOS</Platform></Both>
      <Ios><Platform>iOS</Platform></Ios>
      <Lower><Platform>pc</Platform></Lower>
      <Opt><Optional>true</Optional></Opt>
    </TTestItem>
    <TUnknown><X/></TUnknown>
    <Title><TTestItem><Hidden/></TTestItem></Title>
    <TObjects>
      <Left><TTestItem><Same/><Off><Enabled>false</Enabled></Off></TTestItem></Left>
      <Transparent><TTestItem><Same/></TTestItem></Transparent>
    </TObjects>
  </Menu></Screens>
  <Group><TObjects><Inner><TTestItem><G/></TTestItem></Inner><Loose/></TObjects></Group>
  <Pictures><TImage><P1><Source>gfx/pic.bmp</Source></P1><P2><Source>gfx/pic.bmp</Source></P2></TImage></Pictures>
</project>)";

// Kind is set here alone and so shows that the framework level is reached, while the label fw must
// lose to the project's root.
const char* const c_FrameworkXml = "<framework><TTestItem><Kind>framework</Kind><Label>fw</Label></TTestItem>"
                                   "</framework>";

class TObjectListTest : public ObjectFixture {
protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    Put("GameData/xml/project.xml", c_ProjectXml);
    Put("GameData/xml/framework.xml", c_FrameworkXml);
    tsr::ResourceLoader::Instance().ClearCache(); // the context read the framework settings
  }
  void TearDown() override {
    // The low performance flag set by one test would otherwise make later tests lose their
    // optional objects.
    tsr::RuntimeEnvironment::Init(false, false);
    ObjectFixture::TearDown();
  }
  // A failed lookup is recorded but still returns a null pointer, so callers that dereference the
  // result assert it first.
  RefCounterPtr<TestItem> Item(const TObjectList& list, const std::wstring& name) {
    RefCounterPtr<TestItem> item;
    EXPECT_TRUE(list.GetObject(name, item)) << name;
    return item;
  }
};

TEST_F(TObjectListTest, LoadsTypesGroupsAndTemplatesInDocumentOrder) {
  const RefCounterPtr<TObjectList> list = Load(L"project/Screens/Menu");
  // Templates make no object, "Ios" and "Lower" are not for this platform,
  // "Title" is neither a type nor a group, the unknown type is skipped.
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"Both", L"Opt", L"Same", L"Off", L"Same"}), Names(*list));
  // The labels show three levels of the lookup: A has its own, B takes the one from the template
  // beside it, and Same in the group Left has no template and gets root from the project. Color
  // and Kind are set further out and reach all three.
  struct Case {
    const wchar_t* name;
    const wchar_t* label;
    const wchar_t* color;
    const wchar_t* kind;
  } cases[] = {
      {L"A", L"own", L"red", L"framework"},
      {L"B", L"template", L"red", L"framework"},
      {L"Left/Same", L"root", L"red", L"framework"}, // no template in its own type node
  };
  for (const Case& c : cases) {
    const RefCounterPtr<TestItem> item = Item(*list, c.name);
    ASSERT_TRUE(item);
    EXPECT_EQ(c.label, item->label) << c.name;
    EXPECT_EQ(c.color, item->color) << c.name;
    EXPECT_EQ(c.kind, item->kind) << c.name;
  }
  // While a whole screen is loading, an unknown type is logged and skipped, and the other objects
  // are still made.
  EXPECT_NE(std::string::npos,
            mwtest::ReadFile(m_temp.File("appdata/ProgramLog/Current/tsr1-debug.log"))
                .find("T-object type is not registered: TUnknown (project/Screens/Menu)."));
}

TEST_F(TObjectListTest, OptionalObjectsGoOnlyInLowPerformanceMode) {
  // The second argument turns on low performance mode. It has to be set before the load, which is
  // when Opt is left out.
  tsr::RuntimeEnvironment::Init(false, true);
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"Both", L"Same", L"Off", L"Same"}),
            Names(*Load(L"project/Screens/Menu")));
}

TEST_F(TObjectListTest, GroupNodesAndSingleTypeNodes) {
  // Inside a "TObjects" node every other element is a group.
  RefCounterPtr<tsr::SettingsNode> group;
  tsr::ResourceLoader::Instance().Settings().GetSettingsNode(L"project/Group/TObjects", group);
  // Inner supplies G, while Loose is a group without content and adds nothing.
  EXPECT_EQ(std::vector<std::wstring>{L"G"},
            Names(*TObjectList::Create(*screen, *group, tsr::ProgressInfo::NoProgress())));
  // The type node is named directly, so the groups beside it are not loaded. The platform filter
  // still applies and drops Ios and Lower.
  const RefCounterPtr<TObjectList> one = TObjectList::CreateOneType(
      *screen, tsr::XmlPath(L"project/Screens/Menu/TTestItem"), tsr::ProgressInfo::NoProgress());
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"Both", L"Opt"}), Names(*one));
  try {
    // Asked for by itself, an unknown type throws instead of being logged and skipped, and the
    // message gives the path of the type node.
    TObjectList::CreateOneType(*screen, tsr::XmlPath(L"project/Screens/Menu/TUnknown"),
                               tsr::ProgressInfo::NoProgress());
    GTEST_FAIL() << "no exception";
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(L"T-object type is not registered: TUnknown (project/Screens/Menu/TUnknown).", e.GetText());
  }
}

TEST_F(TObjectListTest, LookupByPathTailAndType) {
  const RefCounterPtr<TObjectList> list = Load(L"project/Screens/Menu");
  // The group name in front of the object name tells the two objects called Same apart.
  const RefCounterPtr<TestItem> left = Item(*list, L"Left/Same");
  const RefCounterPtr<TestItem> other = Item(*list, L"Transparent/Same");
  ASSERT_TRUE(left && other);
  EXPECT_NE(left.Get(), other.Get());
  EXPECT_EQ(left.Get(), Item(*list, L"Same").Get()); // the first one
  RefCounterPtr<TestControl> control;
  EXPECT_FALSE(list->GetObject(L"A", control)); // wrong type
  RefCounterPtr<TObject> any;
  // A exists, but not in the group Left, so the whole path given has to match and not just its
  // last part.
  EXPECT_FALSE(list->GetObject(L"Left/A", any));
  try {
    list->GetExistingObject(L"Nobody", control);
    GTEST_FAIL() << "no exception";
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(L"T-object was not found: check the object name and type. ObjectName = Nobody "
              L"(objtest::TestControl).",
              e.GetText());
  }
  RefCounterPtr<TestItem> deep;
  // Off is disabled and lies inside a group, and neither keeps it from being found.
  EXPECT_TRUE(tsr::GetObjectDeep(*list, L"Off", deep));
  EXPECT_FALSE(tsr::GetObjectDeep(*list, L"Left/Off", deep)); // deep lookups match the name only
}

// Records what the list announces.
class ListListener : public tsr::TObjectListEventSink {
public:
  void OnObjectListAdd(TObjectList&, const TObjectList::Objects& objects) override { Add(L"add", objects); }
  void OnObjectListRelease(TObjectList&, const TObjectList::Objects& objects) override {
    Add(L"release", objects);
  }
  Log log;

private:
  // Writes one entry for each object, so a single event about several objects gives several
  // entries in their order.
  void Add(const std::wstring& what, const TObjectList::Objects& objects) {
    for (const auto& object : objects)
      log.push_back(what + L" " + object->GetObjectName());
  }
};

TEST_F(TObjectListTest, FrameCallsSkipDisabledObjects) {
  const RefCounterPtr<TObjectList> list = Load(L"project/Screens/Menu/TObjects");
  log.clear();
  list->CalcScene();
  list->Render();
  // Each call goes through the whole list before the next begins, so both calculations come before
  // the first drawing. Off is missing from both.
  EXPECT_EQ((Log{L"calc Same", L"calc Same", L"render Same", L"render Same"}), log);
  // Enabling the list enables its objects too, including Off, whose own setting was false. It then
  // appears between the two others, at its place in the document.
  list->SetEnabled(true);
  log.clear();
  list->Render();
  EXPECT_EQ((Log{L"render Same", L"render Off", L"render Same"}), log);
}

TEST_F(TObjectListTest, SceneCalculationPassesOverPicturesAndFollowsEveryChange) {
  Put("GameData/gfx/pic.bmp", mwtest::WhiteBmp(4, 4));
  const RefCounterPtr<TObjectList> pictures = Load(L"project/Pictures");
  // The test indexes into this vector here and in a later step, so a wrong size has to stop it.
  ASSERT_EQ(2u, pictures->GetObjectVector().size());
  EXPECT_FALSE(pictures->GetObjectVector()[0]->CalculatesScene());
  pictures->CalcScene();
  // The list returned by Load is a temporary, so this pointer holds its own reference to G for the
  // steps below.
  const RefCounterPtr<TObject> g = Load(L"project/Group/TObjects")->GetObjectVector()[0];
  ASSERT_TRUE(g->CalculatesScene());

  // Whether the list has anything to calculate is found again after each change.
  const struct Step {
    const char* what;
    std::function<void()> change;
    Log calculated;
  } steps[] = {
      {"added", [&] { pictures->AddObjects(std::vector<RefCounterPtr<TObject>>{g}, nullptr); }, {L"calc G"}},
      {"released", [&] { pictures->ReleaseObject(g.Get()); }, {}},
      {"replacing a picture",
       [&] { pictures->ReplaceObject(pictures->GetObjectVector()[1].Get(), *g); },
       {L"calc G"}},
      {"disabled", [&] { g->SetEnabled(false); }, {}},
  };
  // The steps build on one another and cannot be reordered: G is added to the two pictures, taken
  // out, put in place of the second picture, and at last disabled while still in the list.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Cleared after the change, so that the entries compared come from CalcScene alone.
    log.clear();
    pictures->CalcScene();
    EXPECT_EQ(step.calculated, log);
  }
}

TEST_F(TObjectListTest, EditingAndZOrder) {
  const RefCounterPtr<TObjectList> list = TObjectList::CreateOneType(
      *screen, tsr::XmlPath(L"project/Screens/Menu/TTestItem"), tsr::ProgressInfo::NoProgress());
  // The list starts as A, B, Both, Opt, and the positions used below rely on that.
  ASSERT_EQ(4u, list->GetObjectVector().size());
  const RefCounterPtr<TObjectList> extra = Load(L"project/Group/TObjects");
  ListListener listener;
  list->AddSink(listener);
  TObject* a = list->GetObjectVector()[0].Get();
  TObject* b = list->GetObjectVector()[1].Get();
  TObject* both = list->GetObjectVector()[2].Get();
  const RefCounterPtr<TObject> g = extra->GetObjectVector()[0];
  // The second argument is the object to insert in front of, so G lands between A and B.
  list->AddObjects(std::vector<RefCounterPtr<TObject>>{g}, b);
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"G", L"B", L"Both", L"Opt"}), Names(*list));
  list->EnsureZOrder(a, b); // already above: nothing
  // The two objects trade places and those between them stay: A, G, B, Both, Opt becomes Both, G,
  // B, A, Opt.
  list->EnsureZOrder(both, a);
  EXPECT_EQ((std::vector<std::wstring>{L"Both", L"G", L"B", L"A", L"Opt"}), Names(*list));
  // The front of the z-order is the end of the vector: B moves last, giving Both, G, A, Opt, B.
  // Position 3 is then Opt, which the next call moves to the start.
  list->MoveToFrontInZOrder(b);
  list->SendToBackInZOrder(list->GetObjectVector()[3].Get());
  EXPECT_EQ((std::vector<std::wstring>{L"Opt", L"Both", L"G", L"A", L"B"}), Names(*list));
  const RefCounterPtr<TObject> clone = a->Clone();
  // The clone takes over G's position, and the listener hears of the release before the addition.
  list->ReplaceObject(g.Get(), *clone);
  list->ReleaseObject(b);
  list->ReleaseObject(b); // no longer there: nothing
  // G has already been replaced, so this changes nothing and announces nothing.
  list->ReplaceObject(g.Get(), *clone);
  // The changes of order left no entries, since listeners hear of additions and releases but not
  // of moves.
  EXPECT_EQ((Log{L"add G", L"release G", L"add A", L"release B"}), listener.log);
  EXPECT_EQ((std::vector<std::wstring>{L"Opt", L"Both", L"A", L"A"}), Names(*list));
  // The listener is declared after the list and so is destroyed first, which is why it has to be
  // taken off here.
  list->RemoveSink(listener);
}

TEST_F(TObjectListTest, OnlyLastingLanguageChangesReloadObjects) {
  const RefCounterPtr<TObjectList> list = Load(L"project/Group/TObjects");
  log.clear();
  tsr::Locale& locale = tsr::Locale::Instance();
  // The last argument marks the change as temporary, and the object must not be told to reload.
  locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, true);
  EXPECT_TRUE(log.empty());
  locale.GetEventSource(false).Signal(&tsr::LocaleEventSink::OnLanguageChange, locale, false);
  EXPECT_EQ(Log{L"localize G"}, log);
}

// A container with a fixed rectangle.
class TestParent : public tsr::TParentObjectLink {
public:
  bool IsParentEnabled() const override { return enabled; }
  bool IsParentInteractive() const override { return true; }
  void GetParentObjectRect(tsr::RectT<float>& rect) const override {
    // The odd sum of left and right, 10 + 111 = 121, puts the middle at 60.5, so rounding becomes
    // visible.
    rect = tsr::RectT<float>(10, 20, 111, 220);
  }
  bool enabled = true;
};

TEST_F(TObjectListTest, RelativePositionsAndEnabledStateFollowTheParent) {
  const RefCounterPtr<TObjectList> list = Load(L"project/Group/TObjects");
  TestItem& item = static_cast<TestItem&>(*list->GetObjectVector()[0]);
  tsr::RectT<float> screenRect;
  screen->GetScreenRect(screenRect);
  // With a right edge of 0 the check for right alignment could not be told from an absolute
  // position.
  ASSERT_LT(0, screenRect.right);
  tsr::PointT<float> p(1, 2);
  item.AdjustPosition(tsr::e_RelPos_Absolute, tsr::e_RelPos_Absolute, p);
  EXPECT_EQ(tsr::PointT<float>(1, 2), p);
  item.AdjustPosition(tsr::e_RelPos_Right, tsr::e_RelPos_Bottom, p);
  // Without a parent the screen's rectangle is the reference, and the given point is an offset
  // from the chosen edges.
  EXPECT_EQ(tsr::PointT<float>(screenRect.right + 1, screenRect.bottom + 2), p);
  const RefCounterPtr<TestParent> parent = new TestParent;
  item.SetParent(parent.Get());
  // AdjustPosition overwrites its argument, so the offset has to be set again.
  p = tsr::PointT<float>(1, 2);
  item.AdjustPosition(tsr::e_RelPos_CenterHorizontal, tsr::e_RelPos_Top, p);
  // Across, the middle 60.5 becomes 60 and the offset 1 makes 61; down, the top 20 plus 2 makes
  // 22.
  EXPECT_EQ(tsr::PointT<float>(61, 22), p); // the middle is floored
  EXPECT_TRUE(item.IsEnabled());
  parent->enabled = false;
  // The item itself was not changed: it counts as enabled only while its parent is, and once
  // detached it goes by its own state again.
  EXPECT_FALSE(item.IsEnabled());
  item.SetParent(nullptr);
  EXPECT_TRUE(item.IsEnabled());
}

TEST_F(TObjectListTest, TypeNamesAndFactories) {
  // A type name is a T followed by an upper-case letter, a digit or an underscore, so a T alone is
  // too short. Case is judged beyond ASCII as well, as the last two names show.
  struct Case {
    const wchar_t* name;
    bool type;
  } cases[] = {{L"TButton", true},      {L"TObjects", true}, {L"T2", true},  {L"T_x", true},
               {L"Transparent", false}, {L"Title", false},   {L"T", false},  {L"", false},
               {L"tButton", false},     {L"XButton", false}, {L"TĀb", true}, {L"Tāb", false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.type, tsr::TObjectRegistry::IsTObjectTypeName(c.name)) << c.name;
  tsr::TObjectRegistry& registry = tsr::TObjectRegistry::Instance();
  for (const wchar_t* builtIn :
       {tsr::c_TObjectTypeTImage, tsr::c_TObjectTypeTTiledImage, tsr::c_TObjectTypeTText})
    EXPECT_NE(nullptr, registry.GetFactory(builtIn)) << builtIn;
  EXPECT_EQ(nullptr, registry.GetFactory(L"ttext")); // case matters
  // The first factory of a name wins; unregistering removes that one.
  tsr::TObjectFactory* first = registry.GetFactory(L"TTestItem");
  // The name is already taken, so this factory waits behind the first and is not returned yet.
  registry.RegisterFactory(new TestFactory<TestControl>(L"TTestItem", log));
  EXPECT_EQ(first, registry.GetFactory(L"TTestItem"));
  // From here on the old pointer is compared but not dereferenced, because its factory has left
  // the registry.
  registry.UnregisterFactory(L"TTestItem");
  ASSERT_NE(nullptr, registry.GetFactory(L"TTestItem"));
  EXPECT_NE(first, registry.GetFactory(L"TTestItem"));
  const RefCounterPtr<TObjectList> list = Load(L"project/Group/TObjects");
  // The same settings now give a TestControl, so loading asks the registry each time and uses the
  // factory that moved up.
  EXPECT_NE(nullptr, dynamic_cast<TestControl*>(list->GetObjectVector()[0].Get()));
}

} // namespace
