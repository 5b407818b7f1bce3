/*
 * Covers the XML layer from paths and nodes to parsing and saving. Text goes in through a memory
 * stream and becomes a tree of counted nodes; tests search or change that tree, and some write it
 * back to text and look for expected pieces. A path walks down by element name, and reads differ
 * from writes in how they treat wildcards and missing levels. The parser tests fix exact messages
 * and positions, so they also pin down where an error is noticed.
 */
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>

#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using tsr::RefCounterPtr;
using tsr::XmlFactory;
using tsr::XmlNode;
using tsr::XmlPath;

namespace {

// Loads a document from memory. The name serves only to identify the stream in error messages.
RefCounterPtr<XmlNode> Parse(const std::string& text, const std::wstring& name = L"test.xml") {
  RefCounterPtr<tsr::InputStream> stream =
      new tsr::MemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), name);
  RefCounterPtr<XmlNode> root;
  XmlFactory::LoadFromStream(*stream, root);
  return root;
}

// Gives the parser's message, or a fixed text if the document loads after all, which then fails
// the comparison.
std::wstring ParseError(const std::string& text) {
  try {
    Parse(text, L"bad.xml");
  } catch (const tsr::Exception& e) {
    return e.GetText();
  }
  return L"no exception";
}

// Saves into memory and returns the raw bytes, which are UTF-8. The node has to be the root of its
// document.
std::string Save(const XmlNode& root) {
  RefCounterPtr<tsr::MemoryOutputStream> out = new tsr::MemoryOutputStream(L"out");
  XmlFactory::SaveToStream(*out, root);
  return std::string(out->GetData().begin(), out->GetData().end());
}

} // namespace

TEST(XmlPath, Pieces) {
  const XmlPath p(L"a/b/c");
  EXPECT_EQ(p.RootElement(), L"a");
  // Drops the given number of elements from the front; dropping all three leaves an empty path.
  EXPECT_EQ(p.SubPath(1).String(), L"b/c");
  EXPECT_EQ(p.SubPath(2).String(), L"c");
  EXPECT_EQ(p.SubPath(3).String(), L"");
  // Counts from the end and keeps that many elements. Asking for more than there are gives the
  // whole path.
  EXPECT_EQ(p.BackSubPath(1).String(), L"c");
  EXPECT_EQ(p.BackSubPath(2).String(), L"b/c");
  EXPECT_EQ(p.BackSubPath(5).String(), L"a/b/c");
  // Drops elements from the end, the counterpart of SubPath.
  EXPECT_EQ(p.ParentPath(1).String(), L"a/b");
  EXPECT_EQ(p.ParentPath(3).String(), L"");
  // Compares whole elements from the end, so a path also ends with itself.
  EXPECT_TRUE(p.IsEndsWith(L"b/c"));
  EXPECT_TRUE(p.IsEndsWith(L"a/b/c"));
  EXPECT_FALSE(p.IsEndsWith(L"x/b/c"));
  EXPECT_FALSE(p.IsEndsWith(L"/c")); // "b/c" is not "/c"
  EXPECT_EQ(XmlPath(L"single").RootElement(), L"single");
}

TEST(XmlNode, PathSearchBacktracksOverSameNamedSiblings) {
  auto root = Parse("<r><a><x/></a><a><b>x</b></a><a><b>later</b></a></r>");
  // The first a has no b, so the search goes back and tries the second a, which has "x". The third
  // is not reached because the first complete match wins.
  EXPECT_EQ(root->GetString(L"a/b", L"none"), L"x");

  bool missing = false;
  EXPECT_EQ(root->GetString(L"a/c", L"none", &missing), L"none");
  EXPECT_TRUE(missing);
  EXPECT_EQ(root->GetString(L"A/b", L"none"), L"none"); // names are case-sensitive

  RefCounterPtr<XmlNode> self;
  // The empty path means the node itself.
  ASSERT_TRUE(root->GetChild(L"", self));
  EXPECT_EQ(self->GetName(), L"r");
  // An empty element stops the descent where it is.
  RefCounterPtr<XmlNode> stop;
  ASSERT_TRUE(root->GetChild(L"a//b", stop));
  EXPECT_EQ(stop->GetPath(), L"r/a");
}

