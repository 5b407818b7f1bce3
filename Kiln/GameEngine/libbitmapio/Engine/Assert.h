#pragma once

namespace Engine {

// Reports a broken contract of the engine and stops the program.
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);

} // namespace Engine

#define ENGINE_ASSERT(cond) ((cond) ? (void)0 : ::Engine::AssertFailed(#cond, __FILE__, __LINE__))
