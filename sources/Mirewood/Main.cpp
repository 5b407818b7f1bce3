// Entry point of the game: runs the title's game in the engine.
//
// Environment variables for automated runs: MW_DEMO_FRAMES=N stops after N
// frames on a fixed 1/60 s clock; MW_DEMO_SCREENSHOT=path writes the last
// frame's back buffer to path as a binary PPM (P6); MW_DEMO_SKIP_INTRO=1
// skips the intro (and takes the shown language on a first start);
// MW_DEMO_QUIT_AT_MENU=1 stops on the main menu's first settled frame;
// MW_STATE_DUMP=path, with the "debug" option, keeps a dump of where things
// are drawn in path.
#include "MWEntryPoint.h"
#include "MirewoodGame.h"

int main(int argc, char** argv) {
  return Mirewood::RunEntryPoint<Mirewood::MirewoodGame>(argc, argv);
}
