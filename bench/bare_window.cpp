// The baseline of the start-up and menu benchmarks: a bare SDL + OpenGL
// program that opens a window of the game's size, decodes the pictures named
// on its command line with the game's decoder (stb_image), uploads them as
// textures and draws each as a blended quad at its own size, for as many
// frames as asked (one by default), then exits. With --sound it first opens
// that many default OpenAL devices, each with a context of its own made
// current, as a game's sound library and video player do (OpenAL is loaded
// only then, so that it does not slow the start of the plain run). With --report it
// writes "draw_s" and the seconds its frames after the first took.
//
// With --replay it draws frames FIRST to LAST (counted from 1) of a trace that
// gl_trace_record wrote of a game's run (GLTrace.h) as the game's loop shows
// them: each drawn and flushed, the events read, then glFinish and the swap.
// The frames before FIRST - 1 are shown as well and frame FIRST - 1 is
// drawn; "draw_s" is the time from there, as the game's loop timed it from
// after drawing that frame, to after drawing frame LAST (its FIRST - 1 to
// LAST - 1 shown). The report also gives the frames, their draws a frame,
// the trace's unreplayed calls, the last frame in which the game read pixels
// back ("read_frame", 0 for none) and, with --expect, the share of the
// pixels of frame LAST that differ from the picture (a binary PPM, top row
// first) before it is shown ("differing").
//
//   bare_window [--size WxH] [--frames N] [--sound N] [--report file] [picture.png ...]
//   bare_window [--size WxH] --replay trace --first FIRST --last LAST [--expect picture.ppm]
//               [--report file]
#include "GLTrace.h"

#include <AL/alc.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <dlfcn.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The OpenAL calls the program makes, from the library loaded on demand.
struct OpenAl {
  void* library = nullptr;
  decltype(&alcOpenDevice) openDevice = nullptr;
  decltype(&alcCreateContext) createContext = nullptr;
  decltype(&alcMakeContextCurrent) makeContextCurrent = nullptr;
  decltype(&alcDestroyContext) destroyContext = nullptr;
  decltype(&alcCloseDevice) closeDevice = nullptr;

  bool Load() {
    library = dlopen("libopenal.so.1", RTLD_NOW);
    if (!library)
      return false;
    openDevice = reinterpret_cast<decltype(openDevice)>(dlsym(library, "alcOpenDevice"));
    createContext = reinterpret_cast<decltype(createContext)>(dlsym(library, "alcCreateContext"));
    makeContextCurrent =
        reinterpret_cast<decltype(makeContextCurrent)>(dlsym(library, "alcMakeContextCurrent"));
    destroyContext = reinterpret_cast<decltype(destroyContext)>(dlsym(library, "alcDestroyContext"));
    closeDevice = reinterpret_cast<decltype(closeDevice)>(dlsym(library, "alcCloseDevice"));
    return openDevice && createContext && makeContextCurrent && destroyContext && closeDevice;
  }
};

struct Sound {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

// False when a device or context could not be opened.
bool OpenSound(const OpenAl& al, Sound& sound) {
  sound.device = al.openDevice(nullptr);
  sound.context = sound.device ? al.createContext(sound.device, nullptr) : nullptr;
  if (sound.context && al.makeContextCurrent(sound.context))
    return true;
  if (sound.context)
    al.destroyContext(sound.context);
  if (sound.device)
    al.closeDevice(sound.device);
  return false;
}

struct Quad {
  GLuint texture = 0;
  int width = 0;
  int height = 0;
};

bool ReadFile(const char* path, std::vector<unsigned char>& bytes) {
  FILE* file = std::fopen(path, "rb");
  if (!file)
    return false;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
  const bool ok = size > 0 && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  return ok;
}

bool LoadQuad(const char* path, Quad& quad) {
  std::vector<unsigned char> bytes;
  if (!ReadFile(path, bytes))
    return false;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &quad.width,
                                          &quad.height, &channels, 4);
  if (!pixels)
    return false;
  glGenTextures(1, &quad.texture);
  glBindTexture(GL_TEXTURE_2D, quad.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, quad.width, quad.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  stbi_image_free(pixels);
  return true;
}

void DrawFrame(const std::vector<Quad>& quads) {
  glClear(GL_COLOR_BUFFER_BIT);
  for (const Quad& quad : quads) {
    glBindTexture(GL_TEXTURE_2D, quad.texture);
    const float w = static_cast<float>(quad.width), h = static_cast<float>(quad.height);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(w, 0);
    glTexCoord2f(1, 1);
    glVertex2f(w, h);
    glTexCoord2f(0, 1);
    glVertex2f(0, h);
    glEnd();
  }
}

void ReadEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
}

