#pragma once

#include <Tessera/Data/Locale.h>
#include <Tessera/Game/HighScoresTable.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/TScreen.h>

#include <string>
#include <vector>

namespace tsr {

// The high-score table: one row per place (number, name, one value per
// score type), laid out from one designed row repeated downwards. Free
// places are filled with the default records of the settings.
class HighScoresScreen : public TScreen, protected LocaleEventSink {
public:
  HighScoresScreen(GameContext& context, ProgressInfo progress, const XmlPath& path);
  ~HighScoresScreen() override;

  void Recreate(ProgressInfo progress) override;
  const HighScoresTable* GetTable() const { return m_table.Get(); }
  const std::vector<ScoreRecord>& GetDefaultRecords() const { return m_defaults; }

protected:
  void OnInitScreenLoop(bool continued) override;
  void OnKeyDown(KeyboardInput& input, e_Key key) override;
  void OnButtonClick(TButton& button) override;
  void OnLanguageChange(Locale& locale, bool temporary) override;

private:
  void LoadOffsets();
  void LoadDefaultValues();
  void CreateExtraLines();
  void UpdateHighScores();
  void UpdateTextFields();

  float m_offsetPositions = 0.0f;
  float m_offsetNames = 0.0f;
  float m_offsetPoints = 0.0f;
  unsigned m_tableSize = 10;
  unsigned m_scoreTypeCount = 1;
  std::wstring m_defaultName;
  std::vector<ScoreRecord> m_defaults;
  RefCounterPtr<HighScoresTable> m_table;
  std::vector<RefCounterPtr<TText>> m_positions;
  std::vector<RefCounterPtr<TText>> m_names;
  std::vector<std::vector<RefCounterPtr<TText>>> m_values;
};

} // namespace tsr
