/*
 * Drives the crash log upload screen against a local HTTP server and fake desktop programs. The
 * fixture lays out a folder of old logs, Configure writes the addresses into the XML and opens the
 * screen, and the tests then move it between its Wait, Fail and Success pages by clicks, keys and
 * server answers. Transfers run in real time, so loops calculate the screen and sleep instead of
 * counting clock frames. What was sent is judged from the request text, the programs' arguments
 * and the main log.
 */
#include "Tessera/Game/Screens/ScreensTestSupport.h"
#include "Tessera/Tools/LoopbackServer.h"
#include "Tessera/Tools/ToolsFixture.h"

#include <Tessera/Game/Screens/BalanceTrackingSreen.h>
#include <Tessera/Game/Screens/CrashHandlingScreen.h>
#include <Tessera/Nucleus/BalanceTrackingStorage.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Tools/HttpPost.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace screentest;
using tsr::RefCounterPtr;
using tsr::impl::CrashHandlingScreen;
using tsr::impl::UploadScreen;

namespace {

// The word UPLOAD is a marker that Configure replaces with a button or with nothing. The Fail
// button on the Success panel lets a test reach the Fail page without any transfer.
const char* const c_ScreenXml = R"(
  <Screens><CrashHandling>
    <TPanel>
      <Wait>
        <Width>400</Width><Height>300</Height>
        <TImage><ProgressEmpty><Source>gfx/track</Source><Position>50,100</Position></ProgressEmpty>
          <ProgressDone><Source>gfx/block</Source><Position>0,102</Position></ProgressDone></TImage>
        <TText><Files><Source>Main</Source><Text></Text></Files></TText>
        UPLOAD
      </Wait>
      <Fail><Width>400</Width><Height>300</Height>
        <TText><Reason><Source>Main</Source><Text></Text></Reason></TText>
        <TButton><UseWeb><Source>gfx/plain</Source></UseWeb><SendMail><Source>gfx/plain</Source></SendMail>
          <TryAgain><Source>gfx/plain</Source></TryAgain></TButton>
      </Fail>
      <Success><Width>400</Width><Height>300</Height>
        <TButton><Fail><Source>gfx/plain</Source></Fail></TButton></Success>
    </TPanel>
  </CrashHandling></Screens>)";

