// The campaign page in the window of this process (SDL's offscreen driver):
// reached by the campaign scene's close, its texts at two window sizes, a
// window shot, the options written to `campaign.json` by a click, the failed
// save, and Back.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "wq_app/soundboard/board_report.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/hud_actions.h"
#include "wq_render/testing/gpu_test_util.h"

namespace wq::app {
namespace {

using namespace test_support;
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
  EXPECT_TRUE(w().frame.menu);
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
  EXPECT_TRUE(w().frame.menu);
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

// The player's own song named on the command line: the page's music line names
// it (the file's one second of stereo written as the sound board writes WAVs).
// Its own suite: the file the command line names is kept for the process.
class CampaignPageMusicFile : public CampaignPageWindow {};

TEST_F(CampaignPageMusicFile, TheMusicLineNamesTheFileOfTheCommandLine) {
  const fs::path song = dir_ / "my song.wav";
  const std::vector<u8> wav = wav_file_bytes(audio::SoundBoardFile{"", std::vector<f32>(2 * 44'100, 0.25f), "", 2});
  std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                              static_cast<std::streamsize>(wav.size()));
  open("1280x720", {"--music-file", song.string()});
  const std::vector<std::string> shown = texts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Your own file: my song.wav (0:01)"), shown.end())
      << ::testing::PrintToString(shown);
  EXPECT_NE(log_.text().find("music: the player's own file my song.wav (0:01, 2 channel(s), 44100 Hz)"),
            std::string::npos)
      << log_.text();
}

}  // namespace
}  // namespace wq::app
