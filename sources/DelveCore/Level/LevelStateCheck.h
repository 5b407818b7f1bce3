#pragma once

namespace DelveCore {

class LevelManager;
class Location;

// Drops, with a warning each, what a loaded location state says about levels
// the location does not have, and sub-task indices its word tasks do not have.
void CheckSavedLevelStates(Location& location, const LevelManager& levels);

} // namespace DelveCore
