#include "wq_audio/music_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/quote.h"
#include "wq_base/text.h"
#include "wq_platform/update/version.h"

namespace wq::audio {

namespace {

namespace fs = std::filesystem;
constexpr std::string_view LOG_FILE = "wq_app::campaign::musicslot";

std::mutex& override_lock() {
  static std::mutex m;
  return m;
}
std::optional<std::string>& override_cell() {
  static std::optional<std::string> cell;
  return cell;
}

class SndMusicDecoder final : public MusicDecoder {
 public:
  SndMusicDecoder(SNDFILE* file, const SF_INFO& info)
      : file_(file), info_(info), channels_(static_cast<u16>(std::max(info.channels, 1))), buffer_(4096 * channels_) {}
  ~SndMusicDecoder() override { sf_close(file_); }
  SndMusicDecoder(const SndMusicDecoder&) = delete;
  SndMusicDecoder& operator=(const SndMusicDecoder&) = delete;
  bool read(f32& sample) override {
    if (at_ == held_) {
      const sf_count_t got = sf_readf_float(file_, buffer_.data(), static_cast<sf_count_t>(buffer_.size() / channels_));
      held_ = got > 0 ? static_cast<usize>(got) * channels_ : 0;
      at_ = 0;
      if (held_ == 0) return false;
    }
    sample = buffer_[at_++];
    return true;
  }
  u32 rate() const override { return static_cast<u32>(std::max(info_.samplerate, 1)); }
  u16 channels() const override { return static_cast<u16>(std::max(info_.channels, 0)); }
  std::optional<u64> frames() const override {
    if (info_.frames < 0 || info_.frames >= SF_COUNT_MAX) return std::nullopt;
    return static_cast<u64>(info_.frames);
  }
  bool seek(u64 frame) override {
    if (info_.seekable == 0) return false;
    at_ = held_ = 0;
    return sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
  }

