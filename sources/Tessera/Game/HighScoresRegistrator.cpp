/*
 * Reads the shape of a high score table from the settings and keeps its records in a player
 * document. The table has a size and a list of score types, and both fall back to defaults when
 * the settings are absent or unusable. Adding a record loads the stored table, inserts the record
 * and writes the whole document anew. Records and scores are numbered from 1 in the document but
 * from 0 in memory.
 */
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Data/PlayerDataStorage.h>
#include <Tessera/Data/PlayerDocument.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/HighScoresRegistrator.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

const wchar_t* const c_PD_HighScores = L"HighScores";
const wchar_t* const c_PD_Record = L"Record";
const wchar_t* const c_PD_Player = L"Player";
const wchar_t* const c_PD_Score = L"Score";

namespace {

std::wstring RecordPath(unsigned n) {
  return std::wstring(c_PD_Record) + std::to_wstring(n);
}

} // namespace

HighScoresRegistrator::HighScoresRegistrator(const XmlPath& path) {
  try {
    RefCounterPtr<SettingsNode> node;
    ResourceLoader::Instance().Settings().GetSettingsNode(path, node);
    bool missing = false;
    const int size = node->Get<int>(XmlPath(L"TableSize"), static_cast<int>(c_DefaultTableSize), &missing);
    // The size is checked while still signed, since a negative value would turn into a huge one
    // after the cast to unsigned.
    if (size < 1 || size > static_cast<int>(c_MaxTableSize)) {
      LogStream(e_LogRecord_Error) << L"High scores: TableSize " << size << L" is out of range, "
                                   << c_DefaultTableSize << L" is used.";
      m_size = c_DefaultTableSize;
    } else {
      m_size = static_cast<unsigned>(size);
    }
    std::vector<std::wstring> names;
    StringUtilityT<wchar_t>::Tokenize(node->GetString(XmlPath(L"Type"), std::wstring()), names);
    std::vector<e_ScoreType> types;
    for (const std::wstring& name : names) {
      const e_ScoreType type = ScoreTypeFromString(name);
      // Names that are not score types convert to a negative value and are skipped. The default
      // types are replaced only if at least one name is valid.
      if (type >= 0)
        types.push_back(type);
    }
    if (!types.empty())
      m_types = types;
  } catch (const Exception&) {
    // The defaults stay.
  }
}

// The result of loading is ignored, so a document that cannot be read yields a table without
// records.
void HighScoresRegistrator::GetHighScoresTable(RefCounterPtr<HighScoresTable>& table) const {
  table = new HighScoresTable(m_types, m_size);
  LoadHighScoresTable(*table);
}

// False means that the document could not be opened, and AddNewRecord relies on that to avoid
// saving. A document that ends early still counts as read.
bool HighScoresRegistrator::LoadHighScoresTable(HighScoresTable& table) const {
  RefCounterPtr<XmlNode> root;
  std::wstring reason;
  try {
    if (!OpenPlayerDocument(DefaultPlayerDataStorage(), c_PD_HighScores, root, reason))
      return false;
  } catch (const Exception&) {
    return false;
  }
  for (unsigned n = 1; n <= m_size; ++n) {
    bool missing = false;
    const std::wstring name =
        root->GetString(XmlPath(RecordPath(n) + L"/" + c_PD_Player), std::wstring(), &missing);
    // Records are numbered without gaps, so the first missing player name marks the end. With
    // Record1 and Record3 present, just Record1 is read.
    if (missing)
      return true;
    ScoreRecord record(name, {});
    // Scores are matched to types by position alone: with two types, Score1 belongs to the first
    // and Score2 to the second. Changing the order of the configured types therefore changes what
    // stored numbers mean.
    for (unsigned k = 1; k <= m_types.size(); ++k) {
      const std::wstring text = root->GetString(
          XmlPath(RecordPath(n) + L"/" + c_PD_Score + std::to_wstring(k)), std::wstring(), &missing);
      // A record that lacks one of its scores is dropped and ends the reading, while a score that
      // is present but not a number is taken as 0.
      if (missing)
        return true;
      long long value = 0;
      if (!FromXml(text, value))
        value = 0;
      record.scores.push_back(value);
    }
    table.AddRecord(record);
  }
  return true;
}

void HighScoresRegistrator::SaveHighScoresTable(const HighScoresTable& table) const {
  RefCounterPtr<XmlNode> root;
  XmlFactory::CreateNewRoot(c_PD_HighScores, root);
  for (unsigned n = 1; n <= table.GetRecordCount(); ++n) {
    ScoreRecord record;
    table.GetRecord(n - 1, record);
    RefCounterPtr<XmlNode> element;
    root->AddChild(XmlPath(RecordPath(n)), element);
    element->SetString(XmlPath(c_PD_Player), record.name, false);
    for (unsigned k = 1; k <= table.GetScoreItemsCount(); ++k) {
      // A record with fewer scores than the table has types is padded with zeros, because a
      // missing score would stop the next load at this record.
      const long long value = k - 1 < record.scores.size() ? record.scores[k - 1] : 0;
      element->Set(XmlPath(std::wstring(c_PD_Score) + std::to_wstring(k)), value);
    }
  }
  DefaultPlayerDataStorage().Save(*root, c_PD_HighScores);
}

void HighScoresRegistrator::AddNewRecord(const ScoreRecord& record) const {
  RefCounterPtr<HighScoresTable> table;
  table = new HighScoresTable(m_types, m_size);
  // A table that cannot be read now is never written over.
  if (!LoadHighScoresTable(*table)) {
    LogStream(e_LogRecord_Error) << L"The high score is not kept: the table could not be read.";
    return;
  }
  table->AddRecord(record);
  SaveHighScoresTable(*table);
}

} // namespace tsr
