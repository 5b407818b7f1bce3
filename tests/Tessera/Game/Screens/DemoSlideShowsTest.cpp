// The committed intro, credits and instructions build from the demo data.
#include "Tessera/Game/Objects/ControlTestSupport.h"

#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Game/Objects/TSonoSound.h>
#include <Tessera/Game/Objects/TVideo.h>
#include <Tessera/Game/Screens/CreditsScreen.h>
#include <Tessera/Game/Screens/InstructionsScreen.h>
#include <Tessera/Game/Screens/SlideScreenLoaders.h>

#include <VideoWriter.h>

#include <filesystem>

using namespace objtest;
using tsr::RefCounterPtr;

namespace {

// Copies the committed framework XML and graphics into the temporary data tree and supplies
// generated fonts and a movie, so the screens are built from the real slide definitions.
class DemoSlideShowsTest : public ControlFixture {
protected:
  void SetUp() override {
    ControlFixture::SetUp();
    const std::filesystem::path source = mwtest::SourceDir() + "/data/GameData";
    // Both single files and whole directories are listed; the recursive option copies the
    // directories with their contents, and the parent directory of each target has to exist first.
    for (const char* file :
         {"xml/framework.xml", "xml/text_framework.xml", "gfx/framework/slides", "gfx/framework/controls"}) {
      const std::filesystem::path target = m_temp.Path() + "/data/GameData/" + file;
      std::filesystem::create_directories(target.parent_path());
      std::filesystem::copy(source / file, target,
                            std::filesystem::copy_options::recursive |
                                std::filesystem::copy_options::overwrite_existing);
    }
    PutFont("Text", 8);
    PutFont("Caption", 8);
    PutFont("Button", 8);
    // A quarter-second movie of 64 x 36 pixels is generated under the intro movie's path instead
    // of being copied.
    tsrvideo::VideoSpec spec;
    spec.width = 64;
    spec.height = 36;
    spec.seconds = 0.25;
    const std::vector<uint8_t> video = tsrvideo::WriteVideo(spec);
    Put("GameData/video/intro.ogv", std::string(video.begin(), video.end()));
    // Cleared only after every file is in place, so nothing cached during the base set-up hides
    // them.
    tsr::ResourceLoader::Instance().ClearCache();
  }
  template <class T> RefCounterPtr<T> Run(T* screen) {
    // Takes a reference before the first call on the new screen; the caller's copy then decides
    // how long it lives.
    const RefCounterPtr<T> held = screen;
    held->SetActive(true);
    held->InitScreenLoop(false);
    return held;
  }
};

TEST_F(DemoSlideShowsTest, IntroCreditsAndInstructionsBuild) {
  {
    const auto intro = Run(new tsr::SlideShowScreen(*context, tsr::XmlPath(L"framework/Screens/Intro")));
    EXPECT_EQ(4, intro->GetSlideCount()) << "the movie, then three pictures";
    auto* movie = dynamic_cast<tsr::TScreen*>(intro->GetCurrentSlide());
    ASSERT_NE(nullptr, movie);
    RefCounterPtr<tsr::TVideo> video;
    EXPECT_TRUE(movie->GetObjects().GetObject(L"Intro", video));
    // Slide 0 is the movie, so index 1 is the first of the three pictures.
    intro->Navigate(1);
    auto* picture = dynamic_cast<tsr::impl::PureSlideScreen*>(intro->GetCurrentSlide());
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(L"gfx/framework/slides/intro1", picture->GetPath());
    intro->SetActive(false);
  }
  {
    const auto credits = Run(new tsr::CreditsScreen(*context, tsr::ProgressInfo::NoProgress(),
                                                    tsr::XmlPath(L"framework/Screens/Credits")));
    EXPECT_EQ(2, credits->GetSlideCount());
    RefCounterPtr<tsr::TButton> close;
    ASSERT_TRUE(credits->GetObjects().GetObject(L"Close", close));
    ASSERT_NE(nullptr, close->GetCore().GetPressedSound());
    EXPECT_EQ(std::vector<std::string>{"Click"},
              close->GetCore().GetPressedSound()->GetSonoEvents().GetStartEvents());
    // The button reference is given up before the screen is deactivated and released.
    close = nullptr;
    credits->SetActive(false);
  }
  const auto instructions =
      Run(new tsr::InstructionsScreen(*context, tsr::XmlPath(L"framework/Screens/Instructions")));
  EXPECT_EQ(4, instructions->GetSlideCount());
  for (const wchar_t* name : {L"Menu", L"Back", L"Forward", L"Play"}) {
    // Declared inside the loop, so each name starts from an empty pointer and cannot pass on the
    // button found before.
    RefCounterPtr<tsr::TButton> button;
    ASSERT_TRUE(instructions->GetObjects().GetObject(name, button)) << tsr::CharConv::WToA(name);
    EXPECT_NE(nullptr, button->GetCore().GetPressedSound()) << "the template's click";
  }
}

} // namespace
