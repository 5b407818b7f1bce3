// Arbitrary bytes as the "framework" text table, read for the language "EN"
// and used by the text utilities. Only tsr::Exception may leave; every id
// whose element holds an "EN" element is found.
#include "FuzzDataRoot.h"

#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Data/TextUtility.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/MemoryInputStream.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Bounded: the parser refuses deeper documents.
void CheckFound(const tsr::TextResource& table, const tsr::XmlNode& node, const std::wstring& path) {
  for (tsr::RefCounterPtr<tsr::XmlNode> child = node.GetFirstChild(); child;
       child = child->GetNextSibling()) {
    const std::wstring name = child->GetName();
    if (name != L"EN") {
      CheckFound(table, *child, path.empty() ? name : path + L"/" + name);
      continue;
    }
    bool found = false;
    table.GetText(path, &found);
    if (!found)
      std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool language = (tsr::ResourceLoader::Instance().SetLanguageId(L"EN"), true);
  (void)language;
  if (size > (1u << 20))
    return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzDataRoot::ForResources().PutData("xml/text_framework.xml", text);
  try {
    const tsr::TextResource& table = tsr::TextResourceLoader::Current().Framework();
    tsr::IntToStringWithThousandsSeparator(-1234567890123LL);
    tsr::FormatMoney(123456, true);
    tsr::FormatMoney(-5, false);
    tsr::FormatVersionTemplate(table.GetText(L"Version"), 1, 2, 345);
    tsr::RefCounterPtr<tsr::InputStream> stream =
        new tsr::MemoryInputStream(text.data(), static_cast<uint32_t>(text.size()), L"fuzz.xml");
    tsr::RefCounterPtr<tsr::XmlNode> root;
    tsr::XmlFactory::LoadFromStream(*stream, root);
    CheckFound(table, *root, std::wstring());
  } catch (const tsr::Exception&) {
  }
  return 0;
}
