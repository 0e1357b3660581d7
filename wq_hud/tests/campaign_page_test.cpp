// The campaign's front page over the headless GUI: the text table and its
// filling, the chapters' states and status lines, the row's emblem numbers,
// the page's texts with the compiled empty chapter list and with seven fixture
// chapters, the clicks, the options written to `campaign.json`, the reload
// rule, and the phone panel's two layouts.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "wq_base/testing/log_capture.h"
#include "wq_hud/campaign/pages/chapters.h"
#include "wq_hud/campaign/pages/page.h"
#include "wq_hud/campaign/pages/texts.h"
#include "wq_hud/frame/menu.h"
#include "wq_hud/front/home/phone.h"
#include "wq_hud/hud.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud::campaign {
namespace {

// A file browser's run that has ended with the status.
platform::ProgramRun ended_run(int status) {
  const platform::ProgramRun run = platform::ProgramRun::running();
  run.end(status);
  return run;
}

namespace fs = std::filesystem;
using game::MissionRecord;
using ui::WidgetType;

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- texts

TEST(CampaignTexts, LookUpByTheWholeKey) {
  struct Case {
    std::string_view key, text;
  };
  for (const Case& c : {Case{"campaign.name", "Rur Idorevi di Vazovadidu"},
                        Case{"campaign.tagline", "Seven chapters that teach the game. A small country, a big hat."},
                        Case{"campaign.blurb7", "Hold on against everyone at once."},
                        Case{"campaign.blurb8", "?"}, Case{"campaign.nam", "?"}, Case{"campaign.name ", "?"},
                        Case{"", "?"}})
  {
    EXPECT_EQ(campaign_text(c.key), c.text) << c.key;
    EXPECT_EQ(page_text(c.key), c.text) << "the page row's lookup: " << c.key;
  }
  for (usize i = 0; i < CAMPAIGN_TEXTS.size(); ++i)
    for (usize j = i + 1; j < CAMPAIGN_TEXTS.size(); ++j) EXPECT_NE(CAMPAIGN_TEXTS[i].key, CAMPAIGN_TEXTS[j].key);
}

TEST(CampaignTexts, FillReplacesInPairOrder) {
  struct Case {
    std::string_view text;
    TemplatePairs pairs;
    std::string want;
  };
  const Case cases[] = {
      {"Chapter {n}: {title}", {{"n", "3"}, {"title", "X"}}, "Chapter 3: X"},
      {"Chapter {n}: {title}", {{"n", "{title}"}, {"title", "X"}}, "Chapter X: X"},
      {"best {t}", {}, "best {t}"},
      {"{n}{n}{n}", {{"n", "{n}"}}, "{n}{n}{n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(fill_template(c.text, c.pairs), c.want) << c.text;
}

TEST(CampaignTexts, DurationsAreMinutesAndTwoDigitSeconds) {
  struct Case {
    f64 seconds;
    std::string want;
  };
  for (const Case& c : {Case{185.4, "3:05"}, Case{59.6, "1:00"}, Case{-3, "0:00"}, Case{7205, "120:05"}})
    EXPECT_EQ(clock_text(rounded_seconds(c.seconds)), c.want) << c.seconds;
  EXPECT_EQ(rounded_seconds(1e30), std::numeric_limits<u64>::max());
  MusicSlotView own{MusicSlotKind::OwnWithLength, "bunker.ogg", 185.4};
  EXPECT_EQ(music_status_line(own), "Your own file: bunker.ogg (3:05)");
  own.kind = MusicSlotKind::Own;
  EXPECT_EQ(music_status_line(own), "Your own file: bunker.ogg");
  own.kind = MusicSlotKind::Unreadable;
  EXPECT_EQ(music_status_line(own), "None: the game's own song plays");
}

// ---- chapters

std::vector<Chapter> seven_chapters() {
  const MissionSource sources[] = {{"ch1", R"({"title": "The Hat"})"},  {"ch2", R"({"title": "Tribes"})"},
                                   {"ch3", R"({"title": "Gold"})"},     {"ch4", R"({"title": "Rivals"})"},
                                   {"ch5", R"({"title": "Ports"})"},    {"ch6", R"({"title": 6})"},
                                   {"ch7", R"({"title": "Everyone")"}};
  return build_chapters(sources);
}

class ChapterList : public ::testing::Test {
 protected:
  void SetUp() override { use_chapter_list(seven_chapters()); }
  void TearDown() override { use_chapter_list(std::nullopt); }
};

TEST_F(ChapterList, TitlesFallBackToTheMissionId) {
  const std::span<const Chapter> c = campaign_chapters();
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[0], (Chapter{"The Hat", "ch1", 1}));
  EXPECT_EQ(c[5].title, "ch6") << "a title that is not a string";
  EXPECT_EQ(c[6].title, "ch7") << "a text that does not parse";
  use_chapter_list(std::nullopt);
  EXPECT_TRUE(campaign_chapters().empty()) << "no chapter ships";
  EXPECT_EQ(next_chapter_line({}), "All chapters done");
  EXPECT_FALSE(chapter_open({}, "ch1"));
}

TEST_F(ChapterList, StatesFollowThePreviousChapterOnly) {
  const MissionRecord done{.done = true, .medals = {"a", "b"}, .best_ticks = 3050};
  struct Case {
    std::string name;
    MissionMap missions;
    std::vector<ChapterState> want;
    std::optional<usize> first;
    std::string line;
  };
  const std::vector<ChapterState> fresh = {ChapterOpen{0},   ChapterLocked{1}, ChapterLocked{2}, ChapterLocked{3},
                                           ChapterLocked{4}, ChapterLocked{5}, ChapterLocked{6}};
  std::vector<ChapterState> all_done(7, ChapterDone{3050, 2});
  MissionMap every;
  for (int i = 1; i <= 7; ++i) every[fmt::format("ch{}", i)] = done;
  const Case cases[] = {
      {"nothing recorded", {}, fresh, 0, "Chapter 1: The Hat"},
      {"1 and 3 done",
       {{"ch1", done}, {"ch2", MissionRecord{.tries = 4}}, {"ch3", done}},
       {ChapterDone{3050, 2}, ChapterOpen{4}, ChapterDone{3050, 2}, ChapterOpen{0}, ChapterLocked{4}, ChapterLocked{5},
        ChapterLocked{6}},
       1,
       "Chapter 2: Tribes"},
      {"all done", every, all_done, std::nullopt, "All chapters done"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chapter_states(c.missions), c.want) << c.name;
    EXPECT_EQ(first_open_chapter(c.missions), c.first) << c.name;
    EXPECT_EQ(next_chapter_line(c.missions), c.line) << c.name;
  }
  EXPECT_TRUE(chapter_open({}, "ch1"));
  EXPECT_FALSE(chapter_open({}, "ch2"));
  EXPECT_FALSE(chapter_open({}, "ch9"));
  EXPECT_TRUE(chapter_open(every, "ch7"));
  EXPECT_TRUE(chapter_playable({}, "ch1")) << "the page's check: the first chapter";
  EXPECT_FALSE(chapter_playable({}, "ch2")) << "a locked chapter";
  EXPECT_FALSE(chapter_playable(every, "ch9")) << "no such chapter";
}

TEST(ChapterStatus, TextsOfEveryState) {
  struct Case {
    ChapterState state;
    std::string want;
  };
  const Case cases[] = {
      {ChapterOpen{0}, "Ready"},
      {ChapterOpen{2}, "Tried 2x"},
      {ChapterLocked{4}, "Finish chapter 4 first"},
      {ChapterDone{std::nullopt, 0}, "no medals"},
      {ChapterDone{std::nullopt, 1}, "1 medal"},
      {ChapterDone{3050, 2}, "2 medals \u00b7 best 5:05"},
      {ChapterDone{0, 3}, "3 medals \u00b7 best 0:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(chapter_status_text(c.state), c.want) << c.want;
  struct Blurb {
    u8 number, key;
  };
  for (const Blurb b : {Blurb{0, 7}, Blurb{1, 1}, Blurb{7, 7}, Blurb{9, 7}}) EXPECT_EQ(blurb_number(b.number), b.key);
}

// ---- the row's numbers

TEST(CampaignPageTabs, EachEntryKeepsItsLabelAndMarksTheSelectedKind) {
  const PageTab tabs[] = {{0, "Slow"}, {1, "Normal"}, {2, "Fast"}};
  EXPECT_EQ(page_tab_entries(tabs, 1),
            (std::vector<PageTabEntry>{{"Slow", false}, {"Normal", true}, {"Fast", false}}));
  EXPECT_EQ(page_tab_entries(tabs, 9), (std::vector<PageTabEntry>{{"Slow", false}, {"Normal", false}, {"Fast", false}}));
  EXPECT_TRUE(page_tab_entries({}, 0).empty());
}

TEST(ChapterRow, AccentsHatAndColumns) {
  EXPECT_EQ(chapter_accent(1, false), ui::Color32::from_rgb(0x1A, 0x2E, 0x26));
  EXPECT_EQ(chapter_accent(0, false), chapter_accent(1, false));
  EXPECT_EQ(chapter_accent(9, false), ui::Color32::from_rgb(0x3A, 0x16, 0x1C));
  // 72 % of the way to 44: 0x1A = 26 -> 39, 0x2E = 46 -> 45, 0x26 = 38 -> 42.
  EXPECT_EQ(chapter_accent(1, true), ui::Color32::from_rgb(39, 45, 42));
  struct Hat {
    u8 number;
    f32 growth;
    u32 stripes;
  };
  for (const Hat h : {Hat{1, 1.0f, 0}, Hat{2, 1.07f, 0}, Hat{3, 1.14f, 1}, Hat{6, 1.35f, 4}, Hat{7, 1.42f, 4},
                      Hat{12, 1.42f, 4}}) {
    EXPECT_NEAR(hat_growth(h.number), h.growth, 1e-5f) << int(h.number);
    EXPECT_EQ(hat_stripes(h.number), h.stripes) << int(h.number);
  }
  EXPECT_EQ(lighten(ui::Color32::from_rgb(0x4E, 0x62, 0x42), 0.25f), ui::Color32::from_rgb(122, 137, 113));
  const std::vector<ui::Pos2> visor = arc_points({100, 50}, 20, 10);
  ASSERT_EQ(visor.size(), 13u);
  EXPECT_NEAR(visor.front().x, 120.4f, 1e-4f);
  EXPECT_NEAR(visor.front().y, 50, 1e-4f);
  EXPECT_NEAR(visor[6].x, 100, 1e-4f);
  EXPECT_NEAR(visor[6].y, 51.3f, 1e-4f) << "the arc hangs below the centre";
  EXPECT_NEAR(visor.back().x, 79.6f, 1e-4f);
  const RowColumns wide = row_columns(ui::Rect{{0, 0}, {800, 76}}, 1);
  EXPECT_EQ(wide.text_left, 80);
  EXPECT_EQ(wide.chip_left, 636);
  EXPECT_EQ(wide.text_width, 546);
  EXPECT_EQ(row_columns(ui::Rect{{0, 0}, {200, 76}}, 1).text_width, 40) << "the text column's floor";
  EXPECT_EQ(campaign_column_width(500), 476);
  EXPECT_FLOAT_EQ(campaign_column_width(1280), 921.6f);
  EXPECT_EQ(campaign_column_width(2000), 1100);
  EXPECT_TRUE(phone_panel_is_wide(560 * 1.5f, 1.5f));
  EXPECT_FALSE(phone_panel_is_wide(559 * 1.5f, 1.5f));
}

// ---- the page over the headless GUI

class CampaignPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test and process: ctest runs the tests side by side.
    dir_ = fs::temp_directory_path() /
           fmt::format("campaign_page_{}_{}", ::testing::UnitTest::GetInstance()->current_test_info()->name(), ::getpid());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    hud_.menu_page = 4;
    hud_.campaign_page_state.roaming = dir_;
    hud_.campaign_page_state.persist = true;
    screen({1280, 720});
  }
  void TearDown() override {
    use_chapter_list(std::nullopt);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  void screen(ui::Vec2 size) {
    h_ = std::make_unique<ui::testing::Harness>(size);
    ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) h_->frame_ctx([&](ui::Context& ctx) { run_menu_frame(ctx, hud_, 0, actions_); });
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (!w.info.label.empty()) out.push_back(w.info.label);
    return out;
  }
  const ui::WidgetReport* find(std::string_view label) const {
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (w.info.label == label) return &w;
    return nullptr;
  }
  void click(std::string_view label) {
    const ui::WidgetReport* w = find(label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_->move(at);
    frames();
    h_->press(at);
    frames();
    h_->release(at);
    frames();
  }
  fs::path file() const { return dir_ / "campaign.json"; }

  fs::path dir_;
  std::unique_ptr<ui::testing::Harness> h_;
  Hud hud_ = new_hud({}, {}, true);
  HudActions actions_;
};

const std::vector<std::string> EMPTY_PAGE = {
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

TEST_F(CampaignPage, WithNoChaptersEveryTextInItsOrderAtTwoSizes) {
  for (const ui::Vec2 size : {ui::Vec2{1280, 720}, ui::Vec2{1600, 900}}) {
    screen(size);
    frames(2);
    EXPECT_EQ(texts(), EMPTY_PAGE) << size.x;
    const ui::WidgetReport* card = find("Continue");
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->info.enabled) << "no chapter to start";
    // The speed's chips stand centred under their centred caption.
    const ui::WidgetReport* caption = find("Story speed");
    const ui::WidgetReport* slow = find("Slow");
    const ui::WidgetReport* fast = find("Fast");
    ASSERT_TRUE(caption && slow && fast);
    EXPECT_NEAR((slow->rect.min.x + fast->rect.max.x) / 2, caption->rect.center().x, 2.0f) << size.x;
  }
}

TEST_F(CampaignPage, TheMusicFolderLineAndItsButton) {
  hud_.campaign_page_state.find_music_folder = [&] { return std::optional<fs::path>(dir_ / "music"); };
  hud_.campaign_page_state.scan_music = [](const std::optional<fs::path>&) {
    return MusicSlotView{MusicSlotKind::Unreadable, "bunker.mp3", 0};
  };
  std::vector<fs::path> opened;
  hud_.campaign_page_state.open_folder = [&](const fs::path& p) {
    opened.push_back(p);
    return std::optional(ended_run(0));
  };
  frames(2);
  EXPECT_TRUE(find("bunker.mp3 could not be read; playing the game's own song."));
  EXPECT_TRUE(find(fmt::format("Music folder: {}", (dir_ / "music").string())));
  click("Open folder");
  EXPECT_EQ(opened, std::vector<fs::path>{dir_ / "music"});
  // The touch layouts never show the button.
  hud_.touch_scale = 1.0f;
  hud_.layout_class = 3;
  frames(2);
  EXPECT_FALSE(find("Open folder"));
}

// The folder's path stands on the page whatever the file browser does: a
// press of "Open folder" adds no line, whether the browser opened, its opener
// found none, none could start or it still runs.
TEST_F(CampaignPage, OpenFolderAddsNoLineWhateverTheBrowserDoes) {
  const fs::path music = dir_ / "music";
  const struct {
    const char* what;
    std::optional<platform::ProgramRun> opener;
  } cases[] = {
      {"opened", ended_run(0)},
      {"its opener found no file browser", ended_run(3)},
      {"no opener could start", std::nullopt},
      {"its opener still runs", platform::ProgramRun::running()},
  };
  hud_.campaign_page_state.find_music_folder = [&] { return std::optional<fs::path>(music); };
  for (const auto& c : cases) {
    hud_.campaign_page_state.open_folder = [&](const fs::path&) { return c.opener; };
    frames(2);
    const auto before = texts();
    EXPECT_TRUE(find(fmt::format("Music folder: {}", music.string()))) << c.what;
    click("Open folder");
    frames(1);
    EXPECT_EQ(texts(), before) << c.what;
  }
}

TEST_F(CampaignPage, SevenChaptersShowTheirRows) {
  use_chapter_list(seven_chapters());
  const MissionRecord done{.done = true, .medals = {"a", "b"}, .best_ticks = 3050};
  game::CampaignProgress p;
  p.missions = {{"ch1", done}, {"ch2", done}, {"ch3", MissionRecord{.tries = 2}}};
  ASSERT_TRUE(game::save_campaign_progress(p, file()));
  frames(2);
  const std::vector<std::string> all = texts();
  const std::vector<std::string> want = {
      "Chapter 1: The Hat", "CHAPTER 1", "The Hat", "Look around, claim free land and learn the controls.", "Replay",
      "2 medals \u00b7 best 5:05",
      "Chapter 2: Tribes", "CHAPTER 2", "Tribes", "Conquer a neighbouring tribe, or call the attack off.", "Replay",
      "2 medals \u00b7 best 5:05",
      "Chapter 3: Gold", "CHAPTER 3", "Gold", "Gold, workers, cities and factories.", "Play", "Tried 2x",
      "CHAPTER 4", "Rivals", "Your first rival nation: defence, war and treaties.", "Locked", "Finish chapter 3 first",
      "CHAPTER 5", "Ports", "Ports, trade ships, landing boats and warships.", "Locked", "Finish chapter 4 first",
      "CHAPTER 6", "ch6", "Research, aircraft, missile defence and one bomb.", "Locked", "Finish chapter 5 first",
      "CHAPTER 7", "ch7", "Hold on against everyone at once.", "Locked", "Finish chapter 6 first", "Options"};
  const auto rows = std::vector<std::string>(all.begin() + 5, all.begin() + 5 + static_cast<long>(want.size()));
  EXPECT_EQ(rows, want);

  // A locked row takes no click; an open one starts its chapter.
  click("CHAPTER 5");
  EXPECT_TRUE(actions_.empty());
  click("Play");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<hud_action::OpenChapter>(actions_[0]).chapter, "ch3");
  actions_.clear();
  click("Replay");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<hud_action::OpenChapter>(actions_[0]).chapter, "ch1");
}

TEST_F(CampaignPage, ALockedRowTakesNoFocus) {
  use_chapter_list(seven_chapters());
  frames(2);
  EXPECT_TRUE(find("Chapter 1: The Hat"));
  for (std::string_view locked : {"Chapter 2: Tribes", "Chapter 5: Ports"})
    EXPECT_FALSE(find(locked)) << "a locked card is no button";
  // Tab walks the page's controls: every one it reaches is a reported button
  // or switch, never a locked card.
  std::vector<std::string> reached;
  for (int i = 0; i < 12; ++i) {
    h_->key("Tab");
    frames();
    const std::optional<ui::Id> focused = h_->ctx().focused_id();
    if (!focused) continue;
    const ui::WidgetReport* hit = nullptr;
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets)
      if (w.id == *focused) hit = &w;
    ASSERT_TRUE(hit) << "focus on a widget that did not report itself";
    reached.push_back(hit->info.label);
  }
  EXPECT_NE(std::ranges::find(reached, "Chapter 1: The Hat"), reached.end()) << ::testing::PrintToString(reached);
}

