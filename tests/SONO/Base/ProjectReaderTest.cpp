/*
 * Sends XML project texts from memory through cXmlReader and cXmlProjectReader into a
 * cLoomProject, then looks up the patches by the hash of their names. The controller list and the
 * unhasher are static, so each test has to fill and empty them itself or through the fixture. The
 * last two tests check these tables directly, without a document.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "ControllerList.h"
#include "Hash.h"
#include "LoomProject.h"
#include "LoomStatus.h"
#include "PropertySet.h"
#include "PropertySetUtil.h"
#include "Reader.h"
#include "Unhasher.h"
#include "XmlProjectReader.h"
#include "XmlReader.h"

namespace {

using Loom::Hash;

// Delivers a text in chunks of at most `chunk` bytes.
class MemoryReader : public Loom::cIReader {
public:
  explicit MemoryReader(std::string data, uint32_t chunk = 0xFFFFFFFFu)
      : mData(std::move(data)), mChunk(chunk) {}
  // Rewinds, so that one reader can deliver its text again.
  int OpenReader() override {
    mPos = 0;
    return 0;
  }
  int CloseReader() override { return 0; }
  int Read(void* buffer, uint32_t length, uint32_t& count) override {
    // The smallest of the caller's room, the chunk size and the bytes left. With chunks of 7, a
    // text of 10 bytes comes as 7, 3 and then 0; the end shows as a count of 0, not as an error.
    count = static_cast<uint32_t>(std::min<size_t>({length, mChunk, mData.size() - mPos}));
    memcpy(buffer, mData.data() + mPos, count);
    mPos += count;
    return 0;
  }

private:
  std::string mData;
  uint32_t mChunk;
  size_t mPos = 0;
};

class ProjectReader : public testing::Test {
protected:
  void SetUp() override { Loom::cControllerList::Init(); }
  void TearDown() override {
    Loom::cControllerList::Shutdown();
    // Names from a document go into a static map, and CoversEveryTypedName checks the exact size
    // of that map, so they must not stay behind.
    Loom::cUnhasher::Clear();
  }
  void Read(const std::string& doc, uint32_t chunk = 0xFFFFFFFFu, int status = Loom::kOk) {
    MemoryReader source(doc, chunk);
    Loom::cXmlReader reader;
    // Nothing calls this object by name: constructing it ties the project to the reader, so it has
    // to exist before reader.Read starts and last until it returns. The project is a fixture
    // member and outlives both, and further calls in one test add to the same project.
    Loom::cXmlProjectReader projectReader(reader, project);
    EXPECT_EQ(reader.Read(source), status) << doc;
  }
  // A non-zero result from GetPatch means the name is not there, which is passed on as null.
  const Loom::cPropertySet* Patch(const char* name) {
    Loom::cPropertySet* patch = nullptr;
    return project.GetPatch(Hash(name), &patch) == 0 ? patch : nullptr;
  }
  Loom::cLoomProject project;
};

// The blanks before Forest are there to be dropped. Comment is given as a Key and Value pair, the
// other properties as elements with their own names.
const char kExample[] =
    "<Project>\n"
    "  <Name>  Forest</Name>\n"
    "  <PropertySet>\n"
    "    <Name>Footstep</Name>\n"
    "    <Volume>0.8</Volume>\n"
    "    <Stream>true</Stream>\n"
    "    <SoundList><StringList><String>StepA</String><String>StepB</String></StringList></SoundList>\n"
    "    <Property><Key>Comment</Key><Value>loud</Value></Property>\n"
    "  </PropertySet>\n"
    "</Project>\n";

void ExpectExample(const Loom::cPropertySet* patch) {
  // ASSERT needs a function returning void, and on failure it leaves only this helper, not the
  // test that called it.
  ASSERT_NE(patch, nullptr);
  // The five are Name, Volume, Stream, SoundList and Comment, so the Key, Value and StringList
  // elements leave no entries of their own.
  EXPECT_EQ(patch->size(), 5u);
  EXPECT_EQ(patch->Value(Hash("Name")).Kind(), Loom::kVariantString);
  EXPECT_EQ(patch->Value(Hash("Name")).Text().str(), "Footstep");
  EXPECT_EQ(patch->Value(Hash("Volume")).Kind(), Loom::kVariantFloat);
  EXPECT_EQ(patch->Value<float>(Hash("Volume")), 0.8f);
  EXPECT_EQ(patch->Value(Hash("Stream")).Kind(), Loom::kVariantBool);
  EXPECT_TRUE(patch->Value<bool>(Hash("Stream")));
  const Loom::cStringSet* list = Loom::PropertySetUtil::GetStringList(*patch, Loom::tVariant("SoundList"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(list->begin()->str(), "StepA");
  EXPECT_EQ(patch->Value(Hash("Comment")).Kind(), Loom::kVariantString);
  EXPECT_EQ(patch->Value(Hash("Comment")).Text().str(), "loud");
}

TEST_F(ProjectReader, ReadsTheExamplePatch) {
  Read(kExample);
  EXPECT_EQ(project.Name().str(), "Forest");
  ExpectExample(Patch("Footstep"));
  EXPECT_TRUE(Loom::cUnhasher::IsDefined(Loom::cString("Footstep")));
}

TEST_F(ProjectReader, ByteOrderMarkAndSmallChunksReadTheSame) {
  // The first chunk holds the three mark bytes and only "<Pro", so even the first tag is split
  // between two reads.
  Read(std::string("\xEF\xBB\xBF") + kExample, 7);
  EXPECT_EQ(project.Name().str(), "Forest");
  ExpectExample(Patch("Footstep"));
}

TEST_F(ProjectReader, ValueConversionsAndRepeats) {
  Read("<Project><PropertySet a=\"1\">"
       "<Name b=\"x\">P</Name>"
       "<Stream>0</Stream><Solo>false</Solo><Live></Live>"
       "<Index>0x1F</Index><Width>-1</Width>"
       "<Volume>0.1</Volume><Volume>0.7</Volume>"
       "<TagList><StringList><String>first</String></StringList></TagList>"
       "<TagList><StringList><String>second</String></StringList></TagList>"
       "<Caption>\n\t  padded  </Caption>"
       "<Property><Key>Pan</Key><Value>left</Value></Property>"
       "<Property><Key>0x42</Key><Value>hex</Value></Property>"
       "<AutomationPoints><FloatMap>"
       "<FloatMapEntry><FloatMapKey>5</FloatMapKey><FloatMapValue>0.25</FloatMapValue></FloatMapEntry>"
       "<FloatMapEntry><FloatMapValue>0.75</FloatMapValue></FloatMapEntry>"
       "<FloatMapEntry><FloatMapKey>9</FloatMapKey><FloatMapValue>1.5</FloatMapValue></FloatMapEntry>"
       "</FloatMap></AutomationPoints>"
       "<Unknown><Volume>0.3</Volume></Unknown>"
       "</PropertySet></Project>");
  const Loom::cPropertySet* p = Patch("P");
  ASSERT_NE(p, nullptr);
  // Of the texts here only "false" reads as false: "0" and an empty element both give true.
  EXPECT_TRUE(p->Value<bool>(Hash("Stream")));
  EXPECT_FALSE(p->Value<bool>(Hash("Solo")));
  EXPECT_TRUE(p->Value<bool>(Hash("Live")));
  // Hex is accepted, so 0x1F is 31, and -1 wraps to the largest unsigned value.
  EXPECT_EQ(p->Value<uint32_t>(Hash("Index")), 31u);
  EXPECT_EQ(p->Value<uint32_t>(Hash("Width")), 0xFFFFFFFFu);
  EXPECT_EQ(p->Value<float>(Hash("Volume")), 0.3f); // the last typed value wins, nested ones too
  const Loom::cStringSet* tags = Loom::PropertySetUtil::GetStringList(*p, Loom::tVariant("TagList"));
  ASSERT_NE(tags, nullptr);
  // Lists go the other way from Volume: the first TagList stays and the second is dropped.
  ASSERT_EQ(tags->size(), 1u);
  EXPECT_EQ(tags->begin()->str(), "first");
  // The line break, tab and blanks in front are dropped, the two blanks at the end are kept.
  EXPECT_EQ(p->Value(Hash("Caption")).Text().str(), "padded  ");
  EXPECT_EQ(p->Value(Hash("Pan")).Kind(), Loom::kVariantString); // a generic property is a string
  EXPECT_EQ(p->Value(Hash("Pan")).Text().str(), "left");
  // Hash reads a name starting with 0x as a number, so this property is found under 0x42 directly.
  EXPECT_EQ(p->Value(0x42u).Text().str(), "hex");
  const Loom::tFloatMap* points = Loom::PropertySetUtil::GetFloatMap(*p, "AutomationPoints");
  ASSERT_NE(points, nullptr);
  // Key 5 first gets 0.25, then the entry without a key overwrites it with 0.75.
  EXPECT_EQ(*points, (Loom::tFloatMap{{5, 0.75f}, {9, 1.5f}})); // an entry without a key reuses the last
}

TEST_F(ProjectReader, LongTextsAreKept) {
  // Both texts are far longer than usual names, so one cut off at a buffer's end would show in the
  // comparison.
  std::string longName(5000, 'n');
  Read("<Project><PropertySet><Name>" + longName + "</Name><Url>" + std::string(3000, 'u') +
       "</Url></PropertySet></Project>");
  const Loom::cPropertySet* p = Patch(longName.c_str());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Value(Hash("Name")).Text().str(), longName);
  EXPECT_EQ(p->Value(Hash("Url")).Text().length(), 3000u);
}

TEST_F(ProjectReader, QueryDefsDuplicatesAndBrokenDocuments) {
  // The parse error comes from the broken element, which is still open when its PropertySet
  // closes. Patches finished before that point stay in the project.
  Read("<Project><Patch/><QueryDef/>"
       "<PropertySet><Name>A</Name><Volume>0.5</Volume></PropertySet>"
       "<PropertySet><Name>A</Name><Volume>0.9</Volume></PropertySet>"
       "<PropertySet><Name>Q</Name><PlayerType>QueryDef</PlayerType></PropertySet>"
       "<PropertySet><Name>B</Name></PropertySet>"
       "<PropertySet><Name>C</Name><broken></PropertySet>",
       0xFFFFFFFFu, Loom::kParseError);
  ASSERT_NE(Patch("A"), nullptr);
  EXPECT_EQ(Patch("A")->Value<float>(Hash("Volume")), 0.5f); // the first of a name stays
  EXPECT_NE(Patch("B"), nullptr);
  EXPECT_EQ(Patch("C"), nullptr); // cut off by the parse error
  // A PlayerType of QueryDef files the set under the query defs instead of the patches.
  EXPECT_FALSE(project.HasPatch(Hash("Q")));
  EXPECT_TRUE(project.HasQueryDef(Hash("Q")));
}

TEST_F(ProjectReader, GarbageAndEmptyInputsAreHarmless) {
  // None of these is a complete document: nothing at all, plain text, a root never closed, an end
  // without a start, and tags that cross.
  for (const char* doc : {"", "not xml at all", "<Project>", "</Project>", "<a><b></a>"})
    Read(doc, 0xFFFFFFFFu, Loom::kParseError);
  // These are well formed, so the status is kOk although the list has no property name around it
  // and the map entry has neither key nor value.
  for (const char* doc :
       {"<Project><PropertySet><StringList><String>x</String></StringList></PropertySet></Project>",
        "<Project><PropertySet><FloatMap><FloatMapEntry/></FloatMap></PropertySet></Project>"})
    Read(doc);
}

// This test doesn't use the fixture, so it calls Init, Shutdown and Clear itself.
TEST(ControllerRegistry, CoversEveryTypedName) {
  Loom::cControllerList::Init();
  EXPECT_EQ(Loom::cControllerList::gControllerList.size(), 191u);
  std::map<int, int> perKind;
  for (const auto& entry : Loom::cControllerList::gControllerList)
    ++perKind[entry.second.mKind];
  // The kinds add up to the whole list: 25 + 46 + 32 + 88 = 191.
  EXPECT_EQ(perKind, (std::map<int, int>{{1, 25}, {2, 46}, {4, 32}, {5, 88}}));
  struct {
    const char* name;
    int kind;
  } spot[] = {{"Mute", 4},       {"FloatTransformMaximum", 4},  {"LoadPriority", 2}, {"Color", 2},
              {"Live", 1},       {"DontKillChildren", 1},       {"Master", 5},       {"SessionPlayer", 5},
              {"PlayerType", 5}, {"ResourceLoopEndPosition", 2}};
  for (const auto& s : spot) {
    ASSERT_TRUE(Loom::cControllerList::HasControllerInfo(Loom::cString(s.name))) << s.name;
    EXPECT_EQ(Loom::cControllerList::ControllerInfo(Loom::cString(s.name)).mKind, s.kind) << s.name;
  }
  // These names have no controller info, but their hashes can still be turned back into text. They
  // belong to the 32 names the unhasher holds beyond the 191.
  for (const char* name : {"AutomationPoints", "Submix Bus", "LoopBox", "Event Track"}) {
    EXPECT_FALSE(Loom::cControllerList::HasControllerInfo(Hash(name))) << name;
    EXPECT_EQ(Loom::cUnhasher::StringValue(Hash(name)).str(), name);
  }
  EXPECT_EQ(Loom::cUnhasher::mUnhashMap.size(), 191u + 32u);
  Loom::cControllerList::Shutdown();
  EXPECT_TRUE(Loom::cControllerList::gControllerList.empty());
  Loom::cUnhasher::Clear();
}

TEST(Unhasher, FirstNameStaysAndDelete) {
  Loom::cUnhasher::Clear();
  // Both names are put under the number 7 on purpose, which acts out two names with one hash.
  // Insert returns the number it was given.
  EXPECT_EQ(Loom::cUnhasher::Insert(Loom::cString("One"), 7u), 7u);
  Loom::cUnhasher::Insert(Loom::cString("Two"), 7u);
  EXPECT_EQ(Loom::cUnhasher::StringValue(7u).str(), "One");
  EXPECT_TRUE(Loom::cUnhasher::Delete(7u));
  // Delete reports whether there was something to remove, so a second call gives false.
  EXPECT_FALSE(Loom::cUnhasher::Delete(7u));
  EXPECT_FALSE(Loom::cUnhasher::IsDefined(7u));
  EXPECT_FALSE(Loom::cUnhasher::Delete(Loom::cString("Nothing")));
}

} // namespace
