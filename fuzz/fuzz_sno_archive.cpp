// Arbitrary bytes as an audio archive: the directory, every member and its Ogg decoding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "OggReader.h"
#include "SnoFile.h"
#include "SoundReaderBuffer.h"

// The input is written to a file because the archive is opened by path. Each listed member is then
// read raw, read again after a far seek, and decoded as Ogg twice, with and without seeking. Each
// decoder that opens feeds a sound buffer, read first looping and then from a set position. The
// file is removed at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once per process; the process id keeps parallel runs from overwriting each other's file.
  static const std::string path = "/tmp/fuzz_sno_archive." + std::to_string(getpid()) + ".SNO";
  FILE* file = fopen(path.c_str(), "wb");
  if (!file)
    return 0;
  if (size)
    fwrite(data, 1, size, file);
  fclose(file);
  {
    Loom::cSnoFile archive{Loom::cString(path)};
    int members = 0;
    for (const Loom::tSnoEntry& entry : archive.Entries()) {
      // Counted before the reader is created, so refused entries use up the limit too.
      if (++members > 16)
        break;
      Loom::cIReader* raw = nullptr;
      if (archive.CreateReader(entry.mHash, &raw) != 0)
        continue;
      // Takes ownership of the raw reader; the decoders below only borrow it and are destroyed
      // first.
      std::unique_ptr<Loom::cIReader> member(raw);
      member->OpenReader();
      char buffer[4096];
      uint32_t got = 0;
      member->Read(buffer, sizeof buffer, got);
      dynamic_cast<Loom::cISeek*>(member.get())->Seek(0xFFFFFFFFu, nullptr);
      member->Read(buffer, sizeof buffer, got);
      member->OpenReader();
      for (bool seekable : {true, false}) {
        Loom::cOggReader ogg(*member, seekable);
        if (!ogg.IsOpen())
          continue;
        uint32_t length = 0;
        ogg.GetDataLength(length);
        Loom::cSoundReaderBuffer sound(ogg, ogg);
        sound.mLooping = true;
        sound.mLoopEnd = 300;
        sound.Read(buffer, sizeof buffer, got);
        sound.mLooping = false;
        sound.SetCurrentPosition(7);
        sound.Read(buffer, sizeof buffer, got);
      }
    }
  }
  unlink(path.c_str());
  return 0;
}
