#include "PlayersFixture.h"

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Nucleus/CharConv.h>

#include <csignal>
#include <ctime>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tsr;

namespace {

// A run killed while it writes documents over and over must leave every
// document whole: the old version or the new one, never a mix.
class KilledWriterTest : public mwtest::PlayersFixture {
protected:
  // Runs the writer in a loop in a child process and kills it in the middle
  // of a write: odd runs by a file size limit (the kernel kills the child at
  // that byte of a file), even runs by SIGKILL after a short random time.
  template <class Writer>
  void KillWhileWriting(int run, std::size_t fileSize, Writer writer, std::mt19937& random) {
    const bool byLimit = run % 2 == 1;
    const rlim_t limit = std::uniform_int_distribution<rlim_t>(1, fileSize - 1)(random);
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      alarm(20); // the bound of a child that somehow goes on
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      if (byLimit) {
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
      }
      const char go = 1;
      if (write(ready[1], &go, 1) != 1)
        _exit(2);
      for (int i = 0; i < 100000; ++i)
        writer(i);
      _exit(0);
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(1, read(ready[0], &go, 1));
    close(ready[0]);
    if (!byLimit) {
      const timespec pause{0, std::uniform_int_distribution<long>(100, 5000)(random) * 1000};
      nanosleep(&pause, nullptr);
      kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed: " << status;
    EXPECT_EQ(byLimit ? SIGXFSZ : SIGKILL, WTERMSIG(status));
  }
};

// A document whose every entry carries the same version number.
RefCounterPtr<XmlNode> MakeVersion(int version) {
  RefCounterPtr<XmlNode> root;
  XmlFactory::CreateNewRoot(L"framework", root);
  for (int entry = 0; entry < 1000; ++entry) {
    RefCounterPtr<XmlNode> child;
    root->AddChild(L"Entry", child);
    child->SetString(std::to_wstring(version) + L" " + std::to_wstring(entry * 7919 % 100003), false);
  }
  return root;
}

TEST_F(KilledWriterTest, PerPlayerDocumentStaysWhole) {
  std::mt19937 random(7);
  const RefCounterPtr<XmlNode> versions[] = {MakeVersion(1), MakeVersion(2)};
  for (bool compression : {true, false}) {
    PlayerManager::Instance().SetDataCompression(compression);
    PlayerDataStorage& storage = PlayerManager::Instance().GetDefaultPlayer()->DataStorage();
    storage.Save(*versions[0], L"framework");
    const std::size_t size = mwtest::ReadFile(CharConv::WToU8(storage.GetDataFilePath(L"framework"))).size();
    for (int run = 0; run < 16; ++run) {
      KillWhileWriting(
          run, size, [&](int i) { storage.Save(*versions[(i + run) % 2], L"framework"); }, random);
      PlayerDataReader reader(storage, L"framework");
      ASSERT_EQ(1000u, reader.Xml().GetChildrenCount(false)) << run;
      std::wstring version;
      for (RefCounterPtr<XmlNode> child = reader.Xml().GetFirstChild(); child;
           child = child->GetNextSibling()) {
        const std::wstring text = child->GetString();
        const std::wstring number = text.substr(0, text.find(L' '));
        if (version.empty())
          version = number;
        ASSERT_EQ(version, number) << run;
      }
    }
  }
}

TEST_F(KilledWriterTest, PlayerListStaysWhole) {
  std::mt19937 random(11);
  RefCounterPtr<Player> players[2];
  for (int i = 0; i < 200; ++i) {
    RefCounterPtr<Player> player;
    PlayerManager::Instance().CreateNewPlayer(L"Player " + std::to_wstring(i), player);
    if (i < 2)
      players[i] = player;
  }
  PlayerManager::Instance().SetActivePlayer(*players[0]);
  const std::size_t size = mwtest::ReadFile(UserData() + "/PlayerManager.xml").size();
  for (int run = 0; run < 16; ++run) {
    KillWhileWriting(
        run, size, [&](int i) { PlayerManager::Instance().SetActivePlayer(*players[(i + 1) % 2]); }, random);
    FrameworkSingletonFactory::DeleteAllObjects();
    ApplicationDataStorage::Instance().SetCustomLocation(m_temp.WPath() + L"/root");
    std::vector<RefCounterPtr<Player>> loaded;
    PlayerManager::Instance().GetAllPlayers(false, loaded);
    ASSERT_FALSE(mwtest::FileExists(UserData() + "/PlayerManager.xml.bad")) << run;
    ASSERT_EQ(200u, loaded.size()) << run;
    players[0] = loaded[0];
    players[1] = loaded[1];
  }
}

} // namespace
