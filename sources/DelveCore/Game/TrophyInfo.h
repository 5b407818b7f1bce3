#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {
class SettingsNode;
} // namespace tsr

namespace DelveCore {

// One trophy definition; every property is read from its settings node
// (a child of "project/Trophies" named by the trophy id) when asked.
class TrophyInfo : public tsr::RefCounter {
public:
  explicit TrophyInfo(const tsr::SettingsNode& node);
  ~TrophyInfo() override;
  TrophyInfo(const TrophyInfo&) = delete;
  TrophyInfo& operator=(const TrophyInfo&) = delete;

  std::wstring GetId() const;
  int GetPoints() const;
  bool IsForFacebook() const;
  bool IsWithPopup() const;
  std::wstring GetGameCenterId() const;
  std::wstring GetIcon() const;
  std::wstring GetFacebookIconURL() const;
  std::wstring GetTitle() const;
  std::wstring GetText() const;
  // "{gametitle}" is replaced by the game title.
  std::wstring GetFacebookTitle() const;
  std::wstring GetFacebookText() const;

protected:
  const tsr::SettingsNode& Node() const { return *m_node; }

private:
  std::wstring Text(const wchar_t* suffix) const;

  tsr::RefCounterPtr<const tsr::SettingsNode> m_node;
};

// A hidden-object task solved within "HOTime" seconds.
class TrophyInfoHOSpeed : public TrophyInfo {
public:
  using TrophyInfo::TrophyInfo;
  static const wchar_t* DistinctChild() { return L"HOTime"; }
  float GetTime() const;
};

// "HOCount" objects found within "HOPeriod" seconds.
class TrophyInfoHOPerSecond : public TrophyInfo {
public:
  using TrophyInfo::TrophyInfo;
  static const wchar_t* DistinctChild() { return L"HOCount"; }
  int GetObjectCount() const;
  float GetPeriod() const;
};

// "PlayDurationMinutes" of play inside a daily hour window.
class TrophyInfoPlayTime : public TrophyInfo {
public:
  using TrophyInfo::TrophyInfo;
  static const wchar_t* DistinctChild() { return L"PlayStartHour"; }
  int GetStartHour() const;
  int GetEndHour() const;
  int GetPlayDurationMinutes() const;
};

} // namespace DelveCore
