#pragma once
// The text description kilnmake reads. One entry per line, words separated by
// blanks ("quotes" keep blanks), '#' starts a comment, blocks close with "end".
//
//   bitmap <id> <name> <picture>              scene bitmap
//   material ... end                          numbered 1, 2, ... in file order
//     values <14 numbers> | texture1|texture2 <bitmap id> [5 numbers]
//   object <id> <name> ... end                geometry object of the scene
//     transform <12 numbers> | vertex x y z | face a b c | material <number>
//     channel ... end                         tvert u v | tface a b c
//   mesh <id> <object id> [sx sy sz]          particle mesh
//   shape <id> <name> ... end
//     frame <picture> <half-width> <half-height> | fps f | play_count n
//     reverse [0|1] | ping_pong [0|1]
//   emitter <name> ... end
//     <emitter curve> | air x y | tint r g b a | even_spacing | particles n
//     flip_direction | flip_alternately | shape point|line|circle|<n>
//     volume | flags n | sub_emitter_start birth|death | container_radius r
//     layer [name] ... end
//       <layer curve> | shape <id> | additive | rotation_mode n | angle deg
//       flip_u | flip_v | single_burst | infinite_life | random_rotation_direction
//       flags n | color t:r,g,b,a ... | color_repeat n | color_random
//       attachment a | newest_first | orientation_mode n | orientation a b c
//       mesh <mesh id> [weight scale random] | source_alpha | burst_count n
//       pivot x y | emitter <name> ... end (a sub-emitter)
//
// Curves are "<name> value" or "<name> t:v t:v ... [smooth]"; the names and the
// defaults of curves left out are in KilnModel.h. Flags without a value are 1.
#include <string>

#include "KilnModel.h"

namespace kilnmake {

// Reads a text description of an effect file. Picture files named in it are
// read relative to baseDir. On failure returns false with "line N: what".
bool ParseDescription(const std::string& text, const std::string& baseDir, File& file, std::string& error);

} // namespace kilnmake
