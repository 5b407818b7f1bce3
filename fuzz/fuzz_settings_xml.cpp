// Arbitrary bytes read as a settings document: parsed, layered over itself
// and walked with the lookups the game uses. Only tsr::Exception may leave.
#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>
#include <Tessera/Nucleus/MemoryOutputStream.h>

#include <cstddef>
#include <cstdint>

namespace {

// The entry point parses the bytes into an XML tree, layers the root in front of its own first
// child as one settings node, and hands that to Walk. Walk tries each typed lookup on a node and
// then recurses into its children. Afterwards the raw tree is read, copied and saved. Results are
// discarded, since only crashes and foreign exceptions matter.
void Walk(const tsr::SettingsNode& node, int depth) {
  node.GetString(L"Size{os}", L"");
  node.Get(L"Position", tsr::PointT<float>());
  node.Get(L"Rect", tsr::RectT<int>());
  node.Get(L"Color", tsr::Color());
  node.Get(L"Count", 0);
  node.Get(L"Enabled", false);
  tsr::RefCounterPtr<tsr::SettingsNodeEnumerator> children;
  node.EnumChildren(children);
  tsr::RefCounterPtr<tsr::SettingsNode> child;
  // The bound is tested before Next, so a wide node costs at most 64 children.
  for (int i = 0; i < 64 && children->Next(child); ++i) {
    // The top node has depth 0; nodes at depth 8 are still read, but their children are not
    // entered.
    if (depth < 8)
      Walk(*child, depth + 1);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20))
    return 0;
  try {
    tsr::RefCounterPtr<tsr::InputStream> stream =
        new tsr::MemoryInputStream(data, static_cast<uint32_t>(size), L"fuzz.xml");
    tsr::RefCounterPtr<tsr::XmlNode> root;
    tsr::XmlFactory::LoadFromStream(*stream, root);

    tsr::RefCounterPtr<tsr::XmlNode> first = root->GetFirstChild();
    tsr::SettingsNode::DataNodes layers{root};
    if (first)
      layers.push_back(first);
    tsr::RefCounterPtr<tsr::SettingsNode> settings = new tsr::SettingsNode(layers);
    Walk(*settings, 0);
    tsr::RefCounterPtr<tsr::SettingsNode> child;
    // Passing true lets the second layer answer: in <r><x><a><b/></a></x></r> only x holds a/b.
    settings->GetChild(L"a/b", true, child);
    root->GetString();
    root->GetChildrenCount(true);

    tsr::RefCounterPtr<tsr::XmlNode> copy;
    tsr::XmlFactory::CreateNewRoot(L"copy", copy);
    root->DuplicateTo(*copy);
    tsr::RefCounterPtr<tsr::MemoryOutputStream> out = new tsr::MemoryOutputStream(L"out.xml");
    tsr::XmlFactory::SaveToStream(*out, *root);
  } catch (const tsr::Exception&) {
  }
  return 0;
}
