#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace DelveCore {

class GameRunner;

// A story step that no general script function covers, started by name
// from a level script; it starts in its constructor and the script waits
// until it is finished.
class CustomAction : public tsr::RefCounter {
public:
  virtual void Cancel() = 0;
  virtual bool IsFinished() const = 0;
};

// Makes the actions of one name.
class CustomActionFactory : public tsr::RefCounter {
public:
  virtual std::wstring GetName() const = 0;
  virtual tsr::RefCounterPtr<CustomAction> CreateAction(GameRunner& runner) = 0;
};

// The factory of an action class constructed from the runner.
template <class Action> class CustomActionFactoryOf : public CustomActionFactory {
public:
  explicit CustomActionFactoryOf(const wchar_t* name) : m_name(name) {}
  std::wstring GetName() const override { return m_name; }
  tsr::RefCounterPtr<CustomAction> CreateAction(GameRunner& runner) override { return new Action(runner); }

private:
  const wchar_t* m_name;
};

} // namespace DelveCore
