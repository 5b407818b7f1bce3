/*
 * Checks tVariant, a value that carries its kind, and cPropertySet, which keeps such values under
 * the hash of their names. Lists and maps are held through cSharedPtr, so copying a variant shares
 * the list while CreateClone makes new ones. The PropertySetUtil helpers reach the lists by key,
 * and the tests use them to see which set a change arrives in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "Hash.h"
#include "PropertySet.h"
#include "PropertySetUtil.h"
#include "StringSet.h"

namespace {

using Loom::cPropertySet;
using Loom::cSharedPtr;
using Loom::cStringSet;
using Loom::Hash;
using Loom::tVariant;

TEST(Variant, KindsAndReinterpretation) {
  tVariant u(uint32_t(1));
  EXPECT_EQ(u.Kind(), Loom::kVariantUnsigned);
  // The same four bytes are read as a float, so 1 becomes about 1.4e-45 and not 1.0. memcpy gets
  // the bits back without breaking the aliasing rules.
  float f = u.AsFloat();
  uint32_t bits;
  memcpy(&bits, &f, 4);
  EXPECT_EQ(bits, 1u); // no conversion between kinds
  tVariant s("Master Bus");
  EXPECT_EQ(s.Kind(), Loom::kVariantString);
  // Read as a number, a string variant gives its hash, the same value that serves as its key.
  EXPECT_EQ(s.AsUnsigned(), Hash("Master Bus"));
  tVariant b(true);
  EXPECT_TRUE(b.AsBool());
  int local = 5;
  tVariant p;
  p.SetPointer(&local);
  EXPECT_EQ(p.AsPointer(), &local); // a whole 64-bit pointer
}

TEST(Variant, Equality) {
  tVariant str("Master Bus"), num(Hash("Master Bus")), other("Other");
  // A string and an unsigned number compare by hash, whichever side they stand on.
  EXPECT_TRUE(str == num);
  EXPECT_TRUE(num == str);
  EXPECT_FALSE(str == other);
  EXPECT_TRUE(tVariant(1.5f) == tVariant(1.5f));
  // Floats compare as numbers and not as bits, so NaN differs even from itself.
  tVariant nan(NAN);
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(tVariant(true) == tVariant(uint32_t(1)));
  tVariant l1, l2;
  // As 32 bits, -3 is 0xFFFFFFFD, yet it doesn't equal that unsigned number because the kinds
  // differ.
  l1.SetLong(-3);
  l2.SetLong(-3);
  EXPECT_TRUE(l1 == l2);
  EXPECT_FALSE(l1 == tVariant(uint32_t(0xFFFFFFFDu)));
  // An undefined variant equals nothing, not even another undefined one.
  EXPECT_FALSE(tVariant() == tVariant());
}

TEST(Variant, SharedListsAreSharedByCopyAndReleasedByClear) {
  cSharedPtr<cStringSet> list(new cStringSet);
  tVariant a(list);
  // One reference is held by list and one by the variant.
  EXPECT_EQ(list.Count(), 2);
  {
    // The copy adds a third reference and gives it back at the end of the block. What is inserted
    // through it shows up in list, as there is only one set.
    tVariant b(a);
    EXPECT_EQ(list.Count(), 3);
    static_cast<cStringSet*>(b.AsPointer())->insert(Loom::cString("x"));
  }
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list->count(Loom::cString("x")), 1u);
  a.Clear();
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(a.Kind(), Loom::kVariantUndefined);
}

TEST(PropertySet, InsertReadAndDefaults) {
  cPropertySet set;
  set.insert("Volume", tVariant(0.5f));
  set.insert("Volume", tVariant(0.9f)); // insert keeps the old value
  EXPECT_EQ(set.Value<float>(Hash("Volume")), 0.5f);
  set[tVariant("Volume")] = tVariant(0.9f); // assignment replaces it
  EXPECT_EQ(set.Value<float>(Hash("Volume")), 0.9f);
  // The stored float is widened, so the expected value is 0.9f as a double, which is not the
  // double 0.9.
  EXPECT_EQ(set.Value<double>(Hash("Volume")), static_cast<double>(0.9f));
  EXPECT_EQ(set.Value<float>(Hash("Missing")), 0.0f);
  EXPECT_EQ(set.ValueOrDefault<float>(Hash("Missing"), 0.5f), 0.5f);
  EXPECT_EQ(set.ValueOrDefault<float>(Hash("Volume"), 0.5f), 0.9f);
  EXPECT_EQ(set.Value(Hash("Missing")).Kind(), Loom::kVariantUndefined);
  // Looking up a missing key must not create an entry for it.
  EXPECT_EQ(set.count(Hash("Missing")), 0u);
  EXPECT_NE(set.find("Volume"), set.end());
  // Ascending unsigned order of the hashes.
  set.insert("Pan", tVariant(0.0f));
  set.insert("Mixer", tVariant(true));
  // HashTest has Mixer at 0x0086F723, Pan at 0x8B0C1901 and Volume at 0x8CF0A0C0, which is the
  // order expected here. Compared as signed numbers, Pan and Volume would be negative and come
  // before Mixer.
  uint32_t last = 0;
  for (const auto& entry : set) {
    EXPECT_GE(entry.first, last);
    last = entry.first;
  }
}

TEST(PropertySet, CloneDeepCopiesNamedListsOnly) {
  cPropertySet set;
  set.insert("Name", tVariant("Footstep"));
  cSharedPtr<cStringSet> sounds(new cStringSet);
  sounds->insert(Loom::cString("StepA"));
  set.insert("SoundList", tVariant(sounds));
  cSharedPtr<Loom::tFloatMap> points(new Loom::tFloatMap);
  (*points.Get())[10] = 0.5f;
  set.insert("AutomationPoints", tVariant(points));
  cSharedPtr<cStringSet> other(new cStringSet);
  // A list under a key that the clone doesn't copy.
  set.insert("CustomList", tVariant(other));

  cPropertySet* clone = nullptr;
  ASSERT_EQ(set.CreateClone(&clone), 0);
  // The caller owns the clone and has to delete it.
  std::unique_ptr<cPropertySet> owner(clone);
  EXPECT_EQ(Loom::PropertySetUtil::PatchName(*clone).str(), "Footstep");
  // The list is left out of the clone altogether, not shared with it.
  EXPECT_EQ(clone->count(Hash("CustomList")), 0u);
  // StepB goes into the clone's own list, so the original set must not see it.
  Loom::PropertySetUtil::AddToPropertySetStringList(*clone, tVariant("SoundList"), "StepB");
  EXPECT_TRUE(Loom::PropertySetUtil::PropertySetStringListContains(*clone, tVariant("SoundList"), "StepA"));
  EXPECT_TRUE(Loom::PropertySetUtil::PropertySetStringListContains(*clone, tVariant("SoundList"), "StepB"));
  EXPECT_FALSE(Loom::PropertySetUtil::PropertySetStringListContains(set, tVariant("SoundList"), "StepB"));
  Loom::tFloatMap* clonedPoints = Loom::PropertySetUtil::GetFloatMap(*clone, "AutomationPoints");
  ASSERT_NE(clonedPoints, nullptr);
  // A different address with the same content shows that the map was copied.
  EXPECT_NE(clonedPoints, points.Get());
  EXPECT_EQ((*clonedPoints)[10], 0.5f);

  // A copied variant shares its list.
  tVariant copy(set.Value(Hash("SoundList")));
  static_cast<cStringSet*>(copy.AsPointer())->insert(Loom::cString("StepC"));
  EXPECT_TRUE(Loom::PropertySetUtil::PropertySetStringListContains(set, tVariant("SoundList"), "StepC"));
  Loom::PropertySetUtil::RemoveFromPropertySetStringList(set, tVariant("SoundList"), "StepC");
  EXPECT_FALSE(Loom::PropertySetUtil::PropertySetStringListContains(set, tVariant("SoundList"), "StepC"));
  // No list under the key: nothing changes.
  EXPECT_NE(Loom::PropertySetUtil::AddToPropertySetStringList(set, tVariant("TagList"), "x"), 0);
  EXPECT_EQ(set.count(Hash("TagList")), 0u);
}

TEST(PropertySetUtil, ControllersAndNames) {
  // SendLevel0 and SendLevel9 stand for the two ends of the numbered names.
  for (const char* name : {"Volume", "Pan", "Mute", "Enabled", "SendLevel0", "SendLevel9"})
    EXPECT_TRUE(Loom::PropertySetUtil::PropertyIsController(Hash(name))) << name;
  EXPECT_FALSE(Loom::PropertySetUtil::PropertyIsController(Hash("Pitch")));
  cPropertySet set;
  EXPECT_TRUE(Loom::PropertySetUtil::ChildName(set).empty());
  // A value of another kind under ChildName reads as no name, just like a missing one.
  set.insert("ChildName", tVariant(uint32_t(4)));
  EXPECT_TRUE(Loom::PropertySetUtil::ChildName(set).empty());
}

} // namespace