// A binary PPM's pixels, top row first; false when it cannot be read.
bool ReadPpm(const char* path, int& width, int& height, std::vector<uint8_t>& rgb) {
  FILE* file = std::fopen(path, "rb");
  if (!file)
    return false;
  int top = 0;
  bool ok = std::fscanf(file, "P6 %d %d %d", &width, &height, &top) == 3 && top == 255 && width > 0 &&
            height > 0 && std::fgetc(file) != EOF;
  if (ok) {
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    ok = std::fread(rgb.data(), 1, rgb.size(), file) == rgb.size();
  }
  std::fclose(file);
  return ok;
}

struct Replay {
  const char* tracePath = nullptr;
  long first = 0;
  long last = 0;
  const char* expectPath = nullptr;
};

// Replays the frames as the header says; false with a message on failure.
// seconds receives "draw_s", report the other lines.
bool RunReplay(SDL_Window* window, int width, int height, const Replay& replay, double& seconds,
               std::string& report) {
  gltrace::Trace trace;
  if (!gltrace::ReadTrace(replay.tracePath, trace)) {
    std::fprintf(stderr, "bare_window: cannot read the trace %s\n", replay.tracePath);
    return false;
  }
  const long frames = static_cast<long>(trace.frames.size());
  if (replay.first < 2 || replay.first > replay.last || replay.last > frames) {
    std::fprintf(stderr, "bare_window: frames %ld to %ld are not in the trace of %ld\n", replay.first,
                 replay.last, frames);
    return false;
  }
  std::vector<uint8_t> expected;
  int expectedWidth = 0, expectedHeight = 0;
  if (replay.expectPath && !ReadPpm(replay.expectPath, expectedWidth, expectedHeight, expected)) {
    std::fprintf(stderr, "bare_window: cannot read %s\n", replay.expectPath);
    return false;
  }
  gltrace::NameTextures(trace);
  const auto frame = [&](long number) -> const gltrace::Frame& { return trace.frames[number - 1]; };
  for (long number = 1; number < replay.first - 1; ++number) {
    gltrace::ReplayFrame(frame(number));
    glFlush();
    ReadEvents();
    glFinish();
    SDL_GL_SwapWindow(window);
  }
  gltrace::ReplayFrame(frame(replay.first - 1));
  glFlush();
  ReadEvents();
  const auto start = std::chrono::steady_clock::now();
  for (long number = replay.first;; ++number) {
    glFinish();
    SDL_GL_SwapWindow(window);
    gltrace::ReplayFrame(frame(number));
    glFlush();
    ReadEvents();
    if (number == replay.last)
      break;
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  size_t draws = 0;
  for (long number = replay.first; number <= replay.last; ++number)
    draws += frame(number).Draws();
  long readFrame = 0;
  for (long number = 1; number <= frames; ++number)
    if (frame(number).pixelsRead)
      readFrame = number;
  const long count = replay.last - replay.first + 1;
  report += "frames " + std::to_string(count) + "\ndraws_per_frame " +
            std::to_string(static_cast<double>(draws) / static_cast<double>(count)) + "\nunreplayed " +
            std::to_string(trace.unsupported) + "\nread_frame " + std::to_string(readFrame) + "\n";
  if (replay.expectPath) {
    double differing = 1;
    if (expectedWidth == width && expectedHeight == height) {
      const std::vector<uint8_t> bottomUp = gltrace::ReadPixels(GL_BACK, {0, 0, width, height}, GL_RGB);
      const size_t row = static_cast<size_t>(width) * 3;
      std::vector<uint8_t> drawn(bottomUp.size());
      for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        std::copy(bottomUp.begin() + static_cast<long>(row * (static_cast<size_t>(height) - 1 - y)),
                  bottomUp.begin() + static_cast<long>(row * (static_cast<size_t>(height) - y)),
                  drawn.begin() + static_cast<long>(row * y));
      differing = gltrace::DifferingShare(expected, drawn, 3);
    }
    report += "differing " + std::to_string(differing) + "\n";
  }
  glFinish();
  SDL_GL_SwapWindow(window);
  return true;
}

} // namespace

