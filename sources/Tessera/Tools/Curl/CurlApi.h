#pragma once

#include <curl/curl.h>

namespace tsr::impl {

// The entry points of the HTTP library, which is loaded on first use: it and
// the TLS stack it brings cost every start-up a good part of its time, and
// most runs upload nothing.
struct CurlApi {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_global_cleanup) global_cleanup;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_strerror) multi_strerror;
  decltype(&::curl_mime_init) mime_init;
  decltype(&::curl_mime_free) mime_free;
  decltype(&::curl_mime_addpart) mime_addpart;
  decltype(&::curl_mime_name) mime_name;
  decltype(&::curl_mime_filename) mime_filename;
  decltype(&::curl_mime_data) mime_data;

  // The library's file name as the system's loader knows it.
  static const char* const c_Library;

  // Loads the named library and every entry point; throws tsr::Exception
  // naming the library when it or an entry point is missing. The library
  // stays loaded.
  static CurlApi Load(const char* library);
};

// The entry points, loaded by the first call. A failed load throws and is
// tried again by the next call.
const CurlApi& Curl();

} // namespace tsr::impl
