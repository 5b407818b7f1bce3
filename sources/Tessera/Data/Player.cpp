/*
 * Builds a player from an id and a name trimmed of spaces, throwing when nothing is left, and
 * names the document and key that keep that name.
 */
#include <Tessera/Data/Player.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

const wchar_t* const c_PD_Framework = L"framework";
const wchar_t* const c_PD_PlayerName = L"PlayerName";

Player::Player(const Guid& id, const std::wstring& name)
    : m_id(id), m_name(WStringUtility::Trim(name, L" ")), m_dataStorage(*this) {
  if (m_name.empty())
    ExceptionStream() << L"Error creating new player with empty name." << ExceptionEnd;
}

Player::~Player() = default;

} // namespace tsr
