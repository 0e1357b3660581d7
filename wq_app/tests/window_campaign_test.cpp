// The campaign page in the window of this process (SDL's offscreen driver):
// reached by the campaign scene's close, its texts at two window sizes, a
// window shot, the options written to `campaign.json` by a click, the failed
// save, Back, and the player's own song of the command line, named on the page
// and heard through SDL's disk driver.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <thread>

#include "wq_app/soundboard/board_report.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/hud_actions.h"
#include "wq_audio/music_file.h"
#include "wq_game/campaign/progress.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_render/testing/gpu_test_util.h"

namespace wq::app {
namespace {

using namespace test_support;
using namespace std::chrono_literals;
namespace ha = hud::hud_action;

std::string campaign_file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CampaignPageWindow : public WindowFixture {
 protected:
  void open(const std::string& size, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--windowed", "--quick", "--size", size, "--map", "switzerland", "--res", "16x",
                                     "--no-replay", "--window-shot", (dir_ / "unused.png").string(),
                                     "--window-shot-frame", "1000000"};
    args.insert(args.end(), more.begin(), more.end());
    start(args);
    steps(1);
    ASSERT_TRUE(w().session);
    hud::campaign::CampaignPageState& page = w().hud.campaign_page_state;
    page.roaming = roaming();
    page.persist = true;
    page.find_music_folder = [] { return std::optional<fs::path>{}; };
    // The scene's close is the road to the page.
    w().hud.cutscene = hud::Cutscene{};
    const Result<bool> closed = apply_hud_action(w(), ha::CampaignScene{2, ""});
    ASSERT_TRUE(closed) << closed.error().chained();
    steps(3);
  }
  fs::path roaming() const { return dir_ / "roaming"; }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const ui::WidgetReport& r : w().gui_pass.widgets)
      if (!r.info.label.empty()) out.push_back(r.info.label);
    return out;
  }
  void click(std::string_view label) {
    const std::optional<ui::Rect> rect = widget(label);
    ASSERT_TRUE(rect) << "no widget " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(2);
  }
};

const std::vector<std::string> CAMPAIGN_PAGE_TEXTS = {
    "Campaign",
    "Rur Idorevi di Vazovadidu",
    "Seven chapters that teach the game. A small country, a big hat.",
    "Satire. Cartoon war. An implied death in the ending.",
    "Chapters",
    "Options",
    "Skip tutorials",
    "Chapters start without their guided lessons.",
    "Story speed",
    "Slow",
    "Normal",
    "Fast",
    "How fast the story's words appear.",
    "Bunker music",
    "None: the game's own song plays",
    "This device has no music folder.",
    "To use your own song, put bunker.wav, bunker.ogg or bunker.mp3 in that folder. Help has the details.",
    "Back",
    "Continue",
    "All chapters done",
};

