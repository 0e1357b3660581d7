// Fuzz target: the player's own music file. Whatever its bytes, the probe that
// decodes its first second gives the file's figures or one error, never a
// crash; a file it accepts is mono or stereo at a rate above 0.
//
//   build/fuzz/tools/fuzz/music_file_fuzz -max_total_time=600 -max_len=65536 tools/fuzz/corpus/music_file

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "wq_audio/music_file.h"

using namespace wq;

namespace {

// One file per process, written anew for each input.
const std::filesystem::path& scratch_file() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("velmora-music-fuzz-" + std::to_string(::getpid()) + ".bin");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& path = scratch_file();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  if (std::fclose(out) != 0) std::abort();

  const auto probed = audio::probe_music_file(path);
  if (!probed) {
    if (probed.error().message().empty()) std::abort();
  } else if (probed->channels == 0 || probed->channels > 2 || probed->sample_rate == 0) {
    std::abort();
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return 0;
}
