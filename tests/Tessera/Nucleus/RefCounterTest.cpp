/*
 * Checks a reference count kept inside the object: when it deletes, what happens during
 * destruction, and how interfaces and copies relate to it. Destructors increment a counter owned
 * by the test, which outlives the objects and so can be read after they are gone.
 */
#include <Tessera/Nucleus/RefCounter.h>

#include <gtest/gtest.h>

using tsr::RefCounter;
using tsr::RefCounterPtr;

namespace {

struct Tracked : RefCounter {
  explicit Tracked(int* deaths) : deaths(deaths) {}
  ~Tracked() override { ++*deaths; }
  int* deaths;
  RefCounterPtr<Tracked> self; // a pointer back to the object itself
};

// Virtual inheritance gives Both a single RefCounter. With two separate counts, dropping the first
// pointer would delete the object while the second still held it.
struct IFirst : virtual RefCounter {};
struct ISecond : virtual RefCounter {};
struct Both : IFirst, ISecond {
  explicit Both(int* deaths) : deaths(deaths) {}
  ~Both() override { ++*deaths; }
  int* deaths;
};

} // namespace

TEST(RefCounter, LastReleaseDeletesAndSelfAssignmentKeepsTheObject) {
  int deaths = 0;
  RefCounterPtr<Tracked> p(new Tracked(&deaths));
  EXPECT_EQ(p->GetRefCount(), 1);
  p = p.Get(); // same pointer: nothing happens even though it is the last reference
  RefCounterPtr<Tracked>& same = p;
  p = same;
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(p->GetRefCount(), 1);
  {
    RefCounterPtr<const Tracked> c(p);
    EXPECT_EQ(p->GetRefCount(), 2);
  }
  p = nullptr;
  EXPECT_EQ(deaths, 1);
}

TEST(RefCounter, APointerBackToItselfIsReleasedWithoutASecondDelete) {
  int deaths = 0;
  Tracked* raw = new Tracked(&deaths);
  // The member holds the first reference, so the explicit AddRef below makes two.
  raw->self = raw;
  EXPECT_EQ(raw->AddRef(), 2);
  EXPECT_EQ(raw->Release(), 1);
  EXPECT_EQ(raw->Release(), 0); // deletes; the member's release during that is inert
  EXPECT_EQ(deaths, 1);
}

TEST(RefCounter, AddRefAndReleaseReturnZeroWhileDestroying) {
  // Starting at -1 shows that the destructor really stored the zeros.
  int addRef = -1, release = -1;
  struct Spy : RefCounter {
    int* a;
    int* r;
    Spy(int* a, int* r) : a(a), r(r) {}
    ~Spy() override {
      *a = AddRef();
      *r = Release();
    }
  };
  { RefCounterPtr<Spy> p(new Spy(&addRef, &release)); }
  EXPECT_EQ(addRef, 0);
  EXPECT_EQ(release, 0);
}

TEST(RefCounter, InterfacesOfOneObjectShareOneCount) {
  int deaths = 0;
  Both* both = new Both(&deaths);
  RefCounterPtr<IFirst> first(both);
  RefCounterPtr<ISecond> second(both);
  EXPECT_EQ(both->GetRefCount(), 2);
  first = nullptr;
  EXPECT_EQ(deaths, 0);
  second = nullptr;
  EXPECT_EQ(deaths, 1);
}

TEST(RefCounter, ACopyStartsWithAFreshCount) {
  int deaths = 0;
  RefCounterPtr<Tracked> p(new Tracked(&deaths));
  RefCounterPtr<Tracked> q(p);
  // Lives on the stack with a count of 0, so no RefCounterPtr may take it over.
  Tracked copy(*p);
  EXPECT_EQ(p->GetRefCount(), 2);
  EXPECT_EQ(copy.GetRefCount(), 0);
  copy.deaths = &deaths; // copy's destructor counts too
  p = nullptr;
  q = nullptr;
  // Only the heap object has died here; copy is destroyed at the end of the test.
  EXPECT_EQ(deaths, 1);
}
