#pragma once

// The eight alpha values of an interpolated-alpha (DXT4/DXT5) block with end
// points a0 and a1: six steps between them when a0 > a1, otherwise four steps
// followed by 0 and 255.
inline void DxtAlphaPalette(int a0, int a1, int values[8]) {
  values[0] = a0;
  values[1] = a1;
  if (a0 > a1) {
    for (int i = 1; i <= 6; ++i)
      values[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
  } else {
    for (int i = 1; i <= 4; ++i)
      values[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
    values[6] = 0;
    values[7] = 255;
  }
}
