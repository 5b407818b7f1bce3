#pragma once

#include <DelveCore/Game/GameScriptFunction.h>

namespace DelveCore {

// The story player: start and finish a story, play its remarks and move its
// objects, and wait while it runs. An accepted step adds its operation to
// the wait list; a refused one adds nothing.

class ScriptFunctionStoryStart : public ScriptFunction {
public:
  const char* GetName() const override { return "StoryStart"; }
  LuaFunction GetFunction() const override { return &Guarded<&StoryStart>; }
  static int StoryStart(lua_State* L);
};

class ScriptFunctionStoryFinish : public ScriptFunction {
public:
  const char* GetName() const override { return "StoryFinish"; }
  LuaFunction GetFunction() const override { return &Guarded<&StoryFinish>; }
  static int StoryFinish(lua_State* L);
};

class ScriptFunctionStoryAutoPlay : public ScriptFunction {
public:
  const char* GetName() const override { return "StoryAutoPlay"; }
  LuaFunction GetFunction() const override { return &Guarded<&StoryAutoPlay>; }
  static int StoryAutoPlay(lua_State* L);
};

class ScriptFunctionStoryNextSection : public ScriptFunction {
public:
  const char* GetName() const override { return "StoryNextSection"; }
  LuaFunction GetFunction() const override { return &Guarded<&StoryNextSection>; }
  static int StoryNextSection(lua_State* L);
};

class ScriptFunctionStoryNextRemark : public ScriptFunction {
public:
  const char* GetName() const override { return "StoryNextRemark"; }
  LuaFunction GetFunction() const override { return &Guarded<&StoryNextRemark>; }
  static int StoryNextRemark(lua_State* L);
};

class ScriptFunctionStoryShowObject : public ScriptFunction {
public:
  const char* GetName() const override { return "StoryShowObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&StoryShowObject>; }
  static int StoryShowObject(lua_State* L);
};

class ScriptFunctionStoryHideObject : public ScriptFunction {
public:
  const char* GetName() const override { return "StoryHideObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&StoryHideObject>; }
  static int StoryHideObject(lua_State* L);
};

class ScriptFunctionStoryMoveObject : public ScriptFunction {
public:
  const char* GetName() const override { return "StoryMoveObject"; }
  LuaFunction GetFunction() const override { return &Guarded<&StoryMoveObject>; }
  static int StoryMoveObject(lua_State* L);
};

class ScriptFunctionStoryWait : public ScriptFunction {
public:
  // Runs the loop of play while the story runs and the player has not gone
  // on: while any operation is listed (with a timeout above 0 at most that
  // long), or for the given time. Counts no checkpoint.
  static void StoryWait(lua_State* L, bool waitForOps);
};

class ScriptFunctionStoryWaitOp : public ScriptFunctionStoryWait {
public:
  const char* GetName() const override { return "StoryWaitOp"; }
  LuaFunction GetFunction() const override { return &Guarded<&StoryWaitOp>; }
  static int StoryWaitOp(lua_State* L);
};

class ScriptFunctionStoryWaitTime : public ScriptFunctionStoryWait {
public:
  const char* GetName() const override { return "StoryWaitTime"; }
  LuaFunction GetFunction() const override { return &Guarded<&StoryWaitTime>; }
  static int StoryWaitTime(lua_State* L);
};

} // namespace DelveCore
