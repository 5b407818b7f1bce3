// Portals: the hit circle, the cursor, and the particles and sound that
// follow their existence.
#include "DelveCore/Location/ObjectTestSupport.h"
#include "DelveCore/Location/SoundScreenSupport.h"
#include "Tessera/Sound/SoundTestSupport.h"

#include <DelveCore/Location/LocPortal.h>

#include <Tessera/Game/Objects/TParticleEmitter.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Sound/SonoLibrary.h>
#include <Tessera/Sound/SonoSoundEngine.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using DelveCore::LocPortal;
using tsr::RefCounterPtr;

// Places one portal over a 100 by 100 layer rectangle and checks its hit circle, cursor, particles
// and sound. A test picks one of the three sections below with Extras, which fills the screen's
// extra objects, and InitializeRendering then looks there for the portal's emitter, so the two go
// in that order. The sections named Extras and Plain hold a GhostPortal_PC entry, with and without
// a diameter and cursor. Other holds the same emitter under another entry name. Sound events land
// in a recording library, and Heard consumes what it returns, so the order of its calls matters.
const char* const c_Emitters =
    "<project><Extras><TParticleEmitter><GhostPortal_PC><Source>particles/passage.kiln</Source>"
    "<EmitterName>ActivePassage</EmitterName><Diameter>40</Diameter><CursorName>ghost</CursorName>"
    "</GhostPortal_PC></TParticleEmitter></Extras>"
    "<Plain><TParticleEmitter><GhostPortal_PC><Source>particles/passage.kiln</Source>"
    "<EmitterName>ActivePassage</EmitterName></GhostPortal_PC></TParticleEmitter></Plain>"
    "<Other><TParticleEmitter><ActivePassage><Source>particles/passage.kiln</Source>"
    "<EmitterName>ActivePassage</EmitterName></ActivePassage></TParticleEmitter></Other></project>";

// A portal over the layer rectangle 0..100 by 0..100, on a screen whose sound
// reaches a recording library.
class PortalTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Drops singletons left by an earlier test before this one sets up its own storage, loader and
    // sound library.
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
    tsr::ApplicationDataStorage::Instance().SetCustomLocation(temp.WPath() + L"/appdata");
    // The recording library has to be in place before UseSoundEngine below, or the events would
    // not reach it.
    tsr::SonoLibrary::Replace(&library);
    fixture = std::make_unique<loctest::ScreenFixture>(temp);
    const char* binary = std::getenv("MW_BINARY_DIR");
    ASSERT_NE(nullptr, binary);
    // copy_file throws when the target directory is absent, so the directories come first.
    std::filesystem::create_directories(temp.File("data/GameData/particles"));
    std::filesystem::copy_file(std::string(binary) + "/data/GameData/particles/passage.kiln",
                               temp.File("data/GameData/particles/passage.kiln"));
    mwtest::WriteFile(temp.File("data/GameData/xml/project.xml"), c_Emitters);
    // Anything the loader cached before the project document was written is dropped, so that
    // Extras reads the new text.
    tsr::ResourceLoader::Instance().ClearCache();
    engine = loctest::UseSoundEngine(*fixture);
    // The rectangle puts the centre at 50, 50 and, without a diameter setting, gives a circle of
    // diameter 100.
    host = std::make_unique<loctest::TestHost>(
        loctest::Level(loctest::Group("GhostPortal", "portal", 1, false, "0, 100, 0, 100")));
    host->InitializeObjects();
  }
  // Takes things down from the user to the used: the portal lets go of its rendering while the
  // screen still exists, then the host goes, then screen and engine, and the singletons last.
  void TearDown() override {
    portal().ResetRendering();
    host.reset();
    loctest::ReleaseSoundScreen(fixture, engine);
    tsr::FrameworkSingletonFactory::DeleteAllObjects();
  }
  LocPortal& portal() const { return host->Get<LocPortal>(L"portal"); }
  // Replaces the screen's extra objects with those under the given path of the project document.
  void Extras(const wchar_t* path) {
    fixture->screen->extraObjects =
        tsr::TObjectList::Create(*fixture->screen, tsr::XmlPath(path), tsr::ProgressInfo::NoProgress());
  }
  // The sound events heard since the last call.
  std::vector<std::string> Heard() { return loctest::HeardSince(library, seen); }
  bool Hits(float x, float y) const {
    return portal().HitTestLocObject({x, y}, DelveCore::e_HitTestReason());
  }

  mwtest::TempDir temp;
  soundtest::RecordingLibrary library;
  std::unique_ptr<loctest::ScreenFixture> fixture;
  RefCounterPtr<tsr::SonoSoundEngine> engine;
  std::unique_ptr<loctest::TestHost> host;
  // How far into the recording Heard has already reported.
  size_t seen = 0;
};

