#pragma once

#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <string>
#include <vector>

namespace tsr {

enum e_MessageButton {
  e_MessageButton_OK = 1,
  e_MessageButton_Yes = 2,
  e_MessageButton_No = 4,
  e_MessageButton_Cancel = 8,
};

// What a message box shows.
struct MessageDefinition {
  MessageDefinition() = default;
  MessageDefinition(const std::wstring& header_, const std::wstring& text_,
                    const std::vector<e_MessageButton>& buttons_, Sprite* image_ = nullptr,
                    const std::string& sound_ = std::string())
      : header(header_), text(text_), buttons(buttons_), image(image_), sound(sound_) {}

  std::wstring header;
  std::wstring text;
  std::vector<e_MessageButton> buttons;
  RefCounterPtr<Sprite> image;
  std::string sound;
};

} // namespace tsr
