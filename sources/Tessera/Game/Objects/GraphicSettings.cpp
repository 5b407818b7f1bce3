/*
 * Applies the common picture settings from a node to a graphic, setting each property even when
 * its key is absent, so earlier values are replaced by defaults such as white, alpha 1 and angle
 * 0.
 */
#include "GraphicSettings.h"

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Graphics/CoordParser.h>
#include <Tessera/Graphics/Graphic.h>

namespace tsr {
namespace impl {

void LoadGraphicSettings(const SettingsNode& node, CapableGraphic& graphic) {
  graphic.SetColor(node.Get(L"Color", Color::White()), e_EnvColorMode_Modulate);
  graphic.SetAlpha(node.Get(L"Alpha", 1.0f));
  PointT<float> scale;
  CoordParser::ParseScaleString(node.GetString(L"Scale{os}", L""), scale);
  graphic.SetScaling(scale.x, scale.y);
  PointT<float> center;
  CoordParser::ParseSTString(node.GetString(L"RotationCenter", L"0.5,0.5"), center);
  graphic.SetRotationCenter(center.x, center.y);
  graphic.SetRotationAngle(node.Get(L"RotateAngle", 0.0f));
}

} // namespace impl
} // namespace tsr
