// A stand-in plug-in for the tests of the Flash player. It plays its own tiny
// movie format: "MWFM", then width, height and frame count (32-bit little
// endian), then any bytes. Each frame paints the whole bitmap in one colour:
// red 40 + 10 * frame (mod 200), green 200, blue 60. Test hooks are exported
// with the prefix StandIn_.
#include "Flash/NPApi.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Set by NP_Initialize and cleared by NP_Shutdown. Is, New, Event and GetValue call through it
// without a check, so instances and script objects may only be used between those two calls.
NPNetscapeFuncs* g_browser = nullptr;
// The newest instance, the one StandIn_FSCommand speaks for. Destroying it leaves null here, even
// while older instances live.
NPP g_lastInstance = nullptr;
// The two live counts go up and down with what exists, so StandIn_Reset leaves them alone; the
// counters after them record calls and are cleared there.
int g_liveInstances = 0;
int g_liveObjects = 0;
int g_setWindowCalls = 0;
int g_streamsEnded = 0;
std::vector<int> g_writes;

// The state of one instance, owned through npp->pdata from New to Destroy. The bitmap is borrowed
// from the window and not freed here.
struct Movie {
  // The first 16 bytes of the stream at most; Write drops whatever follows.
  std::string header;
  int width = 0, height = 0, frames = 0;
  int frame = 0;
  bool playing = false;
  NPBitmap* bitmap = nullptr;
};

// Does not check pdata, so the instance must be between New and Destroy; Invoke tests that itself
// before it calls this.
Movie& MovieOf(NPP npp) {
  return *static_cast<Movie*>(npp->pdata);
}

