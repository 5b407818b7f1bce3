// Counts the allocations of one thread through a replaced global operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "LoopBox.h"
#include "SONO/Mixing/MixingSupport.h"
#include "SONO/Mixing/SampleData.h"

// The replacements pair operator new with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local bool tCounting = false;
thread_local int tAllocations = 0;

void* Allocate(std::size_t size) {
  if (tCounting)
    ++tAllocations;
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
  // Looping voices, a short one that ends while mixing, and one with a region.
  const std::vector<mixtest::tProps> voices = {
      {{"ResourceName", tVariant("ToneRes")}, {"ResourceLoopEnabled", tVariant(true)}},
      {{"ResourceName", tVariant("QuietRes")}, {"ResourceLoopEnabled", tVariant(true)}},
      {{"ResourceName", tVariant("QuietRes")}},
      {{"ResourceName", tVariant("ToneRes")},
       {"ResourceStartPosition", tVariant(1000u)},
       {"ResourceLoopStartPosition", tVariant(1000u)},
       {"ResourceLoopEndPosition", tVariant(3000u)},
       {"ResourceLoopEnabled", tVariant(true)}}};
  std::vector<Loom::cLoopBox*> boxes;
  for (size_t i = 0; i < voices.size(); ++i) {
    mixtest::tProps props = voices[i];
    props.push_back({"Preload", tVariant(true)});
    props.push_back({"OutputBusMixerChannel", tVariant("Music Channel")});
    const std::string name = "Voice" + std::to_string(i);
    graph.Add(MakePatch(name.c_str(), "LoopBox", props));
    boxes.push_back(graph.Sound<Loom::cLoopBox>(name.c_str()));
    ASSERT_NE(boxes.back(), nullptr) << name;
    ASSERT_EQ(boxes.back()->Play(-1), 0) << name;
  }
  std::vector<int16_t> block(mixtest::kBlockFrames * 2);
  const uint32_t bytes = static_cast<uint32_t>(block.size() * sizeof(int16_t));
  uint32_t count = 0;
  driver.Reader().Read(block.data(), bytes, count);
  ASSERT_EQ(count, bytes);
  ASSERT_GT(mixtest::Rms(block, 0), 0.0);

  tCounting = true;
  for (int i = 0; i < 40; ++i)
    driver.Reader().Read(block.data(), bytes, count);
  tCounting = false;
  EXPECT_EQ(tAllocations, 0);
  EXPECT_GT(mixtest::Rms(block, 0), 0.0); // the looping voices still sound
}

} // namespace
