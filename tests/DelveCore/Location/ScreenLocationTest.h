#pragma once
// A location that locmake wrote into the temporary data folder, rendered on
// a manual screen without a display and run in its loop by the test.
#include "DelveCore/Location/ObjectTestSupport.h"

#include <DelveCore/Location/LocVocabulary.h>
#include <DelveCore/Location/Location.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace loctest {

class ScreenLocationTest : public ::testing::Test {
protected:
  // A fresh location of that id on the screen, its game state reset.
  void Open(const wchar_t* id, tsr::ProgressInfo progress = tsr::ProgressInfo::NoProgress()) {
    location = new DelveCore::Location(id, new DelveCore::LocVocabulary(L"", false));
    location->GameState().ResetGameState();
    location->InitializeRendering(*screens.screen, progress);
  }
  // The location's loop begins with the sink listening.
  void Begin(DelveCore::LocationEventSink& sink) {
    location->AddSink(sink);
    location->BeginLocationLoop();
  }
  void Close(DelveCore::LocationEventSink& sink) {
    location->EndLocationLoop();
    location->RemoveSink(sink);
    location->ResetRendering();
    location = nullptr;
  }
  // The object of that kind and name; a drag object and a target may share a name.
  template <class Kind = DelveCore::LocObject> Kind& Object(const std::string& name) const {
    std::vector<RefCounterPtr<DelveCore::LocObject>> objects;
    location->GetObjects(objects);
    for (const RefCounterPtr<DelveCore::LocObject>& object : objects) {
      if (Name(object.Get()) == name && dynamic_cast<Kind*>(object.Get()))
        return dynamic_cast<Kind&>(*object);
    }
    throw std::runtime_error("no object " + name);
  }

  mwtest::TempDir temp;
  ScreenFixture screens{temp};
  RefCounterPtr<DelveCore::Location> location;
};

} // namespace loctest