 private:
  SNDFILE* file_;
  SF_INFO info_;
  u16 channels_;
  std::vector<f32> buffer_;
  usize at_ = 0, held_ = 0;
};

// A file's name as the messages and the page show it: bytes that are not
// UTF-8 replaced; a name that holds control characters is quoted with them
// escaped (a line break would split the log line).
std::string file_name_of(const fs::path& path) {
  std::string name = path.filename().string();
  if (name.empty()) name = path.string();
  name = platform::lossy_utf8(name);
  const bool plain = std::ranges::none_of(name, [](char c) { return static_cast<u8>(c) < 0x20 || c == 0x7F; });
  return plain ? name : debug_quoted(name);
}

// For a RIFF WAV file whose "data" chunk declares more bytes than the file
// holds after it: the bytes declared and the bytes there. The decoder plays
// such a file as far as it goes, and a file cut to its header plays as nothing.
std::optional<std::pair<u64, u64>> wav_data_cut_short(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[12] = {};
  if (!in.read(head, 12) || std::string_view(head, 4) != "RIFF" || std::string_view(head + 8, 4) != "WAVE")
    return std::nullopt;
  std::error_code ec;
  const u64 size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  u64 at = 12;
  for (int chunks = 0; chunks < 64; ++chunks) {
    unsigned char chunk[8] = {};
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
    const u64 length = chunk[4] | (chunk[5] << 8) | (chunk[6] << 16) | (static_cast<u64>(chunk[7]) << 24);
    at += 8;
    if (std::string_view(reinterpret_cast<const char*>(chunk), 4) == "data") {
      if (length > size - at) return std::pair<u64, u64>{length, size - at};
      return std::nullopt;
    }
    at += length + (length & 1);
    if (at >= size) return std::nullopt;
    in.seekg(static_cast<std::streamoff>(at));
  }
  return std::nullopt;
}

// What an entry of the music folder that is no regular file is, in words.
std::string_view not_a_file(const fs::path& path) {
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(path, ec);
  const fs::file_status target = fs::status(path, ec);
  if (fs::is_symlink(link) && !fs::exists(target)) return "a link to nothing (or a loop of links)";
  if (fs::is_directory(target)) return "a folder";
  if (fs::is_fifo(target)) return "a named pipe";
  if (fs::is_character_file(target) || fs::is_block_file(target)) return "a device";
  if (fs::is_socket(target)) return "a socket";
  return "not a file";
}

enum class MusicFileKind : u8 { Wav, Ogg, Mp3 };

std::optional<MusicFileKind> music_candidate(const fs::path& path) {
  const std::string name = path.filename().string();
  const usize dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string_view stem = std::string_view(name).substr(0, dot), ext = std::string_view(name).substr(dot + 1);
  if (!is_utf8(stem) || !is_utf8(ext) || !ascii_iequals(stem, "bunker")) return std::nullopt;
  if (ascii_iequals(ext, "wav")) return MusicFileKind::Wav;
  if (ascii_iequals(ext, "ogg")) return MusicFileKind::Ogg;
  if (ascii_iequals(ext, "mp3")) return MusicFileKind::Mp3;
  return std::nullopt;
}

std::string length_text(const PlayerMusic& m) {
  if (!m.has_length) return "length unknown";
  const i64 seconds = std::max<i64>(0, static_cast<i64>(std::llround(m.length)));
  return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

PlayerMusicSearch search(const std::optional<fs::path>& folder) {
  const std::string forced = music_file_override();
  if (!forced.empty()) {
    auto probed = probe_music_file(forced);
    if (!probed) return PlayerMusicFailed{file_name_of(forced), probed.error().message()};
    return *probed;
  }
  if (!folder) return NoPlayerMusic{};
  std::error_code ec;
  fs::directory_iterator it(*folder, ec);
  if (ec) return NoPlayerMusic{};
  std::vector<std::pair<MusicFileKind, fs::path>> candidates;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code type_ec;
    const std::optional<MusicFileKind> kind = music_candidate(it->path());
    if (!kind) continue;
    // A file of the name that is none is no candidate; it is said, never opened.
    if (!fs::is_regular_file(it->path(), type_ec)) {
      log::info(LOG_FILE, "music: {} is {}, not a file; it is left out", file_name_of(it->path()),
                not_a_file(it->path()));
      continue;
    }
    candidates.emplace_back(*kind, it->path());
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second < b.second;
  });
  std::vector<std::string> failures;
  for (const auto& [kind, path] : candidates) {
    auto probed = probe_music_file(path);
    if (probed) return *probed;
    failures.push_back(fmt::format("{}: {}", file_name_of(path), probed.error().message()));
  }
  if (failures.empty()) return NoPlayerMusic{};
  std::string joined;
  for (usize i = 0; i < failures.size(); ++i) joined += (i == 0 ? "" : "; ") + failures[i];
  return PlayerMusicFailed{"music/bunker.*", joined};
}

}  // namespace

void set_music_file_override(std::string_view path) {
  std::lock_guard lock(override_lock());
  if (!override_cell()) override_cell() = std::string(path);
}

std::string music_file_override() {
  std::lock_guard lock(override_lock());
  return override_cell().value_or(std::string());
}

std::string music_readme_text() {
  const std::string place = fmt::format("Windows: %APPDATA%\\Velmora\\music; phone: {}",
                                        "Android/data/com.velmora.game/files/music, copied over USB from a PC");
  const std::string paragraph = fmt::format(
      "The campaign's last scene plays the game's own song. To hear one of yours there instead, put a file named "
      "bunker.wav, bunker.ogg or bunker.mp3 in the music folder ({}). Stereo or mono, up to 500 MB. The file stays on "
      "your device: the game never uploads it, shares it or puts it in a replay. Use only music you own or may play.",
      place);
  std::string out = "Velmora - your own bunker music\r\n\r\n";
  std::string line;
  usize start = 0;
  while (start < paragraph.size()) {
    const usize space = paragraph.find(' ', start);
    const std::string_view word =
        std::string_view(paragraph).substr(start, space == std::string::npos ? std::string::npos : space - start);
    start = space == std::string::npos ? paragraph.size() : space + 1;
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() < 79) {
      line += ' ';
      line += word;
    } else {
      out += line + "\r\n";
      line = word;
    }
  }
  if (!line.empty()) out += line + "\r\n";
  return out;
}

