// The rate page and its trophy, and the tell-a-friend mail handed to a
// recording "xdg-email", from the real game's menu.
#include "Mirewood/Game/TitleGameFixture.h"

#include <Mirewood/ReviewScreen.h>

#include <DelveCore/Game/TrophyList.h>

#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Tools/ApplicationStatistics.h>
#include <Tessera/Tools/Mail.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using titletest::DrivenGame;
using titletest::Script;

// The statistics events by name.
class RecordingStatistics : public tsr::StatisticsLogger {
public:
  void LogUserName(const std::wstring&) override {}
  void LogEvent(const std::wstring& name, bool) override { events.push_back(name); }
  // The name and its parameters are joined with single spaces into one line, so an event "A" with
  // parameters "B" and "C" is kept as "A B C".
  void LogEvent(const std::wstring& name, const std::vector<std::wstring>& parameters, bool) override {
    std::wstring line = name;
    for (const std::wstring& parameter : parameters)
      line += L" " + parameter;
    events.push_back(line);
  }
  // Matches whole lines only: an event logged with parameters is found by its joined text, not by
  // its name alone.
  int Count(const std::wstring& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
  std::vector<std::wstring> events;
};

class RateAndMailTest : public titletest::TitleGameFixture {
protected:
  void SetUp() override {
    TitleGameFixture::SetUp();
    // The test holds its own counted reference, so the recorded events can still be read after the
    // run.
    statistics = new RecordingStatistics;
    tsr::ApplicationStatistics::SetLogger(statistics);
  }
  // Counts entries instead of asking whether one exists, so a trophy collected twice shows up as
  // 2.
  int Collected(DrivenGame& game, const std::wstring& id) const {
    const std::vector<std::wstring>& collected = game.GetGameState()->GetTrophyList()->GetCollectedTrophies();
    return static_cast<int>(std::count(collected.begin(), collected.end(), id));
  }
  // Shows the rate page from a step and leaves it with the button or Escape.
  void AddReview(DrivenGame& game, Script& script, const std::wstring& button, int& reviews) {
    // Counted while the script is built, whereas reviews grows while it runs. Four calls in one
    // test therefore wait for 1, 2, 3 and 4 in turn.
    const int done = ++plannedReviews;
    // Review() returns only when the page has been left, so reviews goes up after the page's loop
    // has ended and the steps below run while this call is still open.
    script.Do([&game, &reviews] {
      game.Review();
      ++reviews;
    });
    // Inside the page's loop.
    script.Add(MainScreenOf<Mirewood::ReviewScreen>(game));
    if (button == L"Escape") {
      titletest::AddKey(script, game.windowId, SDL_SCANCODE_ESCAPE);
    } else {
      // The page does not exist while the script is built, so the button's place is looked up when
      // the step runs. The button name is captured by value because the caller's string is gone by
      // then.
      titletest::AddClick(script, game.windowId, [&game, button] {
        tsr::ScreenRefCounterPtr<tsr::Screen> page;
        game.screens->GetMainScreen(page);
        return titletest::ButtonCentre(dynamic_cast<tsr::TScreen&>(*page), button);
      });
    }
    // Holds back the next step until Review() has returned; otherwise it could run while the
    // page's loop is still open.
    script.Add([&reviews, done] { return reviews == done; });
  }