TEST_F(PortalTest, HitInsideTheCircleEvenWhenHidden) {
  EXPECT_EQ(DelveCore::e_LocObjectType_Portal, portal().GetType());
  EXPECT_FALSE(Hits(50, 50)) << "a new portal does not exist";
  portal().SetExisting(true);
  EXPECT_TRUE(Hits(50, 50));
  // The radius is 50 and the edge counts as inside: 100, 50 is exactly 50 away and hits, while
  // 100.5 misses. The corner is about 70.7 away.
  EXPECT_TRUE(Hits(100, 50)) << "half a diameter from the centre";
  EXPECT_TRUE(Hits(50, 0));
  EXPECT_FALSE(Hits(100.5f, 50));
  EXPECT_FALSE(Hits(100, 100)) << "a corner of the rectangle lies outside the circle";
  EXPECT_FALSE(Hits(5, 5));
  portal().SetHidden(true);
  EXPECT_FALSE(portal().IsHidden());
  EXPECT_TRUE(Hits(50, 50)) << "a portal cannot be hidden";

  // The old text shows that GetCursor overwrites its argument even when the name is empty; the
  // return value alone says whether there is a cursor.
  std::wstring cursor = L"old";
  EXPECT_TRUE(portal().GetCursor(cursor, true));
  EXPECT_EQ(L"", cursor) << "an empty cursor name is still a cursor";

  // The emitter's settings give the diameter and the cursor.
  Extras(L"project/Extras");
  // The setting of 40 replaces the layer's width, so the radius shrinks to 20: x = 70 still hits
  // and x = 71 does not.
  portal().InitializeRendering(*fixture->screen);
  EXPECT_FLOAT_EQ(40, portal().GetDiameter());
  EXPECT_TRUE(Hits(70, 50));
  EXPECT_FALSE(Hits(71, 50));
  EXPECT_TRUE(portal().GetCursor(cursor, false));
  EXPECT_EQ(L"ghost", cursor);
}

TEST_F(PortalTest, ExistenceDrivesParticlesAndSound) {
  portal().SetExisting(true);
  EXPECT_EQ(std::vector<std::string>{}, Heard()) << "no emitter yet";
  Extras(L"project/Plain");
  portal().InitializeRendering(*fixture->screen);
  tsr::TParticleEmitter* emitter = portal().GetEmitter();
  ASSERT_NE(nullptr, emitter);
  // The portal works on an emitter of its own, not on the screen's entry. The casts allow
  // comparing addresses of different pointer types.
  EXPECT_NE(static_cast<void*>(emitter),
            static_cast<void*>(fixture->screen->extraObjects->GetObjectVector()[0].Get()));
  // The portal already existed before it was rendered, and InitializeRendering picks that up.
  EXPECT_TRUE(emitter->GetEmitter().IsEmitting());
  EXPECT_FLOAT_EQ(100, portal().GetDiameter()) << "the layer's width without a setting";
  EXPECT_EQ(std::vector<std::string>{}, Heard()) << "rendering starts no sound";

  // The stop event goes out although the location loop is not running; the start event further
  // down needs the loop.
  portal().SetExisting(false);
  EXPECT_FALSE(emitter->GetEmitter().IsEmitting());
  EXPECT_EQ(std::vector<std::string>{"stop_ghostportal"}, Heard()) << "stopped whether or not the loop runs";
  portal().SetExisting(true);
  EXPECT_TRUE(emitter->GetEmitter().IsEmitting());
  EXPECT_EQ(std::vector<std::string>{}, Heard()) << "outside the location loop";
  fixture->screen->SetLocationLoopRunning(true);
  // The portal exists already, yet setting the flag again sends the sound. A shortcut for an
  // unchanged value would break this.
  portal().SetExisting(true);
  EXPECT_EQ(std::vector<std::string>{"ghostportal"}, Heard());

  portal().ResetRendering();
  EXPECT_EQ(nullptr, portal().GetEmitter());
  portal().SetExisting(false);
  EXPECT_EQ(std::vector<std::string>{}, Heard()) << "without an emitter only the flag changes";
  EXPECT_FALSE(portal().IsExisting());
}

TEST_F(PortalTest, ExistenceStartsFromItsSettings) {
  // ResetGameState takes the initial existence from the settings, so it is called again after they
  // are loaded.
  portal().State().ResetGameState();
  EXPECT_FALSE(portal().IsExisting()) << "no settings node";
  portal().Settings().LoadSettings(*loctest::Settings(loctest::ParseXml("<Object1/>")));
  portal().State().ResetGameState();
  EXPECT_TRUE(portal().IsExisting()) << "a node without the key";
}

// The section has the right EmitterName but its entry is called ActivePassage, so the lookup goes
// by entry name and a miss throws.
TEST_F(PortalTest, AScreenWithoutTheEmitterFails) {
  Extras(L"project/Other");
  EXPECT_THROW(portal().InitializeRendering(*fixture->screen), tsr::Exception);
}

} // namespace
