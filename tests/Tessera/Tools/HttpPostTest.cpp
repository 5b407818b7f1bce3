/*
 * Runs real uploads against a small server on the loopback address and checks both the reply and
 * the raw request it received. A post is filled with files and strings first and then driven by
 * Perform, which finishes in one call in synchronous mode. In asynchronous mode it returns false
 * until the upload is done, so the tests repeat it in a loop. Failures arrive as exceptions in
 * both modes. The time limits are shared by all posts, so a test that shortens them relies on the
 * fixture to restore them.
 */
#include "LoopbackServer.h"
#include "ToolsFixture.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Tools/HttpPost.h>
#include <Tessera/Tools/HttpProgress.h>

#include <chrono>
#include <thread>

using namespace tsr;

namespace {

class HttpPostTest : public mwtest::ToolsFixture {
protected:
  // Restoring the limits here rather than in the test makes it happen even if that test stops
  // early.
  void TearDown() override {
    HttpPost::SetTimeLimits(30, 60);
    ToolsFixture::TearDown();
  }
  std::wstring MakeFile(const std::string& name, const std::string& content) const {
    std::filesystem::create_directories(m_temp.File("files"));
    mwtest::WriteFile(m_temp.File("files/" + name), content);
    return CharConv::U8ToW(m_temp.File("files/" + name));
  }
  // Calls Perform once a frame until it is done, at most for thirty seconds.
  static std::wstring PerformAsync(HttpPost& post, int* falseCalls = nullptr) {
    std::wstring reply;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (post.Perform(reply))
        return reply;
      if (falseCalls)
        ++*falseCalls;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the upload did not finish";
    return reply;
  }
};

struct Progress : HttpProgress {
  void OnHttpProgress(double total, double uploaded) override {
    // Repeated equal values are accepted, and only a step back is remembered. The flag stays set
    // even if later values grow again.
    if (uploaded < last)
      decreased = true;
    last = uploaded;
    lastTotal = total;
  }
  double last = 0;
  double lastTotal = 0;
  bool decreased = false;
};

TEST_F(HttpPostTest, FilesArriveInOrderUnderTheirBaseNames) {
  mwtest::LoopbackServer server(200, "SUCCESS");
  HttpPost post(server.Url(), false);
  // The return value is the size of the file in bytes: 5 for "first" and 0 for the empty file.
  EXPECT_EQ(5u, post.AddFileData(L"dataFile1", MakeFile("crash one.txt", "first")));
  EXPECT_EQ(0u, post.AddFileData(L"dataFile2", MakeFile("empty.log", "")));
  post.AddStringData(L"comment", L"gr\u00fc\u00dfe");
  std::wstring reply;
  EXPECT_TRUE(post.Perform(reply));
  EXPECT_EQ(L"SUCCESS", reply);
  EXPECT_FALSE(post.IsPerformInProgrees());

  const std::string request = server.Request();
  EXPECT_EQ(0u, request.find("POST /upload "));
  const std::size_t first = request.find("name=\"dataFile1\"; filename=\"crash one.txt\"\r\n");
  const std::size_t second = request.find("name=\"dataFile2\"; filename=\"empty.log\"\r\n");
  ASSERT_NE(std::string::npos, first);
  ASSERT_NE(std::string::npos, second);
  EXPECT_LT(first, second);
  // The search starts at the header of the first file and includes the line break and dashes of
  // the next boundary, so the content must match exactly, with nothing before or after it.
  EXPECT_NE(std::string::npos, request.find("\r\n\r\nfirst\r\n--", first));
  // An empty file is sent as a single space, although its reported size is 0.
  EXPECT_NE(std::string::npos, request.find("\r\n\r\n \r\n--", second));
  // The literal is split because a hex escape takes in all the hex digits that follow. Joined
  // together, the letter e would become part of the escape.
  EXPECT_NE(std::string::npos, request.find("name=\"comment\"\r\n\r\ngr\xc3\xbc\xc3\x9f"
                                            "e\r\n"));
  EXPECT_EQ(std::string::npos, request.find(m_temp.Path())) << "only base names leave the machine";
}

TEST_F(HttpPostTest, AnswersOtherThan200Throw) {
  struct Case {
    int status;
    std::string body;
    bool asynchronous;
  };
  // An empty body with status 200 is a success. The redirect is not followed but reported as an
  // error like the 404.
  const Case cases[] = {
      {200, "", false}, {200, "", true}, {404, "gone", false}, {404, "gone", true}, {302, "", false}};
  for (const Case& c : cases) {
    mwtest::LoopbackServer server(c.status, c.body);
    HttpPost post(server.Url(), c.asynchronous);
    post.AddStringData(L"a", L"b");
    // A leftover text shows that a successful synchronous upload with an empty answer really
    // clears the reply.
    std::wstring reply = L"old";
    std::wstring error;
    try {
      if (c.asynchronous)
        reply = PerformAsync(post);
      else
        EXPECT_TRUE(post.Perform(reply));
    } catch (const Exception& e) {
      error = e.GetText();
    }
    if (c.status == 200) {
      EXPECT_EQ(L"", error);
      EXPECT_EQ(L"", reply);
    } else {
      EXPECT_EQ(L"Server send invalid response. Code: " + std::to_wstring(c.status) + L". URL: " +
                    server.Url() + L".",
                error);
      // After an invalid response the post still counts as in progress, so this flag alone does
      // not tell a caller that an upload is alive.
      EXPECT_TRUE(post.IsPerformInProgrees());
    }
  }
}

TEST_F(HttpPostTest, AsynchronousUploadReportsGrowingProgress) {
  mwtest::LoopbackServer server(200, "SUCCESS");
  Progress progress;
  HttpPost post(server.Url(), true, &progress);
  EXPECT_TRUE(post.IsAsynchronous());
  // One megabyte is large enough to need several calls, so at least one of them must return false
  // before the upload is complete.
  const std::string big(1 << 20, 'x');
  post.AddFileData(L"dataFile", MakeFile("BalancingData.csv", big));
  int falseCalls = 0;
  EXPECT_EQ(L"SUCCESS", PerformAsync(post, &falseCalls));
  EXPECT_GT(falseCalls, 0);
  EXPECT_FALSE(post.IsPerformInProgrees());
  EXPECT_FALSE(progress.decreased);
  // The total covers the whole request body, including the part headers and boundaries, and is
  // therefore larger than the file. At the end the uploaded amount must equal it.
  EXPECT_GT(progress.lastTotal, static_cast<double>(big.size()));
  EXPECT_EQ(progress.lastTotal, progress.last);
  EXPECT_NE(std::string::npos, server.Request().find(big));
}

TEST_F(HttpPostTest, SilentServerFailsWithinTheTimeLimit) {
  HttpPost::SetTimeLimits(2, 1);
  for (bool asynchronous : {false, true}) {
    mwtest::LoopbackServer server(200, "", true);
    HttpPost post(server.Url(), asynchronous);
    post.AddStringData(L"a", L"b");
    const auto start = std::chrono::steady_clock::now();
    std::wstring reply;
    // Both branches have to yield a string, so the comma expression runs Perform and then gives
    // the reply. Either mode must end in an exception and not in an endless wait.
    EXPECT_THROW(asynchronous ? PerformAsync(post) : (post.Perform(reply), reply), Exception);
    // libcurl averages the speed over a few seconds; without the limit this would take a minute.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  }
}

TEST_F(HttpPostTest, OnlyHttpAndHttpsAreSpoken) {
  mwtest::LoopbackServer server(200, "");
  const std::string target = m_temp.File("written.txt");
  const std::wstring urls[] = {L"file://" + CharConv::U8ToW(target),
                               L"ftp://127.0.0.1" + server.Url().substr(16), L"gopher://127.0.0.1/"};
  for (const std::wstring& url : urls) {
    HttpPost post(url, false);
    post.AddStringData(L"a", L"b");
    std::wstring reply;
    EXPECT_THROW(post.Perform(reply), Exception) << CharConv::WToU8(url);
  }
  // An upload to a file address would write to this path, so the missing file shows that the
  // scheme was refused before any data moved.
  EXPECT_FALSE(mwtest::FileExists(target));
  EXPECT_EQ("", server.Request());
}

TEST_F(HttpPostTest, MissingFileRaisesTheFileSystemError) {
  // No server is needed, because the missing file is already noticed when it is added, before
  // Perform is called.
  HttpPost post(L"http://127.0.0.1:1/", false);
  EXPECT_THROW(post.AddFileData(L"dataFile", m_temp.WPath() + L"/missing.txt"), Exception);
}

} // namespace
