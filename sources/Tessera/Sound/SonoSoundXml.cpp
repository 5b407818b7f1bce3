/*
 * Holds the start and stop events of one sound and sends them to the engine. The events come from
 * a settings node, as single entries and as lists, or directly from two strings. ExecuteEvents
 * picks the list for the requested action and joins the sound type with that action into the
 * flags, which the engine uses to recognize the start of a sound effect.
 */
#include <Tessera/Sound/SonoSoundXml.h>

#include <Tessera/Config/SettingsNode.h>
#include <Tessera/Nucleus/CharConv.h>

namespace tsr {

const wchar_t* const c_Xml_TSonoSoundStart = L"Start";
const wchar_t* const c_Xml_TSonoSoundStop = L"Stop";
const wchar_t* const c_Xml_TSonoSoundStartList = L"StartList";
const wchar_t* const c_Xml_TSonoSoundStopList = L"StopList";
const wchar_t* const c_Xml_TSonoSoundEvent = L"Event";
const wchar_t* const c_Xml_TSonoSoundPlayOnLoad = L"PlayOnLoad";

namespace {

// Appends the text of every "Event" child of the list, empty ones too.
void ReadList(const SettingsNode& node, const wchar_t* list, std::vector<std::string>& events) {
  RefCounterPtr<SettingsNode> child;
  // A missing list is normal and adds nothing.
  if (!node.GetChild(list, false, child))
    return;
  RefCounterPtr<SettingsNodeEnumerator> children;
  child->EnumChildren(children);
  RefCounterPtr<SettingsNode> item;
  while (children->Next(item)) {
    if (item->GetName() == c_Xml_TSonoSoundEvent)
      events.push_back(CharConv::WToA(item->GetString(XmlPath(), L"")));
  }
}

} // namespace

SonoSoundXml::SonoSoundXml(e_SonoEventType type, const SettingsNode& node) : m_type(type) {
  m_playOnLoad = node.Get<bool>(c_Xml_TSonoSoundPlayOnLoad, false);
  ReadXML(node);
}

SonoSoundXml::SonoSoundXml(e_SonoEventType type, const std::string& start, const std::string& stop)
    : m_type(type), m_startEvents{start} {
  // An empty stop name means the sound has no stop event, while the start name is stored as given.
  if (!stop.empty())
    m_stopEvents.push_back(stop);
}

// Appends to both lists without clearing them. The single entries come first: a Start of "A" with
// a StartList of "B" and "C" gives A, B, C, which is also the order of sending.
void SonoSoundXml::ReadXML(const SettingsNode& node) {
  const std::wstring start = node.GetString(c_Xml_TSonoSoundStart, L"");
  if (!start.empty()) {
    // Start wins over the node's own text, which is read only when Start is missing or empty and
    // the node has no children.
    m_startEvents.push_back(CharConv::WToA(start));
  } else if (node.GetChildrenCount(false) == 0) {
    // The node's own text; with child elements it has none of its own.
    const std::wstring text = node.GetString(XmlPath(), L"");
    if (!text.empty())
      m_startEvents.push_back(CharConv::WToA(text));
  }
  const std::wstring stop = node.GetString(c_Xml_TSonoSoundStop, L"");
  if (!stop.empty())
    m_stopEvents.push_back(CharConv::WToA(stop));
  ReadList(node, c_Xml_TSonoSoundStartList, m_startEvents);
  ReadList(node, c_Xml_TSonoSoundStopList, m_stopEvents);
}

void SonoSoundXml::ExecuteEvents(SonoSoundEngine& engine, e_SonoEventExecType exec) const {
  // A value that is neither exactly Start nor exactly Stop sends nothing.
  if (exec == e_SonoEventExecType_Start)
    ExecuteEvents(engine, m_startEvents, m_type | e_SonoEventExecType_Start);
  else if (exec == e_SonoEventExecType_Stop)
    ExecuteEvents(engine, m_stopEvents, m_type | e_SonoEventExecType_Stop);
}

void SonoSoundXml::ExecuteEvents(SonoSoundEngine& engine, const std::vector<std::string>& events, int flags) {
  // Empty names may be in the list; the engine drops them in Send.
  for (const std::string& event : events)
    engine.SonoEvent(event, flags);
}

} // namespace tsr
