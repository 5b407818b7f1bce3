#pragma once

#include <Tessera/Game/Objects/TButtonTheme.h>
#include <Tessera/Game/Objects/TControlMask.h>

#include <string>

namespace tsr {
class Screen;
class SettingsNode;
class TSonoSound;
} // namespace tsr

namespace tsr::impl {

extern const wchar_t* const c_Xml_TObjectSource;
extern const wchar_t* const c_Xml_TObjectFrames;
extern const wchar_t* const c_Xml_TObjectFrameRate;
extern const wchar_t* const c_Xml_TObjectUseCompression;
extern const wchar_t* const c_Xml_TObjectTexturePriority;
extern const wchar_t* const c_Xml_TButtonMouseoverFrames;
extern const wchar_t* const c_Xml_TButtonPressedFrames;
extern const wchar_t* const c_Xml_TButtonGrayedFrames;
extern const wchar_t* const c_Xml_TButtonFade;
extern const wchar_t* const c_Xml_TButtonSuffixStandard;
extern const wchar_t* const c_Xml_TButtonSuffixMouseOver;
extern const wchar_t* const c_Xml_TButtonSuffixPressed;
extern const wchar_t* const c_Xml_TButtonSuffixGrayed1;
extern const wchar_t* const c_Xml_TButtonSuffixGrayed2;
extern const wchar_t* const c_Xml_TButtonSuffixMask;
extern const wchar_t* const c_Xml_TObjectMaskPosition;
extern const wchar_t* const c_Xml_TObjectSourceMask;
extern const wchar_t* const c_Xml_TButtonSoundMouseover;
extern const wchar_t* const c_Xml_TButtonSoundPressed;

// The state images named by "Source{os}" + suffix + "_s", "_m", "_p", "_g"
// or "_d"; only the standard image is required (a placeholder when absent).
void LoadButtonTheme(Screen& screen, const SettingsNode& node, const std::wstring& suffix,
                     RefCounterPtr<TButtonTheme>& theme, int texturePriority);
// "SourceMask{os}" ("rect:" and a size, or a picture), by default the
// picture "Source{os}" + "_mask"; a missing picture gives a rectangle of
// the given size.
void LoadButtonMask(const SettingsNode& node, int width, int height, RefCounterPtr<TControlMask>& mask);
// The sounds of the children "SoundMouseover" and "SoundPressed" (templates
// included); a missing child leaves its sound null.
void LoadButtonSound(Screen& screen, const SettingsNode& node, RefCounterPtr<TSonoSound>& mouseOver,
                     RefCounterPtr<TSonoSound>& pressed);
// Whether "Source{os}" names a localised picture.
bool IsButtonLocalized(const SettingsNode& node);

} // namespace tsr::impl
