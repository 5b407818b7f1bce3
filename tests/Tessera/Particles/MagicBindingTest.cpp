// ".ptc" effects files and their emitters over the kit.
#include "MagicTestSupport.h"
#include "Support/RenderTestDoubles.h"

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/ApplicationDataStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FrameworkSingleton.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Particles/Magic/MP_Emitter.h>
#include <Tessera/Particles/Magic/MagicManager.h>
#include <Tessera/Particles/MagicParticleEmitter.h>
#include <Tessera/Particles/ParticleFactory.h>

#include <sstream>

using namespace magictest;
using tsr::RefCounterPtr;

namespace {

class MagicBindingTest : public testing::Test {
protected:
  void TearDown() override { tsr::FrameworkSingletonFactory::DeleteAllObjects(); }

  // Compiles the description to a .ptc file and opens its bytes through a stream called name.
  // Bytes and stream are gone on return, so the opened file must not need them afterwards.
  RefCounterPtr<tsr::ParticleEffectsFile> Open(const std::string& description,
                                               const wchar_t* name = L"fx.ptc") {
    const std::string bytes = mwtest::ReadFile(MakePtc(home.Dir(), "fx", description));
    tsr::MemoryInputStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), name);
    RefCounterPtr<tsr::ParticleEffectsFile> file;
    tsr::ParticleFactory::Instance().CreateParticleEffectsFile(*renderer, stream, file);
    return file;
  }
  // The cast is unchecked and relies on .ptc files creating MagicParticleEmitter objects. For an
  // unknown name CreateEmitter throws before the cast is reached.
  static RefCounterPtr<tsr::MagicParticleEmitter> Create(tsr::ParticleEffectsFile& file,
                                                         const std::string& name) {
    RefCounterPtr<tsr::ParticleEmitter> emitter;
    file.CreateEmitter(name, emitter);
    return static_cast<tsr::MagicParticleEmitter*>(emitter.Get());
  }
  static std::vector<MAGIC_PARTICLE> Of(const tsr::MagicParticleEmitter& emitter) {
    return Particles(emitter.KitEmitter().GetHandle());
  }
  static RefCounterPtr<tsr::SettingsNode> Node(const std::string& xml) {
    tsr::MemoryInputStream stream(xml.data(), static_cast<uint32_t>(xml.size()), L"emitter.xml");
    RefCounterPtr<tsr::XmlNode> root;
    tsr::XmlFactory::LoadFromStream(stream, root);
    return new tsr::SettingsNode(tsr::SettingsNode::DataNodes{root});
  }
  // Returns the exception's text, or "accepted" when the open succeeds, so a missing failure shows
  // up as a readable mismatch in the caller's comparison.
  std::wstring FailureOfBytes(const std::string& bytes) {
    tsr::MemoryInputStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), L"fx.ptc");
    RefCounterPtr<tsr::ParticleEffectsFile> out;
    try {
      tsr::ParticleFactory::Instance().CreateParticleEffectsFile(*renderer, stream, out);
    } catch (const tsr::Exception& e) {
      return e.GetText();
    }
    return L"accepted";
  }

  // Declared first and so destroyed last: the home folder outlasts the renderer and window.
  SavedGamesHome home;
  RefCounterPtr<rendertest::FakeWindow> window = new rendertest::FakeWindow;
  RefCounterPtr<rendertest::FakeRenderer> renderer = new rendertest::FakeRenderer(*window);
};

TEST_F(MagicBindingTest, TemplatesLoadDepthFirstAndOutliveTheClosedFile) {
  RefCounterPtr<tsr::ParticleEffectsFile> file =
      Open("emitter Top\nend\nfolder a\n  emitter A1\n  end\n  folder b\n" +
           Emitter("B1", "  loop forever\n", "") + "  end\n  emitter A2\n  end\nend\n");
  ASSERT_EQ(4u, file->GetEmitterCount());
  std::vector<std::string> names;
  for (unsigned long i = 0; i < 5; ++i)
    names.push_back(file->GetEmitterName(i));
  // Folders come before the emitters beside them: the walk enters a, then b, which gives B1, then
  // a's own A1 and A2, and Top last although it is written first. Index 4 is past the end and
  // gives an empty name.
  EXPECT_EQ((std::vector<std::string>{"B1", "A1", "A2", "Top", ""}), names);
  RefCounterPtr<tsr::MagicParticleEmitter> emitter = Create(*file, "B1");
  // The emitter must keep animating after the test's last reference to the file is gone, and
  // GetEffectsFile below must still reach a file that can look up names.
  file = nullptr;
  for (int frame = 0; frame < 5; ++frame)
    emitter->Animate(0.02f);
  EXPECT_FALSE(Of(*emitter).empty());
  try {
    Create(emitter->GetEffectsFile(), "x");
    ADD_FAILURE() << "created";
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(L"There is no magic particles emitter with name: 'x'.", e.GetText());
  }
}

