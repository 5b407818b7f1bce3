// The HTTP library is not among the framework's load-time dependencies; it is
// loaded by its first use, and a library that cannot serve fails clearly.
#include "Tools/Curl/CurlApi.h"
#include "ToolsFixture.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Tools/HttpPost.h>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

namespace {

// The DT_NEEDED names of the loaded object whose path contains part.
std::vector<std::string> NeededBy(const std::string& part) {
  // dl_iterate_phdr takes a plain C callback, which cannot capture variables, so the search term
  // and the results travel through its data pointer.
  struct Search {
    std::string part;
    std::vector<std::string> needed;
    bool found = false;
  } search{part, {}, false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& s = *static_cast<Search*>(data);
        // Returning 0 moves on to the next loaded object. The 1 returned after a match ends the
        // walk, so only the first matching object is examined.
        if (!info->dlpi_name || !std::strstr(info->dlpi_name, s.part.c_str()))
          return 0;
        s.found = true;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
          // The segment address is relative to where the object was loaded, so the load base has
          // to be added.
          const auto* dynamic =
              reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
          const char* strings = nullptr;
          // Needed names are stored as offsets into the string table, and entries may come in any
          // order. The first pass therefore finds the table and the second resolves the names. The
          // table entry is used as a ready memory address, which relies on the loader having
          // relocated it.
          for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_STRTAB)
              strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
          for (const ElfW(Dyn)* d = dynamic; strings && d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_NEEDED)
              s.needed.emplace_back(strings + d->d_un.d_val);
        }
        return 1;
      },
      &search);
  EXPECT_TRUE(search.found) << part << " is not loaded";
  return search.needed;
}

class CurlApiTest : public mwtest::ToolsFixture {};

TEST_F(CurlApiTest, TheLibraryIsLoadedByItsFirstUseOnly) {
  const std::vector<std::string> needed = NeededBy("libTessera.so");
  // An empty list would let the loop below pass without checking anything.
  EXPECT_FALSE(needed.empty());
  for (const std::string& name : needed)
    EXPECT_EQ(name.find("curl"), std::string::npos) << name;

  // An upload session starts the library.
  { const tsr::HttpPost post(L"http://127.0.0.1:9/", false); }
  // RTLD_NOLOAD returns a handle only if the library is already in memory, so the check itself
  // cannot load it. A successful call still adds a reference, which dlclose gives back.
  void* loaded = dlopen(tsr::impl::CurlApi::c_Library, RTLD_LAZY | RTLD_NOLOAD);
  EXPECT_NE(loaded, nullptr);
  if (loaded)
    dlclose(loaded);
  EXPECT_NE(std::strstr(tsr::impl::Curl().easy_strerror(CURLE_OK), "No error"), nullptr);
}

TEST_F(CurlApiTest, ALibraryThatCannotServeFailsNamingIt) {
  // Covers both ways to fail: a library that does not exist, and one that loads but lacks the
  // expected functions.
  const struct {
    const char* library;
    const char* reason;
  } cases[] = {
      {"libmw-no-such-http.so.0", "could not be loaded"},
      {"libz.so.1", "has no curl_global_init"},
  };
  for (const auto& c : cases) {
    try {
      tsr::impl::CurlApi::Load(c.library);
      ADD_FAILURE() << c.library << " loaded";
    } catch (const tsr::Exception& e) {
      const std::string text = tsr::CharConv::WToU8(e.GetText());
      EXPECT_NE(text.find(c.library), std::string::npos) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
  }
}

} // namespace