TEST_F(CampaignPage, AnOptionChangedIsWrittenAtOnce) {
  frames(2);
  ASSERT_FALSE(fs::exists(file()));
  // A pick of the speed in force is a pick all the same.
  click("Normal");
  EXPECT_EQ(file_text(file()), game::campaign_progress_text(game::CampaignProgress{}));
  click("Fast");
  game::CampaignProgress want;
  want.story_speed = game::StorySpeed::Fast;
  EXPECT_EQ(file_text(file()), game::campaign_progress_text(want));
  EXPECT_NE(file_text(file()).find("\"story_speed\": \"fast\""), std::string::npos) << file_text(file());
  frames(1);
  EXPECT_EQ(hud_.story.speed, static_cast<u8>(game::StorySpeed::Fast)) << "the story types at the speed picked";
  click("Skip tutorials");
  want.skip_tutorials = true;
  EXPECT_EQ(file_text(file()), game::campaign_progress_text(want));
}

TEST_F(CampaignPage, AFailedSaveIsLoggedAndTheFileLeftAlone) {
  test_support::LogCapture log;
  // A folder that cannot be made: a file stands where its parent should be.
  std::ofstream(dir_ / "blocked") << "x";
  hud_.campaign_page_state.roaming = dir_ / "blocked" / "velmora";
  const fs::path blocked = dir_ / "blocked" / "velmora" / "campaign.json";
  frames(2);
  click("Fast");
  EXPECT_NE(log.text().find(fmt::format("could not save {}: ", blocked.string())), std::string::npos) << log.text();
  EXPECT_FALSE(hud_.campaign_page_state.persist);
  fs::remove(dir_ / "blocked");
  click("Skip tutorials");
  EXPECT_FALSE(fs::exists(blocked));
  EXPECT_TRUE(hud_.campaign_page_state.progress->skip_tutorials);
  EXPECT_EQ(hud_.campaign_page_state.progress->story_speed, game::StorySpeed::Fast);
}

