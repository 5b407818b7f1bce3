/*
 * Forwards events and the active player's name to an optional logger held by the singleton. While
 * no logger is set, the calls are dropped.
 */
#include <Tessera/Tools/ApplicationStatistics.h>

#include <Tessera/Data/PlayerManager.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(ApplicationStatistics)

ApplicationStatistics::~ApplicationStatistics() = default;

void ApplicationStatistics::LogEvent(const std::wstring& name, const std::vector<std::wstring>& parameters,
                                     bool flag) {
  if (auto& logger = Instance().m_logger)
    logger->LogEvent(name, parameters, flag);
}

void ApplicationStatistics::LogEvent(const std::wstring& name, bool flag) {
  if (auto& logger = Instance().m_logger)
    logger->LogEvent(name, flag);
}

void ApplicationStatistics::LogActiveUserName() {
  if (auto& logger = Instance().m_logger)
    logger->LogUserName(PlayerManager::Instance().GetActivePlayer()->GetName());
}

void ApplicationStatistics::SetLogger(const RefCounterPtr<StatisticsLogger>& logger) {
  ApplicationStatistics& self = Instance();
  // Setting the same logger again must not log the user name a second time.
  if (self.m_logger == logger)
    return;
  // Stored before the call below, because LogActiveUserName takes the logger from the singleton.
  self.m_logger = logger;
  if (logger)
    LogActiveUserName();
}

} // namespace tsr
