#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {
class XmlNode;
}

namespace DelveCore {

// The saved snapshot of one mini-game: the solved flag, the skip countdown
// and, while unsolved, the kind's own keys.
class MinigameState : public virtual tsr::RefCounter {
public:
  MinigameState() = default;

  void SetSolved(bool solved) { m_solved = solved; }
  // The stored flag, or else what the kind's arrangement says.
  bool IsSolved() const { return m_solved || IsSolvedImpl(); }
  float GetSkipProgress() const { return m_skipProgress; }
  void SetSkipProgress(float progress) { m_skipProgress = progress; }

  // Why the kind's loaded keys cannot be used; empty when they can. Set by
  // the kind's LoadImpl, or by Load when LoadImpl throws (a missing key); an
  // engine given a damaged state plays its own game.
  std::wstring damage;

  void Save(tsr::XmlNode& node) const;
  // A kind's LoadImpl that throws leaves the kind's data as it was and the
  // state damaged: a saved puzzle never keeps a game from loading.
  void Load(const tsr::XmlNode& node);

protected:
  virtual void LoadImpl(const tsr::XmlNode& node) = 0;
  virtual void SaveImpl(tsr::XmlNode& node) const = 0;
  virtual bool IsSolvedImpl() const = 0;

private:
  bool m_solved = false;
  float m_skipProgress = 0.0f;
};

} // namespace DelveCore