class UploadScreenTest : public ScreenFixture {
protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    tsr::HttpPost::SetTimeLimits(30, 60);
    PutPicture("gfx/track.bmp", 200, 20);
    PutPicture("gfx/block.bmp", 30, 16);
    // The fakes take the place of the desktop's own programs and record their arguments, so no
    // browser or mail window opens during a test.
    fakes = std::make_unique<mwtest::FakePrograms>(m_temp.File("bin"));
    fakes->Install("xdg-open");
    fakes->Install("xdg-email");
    // The previous run's logs: three files, a folder and a link.
    const std::string previous = m_temp.File("appdata/ProgramLog/Previous");
    std::filesystem::create_directories(previous + "/sub");
    mwtest::WriteFile(previous + "/a.log", "first");
    mwtest::WriteFile(previous + "/b.log", "second");
    mwtest::WriteFile(previous + "/c.log", "third");
    mwtest::WriteFile(previous + "/sub/d.log", "inside");
    mwtest::WriteFile(m_temp.File("secret.txt"), "not for upload");
    // The link sits among the logs but leads to a file outside the folder, whose text can be
    // searched for in a request.
    std::filesystem::create_symlink(m_temp.File("secret.txt"), previous + "/e.log");
    // The manager is made last, when the log folder is already complete.
    MakeManager();
  }
  // The screen was built on the manager and therefore goes first.
  void TearDown() override {
    upload = nullptr;
    ReleaseManager();
    fakes.reset();
    ScreenFixture::TearDown();
  }
  void Configure(const std::wstring& url, const std::string& manual = "", const std::string& sendTo = "",
                 bool withUpload = true) {
    std::string screen = c_ScreenXml;
    // The marker is six characters long. It has to be replaced before the document is written, and
    // the resource cache cleared before the screen is built, or an earlier test's XML could be
    // used.
    screen.replace(screen.find("UPLOAD"), 6,
                   withUpload ? "<TButton><Upload><Source>gfx/plain</Source></Upload></TButton>" : "");
    Put("GameData/xml/framework.xml", "<framework><CrashHandling><AutoURL>" + tsr::CharConv::WToU8(url) +
                                          "</AutoURL><ManualURL>" + manual + "</ManualURL><SendTo>" + sendTo +
                                          "</SendTo></CrashHandling>" + screen + "</framework>");
    tsr::ResourceLoader::Instance().ClearCache();
    upload = new CrashHandlingScreen(*manager, tsr::ProgressInfo::NoProgress());
    upload->SetActive(true);
    upload->InitScreenLoop(false);
  }
  void Return() { window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Return, false); }
  // Frames until the Wait page is left, at most thirty seconds.
  void RunUpload() {
    // Passing the deadline is no failure in itself: the page is then still Wait, and the caller's
    // check on the page reports it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (upload->GetPage() == UploadScreen::e_Page_Wait && std::chrono::steady_clock::now() < end) {
      upload->CalcScene();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Plays one full upload against a server with a fixed answer and folds the outcome into one
  // string. Any page other than Success reads as Fail followed by the reason. The server is local
  // to the call, so it stays up until the upload has ended.
  std::wstring Answer(int status, const std::string& body) {
    mwtest::LoopbackServer server(status, body);
    Configure(server.Url());
    Return();
    RunUpload();
    url = server.Url();
    return upload->GetPage() == UploadScreen::e_Page_Success ? L"Success" : L"Fail: " + upload->GetReason();
  }

  std::unique_ptr<mwtest::FakePrograms> fakes;
  RefCounterPtr<CrashHandlingScreen> upload;
  std::wstring url;
};