  tsr::RefCounterPtr<RecordingStatistics> statistics;
  int plannedReviews = 0;
};

TEST_F(RateAndMailTest, RatingCollectsThePoetOnceAndReportsEveryRating) {
  Script script;
  DrivenGame game(script);
  int reviews = 0;
  AddStart(game, script, true);
  script.Add(MenuSettled(game));
  AddReview(game, script, L"Later", reviews);
  AddReview(game, script, L"Rate", reviews);
  int poetAfterFirst = 0;
  // Read between the two "Rate" visits, so a trophy given late can be told from one given twice.
  script.Do([&] { poetAfterFirst = Collected(game, L"Poet"); });
  AddReview(game, script, L"Rate", reviews);
  AddReview(game, script, L"Escape", reviews);
  int poet = 0;
  script.Do([&] {
    poet = Collected(game, L"Poet");
    game.screens->GetContext().QuitGameLoop();
  });
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(1, poetAfterFirst);
  EXPECT_EQ(1, poet);
  // One event for each of the four visits, however the page was left; only the two "Rate" clicks
  // add a "Review started".
  EXPECT_EQ(4, statistics->Count(L"Menu navigate RateGame"));
  EXPECT_EQ(2, statistics->Count(L"Review started")) << "the page left another way reports nothing";
  // The trophy won in the menu is saved at once.
  EXPECT_TRUE(tsr::ActivePlayerDataStorage().IsExist(L"delve"));
}

TEST_F(RateAndMailTest, TheMailGoesToTheMailProgramAndOnlyItsOwnSubjectEarnsTheTrophy) {
  Script script;
  DrivenGame game(script);
  AddStart(game, script, true);
  script.Add(MenuSettled(game));
  // Starting at -1 keeps a step that never ran from passing as a count of 0.
  int trophyAfterChangedSubject = -1, trophyAfterRefusal = -1, trophy = -1;
  script.Do([&] {
    // A mail with another subject reported as sent earns nothing.
    tsr::Mail& mail = tsr::Mail::Instance();
    mail.SetSubject(L"Re: " + game.GetTellAFriendSubject());
    // The result is reported as sent, so the changed subject alone can withhold the trophy.
    game.OnMailSent(mail, true);
    trophyAfterChangedSubject = Collected(game, L"TellAFriend");
    // The mail program refuses the mail.
    mwtest::WriteFile(fakes->Bin() + "/status", "3");
    game.TellAFriend();
    trophyAfterRefusal = Collected(game, L"TellAFriend");
    mwtest::WriteFile(fakes->Bin() + "/status", "0");
    // Same call as before with only the program's exit status changed from 3 to 0, so the trophy
    // hangs on that status.
    game.TellAFriend();
    trophy = Collected(game, L"TellAFriend");
    game.screens->GetContext().QuitGameLoop();
  });
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  EXPECT_EQ(0, trophyAfterChangedSubject);
  EXPECT_EQ(0, trophyAfterRefusal);
  EXPECT_EQ(1, trophy);
  // The refused and the accepted mail each start the program; the direct OnMailSent call starts
  // none.
  EXPECT_EQ(2, fakes->Calls());
  // Separate arguments; both addresses and every game name filled in, the
  // line break a line feed.
  EXPECT_EQ(
      (std::vector<std::string>{"--utf8", "--subject", "Play Mirewood with me", "--body",
                                "I am exploring Mirewood. Have a look: https://www.example.com/mirewood\n"
                                "Get it at https://www.example.com/mirewood and see you in Mirewood!"}),
      fakes->Arguments());
  // Of the three attempts only the accepted mail is logged as sent.
  EXPECT_EQ(1, statistics->Count(L"Tell-a-friend sent"));
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos, log.find(": The mail could not be handed to your mail program.\n")) << log;
}

// The menu's "Support" opens the demo's own support page.
TEST_F(RateAndMailTest, SupportOpensTheDemosSupportPage) {
  Script script;
  DrivenGame game(script);
  AddStart(game, script, true);
  script.Add(MenuSettled(game));
  script.Do([&] {
    game.Support();
    game.screens->GetContext().QuitGameLoop();
  });
  Run(game);
  EXPECT_TRUE(script.IsDone()) << script.StepsLeft() << " steps left";
  // The address must arrive as the only argument.
  EXPECT_EQ((std::vector<std::string>{"https://www.example.com/mirewood/support"}), fakes->Arguments());
  EXPECT_EQ(1, statistics->Count(L"Menu navigate Support"));
}

} // namespace