int main(int argc, char** argv) {
  int width = 1024, height = 768;
  long frames = 1;
  long soundCount = 0;
  const char* reportPath = nullptr;
  Replay replay;
  std::vector<const char*> pictures;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "bare_window: --size takes WxH\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::strtol(argv[++i], nullptr, 10);
      if (frames < 1) {
        std::fprintf(stderr, "bare_window: --frames takes a positive count\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--sound") == 0 && i + 1 < argc) {
      soundCount = std::strtol(argv[++i], nullptr, 10);
      if (soundCount < 0) {
        std::fprintf(stderr, "bare_window: --sound takes a count\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) {
      reportPath = argv[++i];
    } else if (std::strcmp(argv[i], "--replay") == 0 && i + 1 < argc) {
      replay.tracePath = argv[++i];
    } else if (std::strcmp(argv[i], "--first") == 0 && i + 1 < argc) {
      replay.first = std::strtol(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--last") == 0 && i + 1 < argc) {
      replay.last = std::strtol(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--expect") == 0 && i + 1 < argc) {
      replay.expectPath = argv[++i];
    } else {
      pictures.push_back(argv[i]);
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("Bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "window: %s\n", SDL_GetError());
    if (window)
      SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

  int status = 0;
  OpenAl al;
  if (soundCount > 0 && !al.Load()) {
    std::fprintf(stderr, "bare_window: cannot load OpenAL\n");
    status = 1;
  }
  std::vector<Sound> sounds;
  for (long i = 0; status == 0 && i < soundCount; ++i) {
    Sound sound;
    if (OpenSound(al, sound)) {
      sounds.push_back(sound);
    } else {
      std::fprintf(stderr, "bare_window: cannot open a sound device\n");
      status = 1;
    }
  }
  std::vector<Quad> quads(pictures.size());
  for (size_t i = 0; status == 0 && i < pictures.size(); ++i) {
    if (!LoadQuad(pictures[i], quads[i])) {
      std::fprintf(stderr, "bare_window: cannot load %s\n", pictures[i]);
      status = 1;
    }
  }
  double seconds = 0;
  std::string replayReport;
  if (status == 0 && replay.tracePath) {
    if (!RunReplay(window, width, height, replay, seconds, replayReport))
      status = 1;
  } else {
    std::chrono::steady_clock::time_point afterFirst;
    for (long frame = 0; status == 0 && frame < frames; ++frame) {
      ReadEvents();
      DrawFrame(quads);
      SDL_GL_SwapWindow(window);
      if (frame == 0) {
        glFinish();
        afterFirst = std::chrono::steady_clock::now();
      }
    }
    glFinish();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - afterFirst).count();
  }
  if (status == 0 && reportPath) {
    FILE* report = std::fopen(reportPath, "w");
    if (!report || std::fprintf(report, "draw_s %.9f\n%s", seconds, replayReport.c_str()) < 0)
      status = 1;
    if (report && std::fclose(report) != 0)
      status = 1;
  }
  for (const Sound& one : sounds) {
    al.makeContextCurrent(nullptr);
    al.destroyContext(one.context);
    al.closeDevice(one.device);
  }
  for (const Quad& quad : quads)
    glDeleteTextures(1, &quad.texture);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  // Without SDL_Quit the GL driver stays loaded, so that the leak checker
  // can name the driver's own allocations.
  return status;
}
