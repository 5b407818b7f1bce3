#pragma once

namespace DelveCore {

// The render pass in which a location graphic draws.
enum e_RenderZOrder {
  e_RenderZOrder_Layer = 0,
  e_RenderZOrder_LayerOver = 1,
  e_RenderZOrder_LevelTop = 2,
  e_RenderZOrder_LocationTop = 3,
  e_RenderZOrder_OverlayTop = 4,
  e_RenderZOrder_InterfaceTop = 5,
};

constexpr int c_RenderZOrderCount = 6;

constexpr unsigned RenderPassBit(e_RenderZOrder order) {
  return 1u << order;
}

} // namespace DelveCore
