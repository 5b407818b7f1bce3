#pragma once

#include <Tessera/Nucleus/RefCounter.h>
#include <Tessera/Tools/HttpPost.h>

#include <memory>
#include <string>
#include <vector>

namespace tsr {
namespace impl {

// The most that one upload reads from disk, all files together.
constexpr unsigned long long c_MaxUploadBytes = 16ull * 1024 * 1024;

// The regular files (no links, no folders) of a folder, sorted by name,
// as many as fit into the upload limit together; the rest is logged.
std::vector<std::wstring> CollectUploadFiles(const std::wstring& folder);
// The path when it names a regular file within the limit, else nothing.
std::vector<std::wstring> CollectUploadFile(const std::wstring& path);

// One asynchronous multipart post of files, advanced once a frame. The
// fields are named by the base name followed by a number from 1, or by
// the base name alone.
class UploadDataSender : public RefCounter {
public:
  UploadDataSender(const std::wstring& url, const std::vector<std::wstring>& files, const std::wstring& field,
                   bool numbered, const std::wstring& readyLog);

  // True once the server has answered "SUCCESS"; throws on any other
  // answer or a failed transfer.
  bool Send();
  bool InProgrees() const { return m_post->IsPerformInProgrees(); }
  std::wstring GetUrl() const { return m_post->GetUrl(); }

private:
  std::unique_ptr<HttpPost> m_post;
};

} // namespace impl
} // namespace tsr