TEST_F(CampaignPage, BackGoesToTheSingleplayerPage) {
  frames(2);
  click("Back");
  EXPECT_EQ(hud_.menu_page, 1);
}

// In the touch layouts the page stands in the phone page frame: the title band,
// the page body scrolling under it (chapters and options, not the home panel's
// "Open"), and Back with "Continue" in the bar along the screen's foot.
TEST_F(CampaignPage, InTheTouchLayoutsThePhoneFrameHoldsThePage) {
  for (const u8 layout : {u8{1}, u8{2}}) {
    SCOPED_TRACE(layout);
    hud_.menu_page = 4;
    hud_.layout_class = layout;
    hud_.touch_scale = 1.0f;
    screen({800, 360});
    frames(2);
    const std::vector<std::string> t = texts();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), "Campaign");
    // The page frame's body holds the whole page content: the header, the
    // chapters' caption and the options, in the desktop page's order.
    const auto header = std::find(t.begin(), t.end(), EMPTY_PAGE[1]);
    ASSERT_NE(header, t.end());
    EXPECT_TRUE(std::equal(EMPTY_PAGE.begin() + 1, EMPTY_PAGE.begin() + 13, header));
    EXPECT_FALSE(find("Open"));
    // Both captions take the touch layout's size.
    const ui::WidgetReport* chapters = find("Chapters");
    const ui::WidgetReport* options = find("Options");
    ASSERT_TRUE(chapters && options);
    EXPECT_FLOAT_EQ(chapters->rect.height(), options->rect.height());
    const f32 p = layout == 1 ? 1.2f : 1.0f;
    for (const char* in_bar : {"Back", "Continue"}) {
      const ui::WidgetReport* w = find(in_bar);
      ASSERT_TRUE(w) << in_bar;
      EXPECT_GE(w->rect.min.y, 360 - 64 * p) << in_bar;
    }
    EXPECT_NEAR(find("Back")->rect.width(), 84 * p, 0.01) << "Back is 84 wide at the page's scale";
    click("Back");
    EXPECT_EQ(hud_.menu_page, 1);
  }
}

