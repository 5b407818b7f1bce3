/*
 * Checks the thin service classes that games call for ads, statistics, mail and social features.
 * Settings and texts are written as small XML documents into the fixture's data folder, and
 * recording doubles note what the services pass on, so most expectations compare whole call lists,
 * including their order. The services are singletons that keep state, so tests that need another
 * configuration delete all singletons first. A change to the texts has to be followed by clearing
 * the resource cache.
 */
#include "ToolsFixture.h"

#include "Support/RecordingStatistics.h"
#include "Support/RenderTestDoubles.h"

#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Game/GameContext.h>
#include <Tessera/Game/ScreenManager.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Tools/AdsCenter.h>
#include <Tessera/Tools/ApplicationStatistics.h>
#include <Tessera/Tools/Facebook.h>
#include <Tessera/Tools/GameSocialCenter.h>
#include <Tessera/Tools/InfoMailCenter.h>
#include <Tessera/Tools/Reachability.h>

using namespace tsr;

namespace {

// Notes each call by name, so that a test can compare the order of calls and also see that nothing
// else was called.
class RecordingAds : public AdsController {
public:
  void StartAds() override { calls.push_back("start"); }
  void StopAds() override { calls.push_back("stop"); }
  void PauseAds() override { calls.push_back("pause"); }
  void ResumeAds() override { calls.push_back("resume"); }
  void SkipAds() override { calls.push_back("skip"); }
  std::vector<std::string> calls;
};

using mwtest::RecordingStatistics;

class FacadesTest : public mwtest::ToolsFixture {
protected:
  void PutFramework(const std::string& body) {
    PutData("GameData/xml/framework.xml", "<framework>" + body + "</framework>");
  }
  // The language is set to EN, so the texts are taken from the EN elements of the document.
  void PutTexts(const std::string& body) {
    PutData("GameData/xml/text_framework.xml", "<Texts>" + body + "</Texts>");
    ResourceLoader::Instance().SetLanguageId(L"EN");
  }
};

TEST_F(FacadesTest, EnabledPlatforms) {
  struct Case {
    const char* settings;
    bool enabled;
  };
  // Names are compared whole, with the surrounding spaces removed: "iOS, PC ,Mac" contains PC,
  // while "iOS,PCX, pc" does not, because PCX is longer and pc differs in case. An empty or
  // missing list leaves the service disabled. Each service has its own list, and both must come to
  // the same answer here.
  const Case cases[] = {
      {"<Ads><EnabledPlatforms>iOS, PC "
       ",Mac</EnabledPlatforms></Ads><InfoMail><EnabledPlatforms>PC</EnabledPlatforms>"
       "</InfoMail>",
       true},
      {"<Ads><EnabledPlatforms>iOS,PCX, pc</EnabledPlatforms></Ads><InfoMail><EnabledPlatforms/></InfoMail>",
       false},
      {"<Ads/>", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Deleting the singletons makes each case start with services that have not yet seen the
    // settings of the case before.
    FrameworkSingletonFactory::DeleteAllObjects();
    ResourceLoader::Instance().SetDataDirectory(m_temp.WPath() + L"/data");
    PutFramework(c.settings);
    EXPECT_EQ(c.enabled, AdsCenter::Instance().IsEnabled()) << c.settings;
    EXPECT_EQ(c.enabled, InfoMailCenter::Instance().CanSendInfoMail()) << c.settings;
  }
  FrameworkSingletonFactory::DeleteAllObjects();
  EXPECT_FALSE(AdsCenter::Instance().IsEnabled()) << "no settings document at all";
}

TEST_F(FacadesTest, AdsControllerFollowsTheState) {
  PutFramework("<Ads><EnabledPlatforms>PC</EnabledPlatforms></Ads>");
  AdsCenter& ads = AdsCenter::Instance();
  ads.StartAds();
  ads.PauseAds();
  EXPECT_TRUE(ads.IsStarted());
  EXPECT_TRUE(ads.IsPaused());
  RefCounterPtr<RecordingAds> controller = new RecordingAds;
  ads.SetController(controller);
  // A controller that arrives late is brought up to date: the ads were already started and paused,
  // so it receives both calls in that order.
  EXPECT_EQ((std::vector<std::string>{"start", "pause"}), controller->calls);

  controller->calls.clear();
  ads.ResumeAds();
  ads.SkipAds();
  {
    // The sentry stops running ads for its lifetime and starts them again when its block ends.
    AdsPauseSentry sentry;
    EXPECT_FALSE(ads.IsStarted());
  }
  EXPECT_TRUE(ads.IsStarted());
  ads.StopAds();
  { AdsPauseSentry sentry; }
  EXPECT_FALSE(ads.IsStarted());
  // The stop and start in the middle come from the first sentry and the last stop from StopAds.
  // The second sentry adds nothing.
  EXPECT_EQ((std::vector<std::string>{"resume", "skip", "stop", "start", "stop"}), controller->calls);

  // Disabled ads ignore a controller.
  FrameworkSingletonFactory::DeleteAllObjects();
  PutFramework("");
  RefCounterPtr<RecordingAds> ignored = new RecordingAds;
  AdsCenter::Instance().StartAds();
  // Although StartAds was called before, nothing is replayed to this controller, because the
  // settings enable no platform.
  AdsCenter::Instance().SetController(ignored);
  AdsCenter::Instance().StopAds();
  EXPECT_TRUE(ignored->calls.empty());
}

TEST_F(FacadesTest, StatisticsForwardToTheLogger) {
  // There is no logger yet. The event is dropped and not kept for the logger that is set next.
  ApplicationStatistics::LogEvent(L"lost", false);
  RefCounterPtr<RecordingStatistics> logger = new RecordingStatistics;
  ApplicationStatistics::SetLogger(logger);
  // Setting the same logger again must not report the user a second time, so the list below has a
  // single entry for the default player.
  ApplicationStatistics::SetLogger(logger);
  ApplicationStatistics::LogEvent(L"Menu navigate", {L"Credits"}, false);
  ApplicationStatistics::LogEvent(L"Plain", true);
  RefCounterPtr<Player> hero;
  PlayerManager::Instance().CreateNewPlayer(L"Hero", hero);
  PlayerManager::Instance().SetActivePlayer(*hero);
  // Going back to the default player adds no entry: the list ends with the one for Hero.
  PlayerManager::Instance().SetActivePlayer(*PlayerManager::Instance().GetDefaultPlayer());
  EXPECT_EQ((std::vector<std::wstring>{L"user Default", L"Menu navigate [Credits]", L"Plain", L"user Hero"}),
            logger->calls);
  // A null logger detaches the old one. The test still holds its own reference, so the list stays
  // readable and must keep its four entries.
  ApplicationStatistics::SetLogger(nullptr);
  ApplicationStatistics::LogEvent(L"lost too", false);
  EXPECT_EQ(4u, logger->calls.size());
}

TEST_F(FacadesTest, DummyServices) {
  EXPECT_FALSE(Facebook::Instance().IsAvailable());
  EXPECT_FALSE(Facebook::Instance().IsConnectionPossible());
  EXPECT_FALSE(Facebook::Instance().IsConnected());
  EXPECT_FALSE(GameSocialCenter::Instance().IsAvailable());
  EXPECT_FALSE(GameSocialCenter::Instance().IsConnected());
  EXPECT_TRUE(Reachability::Instance().IsConnectedToInternet());
  InfoMailCenter& mail = InfoMailCenter::Instance();
  // The mail center answers that the application is already rated, and it refuses both ways of
  // asking for a rating.
  EXPECT_TRUE(mail.IsAlreadyRated());
  EXPECT_FALSE(mail.RateAlert());
  EXPECT_FALSE(mail.RateNow());
  EXPECT_FALSE(mail.IsInfoMailSent(L"a@b.c"));

  struct Sink : InfoMailCenterEventSink {
    void OnInfoMailSent(InfoMailCenter&, bool sent) override { results.push_back(sent); }
    std::vector<bool> results;
  } sink;
  mail.AddSink(sink);
  // The two flags differ in each call to show which one reaches the sink: it is the second, so the
  // results are true and then false.
  mail.FireMailSent(false, true);
  mail.FireMailSent(true, false);
  mail.RemoveSink(sink);
  EXPECT_EQ((std::vector<bool>{true, false}), sink.results);
}

TEST_F(FacadesTest, ShowSupport) {
  RefCounterPtr<RecordingStatistics> logger = new RecordingStatistics;
  ApplicationStatistics::SetLogger(logger);
  // Setting the logger has already recorded the active user, which would spoil the comparisons
  // below.
  logger->calls.clear();
  const std::string error =
      "<Errors><InternetConnection><EN>No connection</EN></InternetConnection></Errors>";
  // A screen manager without a message screen: a shown error leaves the
  // message box's record in the log.
  DebugLog::Instance().Enable(true);
  PutFramework("<TSonoMusic><MainMusic><Start>Theme</Start></MainMusic></TSonoMusic>");
  const RefCounterPtr<Window> window = new rendertest::FakeWindow;
  const RefCounterPtr<Renderer> renderer = new rendertest::FakeRenderer(*window);
  const RefCounterPtr<GameContext> context = new GameContext(*renderer, nullptr);
  const RefCounterPtr<ScreenManager> screens = new ScreenManager(*context, nullptr);
  // Closes the log streams before reading, so that buffered lines are in the file, and then counts
  // the message box records found there.
  const auto errors = [] {
    DebugLog::Instance().CloseStreams();
    const std::string log = mwtest::ReadFile(
        CharConv::WToU8(DebugLog::Instance().GetLogDirectory(e_LogGeneration_Current)) + "/tsr1-debug.log");
    int shown = 0;
    for (size_t at = log.find("Message box \""); at != std::string::npos;
         at = log.find("Message box \"", at + 1))
      ++shown;
    return shown;
  };

  // The address is present but empty, which means that there is no support page. Nothing is
  // opened, no event is logged and no error is shown.
  PutTexts("<URLs><SupportURL><EN></EN></SupportURL></URLs>" + error);
  InfoMailCenter::Instance().ShowSupport(*screens);
  EXPECT_EQ(0, Calls());
  EXPECT_TRUE(logger->calls.empty());
  EXPECT_EQ(0, errors());

  PutTexts("<URLs><SupportURL><EN>https://example.org/support?a=1&amp;b=2</EN></SupportURL></URLs>" + error);
  // The texts have just been rewritten. Without clearing the cache, the old empty address could
  // still be used.
  ResourceLoader::Instance().ClearCache();
  InfoMailCenter::Instance().ShowSupport(*screens);
  // The address arrives as one single argument. The XML entity has been turned back into a plain
  // ampersand, and the ampersand has not split the address.
  EXPECT_EQ(std::vector<std::string>{"https://example.org/support?a=1&b=2"}, Arguments());
  EXPECT_EQ(std::vector<std::wstring>{L"Menu navigate [Support]"}, logger->calls);
  EXPECT_EQ(0, errors());

  // Without the address the marker text is refused, and the error is shown.
  PutTexts(error);
  ResourceLoader::Instance().ClearCache();
  InfoMailCenter::Instance().ShowSupport(*screens);
  // This is still the one call from the step before, so the missing address has opened nothing.
  EXPECT_EQ(1, Calls());
  EXPECT_EQ(1, errors());
  screens->ReleaseScreens();
}

} // namespace