TEST_F(MagicBindingTest, SettingsChooseLoopModeAndDirection) {
  RefCounterPtr<tsr::ParticleEffectsFile> file = Open(Emitter("Fx", "  duration 200\n  direction 45\n", ""));
  // Sixty frames of 0.05 make three seconds, well past one run of this effect, so only a looping
  // emitter is still alive. The mode is case-sensitive: "Loop" plays once, just like a missing
  // key. Without a Direction the file's 45 stays.
  const struct {
    const char* xml;
    bool aliveAfterThreeSeconds;
    float direction;
  } cases[] = {{"<E><LoopMode>loop</LoopMode></E>", true, 45},
               {"<E><LoopMode>Loop</LoopMode></E>", false, 45},
               {"<E><LoopMode>forever</LoopMode><Direction>10</Direction></E>", true, 10},
               {"<E/>", false, 45}};
  for (const auto& c : cases) {
    RefCounterPtr<tsr::MagicParticleEmitter> emitter = Create(*file, "Fx");
    emitter->SetSpecialParameters(*Node(c.xml));
    for (int frame = 0; frame < 60; ++frame)
      emitter->Animate(0.05f);
    EXPECT_EQ(c.aliveAfterThreeSeconds, emitter->IsAlive()) << c.xml;
    EXPECT_EQ(c.direction, emitter->GetDirection()) << c.xml;
  }
}

// The settings' loop mode wins over the file's; when a missing key makes an
// effect made to loop play once, the log says so for that emitter.
TEST_F(MagicBindingTest, AMissingLoopModeOverALoopingFileIsLogged) {
  tsr::ApplicationDataStorage::Instance().SetCustomLocation(home.Dir().WPath() + L"/appdata");
  tsr::DebugLog::Instance().Enable(true);
  RefCounterPtr<tsr::ParticleEffectsFile> file =
      Open(Emitter("Loops", "  loop loop\n", "") + Emitter("Forever", "  loop forever\n", "") +
           Emitter("Once", "  loop once\n", ""));
  // Five cases, two warnings. "Loop" also plays once, but the key is present, so nothing is
  // logged; "Once" has no key, but its file asks for a single run anyway.
  const struct {
    const char* emitter;
    const char* xml;
  } cases[] = {{"Loops", "<E/>"},
               {"Loops", "<E><LoopMode>Loop</LoopMode></E>"},
               {"Loops", "<E><LoopMode>loop</LoopMode></E>"},
               {"Forever", "<E><Direction>10</Direction></E>"},
               {"Once", "<E/>"}};
  for (const auto& c : cases)
    Create(*file, c.emitter)->SetSpecialParameters(*Node(c.xml));
  // Closing the streams puts everything logged so far into the file before it is read back.
  tsr::DebugLog::Instance().CloseStreams();
  std::istringstream log(mwtest::ReadFile(home.Dir().File("appdata/ProgramLog/Current/tsr1-debug.log")));
  std::vector<std::string> warnings;
  // Each line is cut at the start of the message, so whatever the log writes before it does not
  // matter to the comparison.
  for (std::string line; std::getline(log, line);)
    if (line.find("LoopMode") != std::string::npos)
      warnings.push_back(line.substr(line.find("Magic particles")));
  EXPECT_EQ(
      (std::vector<std::string>{
          "Magic particles emitter 'Loops' plays once: its settings name no \"LoopMode\", though its file "
          "gives \"loop\".",
          "Magic particles emitter 'Forever' plays once: its settings name no \"LoopMode\", though its "
          "file gives \"forever\"."}),
      warnings);
}

TEST_F(MagicBindingTest, WithoutInterpolationEveryFrameIsOneFixedStep) {
  // With interpolation off, one Animate call is one step of 20 whatever time it is given, so
  // frames of 10 ms and 40 ms must leave bit-identical particles. With it on the elapsed time
  // counts, 30 ms against 120 ms in total, and the particles must differ.
  for (const char* mode : {"off", "on"}) {
    RefCounterPtr<tsr::ParticleEffectsFile> file =
        Open(Emitter("Fx", std::string("  loop forever\n  step 20\n  interpolation ") + mode + "\n", ""));
    RefCounterPtr<tsr::MagicParticleEmitter> short_ = Create(*file, "Fx"), long_ = Create(*file, "Fx");
    for (int frame = 0; frame < 3; ++frame) {
      short_->Animate(0.010f);
      long_->Animate(0.040f);
    }
    EXPECT_EQ(std::string(mode) == "off", SameBits(Of(*short_), Of(*long_))) << mode;
  }
}

