#pragma once

namespace tsr {

// Settings of one language.
struct LanguageSettings {
  // Texts of the language are drawn in capital letters only.
  bool onlyCapitals = false;

  void Clear() { onlyCapitals = false; }
};

} // namespace tsr
