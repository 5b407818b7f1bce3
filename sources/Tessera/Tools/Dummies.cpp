/*
 * Routes the Facebook, GameSocialCenter and Reachability accessors to their dummy singletons, so
 * that callers depend only on the base classes and not on the implementation behind them.
 */
#include <Tessera/Tools/Facebook.h>
#include <Tessera/Tools/GameSocialCenter.h>
#include <Tessera/Tools/Reachability.h>

namespace tsr {

TSR_DEFINE_SINGLETON_INSTANCE(FacebookDummyImpl)
TSR_DEFINE_SINGLETON_INSTANCE(GameSocialCenterDummyImpl)
TSR_DEFINE_SINGLETON_INSTANCE(ReachabilityDummyImpl)

Facebook& Facebook::Instance() {
  return FacebookDummyImpl::Instance();
}
GameSocialCenter& GameSocialCenter::Instance() {
  return GameSocialCenterDummyImpl::Instance();
}
Reachability& Reachability::Instance() {
  return ReachabilityDummyImpl::Instance();
}

} // namespace tsr
