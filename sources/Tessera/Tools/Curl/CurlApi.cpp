/*
 * Loads libcurl at run time and fills a table of function pointers, through which the other curl
 * classes make their calls. Curl() keeps one table for the whole process; Load either returns it
 * complete or throws.
 */
#include "Tools/Curl/CurlApi.h"

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>

#include <dlfcn.h>

namespace tsr::impl {

const char* const CurlApi::c_Library = "libcurl.so.4";

namespace {

template <class F> void Resolve(void* library, const char* libraryName, const char* name, F& function) {
  // A missing entry point is reported here by name, so no null pointer is left to crash at a later
  // call.
  function = reinterpret_cast<F>(dlsym(library, name));
  if (!function)
    ExceptionStream() << L"The HTTP library " << CharConv::AToW(libraryName) << L" has no "
                      << CharConv::AToW(name) << L"." << ExceptionEnd;
}

} // namespace

CurlApi CurlApi::Load(const char* library) {
  // RTLD_NOW binds the library's own symbols at once, so an unusable library fails here and not in
  // mid-transfer. RTLD_LOCAL keeps its symbols from resolving references in libraries loaded
  // later.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    ExceptionStream() << L"The HTTP library " << CharConv::AToW(library) << L" could not be loaded: "
                      << CharConv::AToW(reason ? reason : "unknown reason") << L"." << ExceptionEnd;
  }
  CurlApi api{};
  try {
// The field's name doubles as the symbol's: easy_init is looked up as "curl_easy_init".
#define TSR_CURL_RESOLVE(field) Resolve(handle, library, "curl_" #field, api.field)
    TSR_CURL_RESOLVE(global_init);
    TSR_CURL_RESOLVE(global_cleanup);
    TSR_CURL_RESOLVE(easy_init);
    TSR_CURL_RESOLVE(easy_cleanup);
    TSR_CURL_RESOLVE(easy_setopt);
    TSR_CURL_RESOLVE(easy_getinfo);
    TSR_CURL_RESOLVE(easy_perform);
    TSR_CURL_RESOLVE(easy_strerror);
    TSR_CURL_RESOLVE(multi_init);
    TSR_CURL_RESOLVE(multi_cleanup);
    TSR_CURL_RESOLVE(multi_add_handle);
    TSR_CURL_RESOLVE(multi_remove_handle);
    TSR_CURL_RESOLVE(multi_perform);
    TSR_CURL_RESOLVE(multi_info_read);
    TSR_CURL_RESOLVE(multi_strerror);
    TSR_CURL_RESOLVE(mime_init);
    TSR_CURL_RESOLVE(mime_free);
    TSR_CURL_RESOLVE(mime_addpart);
    TSR_CURL_RESOLVE(mime_name);
    TSR_CURL_RESOLVE(mime_filename);
    TSR_CURL_RESOLVE(mime_data);
#undef TSR_CURL_RESOLVE
  } catch (const Exception&) {
    // Only a failed load closes the library; after a success the table's pointers lead into it.
    dlclose(handle);
    throw;
  }
  return api;
}

const CurlApi& Curl() {
  static const CurlApi api = CurlApi::Load(CurlApi::c_Library);
  return api;
}

} // namespace tsr::impl