TEST_F(MagicBindingTest, EmittingOffAndOnResumesTheSameRun) {
  RefCounterPtr<tsr::ParticleEffectsFile> file = Open(Emitter("Fx", "  interval1 100\n", ""));
  RefCounterPtr<tsr::MagicParticleEmitter> emitter = Create(*file, "Fx");
  emitter->SetLoopMode(tsr::e_MagicLoopMode_Forever);
  for (int frame = 0; frame < 3; ++frame)
    emitter->Animate(0.02f);
  // The restart file and the particles are recorded as witnesses: a restart would write a file
  // with a new number, as the next test shows, so an unchanged name and identical bits mean that
  // the run was only interrupted.
  const std::string restartFile = emitter->KitEmitter().GetRestartFile();
  const std::vector<MAGIC_PARTICLE> before = Of(*emitter);
  emitter->SetEmitting(false);
  EXPECT_EQ(2, emitter->KitEmitter().GetState());
  EXPECT_TRUE(Magic_IsInterrupt(emitter->KitEmitter().GetHandle()));
  emitter->SetEmitting(true);
  EXPECT_EQ(1, emitter->KitEmitter().GetState());
  EXPECT_FALSE(Magic_IsInterrupt(emitter->KitEmitter().GetHandle()));
  EXPECT_EQ(restartFile, emitter->KitEmitter().GetRestartFile());
  EXPECT_TRUE(SameBits(before, Of(*emitter))) << "not restarted";

  // This emitter has never been animated, so there is no run to interrupt. Switching it off goes
  // straight to state 0 and not to 2 as above, and it is no longer alive.
  RefCounterPtr<tsr::MagicParticleEmitter> fresh = Create(*file, "Fx");
  fresh->SetEmitting(false);
  EXPECT_EQ(0, fresh->KitEmitter().GetState()) << "a pending restart stops at once";
  EXPECT_FALSE(fresh->IsAlive());
}

TEST_F(MagicBindingTest, RestartFilesAreNumberedInOrderInTheProcessFolder) {
  RefCounterPtr<tsr::ParticleEffectsFile> file = Open(Emitter("Fx", "  interval1 100\n", ""));
  RefCounterPtr<tsr::MagicParticleEmitter> first = Create(*file, "Fx"), second = Create(*file, "Fx");
  // The order of these two calls decides the numbers: first is animated before second and gets the
  // lower one.
  first->Animate(0.02f);
  second->Animate(0.02f);
  const std::string a = first->KitEmitter().GetRestartFile(), b = second->KitEmitter().GetRestartFile();
  const std::string folder = tsr::impl::MagicManager::GetTempFolderPath();
  EXPECT_EQ(0u, folder.find(home.Dir().Path() + "/CompanyNotSet/ProjectNameNotSet/Temp/")) << folder;
  ASSERT_EQ(0u, a.find(folder + "/mp"));
  // The count may already have advanced in earlier tests, so the test reads its starting number
  // from the first name, skipping the folder and the three characters of "/mp". If first has n,
  // second has n + 1, and first gets n + 2 after its reset.
  const unsigned long n = std::stoul(a.substr(folder.size() + 3));
  EXPECT_EQ(folder + "/mp" + std::to_string(n + 1), b);
  EXPECT_TRUE(mwtest::FileExists(a));
  first->Reset();
  first->Animate(0.02f);
  EXPECT_EQ(folder + "/mp" + std::to_string(n + 2), first->KitEmitter().GetRestartFile());
  EXPECT_FALSE(mwtest::FileExists(a)) << "the old restart file is removed";
  // Destroying an emitter removes its restart file too, not just replacing the file after a reset.
  second = nullptr;
  EXPECT_FALSE(mwtest::FileExists(b));
}

TEST_F(MagicBindingTest, FailuresNameTheStreamAndKeepTheFirstReason) {
  // Bytes that are no effects file give the bare message with no second line. The texture failures
  // below must add their own reason after it.
  EXPECT_EQ(L"Failed to load magic particles from: 'fx.ptc'.", FailureOfBytes("MPTC broken"));
  // ptcmake writes no name that leaves the textures' folder: such a name takes
  // the place of one of the same length in the file's bytes.
  const struct {
    // Three names that must fail to load: one that climbs out of the folder, one that is absolute,
    // and one inside the folder with no file behind it, which is left unchanged. Equal lengths,
    // such as 9 for "aa/up.png" and "../up.png", keep the rest of the file's bytes in place.
    std::string made, read;
  } names[] = {{"aa/up.png", "../up.png"}, {"zabs.png", "/abs.png"}, {"missing.png", "missing.png"}};
  for (const auto& name : names) {
    std::string bytes = mwtest::ReadFile(
        MakePtc(home.Dir(), "bad", Emitter("Fx", "", "    frame file " + name.made + " 4 4\n")));
    ASSERT_NE(std::string::npos, bytes.find(name.made));
    bytes.replace(bytes.find(name.made), name.made.size(), name.read);
    const std::wstring text = FailureOfBytes(bytes);
    // The text must begin with the stream's name and the line break, and be longer than that, so
    // the first reason has not been lost on the way up.
    const std::wstring head = L"Failed to load magic particles from: 'fx.ptc'.\n";
    EXPECT_EQ(0u, text.find(head)) << tsr::CharConv::WToU8(text);
    EXPECT_GT(text.size(), head.size()) << name.read;
  }
}

} // namespace