TEST_F(CampaignPage, TheFileIsReadAgainOnlyAfterTimeAway) {
  game::CampaignProgress on;
  on.skip_tutorials = true;
  h_->runner().set_time_step(0.5);
  frames(2);
  EXPECT_FALSE(hud_.campaign_page_state.progress->skip_tutorials);
  ASSERT_TRUE(game::save_campaign_progress(on, file()));
  frames(240);  // two minutes drawn
  EXPECT_FALSE(hud_.campaign_page_state.progress->skip_tutorials) << "read again while on screen";
  // One second away, then shown again: read once.
  h_->runner().set_time_step(1.0);
  h_->frame_ctx([](ui::Context&) {});
  h_->runner().set_time_step(0.5);
  frames();
  EXPECT_TRUE(hud_.campaign_page_state.progress->skip_tutorials);
  ASSERT_TRUE(game::save_campaign_progress(game::CampaignProgress{}, file()));
  frames(3);
  EXPECT_TRUE(hud_.campaign_page_state.progress->skip_tutorials);
}

TEST_F(CampaignPage, WithoutTheFileFlagTheFileIsNeverRead) {
  game::CampaignProgress on;
  on.story_speed = game::StorySpeed::Slow;
  ASSERT_TRUE(game::save_campaign_progress(on, file()));
  hud_.campaign_page_state.persist = false;
  frames(2);
  EXPECT_EQ(hud_.campaign_page_state.progress, game::CampaignProgress{});
  click("Fast");
  EXPECT_EQ(file_text(file()), game::campaign_progress_text(on));
}

