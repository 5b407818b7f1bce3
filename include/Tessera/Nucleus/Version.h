#pragma once

namespace tsr {

// Version of the framework library, "major.minor.build".
const char* GetFrameworkVersion();

} // namespace tsr
