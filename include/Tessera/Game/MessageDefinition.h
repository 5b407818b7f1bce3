#pragma once

#include <Tessera/Config/XmlPath.h>
#include <Tessera/Graphics/Sprite.h>
#include <Tessera/Nucleus/RefCounter.h>

#include <map>
#include <string>
#include <vector>

namespace tsr {

class Screen;
class SettingsNode;

enum e_MessageButton {
  e_MessageButton_OK = 1,
  e_MessageButton_Yes = 2,
  e_MessageButton_No = 4,
  e_MessageButton_Cancel = 8,
};

extern const wchar_t* const c_Xml_MessageHeader;
extern const wchar_t* const c_Xml_MessageText;
extern const wchar_t* const c_Xml_MessageTextId;
extern const wchar_t* const c_Xml_MessageButtons;
extern const wchar_t* const c_Xml_MessageSound;
extern const wchar_t* const c_Xml_MessageSourceImage;

// The buttons whose bits are set, in the order OK, Yes, No, Cancel.
std::vector<e_MessageButton> MessageButtons(unsigned mask);

// What a message box shows. Read from a message node ("Header" and
// "Message" with their "TextId", "Buttons", "Sound", "SourceImage"); texts
// without an id come from the keys below the node's own path.
struct MessageDefinition {
  MessageDefinition() = default;
  MessageDefinition(const std::wstring& header_, const std::wstring& text_,
                    const std::vector<e_MessageButton>& buttons_, Sprite* image_ = nullptr,
                    const std::string& sound_ = std::string())
      : header(header_), text(text_), buttons(buttons_), image(image_), sound(sound_) {}
  MessageDefinition(const SettingsNode& node, Screen* screen);
  // A non-empty button list replaces the loaded buttons.
  MessageDefinition(const XmlPath& path, const std::vector<e_MessageButton>& buttons_, Screen* screen);

  // Whether the message text was found. The image only with a screen.
  bool Load(const SettingsNode& node, Screen* screen);
  // Without a node at the path the texts come from the tables by the path
  // alone, with the button OK, no image and no sound.
  bool Load(const XmlPath& path, Screen* screen);
  bool LoadTextResources(const SettingsNode& node);
  bool LoadTextResources(const XmlPath& path);
  // The texts again, and a localised image.
  void UpdateLocalizedResources(const SettingsNode& node, Screen* screen);

  // "ok", "yes", "no" or "cancel" in any case.
  static bool ConvertButton(const std::wstring& name, e_MessageButton& button);
  // OK when the list names no known button.
  static void GetMessageButtons(const SettingsNode& node, std::vector<e_MessageButton>& out);
  static void GetMessageSound(const SettingsNode& node, std::string& out);
  // Leaves out unchanged when the node names no image.
  static void GetMessageImage(const SettingsNode& node, Screen& screen, RefCounterPtr<Sprite>& out);

  std::wstring header;
  std::wstring text;
  std::vector<e_MessageButton> buttons;
  // Captions in place of the buttons' own.
  std::map<e_MessageButton, std::wstring> captions;
  RefCounterPtr<Sprite> image;
  std::string sound;
  // A question that destroys something: Return answers No, not Yes.
  bool destructive = false;
};

} // namespace tsr
