// Loaded with LD_PRELOAD into a program that draws with OpenGL: when
// MW_GL_TRACE names a file, records every frame the program draws (see
// GLTrace.h) and writes the trace there when the program exits.
#include "GLTrace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct TraceToFile {
  std::string path;
  gltrace::Recorder recorder{true};

  TraceToFile() {
    const char* named = std::getenv("MW_GL_TRACE");
    if (!named || !*named)
      return;
    path = named;
    gltrace::SetRecorder(&recorder);
  }
  ~TraceToFile() {
    if (path.empty())
      return;
    gltrace::SetRecorder(nullptr);
    if (!gltrace::WriteTrace(path, recorder.GetTrace()))
      std::fprintf(stderr, "gl_trace_record: cannot write %s\n", path.c_str());
  }
  TraceToFile(const TraceToFile&) = delete;
  TraceToFile& operator=(const TraceToFile&) = delete;
};

TraceToFile g_trace;

} // namespace
