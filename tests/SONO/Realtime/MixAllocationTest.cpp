// Counts the allocations of one thread: in a sanitizer build every allocation, the decoder
// libraries' malloc calls included, through the sanitizer's allocation hook; otherwise those of the
// replaced global operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "LoopBox.h"
#include "SONO/Mixing/MixingSupport.h"
#include "SONO/Mixing/SampleData.h"

// The replacements pair operator new with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*))
    __attribute__((weak));

namespace {
// Both are per thread, so allocations made on other threads while the test counts are left out and
// no atomics are needed.
thread_local bool tCounting = false;
thread_local int tAllocations = 0;

// Runs inside the sanitizer's allocator, so it must not allocate: that would call the hook again.
void CountMalloc(const volatile void*, std::size_t) {
  if (tCounting)
    ++tAllocations;
}
void IgnoreFree(const volatile void*) {}

// True when every allocation is counted by the hook.
bool HookInstalled() {
  // The weak symbol has a null address when no sanitizer is linked in, so the address is tested
  // before the call. The static keeps the result and installs the hooks once; a second install
  // would count an allocation twice.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                __sanitizer_install_malloc_and_free_hooks(&CountMalloc, &IgnoreFree) != 0;
  return installed;
}

void* Allocate(std::size_t size) {
  // With the hook in place the malloc below is already counted there; counting here too would make
  // one new show up as 2.
  if (tCounting && !HookInstalled())
    ++tAllocations;
  // malloc(0) may return null, which would look like a failure, while operator new must return a
  // valid pointer even for size 0.
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
// Allocate reports failure by throwing, and an exception leaving a noexcept function would end the
// program, so it is turned into null here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace {

using Loom::tVariant;
using mixtest::MakePatch;

TEST(MixAllocation, MixingAllocatesNothingAfterTheFirstBlock) {
  mixtest::SystemFixture graph;
  mixtest::SampleFolder folder;
  mixtest::MixDriver driver;
  graph.Add(MakePatch("ToneRes", "SampleResource", {{"Url", tVariant("tone.ogg")}}));
  graph.Add(MakePatch("QuietRes", "SampleResource", {{"Url", tVariant("quiet.ogg")}}));
  graph.Add(MakePatch("Music Channel", "MixerChannel", {{"ChildName", tVariant("Music Bus")}}));
  graph.Add(MakePatch("Music Bus", "Bus"));
  // Looping voices, a short one that ends while mixing, one with a region, and streamed looping
  // voices, which start over many times in the blocks counted.
  const std::vector<mixtest::tProps> voices = {
      {{"ResourceName", tVariant("ToneRes")},
       {"ResourceLoopEnabled", tVariant(true)},
       {"Preload", tVariant(true)}},
      {{"ResourceName", tVariant("QuietRes")},
       {"ResourceLoopEnabled", tVariant(true)},
       {"Preload", tVariant(true)}},
      {{"ResourceName", tVariant("QuietRes")}, {"Preload", tVariant(true)}},
      {{"ResourceName", tVariant("ToneRes")},
       {"ResourceStartPosition", tVariant(1000u)},
       {"ResourceLoopStartPosition", tVariant(1000u)},
       {"ResourceLoopEndPosition", tVariant(3000u)},
       {"ResourceLoopEnabled", tVariant(true)},
       {"Preload", tVariant(true)}},
      {{"ResourceName", tVariant("ToneRes")},
       {"ResourceLoopEnabled", tVariant(true)},
       {"Stream", tVariant(true)}},
      {{"ResourceName", tVariant("QuietRes")},
       {"ResourceLoopEnabled", tVariant(true)},
       {"Stream", tVariant(true)}}};
  std::vector<Loom::cLoopBox*> boxes;
  for (size_t i = 0; i < voices.size(); ++i) {
    // A copy, so that the shared output channel can be added to the voice's own properties.
    mixtest::tProps props = voices[i];
    props.push_back({"OutputBusMixerChannel", tVariant("Music Channel")});
    const std::string name = "Voice" + std::to_string(i);
    graph.Add(MakePatch(name.c_str(), "LoopBox", props));
    boxes.push_back(graph.Sound<Loom::cLoopBox>(name.c_str()));
    ASSERT_NE(boxes.back(), nullptr) << name;
    ASSERT_EQ(boxes.back()->Play(-1), 0) << name;
  }
  // Two interleaved channels of 16-bit samples; Read takes its length in bytes, so a block is 4
  // bytes per frame.
  std::vector<int16_t> block(mixtest::kBlockFrames * 2);
  const uint32_t bytes = static_cast<uint32_t>(block.size() * sizeof(int16_t));
  uint32_t count = 0;
  // This block is read before counting starts, so that what the voices set up once at their first
  // mix is not held against them.
  driver.Reader().Read(block.data(), bytes, count);
  ASSERT_EQ(count, bytes);
  // A silent mix could pass without allocating, so the voices must be heard first.
  ASSERT_GT(mixtest::Rms(block, 0), 0.0);

  // Allocate asks HookInstalled only while counting. Without this call the hook would go in at the
  // first counted operator new, and plain malloc calls before that would be missed.
  HookInstalled();
  // Nothing but the reads may stand between the two switches: a gtest check could allocate and be
  // counted.
  tCounting = true;
  for (int i = 0; i < 40; ++i)
    driver.Reader().Read(block.data(), bytes, count);
  tCounting = false;
  // The total over all 40 blocks, as the counter is not reset between them.
  EXPECT_EQ(tAllocations, 0);
  EXPECT_GT(mixtest::Rms(block, 0), 0.0); // the looping voices still sound
}

} // namespace
