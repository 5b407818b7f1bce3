#pragma once

namespace DelveCore {

class LevelManager;
class Location;

// Sets aside, with a warning each, what a loaded location state says about
// levels the location does not have (saved again as read), and drops sub-task
// indices its word tasks do not have.
void CheckSavedLevelStates(Location& location, const LevelManager& levels);

} // namespace DelveCore
