// The player's own music file in temp folders: which bunker file is chosen,
// every refusal of the probe, the lines the search logs, the README and the
// --music-file override.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <sndfile.h>

#include "wq_audio/music_file.h"
#include "wq_base/testing/log_capture.h"

namespace wq::audio {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class MusicFolder : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velmora-music-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A short tone in the given container.
  fs::path sound(const std::string& name, int channels, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                 int rate = 8000, f64 seconds = 1.5) {
    const fs::path path = dir_ / name;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    const auto frames = static_cast<usize>(seconds * rate);
    std::vector<f32> samples(frames * static_cast<usize>(channels));
    for (usize i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(0.05f * static_cast<f32>(i));
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(f);
    return path;
  }
  static std::string sound_bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path bytes(const std::string& name, std::string_view content) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  fs::path dir_;
};

TEST_F(MusicFolder, ChoosesTheBestBunkerFile) {
  struct Case {
    std::string_view what;
    void (*make)(MusicFolder&);
    std::string_view found;  // empty: none
  };
  for (const Case& c : {
           Case{"wav before mp3, letter case ignored",
                [](MusicFolder& f) {
                  f.bytes("Bunker.MP3", "not really an mp3");
                  f.sound("bunker.wav", 2);
                },
                "bunker.wav"},
           Case{"a three-channel wav, then a good ogg",
                [](MusicFolder& f) {
                  f.sound("bunker.wav", 3);
                  f.sound("bunker.ogg", 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
                },
                "bunker.ogg"},
           Case{"other names", [](MusicFolder& f) {
                  f.sound("bunker.flac", 2, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
                  f.sound("bunker2.wav", 2);
                }, ""},
           Case{"a folder named like a file", [](MusicFolder& f) { fs::create_directory(f.dir_ / "bunker.ogg"); }, ""},
       }) {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    c.make(*this);
    test_support::LogCapture log;
    const PlayerMusicSearch result = find_player_music(dir_);
    if (c.found.empty()) {
      EXPECT_TRUE(std::holds_alternative<NoPlayerMusic>(result)) << c.what;
      EXPECT_THAT(log.text(), HasSubstr("music: no file of the player's own; the game's own song plays")) << c.what;
    } else {
      ASSERT_TRUE(std::holds_alternative<PlayerMusic>(result)) << c.what;
      EXPECT_EQ(std::get<PlayerMusic>(result).name, c.found) << c.what;
      EXPECT_THAT(log.text(), HasSubstr("music: the player's own file " + std::string(c.found) + " (0:02, "))
          << c.what;
    }
  }
  EXPECT_TRUE(std::holds_alternative<NoPlayerMusic>(find_player_music(std::nullopt)));
}

TEST_F(MusicFolder, ANoGoodCandidateFails) {
  sound("bunker.wav", 3);
  test_support::LogCapture log;
  const PlayerMusicSearch result = find_player_music(dir_);
  ASSERT_TRUE(std::holds_alternative<PlayerMusicFailed>(result));
  const auto& failed = std::get<PlayerMusicFailed>(result);
  EXPECT_EQ(failed.name, "music/bunker.*");
  EXPECT_EQ(failed.error, "bunker.wav: 3 channels: stereo or mono only");
  EXPECT_THAT(log.text(), HasSubstr("music: music/bunker.* could not be read (bunker.wav: 3 channels: stereo or mono "
                                    "only); the game's own song plays"));
}

TEST_F(MusicFolder, ProbeRefusals) {
  const fs::path over = bytes("over.wav", "");
  fs::resize_file(over, MUSIC_FILE_LIMIT + 1);  // sparse
  const fs::path at_limit = bytes("at_limit.wav", "");
  fs::resize_file(at_limit, MUSIC_FILE_LIMIT);
  fs::create_directory(dir_ / "folder.wav");
  struct Case {
    fs::path path;
    std::string_view message;
  };
  for (const Case& c : {
           Case{bytes("empty.wav", ""), "empty"},
           Case{over, "500 MB: over the 500 MB limit"},
           Case{dir_ / "folder.wav", "not a file"},
           Case{dir_ / "missing.wav", "No such file or directory"},
           Case{sound("five.wav", 5), "5 channels: stereo or mono only"},
       }) {
    auto probed = probe_music_file(c.path);
    ASSERT_FALSE(probed) << c.path;
    EXPECT_EQ(probed.error().message(), c.message) << c.path;
  }
  // At the limit the size passes; the zeros then fail in the decoder.
  auto limit = probe_music_file(at_limit);
  ASSERT_FALSE(limit);
  EXPECT_THAT(limit.error().message(), ::testing::Not(HasSubstr("MB")));
}

// What the player put in the folder that does not play is said in words of its
// own: the decoder's claim that a file it was just handed is not there is not
// passed on, a header that promises more sound than the file holds is a file
// cut short, and an entry of the name that is no file is named, never opened.
TEST_F(MusicFolder, FilesThatDoNotPlayAreSaidAsTheyAre) {
  // A WAV header that declares a second of 16-bit mono at 44.1 kHz over 16 bytes of sound.
  std::string cut = sound_bytes_of(sound("whole.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1.0)).substr(0, 60);
  struct Case {
    fs::path path;
    std::string_view message;
  };
  for (const Case& c : {
           Case{bytes("damaged.mp3", std::string(4096, '\x5a')), "it does not decode as WAV, Ogg Vorbis or MP3"},
           Case{bytes("cut.wav", cut), "it is cut short: its header says 88200 bytes of sound, the file holds 16"},
       }) {
    auto probed = probe_music_file(c.path);
    ASSERT_FALSE(probed) << c.path;
    EXPECT_EQ(probed.error().message(), c.message) << c.path;
  }
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  ASSERT_EQ(::mkfifo((dir_ / "bunker.wav").c_str(), 0600), 0);
  fs::create_symlink(dir_ / "bunker.ogg", dir_ / "bunker.ogg");  // a loop
  fs::create_symlink("/dev/zero", dir_ / "bunker.mp3");
  test_support::LogCapture log;
  EXPECT_TRUE(std::holds_alternative<NoPlayerMusic>(find_player_music(dir_)));
  for (const char* line : {"music: bunker.wav is a named pipe, not a file; it is left out",
                           "music: bunker.ogg is a link to nothing (or a loop of links), not a file; it is left out",
                           "music: bunker.mp3 is a device, not a file; it is left out",
                           "music: no file of the player's own; the game's own song plays"})
    EXPECT_THAT(log.text(), HasSubstr(line));
  // The name of --music-file as the messages show it (the override is
  // process-wide: checked in a child process): a line break is escaped so that
  // it does not split the log line; bytes that are not UTF-8 are replaced.
  struct Named {
    std::string_view file, shown;
  };
  for (const Named& c : {Named{"two\nlines.wav", "\"two\\nlines.wav\""}, Named{"caf\xe9.wav", "caf\xef\xbf\xbd.wav"}}) {
    const fs::path forced = dir_ / c.file;
    EXPECT_EXIT(
        {
          set_music_file_override(forced.string());
          const auto result = find_player_music(std::nullopt);
          const auto* failed = std::get_if<PlayerMusicFailed>(&result);
          std::exit(failed != nullptr && failed->name == c.shown ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.file;
  }
}

TEST_F(MusicFolder, LengthsAsShown) {
  struct Case {
    f64 seconds;
    std::string_view shown;
  };
  for (const Case& c : {Case{200.4, "3:20"}, Case{59.6, "1:00"}}) {
    fs::remove_all(dir_ / "bunker.wav");
    sound("bunker.wav", 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, c.seconds);
    test_support::LogCapture log;
    const auto result = find_player_music(dir_);
    ASSERT_TRUE(std::holds_alternative<PlayerMusic>(result));
    EXPECT_EQ(std::get<PlayerMusic>(result).sample_rate, 8000u);
    EXPECT_THAT(log.text(),
                HasSubstr("music: the player's own file bunker.wav (" + std::string(c.shown) + ", 1 channel(s), 8000 Hz)"));
  }
}

TEST_F(MusicFolder, TheReadme) {
  const std::string text = music_readme_text();
  EXPECT_TRUE(text.starts_with("Velmora - your own bunker music\r\n\r\nThe campaign's last scene plays"));
  EXPECT_TRUE(text.ends_with("Use only music you own or may play.\r\n"));
  EXPECT_THAT(text, HasSubstr("(Windows: %APPDATA%\\Velmora\\music; phone:"));
  std::string joined;
  usize lines = 0;
  for (usize at = 0; at < text.size();) {
    const usize end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end - at);
    EXPECT_LE(line.size(), 78u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    if (lines >= 2) joined += (joined.empty() ? "" : " ") + line;
    ++lines;
    at = end + 2;
  }
  EXPECT_THAT(joined, HasSubstr("Android/data/com.velmora.game/files/music, copied over USB from a PC). Stereo or mono, "
                                "up to 500 MB. The file stays on your device: the game never uploads it, shares it or "
                                "puts it in a replay."));
  const fs::path folder = dir_ / "roaming" / "music";
  ensure_music_folder(folder);
  std::ifstream in(folder / "README.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  // One that is there is never rewritten.
  std::ofstream(folder / "README.txt", std::ios::binary) << "mine";
  ensure_music_folder(folder);
  std::ifstream again(folder / "README.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "mine");
}

TEST_F(MusicFolder, OpensTheFolderInTheBrowser) {
  const fs::path folder = dir_ / "roaming" / "music";
  // A stand-in browser that writes down the one argument it was given.
  const fs::path seen = dir_ / "seen.txt";
  const fs::path browser = bytes("browser.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" " +
                                                   seen.string() + "\n");
  fs::permissions(browser, fs::perms::owner_all);
  const std::optional<platform::ProgramRun> run = open_music_folder(folder, browser.string());
  ASSERT_TRUE(run);
  EXPECT_TRUE(fs::exists(folder / "README.txt"));
  // Not waited for: the test waits for what it wrote, then for its end.
  for (int i = 0; i < 500 && !fs::exists(seen); ++i) ::usleep(10000);
  std::ifstream in(seen, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), folder.string());
  for (int i = 0; i < 500 && !run->ended(); ++i) ::usleep(10000);
  EXPECT_EQ(platform::open_state(run), platform::OpenState::Opened);

  test_support::LogCapture log;
  EXPECT_FALSE(open_music_folder(folder, (dir_ / "no-such-browser").string()));
  EXPECT_THAT(log.text(), HasSubstr("music: could not open " + folder.string() + " (No such file or directory)"));
}

// The override is process-wide and set once: checked in a child process.
TEST_F(MusicFolder, TheOverrideWinsAndKeepsItsFirstValue) {
  sound("bunker.wav", 2);
  const fs::path missing = dir_ / "gone.ogg";
  EXPECT_EXIT(
      {
        set_music_file_override(missing.string());
        set_music_file_override((dir_ / "bunker.wav").string());
        const auto result = find_player_music(dir_);
        const auto* failed = std::get_if<PlayerMusicFailed>(&result);
        const bool ok = music_file_override() == missing.string() && failed != nullptr && failed->name == "gone.ogg" &&
                        failed->error == "No such file or directory";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace wq::audio
