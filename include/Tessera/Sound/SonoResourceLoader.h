#pragma once

#include <string>
#include <vector>

namespace tsr {

// The events of an audio project, read from the project document beside the
// first "*.SNO" archive of a folder.
class SonoResourceLoader {
public:
  void Load(const std::wstring& folder);
  std::vector<std::string> GetEventsList() const { return m_events; }

private:
  void ReadProject(const std::wstring& path);

  std::vector<std::string> m_events;
};

} // namespace tsr