TEST(XmlNode, PlatformFormIsReadFirstButNeverWritten) {
  auto both = Parse("<r><Size>plain</Size><Size_PC>pc</Size_PC></r>");
  EXPECT_EQ(both->GetString(L"Size{os}", L""), L"pc");
  auto plain = Parse("<r><Size>plain</Size></r>");
  // With no platform form present, reading falls back to the plain one.
  EXPECT_EQ(plain->GetString(L"Size{os}", L""), L"plain");
  RefCounterPtr<XmlNode> child;
  ASSERT_TRUE(plain->GetChild(L"Size{os}", child));
  // The child carries the name it has in the document, not the one with the wildcard.
  EXPECT_EQ(child->GetName(), L"Size");

  // Writing takes the name literally and creates an element called "Size{os}". The existing Size
  // keeps its text.
  plain->SetString(L"Size{os}", L"written", false);
  EXPECT_EQ(plain->GetString(L"Size", L""), L"plain");
  EXPECT_NE(Save(*plain).find("<Size{os}>written</Size{os}>"), std::string::npos);
}

TEST(XmlNode, WritingCreatesOrReusesLevels) {
  auto root = Parse("<r><a/><a/></r>");
  // The first a is reused and only the missing b is created below it; the second a stays empty.
  root->SetString(L"a/b", L"first", false);
  RefCounterPtr<XmlNode> firstA = root->GetFirstChild();
  EXPECT_EQ(firstA->GetString(L"b", L""), L"first");
  EXPECT_EQ(firstA->GetNextSibling()->GetChildrenCount(false), 0u);

  root->SetString(L"a/b", L"again", false);
  // Two a elements and one b: the second write replaced the text and didn't add another b.
  EXPECT_EQ(root->GetChildrenCount(true), 3u);

  RefCounterPtr<XmlNode> added;
  // Unlike SetString, this creates every level of the path anew. A third a with its own b brings
  // the total from 3 to 5.
  root->AddChild(L"a/b", added);
  EXPECT_EQ(root->GetChildrenCount(false), 3u);
  EXPECT_EQ(root->GetChildrenCount(true), 5u);
  // With true the text is stored as CDATA, so the special characters are saved as they are and not
  // escaped.
  added->SetString(L"x < y & z", true);
  EXPECT_NE(Save(*root).find("<![CDATA[x < y & z]]>"), std::string::npos);
  added->SetString(L"", false);
  EXPECT_EQ(added->GetChildrenCount(false), 0u);
  EXPECT_EQ(added->GetString(), L"");

  root->RemoveChild(L"a/b"); // the first a's b
  EXPECT_EQ(root->GetFirstChild()->GetChildrenCount(false), 0u);
  // The empty path means the node itself, and asking to remove that changes nothing.
  root->RemoveChild(L""); // never the node itself
  EXPECT_EQ(root->GetChildrenCount(false), 3u);
  root->RemoveAllChildren();
  EXPECT_EQ(root->GetChildrenCount(true), 0u);
}

