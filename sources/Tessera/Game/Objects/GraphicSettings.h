#pragma once

namespace tsr {

class CapableGraphic;
class SettingsNode;

namespace impl {

// The picture keys the image objects share: "Color" (modulating), "Alpha",
// "Scale{os}", "RotationCenter" and "RotateAngle".
void LoadGraphicSettings(const SettingsNode& node, CapableGraphic& graphic);

} // namespace impl
} // namespace tsr