TEST_F(UploadScreenTest, NothingLeavesBeforeUploadAndOnlyTheRegularLogFilesGo) {
  mwtest::LoopbackServer server(200, "SUCCESS");
  Configure(server.Url());
  EXPECT_EQ(UploadScreen::e_Page_Wait, upload->GetPage());
  EXPECT_EQ(L"a.log, b.log, c.log", Shown(*Find<tsr::TText>(*upload, L"Files")))
      << "the page names what goes";
  // Thirty passes of 2 ms leave about 60 ms in which an unasked transfer would show up at the
  // server.
  for (int i = 0; i < 30; ++i) {
    upload->CalcScene();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ("", server.Request()) << "nothing before Upload";
  Click(*Find<tsr::TButton>(*upload, L"Upload"));
  // The button turns gray with the click itself, before another calculation of the screen.
  EXPECT_TRUE(Find<tsr::TButton>(*upload, L"Upload")->IsGrayed());
  RunUpload();
  EXPECT_EQ(UploadScreen::e_Page_Success, upload->GetPage());
  const std::string request = server.Request();
  // The form fields are numbered from 1 in the order of the names, and each carries the bare file
  // name without its folder.
  EXPECT_NE(std::string::npos, request.find("name=\"dataFile1\"; filename=\"a.log\""));
  EXPECT_NE(std::string::npos, request.find("name=\"dataFile2\"; filename=\"b.log\""));
  EXPECT_NE(std::string::npos, request.find("name=\"dataFile3\"; filename=\"c.log\""));
  EXPECT_EQ(std::string::npos, request.find("dataFile4")) << "no folder, no link";
  EXPECT_EQ(std::string::npos, request.find("not for upload"));
  Return();
  EXPECT_FALSE(upload->IsScreenLoopRunning()) << "Return closes the Success page";
  EXPECT_TRUE(upload->GetModalResult() == tsr::mr_Cancel);
  const std::string log = MainLog();
  // Size 6 fits b.log, which holds "second"; the other two logs are 5 bytes long.
  EXPECT_NE(std::string::npos, log.find("Crash log loaded and ready to send. Size: 6 Path: "));
  EXPECT_NE(std::string::npos,
            log.find("Crash log start uploading. URL: " + tsr::CharConv::WToU8(server.Url())));
  EXPECT_NE(std::string::npos, log.find("Crash log uploaded successfully."));
  EXPECT_EQ(std::string::npos, log.find("transition aborted")) << "closing after success logs nothing more";
}

// Both the status and the whole body count. Lower case with a line break fails, an empty body
// fails with an empty reason, and status 500 fails although its body says SUCCESS.
TEST_F(UploadScreenTest, TheServerMustAnswerExactlySuccess) {
  EXPECT_EQ(L"Success", Answer(200, "SUCCESS"));
  EXPECT_EQ(L"Fail: Server error: success\n", Answer(200, "success\n"));
  EXPECT_EQ(L"Fail: Server error: ", Answer(200, ""));
  EXPECT_EQ(L"Fail: Server send invalid response. Code: 500. URL: " + url + L".", Answer(500, "SUCCESS"));
  // A message box over the screen (a deactivation and a reactivation)
  // leaves the Fail page up.
  upload->SetActive(false);
  upload->SetActive(true);
  EXPECT_EQ(UploadScreen::e_Page_Fail, upload->GetPage());
  // Empty manual settings gray both fallbacks.
  EXPECT_TRUE(Find<tsr::TButton>(*upload, L"UseWeb")->IsGrayed());
  EXPECT_TRUE(Find<tsr::TButton>(*upload, L"SendMail")->IsGrayed());
  // Return tries again: the Wait page, ready for another start.
  Return();
  EXPECT_EQ(UploadScreen::e_Page_Wait, upload->GetPage());
  EXPECT_FALSE(Find<tsr::TButton>(*upload, L"Upload")->IsGrayed());
}

// Without the button the page offers nothing to click, so Return is the way to start; waiting
// through 30 calculations must still send nothing.
TEST_F(UploadScreenTest, WithoutAnUploadButtonReturnStartsIt) {
  mwtest::LoopbackServer server(200, "SUCCESS");
  Configure(server.Url(), "", "", false);
  for (int i = 0; i < 30; ++i)
    upload->CalcScene();
  EXPECT_EQ(UploadScreen::e_Page_Wait, upload->GetPage());
  EXPECT_EQ("", server.Request()) << "activation alone sends nothing";
  Return();
  RunUpload();
  EXPECT_EQ(UploadScreen::e_Page_Success, upload->GetPage());
}

TEST_F(UploadScreenTest, EscapeDuringAnUploadStopsIt) {
  // The passes below take about 40 ms, far less than the five seconds given to the server, so the
  // upload is still running when the keys arrive.
  mwtest::LoopbackServer server(200, "SUCCESS", true, std::chrono::seconds(5));
  Configure(server.Url());
  Return();
  for (int i = 0; i < 20; ++i) {
    upload->CalcScene();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  upload->SetActive(false);
  upload->SetActive(true);
  EXPECT_TRUE(Find<tsr::TButton>(*upload, L"Upload")->IsGrayed())
      << "a reactivation keeps the running upload";
  Return();
  EXPECT_EQ(UploadScreen::e_Page_Wait, upload->GetPage()) << "Return during an upload is ignored";
  window->GetKeyboardInput().FireKeyDown(tsr::e_Key_Escape, false);
  EXPECT_FALSE(upload->IsScreenLoopRunning());
  EXPECT_TRUE(upload->GetModalResult() == tsr::mr_Cancel);
  const std::string log = MainLog();
  EXPECT_NE(std::string::npos, log.find("Crash log start uploading"));
  const std::size_t aborted = log.find("Crash log transition aborted.");
  EXPECT_NE(std::string::npos, aborted);
  // The message is 29 characters long, so a search from 30 past its start can only find a second
  // one. Finding none shows that the earlier deactivation did not abort the upload.
  EXPECT_EQ(std::string::npos, log.find("transition aborted", aborted + 30)) << "only Escape stopped it";
}

// The track is 200 wide and the block 30, and a margin of 5 is kept at either end, which leaves
// 200 - 10 - 30 = 160 to travel. One second moves the block by 65; ten seconds would be 650, so it
// stops at the margin and heads back on the next call.
TEST_F(UploadScreenTest, TheBlockDocksInsideItsTrack) {
  Configure(L"http://127.0.0.1:1/");
  const auto rect = [](const tsr::TImage& image) { return image.GetSprite()->GetScaledRect(true); };
  const tsr::RectT<float> track = rect(upload->GetProgressEmpty());
  EXPECT_FLOAT_EQ(track.left + 5, rect(upload->GetProgressDone()).left);
  upload->AnimateProgress(1.0f);
  EXPECT_FLOAT_EQ(track.left + 5 + 65, rect(upload->GetProgressDone()).left);
  upload->AnimateProgress(10.0f);
  EXPECT_FLOAT_EQ(track.right - 5, rect(upload->GetProgressDone()).right);
  upload->AnimateProgress(1.0f);
  EXPECT_FLOAT_EQ(track.right - 5 - 65, rect(upload->GetProgressDone()).right) << "it turned back";
  upload->AnimateProgress(10.0f);
  EXPECT_FLOAT_EQ(track.left + 5, rect(upload->GetProgressDone()).left);
}

TEST_F(UploadScreenTest, ManualFallbacksRunTheDesktopPrograms) {
  Configure(L"http://127.0.0.1:1/", "https://example.org/crash", "dev@example.org");
  // This button sits on the Success panel but is found and clicked from the Wait page, which
  // brings up the Fail page with a fixed reason and no server contact.
  Click(*Find<tsr::TButton>(*upload, L"Fail"));
  EXPECT_EQ(UploadScreen::e_Page_Fail, upload->GetPage());
  EXPECT_EQ(L"Just a test", upload->GetReason());
  EXPECT_FALSE(Find<tsr::TButton>(*upload, L"UseWeb")->IsGrayed());
  Click(*Find<tsr::TButton>(*upload, L"UseWeb"));
  // The address must be the only argument, passed whole.
  EXPECT_EQ(std::vector<std::string>{"https://example.org/crash"}, fakes->Arguments());
  Click(*Find<tsr::TButton>(*upload, L"SendMail"));
  const std::vector<std::string> mail = fakes->Arguments();
  const std::string previous = m_temp.File("appdata/ProgramLog/Previous");
  // The mail gets the same three files as an upload would, here by full path, and the link is left
  // out again.
  for (const std::string& attached : {previous + "/a.log", previous + "/b.log", previous + "/c.log"})
    EXPECT_NE(mail.end(), std::find(mail.begin(), mail.end(), attached)) << attached;
  EXPECT_EQ(mail.end(), std::find(mail.begin(), mail.end(), previous + "/e.log"));
  EXPECT_NE(mail.end(), std::find(mail.begin(), mail.end(), "Game crash log"));
  // Starting an outside program does not leave the page, so the other fallbacks remain at hand.
  EXPECT_EQ(UploadScreen::e_Page_Fail, upload->GetPage());
}

// With recording switched off the call must return without opening a screen: there is no main
// screen and no frame has run. The storage is a single shared instance, so the state is set
// explicitly rather than assumed.
TEST_F(UploadScreenTest, BalanceUploadNeedsRecording) {
  tsr::BalanceTrackingStorage::Instance().Enable(false);
  tsr::UploadBalanceTrackingData(*manager);
  tsr::ScreenRefCounterPtr<tsr::Screen> main;
  EXPECT_FALSE(manager->GetMainScreen(main));
  EXPECT_EQ(0, script.frames);
}

} // namespace