TEST(XmlNode, TextContentPathsAndTypedValues) {
  auto root = Parse("<r x='1'><m>Hello <b>big</b> world<!-- note --></m><e y='2'/>"
                    "<v><yes>yes</yes><n>12px</n><p>px</p><pt>5, 6</pt></v></r>");
  // Condensing trims the white space at the ends of each text node.
  EXPECT_EQ(root->GetString(L"m", L""), L"Hello<b>big</b>world");
  // The element exists without text, so the result is empty and the default isn't used.
  EXPECT_EQ(root->GetString(L"e", L"default"), L"");
  EXPECT_FALSE(root->Attributes().IsEmpty());
  EXPECT_EQ(root->Attributes().GetString(L"x", L""), L"1");

  RefCounterPtr<XmlNode> v;
  ASSERT_TRUE(root->GetChild(L"v", v));
  EXPECT_EQ(v->GetPath(), L"r/v");
  EXPECT_EQ(root->GetPath(), L"r");
  RefCounterPtr<XmlNode> parent;
  ASSERT_TRUE(v->GetParent(parent));
  EXPECT_EQ(parent->GetName(), L"r");
  // The root of a document has no parent node to hand out.
  EXPECT_FALSE(root->GetParent(parent));

  bool missing = true;
  // The text "yes" converts, but to false, and the value counts as present. So the default of true
  // isn't returned.
  EXPECT_FALSE(v->Get(L"yes", true, &missing));
  EXPECT_FALSE(missing);
  EXPECT_TRUE(v->Get(L"absent", true, &missing));
  EXPECT_TRUE(missing);
  // Conversion takes the number at the start and ignores the rest. "px" below has no such number
  // and gives the default.
  EXPECT_EQ(v->Get(L"n", 0, &missing), 12);
  EXPECT_EQ(v->Get(L"p", 7, &missing), 7);
  EXPECT_TRUE(missing); // present but unconvertible counts as missing
  EXPECT_EQ(v->GetExisting<tsr::PointT<int>>(L"pt"), tsr::PointT<int>(5, 6));

  auto message = [&](const XmlPath& path) {
    try {
      v->GetExisting<int>(path);
    } catch (const tsr::Exception& e) {
      return e.GetText();
    }
    return std::wstring(L"no exception");
  };
  // An absent child and one that doesn't convert give the same kind of message, with the path as
  // the caller wrote it.
  EXPECT_EQ(message(L"absent/x"), L"XML node error: r/v. Missing or invalid child: absent/x");
  EXPECT_EQ(message(L"p"), L"XML node error: r/v. Missing or invalid child: p");

  v->Set(L"c", tsr::Color(1, 2, 3, 4));
  // Each component is written with two digits, in the order of the constructor's arguments.
  EXPECT_EQ(v->GetString(L"c", L""), L"01020304");
}

TEST(XmlNode, DuplicateCopiesElementsOrText) {
  auto source = Parse("<s a='x'><k>1</k>text<k><j>2</j></k></s>");
  RefCounterPtr<XmlNode> target;
  XmlFactory::CreateNewRoot(L"t", target);
  source->DuplicateTo(*target);
  // As the source has child elements, only those are copied. The loose "text" between them is left
  // out, and so is the attribute a.
  EXPECT_EQ(target->GetString(), L"<k>1</k><k><j>2</j></k>");
  EXPECT_TRUE(target->Attributes().IsEmpty());

  // Into its own subtree: ends, copying what was there at the start.
  RefCounterPtr<XmlNode> k;
  ASSERT_TRUE(source->GetChild(L"k", k));
  source->DuplicateTo(*k);
  // The source held k, k and j. Copying these three into the first k gives 6. If the copy also
  // took in what it had just added, it would never end.
  EXPECT_EQ(source->GetChildrenCount(true), 6u);
  // The old text "1" stays in front, so copying appends to the target and doesn't replace its
  // content.
  EXPECT_EQ(k->GetString(), L"1<k>1</k><k><j>2</j></k>");
}

TEST(XmlFactory, NewDocumentSavesWithDeclarationOnlyFromRoot) {
  RefCounterPtr<XmlNode> root;
  XmlFactory::CreateNewRoot(L"doc", root);
  root->SetString(L"name", L"caf\u00e9", false);
  const std::string text = Save(*root);
  // A search that may match only at position 0 checks that the text begins with the declaration.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>", 0), 0u) << text;
  EXPECT_NE(text.find("<name>caf\xC3\xA9</name>"), std::string::npos);
  EXPECT_EQ(Parse(text)->GetString(L"name", L""), L"caf\u00e9");

  RefCounterPtr<XmlNode> child;
  ASSERT_TRUE(root->GetChild(L"name", child));
  try {
    Save(*child);
    FAIL() << "saving a child must throw";
  } catch (const tsr::Exception& e) {
    EXPECT_EQ(e.GetText(), L"Invalid argument. Function XmlFactory::SaveToStream(RootNode).");
  }
}

TEST(XmlFactory, WhiteSpaceIsCondensed) {
  // Each run of white space inside the text, line breaks included, becomes one space, and the ends
  // are trimmed.
  EXPECT_EQ(Parse("<r><t>  a \n\n  b  </t></r>")->GetString(L"t", L""), L"a b");
}

