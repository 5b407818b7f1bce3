#include "Tessera/Window/WindowTestDoubles.h"
#include "ToolsFixture.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Tools/Mail.h>

using namespace tsr;

namespace {

struct SentLog : MailEventSink {
  void OnMailSent(Mail&, bool sent) override { events.push_back(sent); }
  std::vector<bool> events;
};

class MailTest : public mwtest::ToolsFixture {
protected:
  void SetUp() override {
    // The base goes first: it creates the object that InstallFake() uses and replaces the old
    // singletons before the sink is added.
    ToolsFixture::SetUp();
    InstallFake("xdg-email");
    Mail::Instance().AddSink(m_log);
  }
  void TearDown() override {
    // The sink is a member of the fixture, so it is removed before the base deletes the singletons
    // and before the fixture itself dies.
    Mail::Instance().RemoveSink(m_log);
    ToolsFixture::TearDown();
  }
  // An empty result means that SendMail threw nothing. Only the framework's Exception is caught;
  // another type would leave this method and fail the test.
  std::wstring ErrorOfSend() {
    try {
      Mail::Instance().SendMail(*m_window);
    } catch (const Exception& e) {
      return e.GetText();
    }
    return std::wstring();
  }
  std::wstring MakeFile(const std::string& name) const {
    // The file has to exist, since SendMail refuses an attachment path that is not a file.
    mwtest::WriteFile(m_temp.File(name), "log");
    return CharConv::U8ToW(m_temp.File(name));
  }

  RefCounterPtr<wintest::TestWindow> m_window{new wintest::TestWindow(VideoMode(800, 600, 32), false)};
  SentLog m_log;
};

TEST_F(MailTest, EveryPartReachesTheMailProgramAsItsOwnArgument) {
  Mail& mail = Mail::Instance();
  mail.ClearAll();
  const std::wstring log = MakeFile("crash log.txt");
  const std::wstring csv = MakeFile("BalancingData.csv");
  // Quotes, a backslash, two command substitutions and the UTF-8 bytes of one umlaut must arrive
  // unchanged. Had a shell evaluated the text, a file named "pwned" would appear, which is looked
  // for below in the working and temporary folders.
  const std::string subject = "He said \"hi\"; $(touch pwned) `touch pwned` 'x' \\\" \xc3\xa4";
  mail.SetTo(L"support@example.org");
  mail.SetSubject(CharConv::U8ToW(subject));
  // Each spelling of the break gives one newline, and the pair <br></br> gives one, not two.
  mail.SetMessageText(L"line one<br/>line two<br />three<br></br>end", false);
  mail.AddCc(L"a@example.org");
  mail.AddCc(L"b@example.org");
  // Adding an address or attachment a second time has no effect, so both repeats are absent from
  // the expected arguments.
  mail.AddCc(L"a@example.org");
  mail.AddAttachment(log);
  mail.AddAttachment(csv);
  mail.AddAttachment(log);

  EXPECT_EQ(L"", ErrorOfSend());
  const std::vector<std::string> expected = {"--utf8",
                                             "--subject",
                                             subject,
                                             "--body",
                                             "line one\nline two\nthree\nend",
                                             "--cc",
                                             "a@example.org",
                                             "--cc",
                                             "b@example.org",
                                             "--attach",
                                             m_temp.File("crash log.txt"),
                                             "--attach",
                                             m_temp.File("BalancingData.csv"),
                                             "support@example.org"};
  EXPECT_EQ(expected, Arguments());
  EXPECT_FALSE(mwtest::FileExists("pwned"));
  EXPECT_FALSE(mwtest::FileExists(m_temp.File("pwned")));
  EXPECT_EQ(std::vector<bool>{true}, m_log.events);
}

TEST_F(MailTest, ListsAndMessageTextKeepTheirRules) {
  Mail& mail = Mail::Instance();
  // Unlike the Add methods, the setters take a list as it is, duplicates included.
  mail.SetAttachments({L"/a", L"/a"});
  EXPECT_EQ(2u, mail.GetAttachments().size());
  mail.SetCcs({L"x@y.z", L"x@y.z"});
  EXPECT_EQ(2u, mail.GetCcs().size());
  mail.SetMessageText(L"a<br/>b", true);
  EXPECT_EQ(L"a<br/>b", mail.GetMessageText());
  EXPECT_TRUE(mail.IsHtmlMessageText());
  mail.ClearAll();
  EXPECT_TRUE(mail.GetAttachments().empty());
  EXPECT_TRUE(mail.GetCcs().empty());
  EXPECT_EQ(L"", mail.GetMessageText());
  // ClearAll() empties the text but leaves the HTML flag as it was set.
  EXPECT_TRUE(mail.IsHtmlMessageText());
}

TEST_F(MailTest, RefusedPartsRunNothing) {
  Mail& mail = Mail::Instance();
  const wchar_t* const addresses[] = {
      L"\"a\"@example.org", L"a b@example.org", L"a@exa\nmple.org", L"a@b@c", L"@example.org", L"user@",
      L"-x@example.org",    L"a@b'c",           L"a\x7f@b.c",       L"plain"};
  for (const wchar_t* address : addresses) {
    for (bool asCc : {false, true}) {
      mail.ClearAll();
      if (asCc)
        mail.AddCc(address);
      else
        mail.SetTo(address);
      EXPECT_EQ(L"Mail address is not valid.", ErrorOfSend()) << CharConv::WToU8(address);
    }
  }
  mail.ClearAll();
  mail.SetTo(L"a@example.org");
  // One path does not exist and the other is a folder; both get the same refusal.
  for (const std::wstring& path : {m_temp.WPath() + L"/missing.txt", m_temp.WPath()}) {
    mail.SetAttachments({path});
    EXPECT_NE(std::wstring::npos, ErrorOfSend().find(L"Mail attachment is not a file"))
        << CharConv::WToU8(path);
  }
  // Zero runs show that the checks come before the program is started.
  EXPECT_EQ(0, Calls());
  EXPECT_TRUE(m_log.events.empty());
}

TEST_F(MailTest, FailuresOfTheMailProgram) {
  Mail& mail = Mail::Instance();
  mail.ClearAll();
  mail.SetTo(L"a@example.org");
  mwtest::WriteFile(Bin() + "/status", "4");
  EXPECT_EQ(L"Failed to hand the mail to the mail program. Error code=4", ErrorOfSend());
  EXPECT_TRUE(m_log.events.empty());

  std::filesystem::create_directories(m_temp.File("empty"));
  // No mail program can be found in an empty folder. The fixture's teardown puts PATH back. The
  // count of 1 below is the failed run above, so this second attempt started nothing.
  setenv("PATH", m_temp.File("empty").c_str(), 1);
  EXPECT_FALSE(mail.IsMailAvailable());
  EXPECT_EQ(L"Mail is not available.", ErrorOfSend());
  EXPECT_EQ(1, Calls());
}

} // namespace