void ensure_music_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    log::warn(LOG_FILE, "music: could not make {} ({})", folder.string(), ec.message());
    return;
  }
  const fs::path readme = folder / "README.txt";
  if (fs::exists(readme, ec)) return;
  std::ofstream out(readme, std::ios::binary);
  const std::string text = music_readme_text();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) log::warn(LOG_FILE, "music: could not write {} ({})", readme.string(), std::strerror(errno));
}

std::optional<platform::ProgramRun> open_music_folder(const fs::path& folder, std::string_view browser) {
  ensure_music_folder(folder);
  Result<platform::ProgramRun> started = platform::start_program(std::string(browser), {folder.string()});
  if (!started) {
    log::warn(LOG_FILE, "music: could not open {} ({})", folder.string(), started.error().message());
    return std::nullopt;
  }
  return *started;
}

Result<std::unique_ptr<MusicDecoder>> open_music_decoder(const fs::path& path) {
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr) return fail(std::error_code(errno, std::system_category()).message());
  std::fclose(probe);
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    // The file was opened just now: a refusal that blames the file's being
    // there is one of its content.
    const std::string_view said = sf_strerror(nullptr);
    if (said.starts_with("File does not exist or is not a regular file"))
      return fail("it does not decode as WAV, Ogg Vorbis or MP3");
    return fail(std::string(said));
  }
  return std::unique_ptr<MusicDecoder>(std::make_unique<SndMusicDecoder>(file, info));
}

Result<PlayerMusic> probe_music_file(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) return fail(ec.message());
  if (!fs::is_regular_file(status)) return fail("not a file");
  const u64 size = fs::file_size(path, ec);
  if (ec) return fail(ec.message());
  if (size == 0) return fail("empty");
  if (size > MUSIC_FILE_LIMIT) return fail(fmt::format("{} MB: over the {} MB limit", size / 1048576, 500));
  auto decoder = WQ_TRY(open_music_decoder(path));
  const u16 channels = decoder->channels();
  if (channels > 2) return fail(fmt::format("{} channels: stereo or mono only", channels));
  const u64 want = static_cast<u64>(channels) * decoder->rate();
  u64 got = 0;
  f32 sample = 0;
  while (got < want && decoder->read(sample)) {
    if (!std::isfinite(sample)) return fail("the first second does not decode");
    ++got;
  }
  if (got == 0) return fail("the first second does not decode");
  // A header that promises more than the file holds is a file cut short.
  if (const std::optional<std::pair<u64, u64>> data = wav_data_cut_short(path))
    return fail(fmt::format("it is cut short: its header says {} bytes of sound, the file holds {}", data->first,
                            data->second));
  PlayerMusic music;
  if (auto frames = decoder->frames()) {
    music.has_length = true;
    music.length = static_cast<f64>(*frames) / decoder->rate();
  }
  music.path = path;
  music.name = file_name_of(path);
  music.sample_rate = decoder->rate();
  music.channels = channels;
  return music;
}

PlayerMusicSearch find_player_music(const std::optional<fs::path>& folder) {
  PlayerMusicSearch result = search(folder);
  if (std::holds_alternative<NoPlayerMusic>(result)) {
    log::info(LOG_FILE, "music: no file of the player's own; the game's own song plays");
  } else if (const auto* failed = std::get_if<PlayerMusicFailed>(&result)) {
    log::warn(LOG_FILE, "music: {} could not be read ({}); the game's own song plays", failed->name, failed->error);
  } else {
    const auto& found = std::get<PlayerMusic>(result);
    log::info(LOG_FILE, "music: the player's own file {} ({}, {} channel(s), {} Hz)", found.name, length_text(found),
              found.channels, found.sample_rate);
  }
  return result;
}

}  // namespace wq::audio
