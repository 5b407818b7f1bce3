#pragma once

#include <DelveCore/Location/SearchId.h>

#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {
class SettingsNode;
class XmlNode;
} // namespace tsr

namespace DelveCore {

// Tells which ids can still be found.
class SearchPoolFilter {
public:
  virtual bool IsSearchIdAvailable(const SearchId& id) = 0;

protected:
  ~SearchPoolFilter() = default;
};

// A named group of search ids, of which a random subset may be used.
class SearchPoolBlock : public tsr::RefCounter {
public:
  const std::wstring& GetName() const { return m_name; }
  void SetName(const std::wstring& name) { m_name = name; }
  std::vector<SearchId>& Objects() { return m_searchIds; }
  const std::vector<SearchId>& Objects() const { return m_searchIds; }
  void SetRandomSubSet(bool on, int count) { m_objectCount = on ? count : -1; }
  int GetRandomSubSet() const { return m_objectCount; }
  void SetOptional(bool optional) { m_optional = optional; }
  bool IsOptional() const { return m_optional; }
  int GetSearchCount() const;
  double GetObjectUseProbability() const;

  // The available ids, reduced at random to the subset size; order kept.
  void SelectSearchObjects(std::vector<SearchId>& selection, SearchPoolFilter* filter) const;
  void Load(const tsr::SettingsNode& node);
  void Save(tsr::XmlNode& node) const;

private:
  std::wstring m_name;
  int m_objectCount = -1;
  bool m_optional = false;
  std::vector<SearchId> m_searchIds;
};

// Ordered search blocks; copies share the blocks.
class SearchPool {
public:
  using BlockList = std::vector<tsr::RefCounterPtr<SearchPoolBlock>>;

  BlockList& Blocks() { return m_blocks; }
  const BlockList& Blocks() const { return m_blocks; }
  int GetSearchCount() const;
  void GetAllSearchObjects(std::vector<SearchId>& ids) const;
  // Every block's selection in pool order, then the whole list shuffled.
  void SelectSeachObjects(std::vector<SearchId>& selection, SearchPoolFilter* filter) const;
  // Appends one block per "SearchBlock" child.
  void Load(const tsr::SettingsNode& node);
  void Save(tsr::XmlNode& node) const;

private:
  BlockList m_blocks;
};

} // namespace DelveCore