TEST_F(CampaignPage, ThePhonePanelNarrowAndWide) {
  // Narrow: the card's header over its right column, "Open" before the
  // next-chapter entry. Wide: the entry, then "Open", and no header.
  struct Case {
    f32 width;
    bool title;
  };
  for (const Case& c : {Case{559 * 1.5f + 28 * 1.5f, true}, Case{560 * 1.5f + 28 * 1.5f, false}}) {
    h_->frame([&](ui::Ui& ui) {
      ui::Ui panel = ui.child_ui(ui::Rect{{0, 0}, {c.width, 700}}, ui::Layout::top_down());
      phone_campaign_panel(panel, hud_, 1.5f, actions_);
    });
    EXPECT_EQ(find("Campaign: Rur Idorevi di Vazovadidu") != nullptr, c.title) << c.width;
    const ui::WidgetReport* open = find("Open");
    const ui::WidgetReport* next = find("Continue");
    ASSERT_TRUE(open && next) << c.width;
    EXPECT_EQ(open->rect.min.x < next->rect.min.x, c.title) << c.width;
    // The least widths are the scale's: 96 for "Open", 150 for "Continue".
    EXPECT_NEAR(open->rect.width(), 96 * 1.5f, 0.01) << c.width;
    EXPECT_GE(next->rect.width(), 150 * 1.5f - 0.01f) << c.width;
    EXPECT_LT(next->rect.width(), 150 * 1.5f * 1.5f) << c.width;
  }
  click("Open");
  EXPECT_EQ(hud_.menu_page, 4);
}

