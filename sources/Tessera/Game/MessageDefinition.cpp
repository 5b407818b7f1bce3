/*
 * Gathers what a message box shows and plays: header, text, buttons, sound and picture. A settings
 * node can supply them all, and when a path has no node, the texts are looked up by the path
 * itself and the rest gets plain defaults. The loading calls return whether the message text was
 * found; a missing header does not affect that. After a language change, the texts and a localized
 * picture can be refreshed without touching buttons or sound.
 */
#include <Tessera/Game/MessageDefinition.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Data/ResourceLocator.h>
#include <Tessera/Game/GraphicCache.h>
#include <Tessera/Game/Objects/TText.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

const wchar_t* const c_Xml_MessageHeader = L"Header";
const wchar_t* const c_Xml_MessageText = L"Message";
const wchar_t* const c_Xml_MessageTextId = L"TextId";
const wchar_t* const c_Xml_MessageButtons = L"Buttons";
const wchar_t* const c_Xml_MessageSound = L"Sound";
const wchar_t* const c_Xml_MessageSourceImage = L"SourceImage";

namespace {

// The text of the child's "TextId" when it names a present entry, else the
// default entry below the path; found tells which lookup found it when
// the default's own result counts.
std::wstring LoadText(const SettingsNode* node, const std::wstring& path, const wchar_t* child,
                      bool defaultCounts, bool& found) {
  found = false;
  // For the child Header, the id is read from Header/TextId in the node. An id that names no text
  // falls through to the default lookup, so a path of Dialogs/Quit ends up at Dialogs/Quit/Header.
  if (node) {
    const std::wstring id = node->GetString(std::wstring(child) + L"/" + c_Xml_MessageTextId, L"");
    if (!id.empty()) {
      const std::wstring text = ResourceText(id, &found);
      if (found)
        return text;
    }
  }
  bool defaultFound = false;
  const std::wstring text = ResourceText(path + L"/" + child, &defaultFound);
  // For the header the caller passes false, so a text found by the default lookup is returned
  // without being reported as found.
  if (defaultCounts)
    found = defaultFound;
  return text;
}

} // namespace

// The order of the result is fixed by this list and not by the mask: Cancel and Yes together give
// Yes, Cancel. A mask of 0 gives an empty list, with no fallback to OK.
std::vector<e_MessageButton> MessageButtons(unsigned mask) {
  std::vector<e_MessageButton> buttons;
  for (const e_MessageButton button :
       {e_MessageButton_OK, e_MessageButton_Yes, e_MessageButton_No, e_MessageButton_Cancel}) {
    if (mask & static_cast<unsigned>(button))
      buttons.push_back(button);
  }
  return buttons;
}

MessageDefinition::MessageDefinition(const SettingsNode& node, Screen* screen) {
  Load(node, screen);
}

MessageDefinition::MessageDefinition(const XmlPath& path, const std::vector<e_MessageButton>& buttons_,
                                     Screen* screen) {
  Load(path, screen);
  // A list from the caller replaces the loaded buttons, while an empty one leaves them in force.
  if (!buttons_.empty())
    buttons = buttons_;
}

bool MessageDefinition::Load(const SettingsNode& node, Screen* screen) {
  const bool found = LoadTextResources(node);
  GetMessageButtons(node, buttons);
  GetMessageSound(node, sound);
  // Creating the picture needs the screen's renderer and graphic factory. Without a screen the
  // image member keeps its earlier value.
  if (screen)
    GetMessageImage(node, *screen, image);
  return found;
}

bool MessageDefinition::Load(const XmlPath& path, Screen* screen) {
  RefCounterPtr<SettingsNode> node;
  // A missing node is not an error. The message then gets one OK button, no sound and no picture,
  // and the result still tells whether the path led to a message text.
  if (ResourceLoader::Instance().Settings().GetSettingsNodeEx(path, node))
    return Load(*node, screen);
  const bool found = LoadTextResources(path);
  buttons.assign(1, e_MessageButton_OK);
  sound.clear();
  image = nullptr;
  return found;
}

bool MessageDefinition::LoadTextResources(const SettingsNode& node) {
  const std::wstring path = node.GetPath();
  bool headerFound = false;
  bool textFound = false;
  header = LoadText(&node, path, c_Xml_MessageHeader, false, headerFound);
  text = LoadText(&node, path, c_Xml_MessageText, true, textFound);
  return textFound;
}

bool MessageDefinition::LoadTextResources(const XmlPath& path) {
  bool headerFound = false;
  bool textFound = false;
  header = LoadText(nullptr, path.String(), c_Xml_MessageHeader, false, headerFound);
  text = LoadText(nullptr, path.String(), c_Xml_MessageText, true, textFound);
  return textFound;
}

// Buttons and sound are left alone. The picture is created again only when its locator is
// localized, since other pictures do not depend on the language.
void MessageDefinition::UpdateLocalizedResources(const SettingsNode& node, Screen* screen) {
  LoadTextResources(node);
  if (!screen)
    return;
  const std::wstring source = node.GetString(c_Xml_MessageSourceImage, L"");
  if (!source.empty() && ResourceLocator(source).IsLocalized())
    GetMessageImage(node, *screen, image);
}

// Letter case is ignored. An unknown name returns false and leaves the output unset, so the value
// must not be read in that case.
bool MessageDefinition::ConvertButton(const std::wstring& name, e_MessageButton& button) {
  const std::wstring lower = CharConv::ToLower(name);
  if (lower == L"ok")
    button = e_MessageButton_OK;
  else if (lower == L"cancel")
    button = e_MessageButton_Cancel;
  else if (lower == L"yes")
    button = e_MessageButton_Yes;
  else if (lower == L"no")
    button = e_MessageButton_No;
  else
    return false;
  return true;
}

// Buttons keep the order and any repeats of the settings, and unknown names are skipped: Yes and
// Maybe give just Yes.
void MessageDefinition::GetMessageButtons(const SettingsNode& node, std::vector<e_MessageButton>& out) {
  out.clear();
  std::vector<std::wstring> names;
  WStringUtility::Tokenize(node.GetString(c_Xml_MessageButtons, L""), names);
  for (const std::wstring& name : names) {
    e_MessageButton button;
    if (ConvertButton(name, button))
      out.push_back(button);
  }
  // A message needs at least one button to be answered, so an empty or wholly unknown list becomes
  // OK.
  if (out.empty())
    out.push_back(e_MessageButton_OK);
}

void MessageDefinition::GetMessageSound(const SettingsNode& node, std::string& out) {
  out = CharConv::WToU8(node.GetString(c_Xml_MessageSound, L""));
}

void MessageDefinition::GetMessageImage(const SettingsNode& node, Screen& screen,
                                        RefCounterPtr<Sprite>& out) {
  const std::wstring source = node.GetString(c_Xml_MessageSourceImage, L"");
  // Without a source the output is left as it is and not cleared.
  if (source.empty())
    return;
  RefCounterPtr<Texture> texture;
  screen.GetGraphicFactory().CreateTexture(0, ResourceLocator(source), 1, texture);
  // A source that is named but cannot be loaded raises an exception with the source and the node
  // path. The output is assigned after this check, so it keeps its old sprite on failure.
  if (!texture)
    ExceptionStream() << L"Texture could not be created: " << source << L" (" << node.GetPath() << L")."
                      << ExceptionEnd;
  out = new Sprite(screen.GetRenderer(), *texture);
}

} // namespace tsr
