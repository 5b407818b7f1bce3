/*
 * Shows a table of high scores in columns for position, name and one or more values. The
 * constructor reads the sizes and default entries and clones the first line of each column for the
 * other places. Each start of the screen loop fetches the stored records, fills free places with
 * defaults and writes all the text fields. A permanent language change reloads the defaults, whose
 * names come from text resources.
 */
#include <Tessera/Game/Screens/HighScoresScreen.h>

#include <Tessera/Config/XmlValue.h>
#include <Tessera/Data/PlayerManager.h>
#include <Tessera/Data/TextResource.h>
#include <Tessera/Data/TextResourceLoader.h>
#include <Tessera/Game/HighScoresRegistrator.h>
#include <Tessera/Game/Objects/TButton.h>
#include <Tessera/Nucleus/DebugLog.h>
#include <Tessera/Nucleus/StringUtility.h>

#include <cwctype>

namespace tsr {

namespace {

// Decimal digits with an optional sign and nothing else.
bool ParseDecimal(const std::wstring& text, long long& value) {
  std::size_t i = (!text.empty() && (text[0] == L'-' || text[0] == L'+')) ? 1 : 0;
  // Rejects an empty text and a lone sign.
  if (i == text.size())
    return false;
  for (std::size_t j = i; j < text.size(); ++j)
    if (!std::iswdigit(text[j]))
      return false;
  try {
    // A number too large for long long makes stoll throw, which counts as not a number.
    value = std::stoll(text);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void MoveDown(TText& text, float offset) {
  RectPlacement& placement = text.GetText().Placement();
  PointT<float> position = placement.GetPosition(false);
  position.y += offset;
  placement.SetPosition(position);
}

void Show(TText& text, const std::wstring& value) {
  text.SetDetachedFromXml(true);
  text.GetText().SetText(value);
}

} // namespace

HighScoresScreen::HighScoresScreen(GameContext& context, ProgressInfo progress, const XmlPath& path)
    : TScreen(context, progress, TScreenSettings(path, e_TScreenType_Screen, nullptr)) {
  RefCounterPtr<Player> player = PlayerManager::Instance().GetDefaultPlayer();
  if (player)
    m_defaultName = player->GetName();
  const HighScoresRegistrator config(XmlPath(GetObjectNode().GetPath()));
  // The table size and score type count must be known before the defaults are loaded and the lines
  // created, as both loops depend on them.
  m_tableSize = config.GetTableSize();
  m_scoreTypeCount = static_cast<unsigned>(config.GetScoreTypes().size());
  LoadOffsets();
  LoadDefaultValues();
  CreateExtraLines();
  Locale::Instance().GetEventSource(false).AddSink(*this);
}

HighScoresScreen::~HighScoresScreen() {
  Locale::Instance().GetEventSource(false).RemoveSink(*this);
}

void HighScoresScreen::Recreate(ProgressInfo progress) {
  HandleRecreate(new HighScoresScreen(GetContext(), progress, XmlPath(GetObjectNode().GetPath())));
}

void HighScoresScreen::LoadOffsets() {
  const SettingsNode& node = GetObjectNode();
  // Only the position offset is required; names and points fall back to it.
  m_offsetPositions = node.GetExisting<float>(XmlPath(L"OffsetPositions"));
  m_offsetNames = node.Get(XmlPath(L"OffsetNames"), m_offsetPositions);
  m_offsetPoints = node.Get(XmlPath(L"OffsetPoints"), m_offsetPositions);
}

void HighScoresScreen::LoadDefaultValues() {
  RefCounterPtr<SettingsNode> defaults;
  if (!GetObjectNode().GetChild(XmlPath(L"DefaultValues"), true, defaults))
    return;
  const std::wstring path = GetObjectNode().GetPath();
  // The part before the first slash selects the text resource. For "game/Screens/Scores" that is
  // "game", and the first name is looked up as "Screens/Scores/DefaultNames/Name1".
  const std::size_t slash = path.find(L'/');
  const std::wstring table = path.substr(0, slash);
  const std::wstring rest = slash == std::wstring::npos ? std::wstring() : path.substr(slash + 1);
  for (unsigned i = 1; i <= m_tableSize; ++i) {
    bool missing = false;
    const std::wstring values = defaults->GetString(XmlPath(L"Value" + std::to_wstring(i)), L"", &missing);
    // Gaps are skipped, so m_defaults may be shorter than the table and its indexes need not match
    // the Value numbers.
    if (missing)
      continue;
    bool found = false;
    std::wstring name = TextResourceLoader::Current().Resource(table).GetText(
        rest + L"/DefaultNames/Name" + std::to_wstring(i), &found);
    // Without a translated name the entry takes the default player's name, which is empty if there
    // is no such player.
    if (!found)
      name = m_defaultName;
    std::vector<std::wstring> tokens;
    StringUtilityT<wchar_t>::Tokenize(values, tokens);
    std::vector<long long> scores;
    for (const std::wstring& token : tokens) {
      if (token.empty())
        continue;
      long long value = 0;
      if (!ParseDecimal(token, value)) {
        LogStream(e_LogRecord_Warning) << L"High scores: default value is not a number: " << token << L".";
        continue;
      }
      scores.push_back(value);
    }
    m_defaults.emplace_back(name, scores);
  }
}

// Builds the missing lines from the one line per column in the settings. The first lines are taken
// out of the object list and come back with their clones, so each column is added as a whole, in
// row order.
void HighScoresScreen::CreateExtraLines() {
  TObjectList& objects = GetObjects();
  std::vector<std::wstring> names = {L"Positions", L"Names", L"Values"};
  // The first score column has no number: three score types use Values, Values1 and Values2.
  for (unsigned k = 1; k < m_scoreTypeCount; ++k)
    names.push_back(L"Values" + std::to_wstring(k));
  std::vector<std::vector<RefCounterPtr<TText>>> columns(names.size());
  for (std::size_t c = 0; c < names.size(); ++c) {
    RefCounterPtr<TText> first;
    objects.GetExistingObject(names[c], first);
    columns[c].push_back(first);
  }
  for (std::size_t c = 0; c < names.size(); ++c) {
    RefCounterPtr<TText> first = columns[c].front();
    objects.ReleaseObject(first.Get());
    const float offset = c == 0 ? m_offsetPositions : c == 1 ? m_offsetNames : m_offsetPoints;
    for (unsigned row = 2; row <= m_tableSize; ++row) {
      RefCounterPtr<TText> clone(static_cast<TText*>(first->Clone()));
      clone->GetText().Placement().SetPosition(first->GetText().Placement().GetPosition(false));
      // The offset counts from the first line: with 30 per line, row 3 lies 60 below it.
      MoveDown(*clone, offset * static_cast<float>(row - 1));
      columns[c].push_back(clone);
    }
  }
  m_positions = columns[0];
  m_names = columns[1];
  // Columns 0 and 1 are positions and names, so m_values[j] holds the fields of score type j.
  m_values.assign(columns.begin() + 2, columns.end());
  for (const auto& column : columns)
    objects.AddObjects(column, nullptr);
}

void HighScoresScreen::OnInitScreenLoop(bool /*continued*/) {
  UpdateHighScores();
}

void HighScoresScreen::UpdateHighScores() {
  const HighScoresRegistrator config(XmlPath(GetObjectNode().GetPath()));
  config.GetHighScoresTable(m_table);
  // Signed, so that more stored records than places add nothing.
  const long long free = static_cast<long long>(m_tableSize) - m_table->GetRecordCount();
  // Runs from the last needed default to the first. With 10 places and 7 records it adds defaults
  // 2, 1 and 0, skipping indexes for which none was loaded.
  for (long long i = free - 1; i >= 0; --i) {
    if (static_cast<std::size_t>(i) < m_defaults.size())
      m_table->AddRecord(m_defaults[static_cast<std::size_t>(i)]);
  }
  UpdateTextFields();
}

void HighScoresScreen::UpdateTextFields() {
  for (unsigned row = 0; row < m_positions.size(); ++row) {
    // Each line gets its place number, even without a record; its name and values are then blanked
    // so that no old text remains.
    Show(*m_positions[row], std::to_wstring(row + 1));
    ScoreRecord record;
    const bool present = m_table && m_table->GetRecord(row, record);
    if (row < m_names.size())
      Show(*m_names[row], present ? record.name : std::wstring());
    for (std::size_t j = 0; j < m_values.size(); ++j) {
      if (row >= m_values[j].size())
        continue;
      std::wstring text;
      // A record may have fewer scores than there are columns; the surplus fields stay empty.
      if (present && j < record.scores.size())
        text = ScoreRecord::FormatScore(m_table->GetScoreType(static_cast<unsigned>(j)), record.scores[j]);
      Show(*m_values[j][row], text);
    }
  }
}

void HighScoresScreen::OnKeyDown(KeyboardInput& /*input*/, e_Key key) {
  if (key == e_Key_Escape)
    QuitScreenLoop();
}

void HighScoresScreen::OnButtonClick(TButton& button) {
  if (button.GetObjectName() == L"Close")
    QuitScreenLoop();
}

void HighScoresScreen::OnLanguageChange(Locale& /*locale*/, bool temporary) {
  // A temporary switch keeps the loaded defaults. After a lasting one they are rebuilt, but the
  // visible table changes only at the next UpdateHighScores.
  if (temporary)
    return;
  m_defaults.clear();
  LoadDefaultValues();
}

} // namespace tsr
