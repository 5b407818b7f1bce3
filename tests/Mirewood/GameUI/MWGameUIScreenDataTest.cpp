// The title's interface screen over a small data folder: every required
// object missing in turn fails the construction with the framework's
// not-found error naming it; the task panels go in front of "InsertPos", or
// at the end without one.
#include "DelveCore/Game/GameScreenTestSupport.h"

#include <Mirewood/MWGameUIFactory.h>
#include <Mirewood/MWGameUIScreen.h>
#include <Mirewood/TaskBoard.h>

#include <Tessera/Nucleus/CharConv.h>

namespace {

// The title's objects over the engine's minimal interface, without `skip`.
std::string TitleObjects(const std::string& skip, bool insertPos) {
  // An element named by skip comes out as an empty string, so leaving out an outer one takes its
  // children along: without Trolley there are no boards, buttons or score either. An empty skip
  // matches no name and leaves the data complete.
  auto element = [&skip](const std::string& name, const std::string& body) {
    return name == skip ? std::string() : "<" + name + ">" + body + "</" + name + ">";
  };
  const std::string image = "<Source>gfx/white.bmp</Source>";
  std::string buttons;
  for (const char* name : {"TaskOn", "TaskOff", "InventoryOn", "InventoryOff", "Menu"})
    buttons += element(name, image);
  const std::string size = "<Width>10</Width><Height>10</Height>";
  const std::string taskBoard =
      size + (insertPos ? "<TText><InsertPos><Source>Main</Source><Text>-</Text></InsertPos></TText>" : "");
  return "<TPanel>" +
         element("Trolley", size + "<TPanel>" + element("TaskBoard", taskBoard) +
                                element("InventoryBoard", size) + "</TPanel><TButton>" + buttons +
                                "</TButton><TText>" +
                                element("Score", "<Source>Main</Source><Text>-</Text>") + "</TText>") +
         element("GhostDetector", size + "<TImage>" + element("GhostDetector", image) +
                                      element("GhostDetectorNeedle", image) + "</TImage>") +
         "</TPanel>";
}

class MWGameUIScreenDataTest : public runnertest::GameScreenFixture {
protected:
  void PutTitleData(const std::string& skip, bool insertPos = true) {
    std::string project = runnertest::c_ProjectXml;
    const std::string minimal = gameuitest::MinimalGameUIXml();
    // std::string::replace throws std::out_of_range when find returned npos, so the minimal
    // interface has to stand in the project text word for word.
    project.replace(project.find(minimal), minimal.size(),
                    gameuitest::MinimalGameUIXml(TitleObjects(skip, insertPos)));
    // The 10 is the length of the closing tag, which is put back after the popups.
    project.replace(project.rfind("</project>"), 10, "<Popups><PauseMenu/><GameExit/></Popups></project>");
    Put("GameData/xml/project.xml", project);
    // A test writes the same path several times; clearing the cache makes the next construction
    // read the new text.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  // The construction's error text; empty when it built.
  std::wstring Build() {
    titleFactory = new Mirewood::MWGameUIFactory;
    // Drops the pointer without disposing the screen, so a test that builds twice disposes the
    // first one itself.
    made = nullptr;
    try {
      titleFactory->CreateGameUI(*state, *manager, loop, tsr::ProgressInfo::NoProgress(), made);
    } catch (const tsr::Exception& e) {
      return e.GetText();
    }
    return std::wstring();
  }
  void TearDown() override {
    // After a failed construction there may be no screen. One that was built goes before the
    // fixture's state and manager, which it was made with.
    if (made)
      made->Dispose();
    made = nullptr;
    GameScreenFixture::TearDown();
  }

  struct Loop : DelveCore::GameScreenLoopController {
    void QuitScreenLoop(DelveCore::e_GameNavigate, const std::wstring&) override {}
  } loop;
  tsr::RefCounterPtr<Mirewood::MWGameUIFactory> titleFactory;
  tsr::ScreenRefCounterPtr<DelveCore::GameUIScreen> made;
};

TEST_F(MWGameUIScreenDataTest, EachMissingRequiredObjectIsNamed) {
  for (const char* name : {"Trolley", "TaskOn", "TaskOff", "InventoryOn", "InventoryOff", "Menu",
                           "GhostDetector", "GhostDetectorNeedle", "Score", "TaskBoard", "InventoryBoard"}) {
    PutTitleData(name);
    const std::wstring error = Build();
    EXPECT_NE(std::wstring::npos, error.find(L"T-object was not found")) << name;
    // The space closes the name: without it a message about GhostDetectorNeedle would also pass
    // for GhostDetector.
    EXPECT_NE(std::wstring::npos, error.find(L"ObjectName = " + tsr::CharConv::AToW(name) + L" ")) << name;
  }
}

TEST_F(MWGameUIScreenDataTest, TaskPanelsGoBeforeTheInsertPositionOrAtTheEnd) {
  for (bool insertPos : {true, false}) {
    PutTitleData("", insertPos);
    ASSERT_EQ(L"", Build());
    auto& ui = dynamic_cast<Mirewood::MWGameUIScreen&>(*made);
    const auto& objects = ui.GetTaskBoard().GetTPanel().GetObjectList().GetObjectVector();
    // Four task panels, plus the InsertPos text in the first pass. The loop below pins the panels
    // to indexes 0 to 3, which leaves index 4 for that text.
    ASSERT_EQ(insertPos ? 5u : 4u, objects.size());
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(&ui.GetTaskPanels()[i]->GetTPanel(), objects[i].Get()) << i;
    EXPECT_FALSE(ui.GetTaskBoard().IsVisible());
    made->Dispose();
    made = nullptr;
  }
}

} // namespace
