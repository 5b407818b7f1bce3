/*
 * Binds an object to its screen and settings node, follows language changes for as long as it
 * lives, and works out relative positions. The reference rectangle is the parent's or, without a
 * parent, the screen's. LoadRectPlacement separately reads a placement from a node.
 */
#include <Tessera/Game/TObject.h>

#include <Tessera/Config/SettingsResourceLoader.h>
#include <Tessera/Data/ResourceLoader.h>
#include <Tessera/Game/Screen.h>
#include <Tessera/Graphics/CoordParser.h>
#include <Tessera/Graphics/RectPlacement.h>

namespace tsr {

TObject::TObject(Screen& screen, SettingsNode& node)
    : m_screen(screen), m_node(&node), m_enabled(node.Get(L"Enabled", true)) {
  Locale::Instance().GetEventSource(false).AddSink(*this);
  SetPinnedRect(&screen.GetPinnedScreenRect());
}

TObject::~TObject() {
  // Must name the same event source as the constructor, or the locale would keep a sink that no
  // longer exists.
  Locale::Instance().GetEventSource(false).RemoveSink(*this);
}

const std::wstring& TObject::GetObjectName() const {
  // Worked out from the node path on the first request and then kept, so later calls return the
  // stored string.
  if (m_name.empty())
    m_name = XmlPath(m_node->GetPath()).BackSubPath(1).String();
  return m_name;
}

void TObject::SetParent(TParentObjectLink* parent) {
  m_parent = parent;
  // Without a parent, positions refer to the screen rectangle, pinned while the screen draws.
  SetPinnedRect(parent ? nullptr : &m_screen.GetPinnedScreenRect());
}

void TObject::AdjustPosition(e_RelPos horizontal, e_RelPos vertical, PointT<float>& position) const {
  // Two absolute axes need no origin, so the rectangle is not fetched. One relative axis is enough
  // to need it.
  if (horizontal == e_RelPos_Absolute && vertical == e_RelPos_Absolute)
    return;
  RectT<float> rect;
  if (m_parent)
    m_parent->GetParentObjectRect(rect);
  else
    m_screen.GetScreenRect(rect);
  impl::AddRelPosOrigins(horizontal, vertical, rect, position);
}

void TObject::OnLanguageChange(Locale& /*locale*/, bool temporary) {
  // A temporary switch is ignored; localized resources are refreshed only for a lasting one.
  if (!temporary)
    UpdateLocalizedResources();
}

void TObject::MakeObjectNode(SettingsNode& node) {
  ResourceLoader::Instance().Settings().MakeTObjectSettingsNode(node);
}

// Integer positions are kept unless the node turns them off. Center and translation are parsed
// into locals and then set, while the position is parsed straight into the placement.
void LoadRectPlacement(const SettingsNode& node, RectPlacement& placement) {
  placement.SetMaintainIntegerPosition(node.Get(L"MaintainIntegerPosition", true));
  PointT<float> center;
  impl::CoordParser::ParseSTString(node.GetString(L"Center{os}", L""), center);
  placement.SetCenter(center);
  impl::CoordParser::ParseXYString(node.GetString(L"Position{os}", L""), placement);
  PointT<float> translation;
  impl::CoordParser::ParseXYString(node.GetString(L"Translation{os}", L""), nullptr, &translation);
  placement.SetTranslation(translation);
}

} // namespace tsr
