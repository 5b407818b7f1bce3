#pragma once
// The text description ptcmake reads. One entry per line; words are separated
// by blanks ("quotes" keep blanks); '#' starts a comment; blocks close with
// "end". Emitters may stand at the top or inside folders.
//
//   folder <name> ... end
//   emitter <name> ... end
//     loop once|loop|forever   interpolation on|off   seed <n>
//       (the game plays the emitter with its settings' "LoopMode" instead:
//       without one it plays once, and logs a warning when this says loop)
//     step <ms>   duration <ms>   interval1 <ms>   direction <degrees>
//     type <name> ... end
//       blend normal|additive   rate <per second>   life <ms> [variation]
//       speed <pixels per second> [variation]   spread <degrees>   max <n>
//       size t:v ...   color t:RRGGBB ...   alpha t:v ...
//       frame <picture.png>             embedded, sized by the picture
//       frame solid <w> <h> <RRGGBBAA>  embedded, one colour
//       frame file <name> <w> <h>       read by name beside the textures
//       frame none <w> <h>              no picture
#include "PtcModel.h"

#include <string>

namespace ptcmake {

// Pictures named in the text are read relative to baseDir. On failure
// returns false with "line N: what".
bool ParseDescription(const std::string& text, const std::string& baseDir, magickit::Folder& root,
                      std::string& error);

} // namespace ptcmake
