#include <Tessera/Data/Player.h>

#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/StringUtility.h>

namespace tsr {

Player::Player(const Guid& id, const std::wstring& name)
    : m_id(id), m_name(WStringUtility::Trim(name, L" ")), m_dataStorage(*this) {
  if (m_name.empty())
    ExceptionStream() << L"Error creating new player with empty name." << ExceptionEnd;
}

Player::~Player() = default;

} // namespace tsr
