/*
 * Loads emitters from particle files and owns them together with frame lists and texture atlases.
 * Initialization stores the modes that LoadEmitter applies, so it has to run before LoadFolder.
 * LoadFolder walks the file's folders and feeds LoadEmitter, and LoadTextures then lays out
 * atlases for the emitters held so far. After that, Update and Stop drive the emitters by their
 * state number, and the index getters return null when out of range.
 */
#include <Tessera/Particles/Magic/MP_Manager.h>

#include <Tessera/Particles/Magic/MP_Atlas_WRAP.h>
#include <Tessera/Particles/Magic/MP_Emitter.h>
#include <Tessera/Particles/Magic/MP_FrameList.h>
#include <Tessera/Particles/Magic/MagicAtlasCalc.h>

#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/DebugLog.h>

#include <cstring>

MP_Manager::MP_Manager(tsr::Renderer& renderer) : m_renderer(renderer) {}

MP_Manager::~MP_Manager() {
  // Emitters go first because they were built with a pointer to this manager, whose frame lists
  // and atlases still exist while they are destroyed.
  m_emitters.clear();
  m_frameLists.clear();
  m_atlases.clear();
}

void MP_Manager::Initialization(int interpolation, int loopMode, bool positionAndDirectionMode,
                                const char* tempFolder) {
  m_interpolation = interpolation;
  m_loopMode = loopMode;
  m_positionAndDirectionMode = positionAndDirectionMode;
  if (tempFolder) {
    m_tempFolder = tempFolder;
    if (!m_tempFolder.empty() && m_tempFolder.back() != '/' && m_tempFolder.back() != '\\')
      m_tempFolder += '/';
  }
}

void MP_Manager::LoadFolder(HM_FILE file, const char* path) {
  Magic_SetCurrentFolder(file, path);
  MAGIC_FIND_DATA find;
  for (const char* name = Magic_FindFirst(file, &find, MAGIC_FOLDER | MAGIC_EMITTER); name;
       name = Magic_FindNext(file, &find)) {
    if (find.emitter)
      LoadEmitter(file, name);
    else
      LoadFolder(file, name);
  }
  // Going back up undoes the folder change made at the start, so the caller's Magic_FindNext
  // continues in the folder it was listing.
  Magic_SetCurrentFolder(file, "..");
}

void MP_Manager::LoadEmitter(HM_FILE file, const char* path) {
  HM_EMITTER handle = 0;
  if (Magic_LoadEmitter(file, path, &handle) != MAGIC_SUCCESS) {
    tsr::LogStream(tsr::e_LogRecord_Warning) << L"Magic particles emitter could not be loaded: '"
                                             << tsr::CharConv::U8ToW(path ? path : "") << L"'.";
    return;
  }
  MP_Emitter* emitter = new MP_Emitter(handle, this);
  // The file's own loop mode has to be read before Magic_SetLoopMode below replaces it, or the
  // mode the effect was made with would be lost.
  emitter->SetFileLoopMode(Magic_GetLoopMode(handle));
  AddEmitter(emitter);
  // Zero keeps the interpolation as loaded, 1 turns it on and other values turn it off.
  if (m_interpolation != 0)
    Magic_SetInterpolationMode(handle, m_interpolation == 1);
  Magic_SetLoopMode(handle, m_loopMode);
  Magic_SetEmitterPositionMode(handle, m_positionAndDirectionMode);
  Magic_SetEmitterDirectionMode(handle, m_positionAndDirectionMode);
}

void MP_Manager::LoadTextures(const char* texturesPath, int atlasWidth, int atlasHeight, int, float) {
  m_texturesPath = texturesPath ? texturesPath : "";
  if (!m_texturesPath.empty() && m_texturesPath.back() != '/' && m_texturesPath.back() != '\\')
    m_texturesPath += '/';
  for (int i = 0; i < GetEmitterCount(); ++i) {
    tsr::impl::MagicAtlasCalc(m_emitters[i]->GetHandle()).CreateAtlases(atlasWidth, atlasHeight);
    m_emitters[i]->LoadTextures(i);
  }
}

MP_Emitter* MP_Manager::GetEmitter(int index) const {
  return index >= 0 && index < GetEmitterCount() ? m_emitters[index].get() : nullptr;
}

MP_Emitter* MP_Manager::GetEmitterByName(const char* name) const {
  for (const auto& emitter : m_emitters) {
    const char* own = emitter->GetEmitterName();
    if (own && name && std::strcmp(own, name) == 0)
      return emitter.get();
  }
  return nullptr;
}

void MP_Manager::AddEmitter(MP_Emitter* emitter) {
  // The list takes ownership, so the caller must not delete the emitter afterwards.
  m_emitters.emplace_back(emitter);
}

int MP_Manager::DuplicateEmitter(MP_Emitter* emitter) {
  auto* copy = new MP_Emitter(0, this);
  *copy = *emitter;
  AddEmitter(copy);
  return GetEmitterCount() - 1;
}

void MP_Manager::Stop() {
  for (const auto& emitter : m_emitters)
    emitter->SetState(0);
}

void MP_Manager::Update(double ms) {
  for (const auto& emitter : m_emitters)
    if (emitter->GetState() == 1 || emitter->GetState() == 2)
      emitter->Update(ms);
}

int MP_Manager::LoadEmittersFromFile(const char* path) {
  HM_FILE file = 0;
  if (Magic_OpenFile(path, &file) != MAGIC_SUCCESS)
    return MAGIC_ERROR;
  LoadFolder(file, "");
  return MAGIC_SUCCESS;
}

void MP_Manager::CloseFiles() {
  Magic_CloseAllFiles();
}

MP_FrameList* MP_Manager::AddFrameList() {
  m_frameLists.emplace_back(new MP_FrameList(this));
  return m_frameLists.back().get();
}

MP_FrameList* MP_Manager::GetFrameList(int index) const {
  return index >= 0 && index < GetFrameListCount() ? m_frameLists[index].get() : nullptr;
}

MP_Atlas* MP_Manager::AddFrameToAtlas(int index, MAGIC_TEXTURE* texture) {
  if (index < 0)
    return nullptr;
  // Indexes may arrive in any order: asking for 3 when one atlas exists grows the list to four,
  // and the skipped slots stay null, which GetAtlas can return.
  if (static_cast<size_t>(index) >= m_atlases.size())
    m_atlases.resize(static_cast<size_t>(index) + 1);
  auto& atlas = m_atlases[static_cast<size_t>(index)];
  // Only the first texture for an index sets the atlas size; later ones load into the atlas
  // already made.
  if (!atlas)
    atlas.reset(new MP_Atlas_WRAP(texture->texture_width, texture->texture_height));
  if ((texture->data && texture->length) || (texture->file && texture->file[0]))
    atlas->LoadFrame(texture, m_texturesPath.c_str());
  return atlas.get();
}

MP_Atlas* MP_Manager::GetAtlas(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_atlases.size() ? m_atlases[index].get() : nullptr;
}
