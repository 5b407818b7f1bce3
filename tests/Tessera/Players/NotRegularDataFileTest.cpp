// Every document and data file the game reads, when a FIFO, a folder or a
// link that loops stands where it should be: read as the game reads it, a
// document is refused at once with the reason, a data file is taken for
// missing and named with the reason in the log, and each is left as it is.
#include "PlayersFixture.h"
#include "Support/NotRegularFiles.h"

#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/DataResourceLoader.h>
#include <Tessera/Data/ImageResourceLoader.h>
#include <Tessera/Data/PlayerDataReader.h>
#include <Tessera/Data/PlayerDocument.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/PlayerNotices.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/XmlResourceLoader.h>
#include <Tessera/Imaging/Image.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/Stream.h>
#include <Tessera/Sound/SonoResourceLoader.h>

#include <functional>
#include <optional>

using namespace tsr;

namespace {

class NotRegularDataFileTest : public mwtest::PlayersFixture {
protected:
  std::string PlayerFile(const wchar_t* name) const {
    return CharConv::WToU8(DefaultPlayerDataStorage().GetDataFilePath(name));
  }
  // What the player is told.
  static std::string Notices() {
    std::string all;
    for (const std::wstring& text : PlayerNotices::Instance().Take())
      all += CharConv::WToU8(text) + "\n";
    return all;
  }
};

struct Row {
  const char* what;
  // The file, below the test's folder ("root" is the application data).
  std::string file;
  // Reads it as the game does: the error, or what was logged and told.
  std::function<std::string()> read;
  // A data file: every kind is taken for missing ("missing"), and the log
  // names it with the reason.
  bool data = false;
  // The kind the reader takes for no file at all: a link that loops where a
  // sound project is asked whether it exists.
  std::optional<mwtest::NotRegular> absent;
};

TEST_F(NotRegularDataFileTest, EachIsRefusedAtOnceWithTheReasonAndKept) {
  auto told = [this] { return ReadLog() + Notices(); };
  const Row rows[] = {
      {"player list", "root/UserData/PlayerManager.xml",
       [&] {
         PlayerManager::Instance();
         return told();
       }},
      {"settings", "",
       [&] {
         PlayerDataReader reader(DefaultPlayerDataStorage(), L"framework");
         return told();
       }},
      {"saved game", "",
       [] {
         ReadPlayerDocument(DefaultPlayerDataStorage(), L"delve");
         return std::string("read");
       }},
      {"level list", "data/GameData/xml/levels.xml",
       [] {
         RefCounterPtr<XmlNode> root;
         return std::string(
             ResourceLoader::Instance().Xml().LoadXmlFileEx(ResourceLocator(L"xml/levels"), root, false)
                 ? "read"
                 : "missing");
       },
       true, std::nullopt},
      {"picture", "data/GameData/gfx/title/sky.png",
       [] {
         RefCounterPtr<Image> image;
         return std::string(
             ResourceLoader::Instance().Image().LoadImageEx(ResourceLocator(L"gfx/title/sky"), image)
                 ? "read"
                 : "missing");
       },
       true, std::nullopt},
      {"package", "data/gfx.pak",
       [] {
         RefCounterPtr<InputStream> stream;
         return std::string(
             ResourceLoader::Instance().Data().OpenDataStream(ResourceLocator(L"gfx/title/sky.png"), stream)
                 ? "read"
                 : "missing");
       },
       true, std::nullopt},
      // A document that must be there names the package it was passed over
      // in, as the box of a start that ends says it.
      {"package of a required document", "data/xml.pak",
       []() -> std::string {
         RefCounterPtr<XmlNode> root;
         try {
           ResourceLoader::Instance().Xml().LoadXmlFile(ResourceLocator(L"xml/framework"), root, false);
         } catch (const Exception& e) {
           const FileFault fault = FileException::FaultOf(e);
           return CharConv::WToU8(e.GetText() + L"\nFile: " + fault.path + L" (" + fault.error + L")");
         }
         return "read";
       }},
      {"sound project", "data/sound/bank.xml",
       [this] {
         mwtest::WriteFile(m_temp.File("data/sound/bank.SNO"), "");
         SonoResourceLoader sounds;
         sounds.Load(m_temp.WPath() + L"/data/sound");
         return std::string("read");
       },
       false, mwtest::NotRegular::LinkLoop},
  };
  for (const mwtest::NotRegularKind& kind : mwtest::c_NotRegularKinds) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(kind.name) + " as the " + row.what);
      TearDown();
      std::filesystem::remove_all(m_temp.File("root"));
      std::filesystem::remove_all(m_temp.File("data"));
      SetUp();
      DebugLog::Instance().Enable(true);
      std::string path = row.file.empty() ? "" : m_temp.File(row.file);
      if (path.empty()) // a document of the default player
        path = PlayerFile(std::string(row.what) == "settings" ? L"framework" : L"delve");
      mwtest::MakeNotRegular(kind.kind, path);
      std::string outcome;
      EXPECT_FALSE(mwtest::RanReleasingFifo(path, [&] {
        try {
          outcome = row.read();
        } catch (const Exception& e) {
          outcome = CharConv::WToU8(e.GetText());
        }
      })) << "the read waited for a writer";
      if (row.data) {
        EXPECT_EQ("missing", outcome);
        const std::string log = ReadLog();
        EXPECT_TRUE(
            mwtest::Contains(log, "The data file \"" + path + "\" is taken for missing: " + kind.reason))
            << log;
      } else if (row.absent == kind.kind) {
        EXPECT_NE("read", outcome);
      } else {
        EXPECT_TRUE(mwtest::Contains(outcome, kind.reason)) << outcome;
        EXPECT_TRUE(mwtest::Contains(outcome, std::filesystem::path(path).filename().string())) << outcome;
      }
      EXPECT_TRUE(mwtest::IsStill(kind.kind, path)) << "the path was changed";
    }
  }
}

} // namespace