TEST_F(CampaignPage, TheCampaignCardKeepsItsHeaderWide) {
  // Wide, the header takes what the two buttons leave; narrow, it keeps 160
  // points and the buttons run past the row's end.
  for (const f32 width : {900.0f, 200.0f}) {
    bool open = false;
    const auto draw = [&](ui::Ui& ui) {
      ui::Ui card = ui.child_ui(ui::Rect{{0, 0}, {width, 300}}, ui::Layout::top_down());
      campaign_card_row(card, 1, {}, open, actions_);
    };
    h_->frame(draw);
    const ui::WidgetReport* title = find("Campaign: Rur Idorevi di Vazovadidu");
    const ui::WidgetReport* opener = find("Open");
    const ui::WidgetReport* next = find("Continue");
    ASSERT_TRUE(title && opener && next) << width;
    EXPECT_GE(opener->rect.min.x, 160.0f) << width;
    EXPECT_LT(opener->rect.min.x, next->rect.min.x) << "Open, then the next-chapter entry";
    if (width > 600) {
      EXPECT_LE(next->rect.max.x, width + 1) << "the row fits a wide card";
    }
    const ui::Pos2 at = opener->rect.center();
    h_->move(at);
    h_->frame(draw);
    h_->press(at);
    h_->frame(draw);
    h_->release(at);
    h_->frame(draw);
    EXPECT_TRUE(open) << width;
  }
}

}  // namespace
}  // namespace wq::hud::campaign