// The caller makes sure that four bytes exist from at. Each goes through uint8_t first, or a byte
// above 127 would be sign-extended over the others. Bytes 2C 01 00 00 give 44 + 256 = 300.
uint32_t ReadLE(const std::string& bytes, std::size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// The scripting object of an instance.
struct Scriptable {
  // Must stay the first member: Allocate hands out its address, and Invoke and Deallocate cast
  // that address back to the whole object.
  NPObject header;
  NPP npp;
};

// The text belongs to the caller and is freed on both outcomes. An identifier without text matches
// no name, and free accepts the null.
bool Is(NPIdentifier id, const char* name) {
  NPUTF8* text = g_browser->utf8fromidentifier(id);
  const bool same = text && std::strcmp(text, name) == 0;
  std::free(text);
  return same;
}

void SetInt(NPVariant* v, int32_t value) {
  v->type = NPVariantType_Int32;
  v->value.intValue = value;
}

// A script number may arrive as an integer or a double; a double is cut towards zero, so 2.9 gives
// 2, and other types give 0.
int IntArg(const NPVariant& v) {
  return v.type == NPVariantType_Int32    ? v.value.intValue
         : v.type == NPVariantType_Double ? static_cast<int>(v.value.doubleValue)
                                          : 0;
}

// The host calls this through g_class when GetValue asks for an object. The memory comes from
// calloc, so Deallocate has to release it with free.
NPObject* Allocate(NPP npp, NPClass*) {
  ++g_liveObjects;
  auto* object = static_cast<Scriptable*>(std::calloc(1, sizeof(Scriptable)));
  object->npp = npp;
  return &object->header;
}

void Deallocate(NPObject* object) {
  --g_liveObjects;
  std::free(object);
}

// Answers true for a command it carried out, with a void result unless the command is a query. A
// known name with too few arguments falls through to the last branch and fails like an unknown
// one.
bool Invoke(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t count, NPVariant* result) {
  NPP npp = reinterpret_cast<Scriptable*>(object)->npp;
  // Destroy nulls pdata, so a script object that is still held after its instance ended fails here
  // instead of reaching a deleted movie.
  if (!npp || !npp->pdata)
    return false;
  Movie& movie = MovieOf(npp);
  result->type = NPVariantType_Void;
  if (Is(name, "Play"))
    movie.playing = movie.frames > 0;
  else if (Is(name, "StopPlay"))
    movie.playing = false;
  else if (Is(name, "Rewind"))
    movie.frame = 0;
  else if (Is(name, "GotoFrame") && count >= 1) {
    const int frame = IntArg(args[0]);
    // A frame out of range is ignored, yet the call succeeds: with 5 frames, 0 to 4 move the movie
    // and 5 leaves it where it was.
    if (frame >= 0 && frame < movie.frames)
      movie.frame = frame;
  } else if (Is(name, "IsPlaying")) {
    result->type = NPVariantType_Bool;
    result->value.boolValue = movie.playing;
  } else if (Is(name, "TotalFrames"))
    SetInt(result, movie.frames);
  else if (Is(name, "CurrentFrame"))
    SetInt(result, movie.frame);
  else if (Is(name, "TGetPropertyAsNumber") && count >= 2) {
    // The first argument is not looked at; property 8 answers the width, 9 the height and any
    // other number 0.
    const int property = IntArg(args[1]);
    result->type = NPVariantType_Double;
    result->value.doubleValue = property == 8 ? movie.width : property == 9 ? movie.height : 0;
  } else
    return Is(name, "SetZoom") || Is(name, "TSetProperty") || Is(name, "LoadMovie");
  return true;
}

// The hasMethod slot is null, so a host has to call invoke directly and learn from its result
// whether the name exists.
NPClass g_class = {1,       Allocate, Deallocate, nullptr, nullptr, Invoke, nullptr,
                   nullptr, nullptr,  nullptr,    nullptr, nullptr, nullptr};

NPError New(const char*, NPP npp, uint16_t, int16_t, char*[], char*[], NPSavedData*) {
  npp->pdata = new Movie();
  ++g_liveInstances;
  g_lastInstance = npp;
  // Asks for the bitmap model, because SetWindow takes window->window for an NPBitmap. The model
  // number travels in the pointer itself, not behind it.
  g_browser->setvalue(npp, NPPVpluginDrawingModel,
                      reinterpret_cast<void*>(static_cast<intptr_t>(NPDrawingModelBitmap)));
  return NPERR_NO_ERROR;
}

NPError Destroy(NPP npp, NPSavedData**) {
  delete &MovieOf(npp);
  npp->pdata = nullptr;
  --g_liveInstances;
  if (g_lastInstance == npp)
    g_lastInstance = nullptr;
  return NPERR_NO_ERROR;
}

NPError SetWindow(NPP npp, NPWindow* window) {
  ++g_setWindowCalls;
  // Kept until the next SetWindow, so the host's bitmap must live that long; a null window drops
  // it and Paint then does nothing.
  MovieOf(npp).bitmap = window ? static_cast<NPBitmap*>(window->window) : nullptr;
  return NPERR_NO_ERROR;
}

// A new stream brings a new movie.
NPError NewStream(NPP npp, const char*, NPStream*, NPBool, uint16_t*) {
  Movie& movie = MovieOf(npp);
  // Without this a full header from the last stream would make Write skip the new one. The bitmap
  // stays, since it belongs to the window.
  movie.header.clear();
  movie.width = movie.height = movie.frames = movie.frame = 0;
  movie.playing = false;
  return NPERR_NO_ERROR;
}

NPError DestroyStream(NPP, NPStream*, NPError) {
  ++g_streamsEnded;
  return NPERR_NO_ERROR;
}

int32_t WriteReady(NPP, NPStream*) {
  return 1 << 20;
}

// Ignores the offset, so the stream must arrive in order, and takes every buffer whole. The header
// may come in pieces: after 10 bytes, a write of 20 adds only 6, and then the sizes are read. With
// another signature frames stays 0 and Play cannot start.
int32_t Write(NPP npp, NPStream*, int32_t, int32_t length, void* buffer) {
  g_writes.push_back(length);
  Movie& movie = MovieOf(npp);
  if (movie.header.size() < 16) {
    movie.header.append(static_cast<const char*>(buffer),
                        std::min<std::size_t>(static_cast<std::size_t>(length), 16 - movie.header.size()));
    if (movie.header.size() == 16 && movie.header.compare(0, 4, "MWFM") == 0) {
      movie.width = static_cast<int>(ReadLE(movie.header, 4));
      movie.height = static_cast<int>(ReadLE(movie.header, 8));
      movie.frames = static_cast<int>(ReadLE(movie.header, 12));
    }
  }
  return length;
}

void Paint(Movie& movie) {
  NPBitmap* bitmap = movie.bitmap;
  if (!bitmap || !bitmap->pixels)
    return;
  // Written as four bytes in memory order, so no byte order of a 32-bit pixel matters. Frame 3
  // gives red 70; frame 20 wraps round to 40.
  const uint8_t colour[4] = {static_cast<uint8_t>(40 + (10 * movie.frame) % 200), 200, 60, 255};
  for (int y = 0; y < bitmap->height; ++y)
    for (int x = 0; x < bitmap->width; ++x)
      std::memcpy(bitmap->pixels + y * bitmap->stride + x * 4, colour, 4);
}

// Answers 1 for a paint it handled and 0 otherwise. Null events are the clock: each one moves a
// playing movie by one frame.
int16_t Event(NPP npp, void* data) {
  auto* event = static_cast<NPEvent*>(data);
  Movie& movie = MovieOf(npp);
  if (event->what == NPEventUpdate) {
    Paint(movie);
    return 1;
  }
  if (event->what == NPEventNull && movie.playing) {
    // The movie does not loop. With 3 frames two null events lead from 0 to 2, and the third only
    // stops it, still on frame 2.
    if (movie.frame + 1 < movie.frames)
      ++movie.frame;
    else
      movie.playing = false;
    // Paint fills the whole bitmap whatever the rectangle, so one pixel is enough to ask for an
    // update.
    NPRect all = {0, 0, 1, 1};
    g_browser->invalidaterect(npp, &all);
  }
  return 0;
}

NPError GetValue(NPP npp, int variable, void* value) {
  if (variable != NPPVpluginScriptableNPObject)
    return NPERR_GENERIC_ERROR;
  *static_cast<NPObject**>(value) = g_browser->createobject(npp, &g_class);
  return NPERR_NO_ERROR;
}

} // namespace

