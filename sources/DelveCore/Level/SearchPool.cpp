/*
 * Picks search ids at random from blocks and converts the blocks from and to settings. A pool asks
 * its blocks for their selections one after another, joins them and shuffles the result; a block
 * filters its ids first and then thins them out. The block's m_objectCount steers this: a positive
 * value is the subset size, and -1 means that the whole block is used.
 */
#include <DelveCore/Level/SearchPool.h>

#include <DelveCore/Location/SettingsChildren.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/XmlNode.h>
#include <Tessera/Nucleus/GameRandom.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <algorithm>

namespace DelveCore {

int SearchPoolBlock::GetSearchCount() const {
  return m_objectCount > 0 ? m_objectCount : static_cast<int>(m_searchIds.size());
}

double SearchPoolBlock::GetObjectUseProbability() const {
  // The empty case comes first because the division below uses the number of ids. A subset of 1
  // out of 4 ids gives 0.25.
  if (m_searchIds.empty())
    return 0.0;
  if (m_objectCount == -1)
    return 1.0;
  return static_cast<double>(m_objectCount) / static_cast<double>(m_searchIds.size());
}

// Expects an empty selection. Filtering precedes the reduction so that unavailable ids take no
// places: from A, B, C, D with size 2 and B unavailable, two of A, C, D remain. If fewer ids than
// the size are available, they are all kept.
void SearchPoolBlock::SelectSearchObjects(std::vector<SearchId>& selection, SearchPoolFilter* filter) const {
  if (filter) {
    for (const SearchId& id : m_searchIds) {
      if (filter->IsSearchIdAvailable(id))
        selection.push_back(id);
    }
  } else {
    selection = m_searchIds;
  }
  if (m_objectCount <= 0)
    return;
  while (selection.size() > static_cast<size_t>(m_objectCount))
    selection.erase(selection.begin() + tsr::GameRandom::Index(static_cast<int>(selection.size())));
}

void SearchPoolBlock::Load(const tsr::SettingsNode& node) {
  m_name = node.GetString(L"Name", std::wstring());
  m_objectCount = node.Get<bool>(L"UseSubSet", false) ? node.Get<int>(L"ObjectCount", -1) : -1;
  m_optional = node.Get<bool>(L"Optional", false);
  m_searchIds.clear();
  std::vector<std::wstring> parts;
  tsr::StringUtilityT<wchar_t>::Tokenize(node.GetString(L"SearchIds", std::wstring()), parts);
  for (const std::wstring& part : parts)
    m_searchIds.push_back(SearchId::FromString(part));
  // Needs the ids loaded above. A subset is held below the full block, so with 5 ids a count of 8
  // becomes 4. A block with one id ends at 0 here, which the next step turns into -1, meaning no
  // subset.
  m_objectCount = std::min(m_objectCount, static_cast<int>(m_searchIds.size()) - 1);
  if (m_objectCount == 0)
    m_objectCount = -1;
}

void SearchPoolBlock::Save(tsr::XmlNode& node) const {
  node.SetString(L"Name", m_name, false);
  // Load reads "ObjectCount" only when this flag is true, so a block without a subset comes back
  // as -1.
  node.Set(L"UseSubSet", m_objectCount > 0);
  node.Set(L"ObjectCount", m_objectCount);
  if (m_optional)
    node.Set(L"Optional", true);
  std::wstring ids;
  for (const SearchId& id : m_searchIds)
    ids += (ids.empty() ? L"" : L",") + id.ToString();
  node.SetString(L"SearchIds", ids, false);
}

int SearchPool::GetSearchCount() const {
  int count = 0;
  for (const tsr::RefCounterPtr<SearchPoolBlock>& block : m_blocks)
    count += block->GetSearchCount();
  return count;
}

void SearchPool::GetAllSearchObjects(std::vector<SearchId>& ids) const {
  for (const tsr::RefCounterPtr<SearchPoolBlock>& block : m_blocks)
    ids.insert(ids.end(), block->Objects().begin(), block->Objects().end());
}

void SearchPool::SelectSeachObjects(std::vector<SearchId>& selection, SearchPoolFilter* filter) const {
  for (const tsr::RefCounterPtr<SearchPoolBlock>& block : m_blocks) {
    // Each block gets its own list because it erases from the list it is given until its own size
    // is met; on the shared list it would remove ids chosen by earlier blocks.
    std::vector<SearchId> chosen;
    block->SelectSearchObjects(chosen, filter);
    selection.insert(selection.end(), chosen.begin(), chosen.end());
  }
  tsr::GameRandom::Shuffle(selection);
}

void SearchPool::Load(const tsr::SettingsNode& node) {
  ForEachChild(node, [&](const tsr::SettingsNode& child) {
    if (child.GetName() != L"SearchBlock")
      return;
    tsr::RefCounterPtr<SearchPoolBlock> block = new SearchPoolBlock;
    block->Load(child);
    m_blocks.push_back(block);
  });
}

void SearchPool::Save(tsr::XmlNode& node) const {
  for (const tsr::RefCounterPtr<SearchPoolBlock>& block : m_blocks) {
    tsr::RefCounterPtr<tsr::XmlNode> child;
    node.AddChild(L"SearchBlock", child);
    block->Save(*child);
  }
}

} // namespace DelveCore
