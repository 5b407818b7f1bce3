#include <Tessera/Nucleus/FrameworkSingleton.h>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;
int g_failuresLeft = 0;

struct ServiceA : tsr::FrameworkSingleton {
  static ServiceA& Instance();
  ServiceA() { g_events.push_back("+A"); }
  ~ServiceA() override { g_events.push_back("-A"); }
};
struct ServiceB : tsr::FrameworkSingleton {
  static ServiceB& Instance();
  ServiceB() { g_events.push_back("+B"); }
  ~ServiceB() override { g_events.push_back("-B"); }
};
// Uses A in its constructor, so A registers first.
struct ServiceC : tsr::FrameworkSingleton {
  static ServiceC& Instance();
  ServiceC() {
    ServiceA::Instance();
    g_events.push_back("+C");
  }
  ~ServiceC() override { g_events.push_back("-C"); }
};
struct Flaky : tsr::FrameworkSingleton {
  static Flaky& Instance();
  Flaky() {
    if (g_failuresLeft-- > 0)
      throw std::runtime_error("not yet");
    g_events.push_back("+F");
  }
  ~Flaky() override { g_events.push_back("-F"); }
};
// Asks for B again while being destroyed.
struct Reviver : tsr::FrameworkSingleton {
  static Reviver& Instance();
  ~Reviver() override {
    g_events.push_back("-R");
    ServiceB::Instance();
  }
};

TSR_DEFINE_SINGLETON_INSTANCE(ServiceA)
TSR_DEFINE_SINGLETON_INSTANCE(ServiceB)
TSR_DEFINE_SINGLETON_INSTANCE(ServiceC)
TSR_DEFINE_SINGLETON_INSTANCE(Flaky)
TSR_DEFINE_SINGLETON_INSTANCE(Reviver)

// A service list linked into a ring makes its walks endless: each test ends
// the program with a failure after a few seconds instead.
void OnTimeOut(int) {
  static const char message[] = "FrameworkSingleton: a test did not end within 5 seconds\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof(message) - 1);
  _exit(1);
}

class FrameworkSingleton : public ::testing::Test {
protected:
  void SetUp() override {
    struct sigaction action = {};
    action.sa_handler = OnTimeOut;
    sigaction(SIGALRM, &action, nullptr);
    alarm(5);
  }
  void TearDown() override { alarm(0); }
};

} // namespace

TEST_F(FrameworkSingleton, DestroyedNewestFirstAndConstructorDependenciesRegisterEarlier) {
  g_events.clear();
  ServiceC::Instance();
  ServiceB::Instance();
  EXPECT_EQ(&ServiceB::Instance(), &ServiceB::Instance());
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  EXPECT_EQ(g_events, (std::vector<std::string>{"+A", "+C", "+B", "-B", "-C", "-A"}));

  // After deletion every service is created anew on request.
  g_events.clear();
  ServiceA::Instance();
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  EXPECT_EQ(g_events, (std::vector<std::string>{"+A", "-A"}));
}

TEST_F(FrameworkSingleton, AThrowingConstructorLeavesTheSlotEmpty) {
  g_events.clear();
  g_failuresLeft = 1;
  EXPECT_THROW(Flaky::Instance(), std::runtime_error);
  Flaky::Instance();
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  EXPECT_EQ(g_events, (std::vector<std::string>{"+F", "-F"}));
}

TEST_F(FrameworkSingleton, AServiceRecreatedDuringShutdownIsLinkedOnceAndDeletedLater) {
  g_events.clear();
  ServiceB::Instance();
  Reviver::Instance();
  tsr::FrameworkSingletonFactory::DeleteAllObjects(); // -R re-creates B before B's turn
  // B is deleted once in this walk; the list stays a proper list.
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  ServiceA::Instance();
  tsr::FrameworkSingletonFactory::DeleteAllObjects();
  EXPECT_EQ(g_events, (std::vector<std::string>{"+B", "-R", "-B", "+A", "-A"}));
}