extern "C" {

// Fills only the slots this plug-in serves; the others keep what the host put there.
__attribute__((visibility("default"))) NPError NP_GetEntryPoints(NPPluginFuncs* f) {
  f->version = 20;
  f->newp = New;
  f->destroy = Destroy;
  f->setwindow = SetWindow;
  f->newstream = NewStream;
  f->destroystream = DestroyStream;
  f->writeready = WriteReady;
  f->write = Write;
  f->event = Event;
  f->getvalue = GetValue;
  return NPERR_NO_ERROR;
}

__attribute__((visibility("default"))) NPError NP_Initialize(NPNetscapeFuncs* browser) {
  g_browser = browser;
  return NPERR_NO_ERROR;
}

__attribute__((visibility("default"))) NPError NP_Shutdown() {
  g_browser = nullptr;
  return NPERR_NO_ERROR;
}

__attribute__((visibility("default"))) int StandIn_LiveInstances() {
  return g_liveInstances;
}
__attribute__((visibility("default"))) int StandIn_LiveObjects() {
  return g_liveObjects;
}
__attribute__((visibility("default"))) int StandIn_SetWindowCalls() {
  return g_setWindowCalls;
}
__attribute__((visibility("default"))) int StandIn_StreamsEnded() {
  return g_streamsEnded;
}
// The sizes of all writes so far, -1 after the last.
__attribute__((visibility("default"))) int StandIn_Write(int index) {
  return index >= 0 && static_cast<std::size_t>(index) < g_writes.size()
             ? g_writes[static_cast<std::size_t>(index)]
             : -1;
}
__attribute__((visibility("default"))) void StandIn_Reset() {
  g_setWindowCalls = 0;
  g_streamsEnded = 0;
  g_writes.clear();
}

// The movie's frame command through its page, as a movie would send it.
__attribute__((visibility("default"))) bool StandIn_FSCommand(const char* command, const char* argument) {
  if (!g_browser || !g_lastInstance)
    return false;
  NPObject* page = nullptr;
  if (g_browser->getvalue(g_lastInstance, NPNVWindowNPObject, &page) != NPERR_NO_ERROR || !page)
    return false;
  NPVariant args[2];
  args[0].type = args[1].type = NPVariantType_String;
  // The variants point at the caller's strings without copying them, and the lengths leave out the
  // closing zero. Both strings must be non-null and outlive the call.
  args[0].value.stringValue = {command, static_cast<uint32_t>(std::strlen(command))};
  args[1].value.stringValue = {argument, static_cast<uint32_t>(std::strlen(argument))};
  NPVariant result;
  const bool done = g_browser->invoke(g_lastInstance, page, g_browser->getstringidentifier("_DoFSCommand"),
                                      args, 2, &result);
  // The page object was handed over with a reference, which is given back whether or not the
  // command succeeded.
  g_browser->releaseobject(page);
  return done;
}

} // extern "C"
