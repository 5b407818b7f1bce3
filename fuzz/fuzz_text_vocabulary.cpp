// Arbitrary bytes as the object vocabulary "text_objects" (text id, then one
// element per language), loaded and searched. Only tsr::Exception may leave;
// a text found for an id and language leads back to an id of that text, and
// a new id is one the vocabulary does not hold.
#include "FuzzDataRoot.h"

#include <DelveCore/Location/LocVocabulary.h>

#include <Tessera/Nucleus/Exception.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20))
    return 0;
  FuzzDataRoot::ForResources().PutData("xml/text_objects.xml",
                                       std::string(reinterpret_cast<const char*>(data), size));
  try {
    tsr::RefCounterPtr<DelveCore::LocVocabulary> vocabulary = new DelveCore::LocVocabulary(L"", true);
    for (const std::wstring& id : vocabulary->EnumTextIds()) {
      for (const wchar_t* language : {L"EN", L"DE"}) {
        const std::wstring text = vocabulary->GetText(id, language);
        if (!text.empty() && vocabulary->FindTextId(text, language).empty())
          std::abort();
      }
    }
    const std::wstring fresh = vocabulary->GenerateTextId();
    for (const std::wstring& id : vocabulary->EnumTextIds())
      if (id == fresh)
        std::abort();
  } catch (const tsr::Exception&) {
  }
  return 0;
}