TEST(XmlFactory, BadDocumentsNameStreamLineAndColumn) {
  // In the second line the space is column 1 and "<b>" takes columns 2 to 4, so the wrong end tag
  // starts at column 5.
  EXPECT_EQ(ParseError("<a>\n <b></c></a>"),
            L"Error parsing XML. Stream \"bad.xml\" at Line 2, Column 5. Error reading end tag.");
  // The parser finds nothing wrong here, so the missing root is reported with a message of its own
  // and without a position.
  EXPECT_EQ(ParseError("<?xml version=\"1.0\"?><!-- only a comment -->"),
            L"No root in XML stream \"bad.xml\".");
  EXPECT_NE(ParseError("").find(L"Error parsing XML. Stream \"bad.xml\""), std::wstring::npos);
  EXPECT_NE(ParseError("<a><b></a>").find(L"Error parsing XML."), std::wstring::npos);

  // A failed load leaves the out pointer as it was.
  RefCounterPtr<XmlNode> kept = Parse("<ok/>");
  // Shares the node with kept, so comparing the two pointers after the failure shows whether the
  // load touched it.
  RefCounterPtr<XmlNode> out = kept;
  const std::string bad = "<a><b></a>";
  RefCounterPtr<tsr::InputStream> stream =
      new tsr::MemoryInputStream(bad.data(), static_cast<uint32_t>(bad.size()), L"b");
  EXPECT_THROW(XmlFactory::LoadFromStream(*stream, out), tsr::Exception);
  EXPECT_EQ(out.Get(), kept.Get());
  // A UTF-8 lead byte as the last byte must not carry the parser past the end.
  for (const char* tail : {"\xC7", "\xE2\x82", "\xF0"})
    EXPECT_NE(ParseError(std::string("<r><a>x</a>") + tail).find(L"Error parsing XML."), std::wstring::npos);
}

TEST(XmlFactory, DeepNestingIsRefusedNotOverflowed) {
  std::string deep;
  for (int i = 0; i < 200000; ++i)
    deep += "<a>";
  // Each "<a>" takes 3 columns, so 1000 levels fill columns 1 to 3000 and the first level too many
  // starts at 3001.
  EXPECT_EQ(ParseError(deep),
            L"Error parsing XML. Stream \"bad.xml\" at Line 1, Column 3001. Elements are nested too deeply.");

  // Comments, CDATA, quoted '>' and empty elements do not count as levels.
  std::string fine = "<r>";
  // Each round would add a level if its pieces were miscounted, and 2000 rounds would then go well
  // past the limit.
  for (int i = 0; i < 2000; ++i)
    fine += "<e a='>'/><!-- <x> --><![CDATA[<y>]]>";
  fine += "</r>";
  EXPECT_EQ(Parse(fine)->GetChildrenCount(false), 2000u);

  std::string limit;
  for (unsigned i = 0; i < XmlFactory::c_MaxDepth; ++i)
    limit += "<a>";
  for (unsigned i = 0; i < XmlFactory::c_MaxDepth; ++i)
    limit += "</a>";
  // Exactly the allowed depth still loads. The root isn't among its own descendants, hence one
  // less.
  EXPECT_EQ(Parse(limit)->GetChildrenCount(true), XmlFactory::c_MaxDepth - 1);
}

TEST(XmlFactory, FileRoundTripReplacesTheDocument) {
  mwtest::TempDir dir;
  const std::wstring path = dir.WPath() + L"/doc.xml";
  // An older document lies at the path first, to show that saving replaces it and doesn't add to
  // it.
  mwtest::WriteFile(dir.File("doc.xml"), "<old><stale/></old>");
  RefCounterPtr<XmlNode> root;
  XmlFactory::CreateNewRoot(L"fresh", root);
  root->Set(L"n", 3);
  XmlFactory::SaveToFile(path, *root);

  RefCounterPtr<XmlNode> loaded;
  XmlFactory::LoadFromFile(path, loaded);
  EXPECT_EQ(loaded->GetName(), L"fresh");
  EXPECT_EQ(loaded->Get(L"n", 0), 3);

  EXPECT_THROW(XmlFactory::LoadFromFile(dir.WPath() + L"/missing.xml", loaded), tsr::Exception);
  // The failed load leaves the previously loaded document in the pointer.
  EXPECT_EQ(loaded->GetName(), L"fresh");
}