namespace wq::hud::campaign {
namespace {

bool row_near(ui::Color32 a, ui::Color32 b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Chapters 1 to 7 down the picture, Open, Done and Locked across it, through
// the software rasteriser.
TEST(ChapterRowGallery, EveryChapterInEveryState) {
  constexpr int W = 1500, H = 7 * 84 + 8;
  constexpr f32 ROW_W = 490;
  ui::testing::Harness h({W, H});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const std::array<ChapterState, 3> states = {ChapterOpen{0}, ChapterDone{3050, 2}, ChapterLocked{4}};
  h.settle([&](ui::Ui& ui) {
    ui.painter().rect_filled(ui.ctx().screen_rect(), {}, ui::Color32::from_rgb(10, 13, 22));
    for (u8 n = 1; n <= 7; ++n)
      for (usize k = 0; k < states.size(); ++k) {
        const ui::Rect cell = ui::Rect::from_min_size({8 + k * (ROW_W + 8), 8 + (n - 1) * 84.0f}, {ROW_W, 76});
        ui::Ui at = ui.child_ui_with_id(cell, ui::Layout::top_down(), ui.id().with(n * 10 + k));
        campaign_page_row(at, Chapter{fmt::format("Chapter title {}", n), fmt::format("m{}", n), n}, states[k], 1, ROW_W);
      }
  });
  const ui::testing::Image img =
      ui::testing::rasterize(h.last().meshes(), &h.ctx().fonts().image(), W, H, ui::BLACK, &h.ctx().textures());
  ASSERT_TRUE(ui::testing::write_png(img, std::string(WQ_BUILD_DIR) + "/campaign_rows_gallery.png"));

  auto px = [&](f32 x, f32 y) { return img.at(static_cast<int>(x), static_cast<int>(y)); };
  for (u8 n = 1; n <= 7; ++n)
    for (usize k = 0; k < states.size(); ++k) {
      const f32 x0 = 8 + k * (ROW_W + 8), y0 = 8 + (n - 1) * 84.0f;
      const bool locked = k == 2;
      // The card's fill right of the emblem, the accent in the emblem's corner.
      EXPECT_TRUE(row_near(px(x0 + 70, y0 + 4), locked ? ui::Color32::from_rgb(0x14, 0x18, 0x22)
                                                        : ui::Color32::from_rgb(0x1E, 0x25, 0x36), 3))
          << int(n) << " " << k;
      EXPECT_TRUE(row_near(px(x0 + 13, y0 + 19), chapter_accent(n, locked), 4)) << int(n) << " " << k;
      // The chip's fill at its left end.
      const ui::Color32 chip = k == 0 ? ui::Color32::from_rgb(0xFF, 0xB3, 0x47)
                               : k == 1 ? ui::Color32::from_rgb(0x54, 0x3A, 0x16)
                                        : ui::Color32::from_rgb(0x14, 0x18, 0x22);
      const RowColumns cols = row_columns(ui::Rect::from_min_size({x0, y0}, {ROW_W, 76}), 1);
      const f32 status_h = 15;  // one line of 12-point text, about
      const f32 chip_top = y0 + 38 - (32 + status_h) / 2;
      EXPECT_TRUE(row_near(px(cols.chip_left + 6, chip_top + 14), chip, 6)) << int(n) << " " << k;
      // The badge: green check for Done, dark disc for Locked.
      const f32 R = 30;
      const ui::Pos2 badge{x0 + 8 + 60 - 0.26f * R + 0.15f * R, y0 + 8 + 60 - 0.26f * R};
      if (k == 1) {
        EXPECT_TRUE(row_near(px(badge.x, badge.y), ui::Color32::from_rgb(0x5E, 0xE3, 0x6F), 8)) << int(n);
      }
    }
}

// A further section stands in the phone pages' card: its fill, its margins
// at the scale, and the gap after it.
TEST(CampaignPageSection, DrawnInThePhoneCard) {
  constexpr int W = 320, H = 240;
  struct Drawn {
    f32 left = 0, top = 0, below = 0;  // the content's offsets from the section's corner, the room after it
  };
  std::vector<Drawn> drawn;
  for (const f32 s : {1.0f, 2.0f}) {
    ui::testing::Harness h({W, H});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    ui::Rect content;
    f32 after = 0;
    h.settle([&](ui::Ui& ui) {
      ui.painter().rect_filled(ui.ctx().screen_rect(), {}, ui::BLACK);
      ui::Ui at = ui.child_ui(ui::Rect::from_min_size({20, 20}, {240, 200}), ui::Layout::top_down());
      campaign_page_section(at, s, [&](ui::Ui& inner) {
        content = inner.allocate_exact_size({40, 30}, ui::Sense::hover()).first;
      });
      after = at.available_rect_before_wrap().min.y;
    });
    const ui::testing::Image img =
        ui::testing::rasterize(h.last().meshes(), &h.ctx().fonts().image(), W, H, ui::BLACK, &h.ctx().textures());
    drawn.push_back({content.min.x - 20, content.min.y - 20, after - content.max.y});
    // The card's fill beside the content, stretched across the width given.
    for (const f32 x : {content.max.x + 20, 250.0f})
      EXPECT_TRUE(row_near(img.at(static_cast<int>(x), static_cast<int>(content.center().y)),
                           ui::Color32::from_rgb(16, 20, 32), 2))
          << s << " at " << x;
  }
  // The margins (14 across, 12 down) and the gap after the card (8) follow the scale.
  EXPECT_NEAR(drawn[1].left - drawn[0].left, 14, 1.0f);
  EXPECT_NEAR(drawn[1].top - drawn[0].top, 12, 1.0f);
  EXPECT_NEAR(drawn[1].below - drawn[0].below, 12 + 8, 1.0f);
}

}  // namespace
}  // namespace wq::hud::campaign