class CampaignPageWindowSizes : public CampaignPageWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(CampaignPageWindowSizes, TheSceneClosesOnThePageWithItsTexts) {
  open(GetParam());
  EXPECT_FALSE(w().session);
  EXPECT_TRUE(w().frame.front_end_shown);
  EXPECT_EQ(w().hud.menu_page, 4);
  EXPECT_EQ(texts(), CAMPAIGN_PAGE_TEXTS);
  const Shot s = shot(render::test::picture_dir("window") / fmt::format("window_campaign_page_{}.png", GetParam()));
  ASSERT_FALSE(s.rgba.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, CampaignPageWindowSizes, ::testing::Values("1280x720", "1600x900"));

// --campaign opens the window on the page, with no chapter rows between the
// heading and the options: this build holds no chapter.
TEST_F(CampaignPageWindow, TheCampaignOptionOpensThePage) {
  start({"--windowed", "--size", "1280x720", "--campaign", "--window-shot", (dir_ / "unused.png").string(),
         "--window-shot-frame", "1000000"});
  steps(3);
  EXPECT_FALSE(w().session);
  EXPECT_TRUE(w().frame.front_end_shown);
  EXPECT_EQ(w().hud.menu_page, 4);
  const std::vector<std::string> shown = texts();
  const auto chapters = std::ranges::find(shown, "Chapters");
  ASSERT_NE(chapters, shown.end());
  EXPECT_EQ(*std::next(chapters), "Options");
  EXPECT_EQ(shown.back(), "All chapters done");
}

TEST_F(CampaignPageWindow, AChapterTheCampaignOptionNamesEndsTheStart) {
  EXPECT_EQ(failed_start({"--windowed", "--size", "1280x720", "--campaign", "ch1"}), "no campaign mission \"ch1\"");
}

TEST_F(CampaignPageWindow, AClickOnAnOptionWritesTheFileAndBackLeaves) {
  open("1280x720");
  click("Fast");
  game::CampaignProgress want;
  want.story_speed = game::StorySpeed::Fast;
  EXPECT_EQ(campaign_file_text(roaming() / "campaign.json"), game::campaign_progress_text(want));
  EXPECT_NE(campaign_file_text(roaming() / "campaign.json").find("\"story_speed\": \"fast\""), std::string::npos);
  click("Skip tutorials");
  want.skip_tutorials = true;
  EXPECT_EQ(campaign_file_text(roaming() / "campaign.json"), game::campaign_progress_text(want));
  click("Back");
  EXPECT_EQ(w().hud.menu_page, 1);
}

TEST_F(CampaignPageWindow, AFolderThatCannotBeWrittenIsLoggedOnceAndLeftAlone) {
  open("1280x720");
  std::ofstream(dir_ / "blocked") << "x";
  w().hud.campaign_page_state.roaming = dir_ / "blocked" / "velmora";
  click("Fast");
  EXPECT_NE(log_.text().find(fmt::format("could not save {}: ", (dir_ / "blocked" / "velmora" / "campaign.json").string())),
            std::string::npos)
      << log_.text();
  EXPECT_FALSE(w().hud.campaign_page_state.persist);
  fs::remove(dir_ / "blocked");
  click("Skip tutorials");
  EXPECT_FALSE(fs::exists(dir_ / "blocked" / "velmora" / "campaign.json"));
  EXPECT_TRUE(w().hud.campaign_page_state.progress->skip_tutorials);
}

// The closing film's end marks the finale seen in the run's progress file,
// keeping the rest of it; a folder that cannot be written is warned about and
// the campaign page still shows.
TEST_F(CampaignPageWindow, TheFilmsEndMarksTheFinaleSeenOrWarns) {
  open("1280x720");
  game::CampaignProgress before;
  before.story_speed = game::StorySpeed::Fast;
  fs::create_directories(dir_ / "run");
  ASSERT_TRUE(game::save_campaign_progress(before, dir_ / "run" / "campaign.json"));
  std::ofstream(dir_ / "blocked") << "x";
  struct Case {
    fs::path file;
    bool written;
  };
  const Case cases[] = {{dir_ / "run" / "campaign.json", true}, {dir_ / "blocked" / "campaign.json", false}};
  for (const Case& c : cases) {
    auto run = std::make_shared<hud::campaign::CampaignRun>();
    run->progress_path = c.file;
    w().hud.mission_run = run;
    w().hud.cutscene = hud::Cutscene{};
    w().hud.menu_page = 0;
    ASSERT_TRUE(apply_hud_action(w(), ha::CampaignScene{2, ""}));
    steps(1);
    EXPECT_FALSE(w().hud.cutscene);
    EXPECT_EQ(w().hud.menu_page, 4) << c.file;
    if (c.written) {
      game::CampaignProgress want = before;
      want.seen_finale = true;
      EXPECT_EQ(campaign_file_text(c.file), game::campaign_progress_text(want));
    } else {
      EXPECT_THAT(log_.text(), ::testing::HasSubstr(fmt::format("could not save {}: ", c.file.string())));
    }
  }
  fs::remove(dir_ / "blocked");
}

// The player's own song named on the command line: the page's music line names
// it, and the engine streams it, as the closing film does, through SDL's disk
// driver at the file's level times the music's volume. The file is one second
// of a 441 Hz sine, 0.5 left and 0.25 right, written as the sound board writes
// WAVs. Its own suite: the file the command line names is kept for the process.
class CampaignPageMusicFile : public CampaignPageWindow {};

struct Level {
  f64 peak = 0, rms = 0;
};
// One channel's peak and RMS over frames [from, to) of an interleaved run.
Level level_of(std::span<const f32> x, usize channels, usize channel, usize from, usize to) {
  Level l;
  f64 sum = 0;
  for (usize f = from; f < to; ++f) {
    const f64 v = x[f * channels + channel];
    l.peak = std::max(l.peak, std::abs(v));
    sum += v * v;
  }
  l.rms = std::sqrt(sum / static_cast<f64>(std::max<usize>(to - from, 1)));
  return l;
}

TEST_F(CampaignPageMusicFile, TheMusicLineNamesTheFileOfTheCommandLineAndItPlaysAtItsLevel) {
  constexpr usize FRAMES = 44'100;
  constexpr std::array<f64, 2> AMPLITUDE{0.5, 0.25};
  const fs::path song = dir_ / "my song.wav";
  std::vector<f32> sine(2 * FRAMES);
  for (usize f = 0; f < FRAMES; ++f)
    for (usize c = 0; c < 2; ++c)
      sine[2 * f + c] = static_cast<f32>(AMPLITUDE[c] * std::sin(2 * std::numbers::pi * 441.0 * f / 44'100.0));
  const std::vector<u8> wav = wav_file_bytes(audio::SoundBoardFile{"", sine, "", 2});
  std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                              static_cast<std::streamsize>(wav.size()));
  const fs::path disk = dir_ / "disk.raw";
  ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv disk_file{"SDL_DISKAUDIOFILE", disk.string()};
  ScopedEnv delay{"SDL_DISKAUDIODELAY", "2"};
  open("1280x720", {"--music-file", song.string()});
  const std::vector<std::string> shown = texts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Your own file: my song.wav (0:01)"), shown.end())
      << ::testing::PrintToString(shown);
  EXPECT_NE(log_.text().find("music: the player's own file my song.wav (0:01, 2 channel(s), 44100 Hz)"),
            std::string::npos)
      << log_.text();

  // The closing film's own song: the search finds the file of the command line
  // and the engine streams it to its end.
  audio::AudioEngine& engine = w().audio.engine;
  ASSERT_TRUE(engine.output) << log_.text();
  const audio::OutputGrant grant = engine.output->grant();
  ASSERT_EQ(grant.format, "f32");
  const audio::PlayerMusicSearch own = audio::find_player_music(std::nullopt);
  const auto* found = std::get_if<audio::PlayerMusic>(&own);
  ASSERT_TRUE(found) << log_.text();
  ASSERT_TRUE(audio::play_music(engine, audio::MusicRequest::file(found->path.string()), 0)) << log_.text();
  for (int i = 0; i < 2000 && !engine.music->cursor->finished.load(); ++i) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(engine.music->cursor->finished.load()) << "the file played to its end";
  // Two more pulls, so that the one that ended the file is on the disk.
  const u64 pulled = engine.meter->samples.load();
  for (int i = 0; i < 2000 && engine.meter->samples.load() < pulled + 8192; ++i) std::this_thread::sleep_for(1ms);
  audio::release_device(engine);

  const std::string bytes = platform::testing::read_text_file(disk);
  std::vector<f32> heard(bytes.size() / sizeof(f32));
  std::memcpy(heard.data(), bytes.data(), heard.size() * sizeof(f32));
  const usize channels = grant.channels;
  ASSERT_EQ(channels, 2u);
  const usize frames = heard.size() / channels;
  // The song is the last sound of the run: from its last audible frame back to
  // the silence before it (its zero crossings are single quiet frames).
  const auto audible = [&](usize f) { return std::abs(heard[f * channels]) > 1e-4f; };
  usize end = frames;
  while (end > 0 && !audible(end - 1)) --end;
  ASSERT_GT(end, 0u) << "the disk holds silence only";
  usize start = end - 1;
  for (usize quiet = 0; start > 0 && quiet < 20; --start) quiet = audible(start - 1) ? 0 : quiet + 1;
  while (!audible(start)) ++start;
  const f64 want_frames = static_cast<f64>(FRAMES) * grant.rate / 44'100.0;
  EXPECT_NEAR(static_cast<f64>(end - start), want_frames, 3.0) << "the whole file, once";

  // Its middle, whole periods of the tone, at the file's level times the square
  // of the volume times the music's level; no other gain, no limiting.
  const f64 gain = static_cast<f64>(w().sound.volume) * w().sound.volume * w().sound.music;
  const usize from = start + grant.rate / 10, to = from + grant.rate * 8 / 10;
  for (usize c = 0; c < 2; ++c) {
    const Level l = level_of(heard, channels, c, from, to);
    EXPECT_NEAR(l.peak, AMPLITUDE[c] * gain, 0.005 * AMPLITUDE[c] * gain) << "channel " << c;
    EXPECT_NEAR(l.rms, AMPLITUDE[c] / std::numbers::sqrt2 * gain, 0.005 * AMPLITUDE[c] * gain) << "channel " << c;
  }
}

}  // namespace
}  // namespace wq::app
