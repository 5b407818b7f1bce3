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
//   bare_window [--size WxH] [--frames N] [--sound N] [--report file] [picture.png ...]
#include <AL/alc.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <dlfcn.h>
#include <stb_image.h>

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

} // namespace

int main(int argc, char** argv) {
  int width = 1024, height = 768;
  long frames = 1;
  long soundCount = 0;
  const char* reportPath = nullptr;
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
  std::chrono::steady_clock::time_point afterFirst;
  for (long frame = 0; status == 0 && frame < frames; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    DrawFrame(quads);
    SDL_GL_SwapWindow(window);
    if (frame == 0) {
      glFinish();
      afterFirst = std::chrono::steady_clock::now();
    }
  }
  glFinish();
  if (status == 0 && reportPath) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - afterFirst).count();
    FILE* report = std::fopen(reportPath, "w");
    if (!report || std::fprintf(report, "draw_s %.9f\n", seconds) < 0)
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
