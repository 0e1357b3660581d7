// The update banner over the headless GUI: its primary answer and status line
// for each state of the update section, its size against the screen, what its
// answers do (the hand-over through a recording launcher, the browser through
// a stand-in xdg-open, Later), and where the main menu shows it.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "wq_hud/front/home/body.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/settings/update_rows.h"
#include "wq_hud/front/update/banner.h"
#include "wq_hud/testing/menu_harness.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_platform/update/apk.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

namespace fs = std::filesystem;
using menu_testing::MenuHarness;
using ::testing::HasSubstr;
using ui::WidgetType;

const std::string DIGEST(64, 'c');

platform::Release release_1_1(std::optional<std::string> sha = DIGEST) {
  return {"1.1", "abc1234", 0, "https://dl.example/downloads/Velmora-Windows.exe", 40'000'000, std::move(sha)};
}

// A section whose check found the release.
void offer(UpdateSection& section, const platform::Release& release = release_1_1()) {
  section.checker = platform::new_update_checker(std::string("https://dl.example/downloads/version.json"));
  platform::store_update_status(*section.checker.status, platform::update_status::Newer{release});
}

UpdateSection phone_in(platform::ApkState state) {
  UpdateSection s;
  offer(s);
  s.phone = platform::new_apk_handle(std::move(state));
  return s;
}

TEST(UpdateBannerState, OffersTheReleaseOnlyWhileChecksAreOn) {
  UpdateSection s;
  EXPECT_EQ(update_banner_state(s), std::nullopt);
  offer(s);
  EXPECT_EQ(update_banner_state(s), release_1_1());
  s.checks_on = false;
  EXPECT_EQ(update_banner_state(s), std::nullopt);
}

TEST(UpdateBannerState, ChoosesThePrimaryAnswer) {
  using namespace platform::apk_state;
  UpdateSection desktop;
  offer(desktop);
  EXPECT_EQ(update_pending(desktop), BannerChoice::Download);  // no launcher
  desktop.launcher = platform::Launcher{"/games/Velmora.exe", "/games"};
  EXPECT_EQ(update_pending(desktop), BannerChoice::UpdateNow);
  desktop.handover_failed = true;
  EXPECT_EQ(update_pending(desktop), BannerChoice::Download);

  const struct {
    const char* what;
    platform::ApkState state;
    BannerChoice choice;
  } phone[] = {
      {"idle", Idle{}, BannerChoice::UpdateNow},   {"downloading", Downloading{1, 2}, BannerChoice::Cancel},
      {"checking", Checking{}, BannerChoice::None},   {"ready", Ready{"p.apk"}, BannerChoice::UpdateNow},
      {"failed", Failed{"x"}, BannerChoice::UpdateNow},
  };
  for (const auto& c : phone) EXPECT_EQ(update_pending(phone_in(c.state)), c.choice) << c.what;
  UpdateSection upper = phone_in(Idle{});
  std::string sha = DIGEST;
  sha[0] = 'C';
  offer(upper, release_1_1(sha));  // an upper-case digest never makes a package release
  EXPECT_EQ(update_pending(upper), BannerChoice::Download);
  UpdateSection none;
  none.phone = platform::new_apk_handle(Idle{});
  EXPECT_EQ(update_pending(none), BannerChoice::Download);
}

TEST(UpdateBannerState, WordsThePhonesProgressAndTheStatusLine) {
  using namespace platform::apk_state;
  const struct {
    platform::ApkState state;
    std::optional<std::string> hint;
  } cases[] = {
      {Idle{}, std::nullopt},
      {Downloading{9'999'999, 10'049'999}, "Downloading \u00b7 9.9 of 10 MB"},
      {Downloading{12'345'678, 45'678'901}, "Downloading \u00b7 12 of 46 MB"},
      {Downloading{1'234'567, 9'876'543}, "Downloading \u00b7 1.2 of 9.9 MB"},
      {Downloading{9'990'000, 9'960'000}, "Downloading \u00b7 9.9 of 10 MB"},
      {Checking{}, "Checking the file"},
      {Asking{"p"}, "Android asks once: let Velmora install updates. Turn on Allow from this source, then come back."},
      {Failed{"The download stopped. Tap Update now to go on."}, "The download stopped. Tap Update now to go on."},
  };
  for (const auto& c : cases) {
    const UpdateSection s = phone_in(c.state);
    EXPECT_EQ(android_install_hint(s), c.hint) << platform::apk_state_debug(c.state);
    if (c.hint) {
      EXPECT_EQ(update_status_line(s), *c.hint);
    }
  }
  // Ready: the prompt's line only while the system asks.
  UpdateSection ready = phone_in(Ready{"p"});
  EXPECT_EQ(android_install_hint(ready), "Android now asks whether to install it.");
  platform::note_window_front(*ready.phone);
  EXPECT_EQ(android_install_hint(ready), std::nullopt);

  UpdateSection desktop;
  EXPECT_EQ(update_status_line(desktop), "You have 1.0.14.");
  desktop.handover_failed = true;
  EXPECT_EQ(update_status_line(desktop), "Could not start the update.");
}

class BannerHarness : public ::testing::Test {
 protected:
  BannerHarness() : h_({1600, 900}) { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  template <class F>
  void frame(F&& body) {
    h_.frame([&](ui::Ui& ui) { body(ui); });
  }
  ui::testing::Harness h_;
};

TEST_F(BannerHarness, SizesItselfAgainstTheScreen) {
  UpdateSection s;
  frame([&](ui::Ui& ui) {
    const ui::Vec2 wide = measure_update_banner(ui, 1, ui::Rect{{0, 0}, {1600, 900}}, release_1_1(), s);
    EXPECT_GE(wide.x, 400);  // at least min(W / 2, 400)
    EXPECT_LT(wide.x, 0.62f * 1600);
    EXPECT_EQ(wide.y, 64);  // the short status line leaves the floor
    const ui::Vec2 narrow = measure_update_banner(ui, 1, ui::Rect{{0, 0}, {500, 900}}, release_1_1(), s);
    EXPECT_FLOAT_EQ(narrow.x, 0.62f * 500);
    // A long status line (the phone's permission hint) raises the height.
    const UpdateSection asking = phone_in(platform::apk_state::Asking{"p"});
    EXPECT_GT(measure_update_banner(ui, 1, ui::Rect{{0, 0}, {500, 900}}, release_1_1(), asking).y, 64);
    EXPECT_EQ(measure_update_banner(ui, 2, ui::Rect{{0, 0}, {3000, 2000}}, release_1_1(), s).y, 128);
  });
}

// The menu strip's width: the column's width, or what the title (at the size
// the banner draws it: 16 on the desktop, 16 s with scaled text) and the two
// button columns need with their gaps, the larger; the unit is clamped to
// 0.8 ... 1.4.
TEST_F(BannerHarness, TheMenuStripsWidthFollowsTheDrawnTitle) {
  UpdateSection s;
  struct Case {
    const char* what;
    bool scaled;
    f32 unit;
    f32 title_size;
    f32 s;
  };
  const Case cases[] = {{"desktop at a large unit", false, 2.0f, 16, 1.4f},
                        {"desktop at a small unit", false, 0.5f, 16, 0.8f},
                        {"scaled text", true, 1.2f, 16 * 1.2f, 1.2f}};
  for (const Case& c : cases) {
    frame([&](ui::Ui& ui) {
      ui::set_ui_metrics(ui.ctx(), c.scaled ? ui::UiMetrics::touch(1) : ui::UiMetrics::desktop());
      const f32 title = ui.ctx().layout_no_wrap("Velmora 1.1 is out", ui::display_font(c.title_size), ui::WHITE)->size().x;
      const f32 wl = std::max(72 * c.s, ui::button_width(ui.ctx(), {.scale = c.s, .label = "Later"}));
      const auto hints = button_size_hint("Update now", "Download", "Cancel", ui.ctx(), c.s);
      const f32 wp = std::max({hints[0], hints[1], hints[2]});
      const f32 needed = 48 * c.s + title + wp + wl;
      EXPECT_NEAR(update_banner_width(ui, c.unit, 10, release_1_1(), s), needed, 0.01f) << c.what;
      EXPECT_EQ(update_banner_width(ui, c.unit, needed + 100, release_1_1(), s), needed + 100) << c.what;
    });
  }
}

// Under the title when the cards leave room for it and 8 units on either
// side, at the column's edge; none otherwise.
TEST_F(BannerHarness, ASlotUnderTheMenusTitle) {
  UpdateSection s;
  frame([&](ui::Ui& ui) {
    const MenuLayout layout = menu_layout(ui::Rect{{0, 0}, {1600, 900}}, true);
    const f32 u = std::clamp(layout.scale, 0.8f, 1.4f);
    const ui::Vec2 size = measure_update_banner(ui, u, ui.ctx().screen_rect(), release_1_1(), s);
    const f32 y = layout.title_y + 1.3f * layout.title_size + 8 * u;
    struct Case {
      const char* what;
      f32 cards_top;
      bool fits;
    };
    const Case cases[] = {{"room to spare", y + size.y + 40 * u, true},
                          {"exactly 8 units under it", y + size.y + 8 * u, true},
                          {"a point short", y + size.y + 8 * u - 1, false},
                          {"cards over the title", layout.title_y, false}};
    for (const Case& c : cases) {
      MenuLayout at = layout;
      at.card_rects[0].min.y = c.cards_top;
      const std::optional<ui::Rect> slot = update_banner_slot(ui, at, 30, release_1_1(), s);
      EXPECT_EQ(slot.has_value(), c.fits) << c.what;
      if (slot) {
        EXPECT_EQ(slot->min, (ui::Pos2{30, y})) << c.what;
        EXPECT_EQ(slot->size(), size) << c.what;
      }
    }
  });
}

TEST_F(BannerHarness, DrawsItsTextsAndButtons) {
  const struct {
    const char* what;
    UpdateSection section;
    std::vector<std::string> buttons;
    std::string detail;
  } cases[] = {
      {"desktop without a launcher", [] { UpdateSection s; offer(s); return s; }(), {"Download", "Later"}, "You have 1.0.14."},
      {"checking the phone's file", phone_in(platform::apk_state::Checking{}), {"Later"}, "Checking the file"},
      {"downloading", phone_in(platform::apk_state::Downloading{12'345'678, 40'123'456}), {"Cancel", "Later"},
       "Downloading \u00b7 12 of 40 MB"},
  };
  for (const auto& c : cases) {
    h_.settle([&](ui::Ui& ui) { show_update_banner(ui, ui::Rect{{100, 100}, {700, 172}}, release_1_1(), c.section, 1); });
    EXPECT_TRUE(h_.report(WidgetType::Label, "Velmora 1.1 is out")) << c.what;
    EXPECT_TRUE(h_.report(WidgetType::Label, c.detail)) << c.what;
    std::vector<std::string> buttons;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == WidgetType::Button) buttons.push_back(w.info.label);
    EXPECT_EQ(buttons, c.buttons) << c.what;
  }
  // The primary answer returns at once: "Later" is not drawn in that frame.
  UpdateSection s;
  offer(s);
  const ui::Rect rect{{100, 100}, {700, 172}};
  BannerChoice answer = BannerChoice::None;
  h_.settle([&](ui::Ui& ui) { answer = show_update_banner(ui, rect, release_1_1(), s, 1); });
  const ui::Pos2 at = h_.report(WidgetType::Button, "Download")->rect.center();
  h_.move(at);
  h_.press(at);
  frame([&](ui::Ui& ui) { answer = show_update_banner(ui, rect, release_1_1(), s, 1); });
  h_.release(at);
  frame([&](ui::Ui& ui) { answer = show_update_banner(ui, rect, release_1_1(), s, 1); });
  EXPECT_EQ(answer, BannerChoice::Download);
  EXPECT_FALSE(h_.report(WidgetType::Button, "Later"));
}

// The phone's online notice for a lobby's version: shown only when that
// version is newer than this game's (1.0.14) and the release reaches it.
TEST_F(BannerHarness, TheNoticeWantsAVersionNewerThanOursThatTheReleaseReaches) {
  const std::string title = "Velmora 1.1 is out. Get the newest version.";
  const struct {
    std::optional<std::string_view> wanted;
    bool shown;
  } cases[] = {
      {std::nullopt, true}, {"1.0.15", true}, {"1.1", true},  {"1.1.0", true}, {"1.0.14", false},
      {"1.0.13", false},    {"1.1.1", false}, {"1.2", false}, {"", false},     {"one", false},
  };
  Hud hud = new_hud({}, {}, true);
  offer(hud.update_section);
  for (const auto& c : cases) {
    h_.settle([&](ui::Ui& ui) { update_notice(ui, hud, 1, c.wanted); });
    const std::string what(c.wanted.value_or("(none)"));
    EXPECT_EQ(h_.report(WidgetType::Label, title) != nullptr, c.shown) << what;
    EXPECT_EQ(h_.report(WidgetType::Button, "Download") != nullptr, c.shown) << what;
  }
  // Without a release nothing shows, wanted version or not.
  Hud quiet = new_hud({}, {}, true);
  using Wanted = std::optional<std::string_view>;
  for (const Wanted wanted : {Wanted(), Wanted("1.1")}) {
    h_.settle([&](ui::Ui& ui) { update_notice(ui, quiet, 1, wanted); });
    EXPECT_FALSE(h_.report(WidgetType::Label, title)) << wanted.value_or("(none)");
    EXPECT_FALSE(h_.report(WidgetType::Button, "Download")) << wanted.value_or("(none)");
  }
}

TEST_F(BannerHarness, AButtonsLookFillsItsRectangleAndAnswersItsClick) {
  using K = ui::ButtonKind;
  struct Case {
    u8 kind;
    K enabled, disabled;
  };
  const Case cases[] = {{0, K::Plain, K::Muted},   {1, K::Gold, K::Gold},       {2, K::Danger, K::Muted},
                        {3, K::Primary, K::Muted}, {4, K::Primary, K::Muted}};
  for (const Case& c : cases) {
    EXPECT_EQ(banner_button_look(c.kind, true), c.enabled) << int(c.kind);
    EXPECT_EQ(banner_button_look(c.kind, false), c.disabled) << int(c.kind);
  }
  const ui::Rect rect{{200, 100}, {330, 148}};
  bool used = false;
  const auto draw = [&](bool enabled) {
    frame([&](ui::Ui& ui) {
      if (!enabled) ui.disable();
      used = banner_button(ui, rect, "Later", 0, 1);
    });
  };
  draw(true);
  const ui::WidgetReport* later = h_.report(WidgetType::Button, "Later");
  ASSERT_TRUE(later);
  EXPECT_EQ(later->rect, rect);
  for (const bool enabled : {true, false}) {
    h_.move(rect.center());
    h_.press(rect.center());
    draw(enabled);
    h_.release(rect.center());
    draw(enabled);
    EXPECT_EQ(used, enabled) << "a disabled button is not used";
  }
}

// A stand-in program on PATH that records its arguments.
struct RecordingProgram {
  platform::testing::TempDir dir;
  fs::path record = dir / "record.txt";
  std::optional<platform::testing::ScopedEnv> path;
  explicit RecordingProgram(std::string_view name) {
    const fs::path exe = dir / name;
    platform::testing::write_text_file(exe, fmt::format("#!/bin/sh\nprintf '%s\\n' \"$@\" > {0}.tmp\nmv {0}.tmp {0}\n", record.string()));
    fs::permissions(exe, fs::perms::owner_all);
    const char* old = std::getenv("PATH");
    path.emplace("PATH", dir.path().string() + ":" + (old ? old : ""));
  }
  std::string wait_for() const {
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return platform::testing::read_text_file(record);
  }
};

TEST(UpdateBannerChoice, ActsOnEachAnswer) {
  Hud hud = new_hud({}, {}, true);
  offer(hud.update_section);
  handle_update_banner_choice(hud, release_1_1(), BannerChoice::None);
  handle_update_banner_choice(hud, release_1_1(), BannerChoice::Later);
  EXPECT_TRUE(hud.update_section.dismissed);

  {
    RecordingProgram browser("xdg-open");
    handle_update_banner_choice(hud, release_1_1(), BannerChoice::Download);
    EXPECT_EQ(browser.wait_for(), "https://dl.example/downloads/Velmora-Windows.exe\n");
    ASSERT_TRUE(hud.update_section.link_opener);
    for (int i = 0; i < 500 && !hud.update_section.link_opener->ended(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Update now without a launcher, or with one that cannot start, fails the hand-over.
  handle_update_banner_choice(hud, release_1_1(), BannerChoice::UpdateNow);
  EXPECT_TRUE(hud.update_section.handover_failed);
  EXPECT_EQ(update_pending(hud.update_section), BannerChoice::Download);
  EXPECT_EQ(update_status_line(hud.update_section), "Could not start the update.");

  platform::testing::TempDir root;
  const fs::path record = root / "args.txt";
  platform::testing::write_text_file(root / "Velmora.exe", fmt::format("#!/bin/sh\necho \"$@\" > {0}.tmp\nmv {0}.tmp {0}\n", record.string()));
  fs::permissions(root / "Velmora.exe", fs::perms::owner_all);
  Hud launched = new_hud({}, {}, true);
  offer(launched.update_section);
  launched.update_section.launcher = platform::Launcher{root / "Velmora.exe", root.path()};
  launched.update_section.base_address = "https://dl.example/downloads/version.json";
  handle_update_banner_choice(launched, release_1_1(), BannerChoice::UpdateNow);
  EXPECT_TRUE(launched.update_section.close_requested);
  EXPECT_FALSE(launched.update_section.handover_failed);
  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_THAT(platform::testing::read_text_file(record),
              HasSubstr("--expect 1.1 --root " + root.path().string() + " --base https://dl.example/downloads/"));
}

// Download with no browser to open (no xdg-open on PATH, or a link that is not
// http): the banner, Settings and the phone's notice say so with the link,
// and "Copy link", where Download stood, puts it on the clipboard.
TEST(UpdateBannerChoice, ADownloadThatOpensNoBrowserShowsTheLinkToCopy) {
  struct Case {
    std::string_view name;
    std::string link;
    bool phone;
  };
  const Case cases[] = {
      {"no xdg-open", "https://dl.example/downloads/Velmora-Linux", false},
      {"not an http link", "ftp://dl.example/downloads/Velmora-Linux", false},
      {"a phone without a package release", "https://dl.example/downloads/Velmora-Android.apk", true},
  };
  platform::testing::TempDir empty;
  const platform::testing::ScopedEnv no_programs("PATH", empty.path().string());
  for (const Case& c : cases) {
    platform::Release release = release_1_1(std::nullopt);
    release.link = c.link;
    Hud hud = new_hud({}, {}, true);
    offer(hud.update_section, release);
    if (c.phone) hud.update_section.phone = platform::new_apk_handle(platform::apk_state::Idle{});
    ASSERT_EQ(update_pending(hud.update_section), BannerChoice::Download) << c.name;
    handle_update_banner_choice(hud, release, BannerChoice::Download);
    EXPECT_EQ(hud.update_section.unopened_link, c.link) << c.name;
    EXPECT_EQ(update_pending(hud.update_section), BannerChoice::CopyLink) << c.name;
    EXPECT_EQ(banner_choice_label(BannerChoice::CopyLink), "Copy link");
    const std::string line = "No browser could be opened. The download:\n" + c.link;
    EXPECT_EQ(update_status_line(hud.update_section), line) << c.name;
    EXPECT_EQ(update_check_status(hud.update_section), line) << c.name << ": Settings' line";
    handle_update_banner_choice(hud, release, BannerChoice::CopyLink);
    EXPECT_EQ(update_status_line(hud.update_section), "The link is on the clipboard:\n" + c.link) << c.name;
  }

  // On the home page: the banner widens to hold the link on its own line
  // beside its buttons, and the click on Copy link reaches the clipboard.
  MenuHarness m({1280, 720});
  platform::Release release = release_1_1(std::nullopt);
  release.link = "https://dl.example/downloads/Velmora-Linux";
  offer(m.hud_.update_section, release);
  m.frames(3);
  m.click("Download");
  m.frames();
  const ui::WidgetReport* said = m.widget(WidgetType::Label, "No browser could be opened. The download:\n" + release.link);
  ASSERT_TRUE(said);
  const ui::WidgetReport* copy = m.widget(WidgetType::Button, "Copy link");
  ASSERT_TRUE(copy);
  EXPECT_LT(said->rect.max.x, copy->rect.min.x) << "the link stays left of the buttons";
  m.click("Copy link");
  EXPECT_EQ(m.h_.last().platform_output.copied_text, release.link);
  m.frames();
  EXPECT_TRUE(m.widget(WidgetType::Label, "The link is on the clipboard:\n" + release.link));
}

// Download's link stays shown to copy until the browser's opener ends with 0:
// an opener that runs on, or ends with another status (xdg-open finding no
// browser), leaves "Copy link" and the link.
TEST(UpdateBannerChoice, ALinkNotConfirmedOpenStaysToCopy) {
  const std::string link = "https://dl.example/downloads/Velmora-Linux";
  struct Case {
    const char* what;
    std::string script;  // the stand-in xdg-open's body; it ends once `done` exists
    std::optional<std::string> line_while_it_runs;
    std::optional<std::string> line_at_its_end;
  };
  const std::string asked = "Opening your browser. If it does not open, the download:\n" + link;
  const std::string failed = "No browser could be opened. The download:\n" + link;
  const Case cases[] = {
      {"it opens the browser", "exit 0", asked, std::nullopt},
      {"it finds no browser", "exit 3", asked, failed},
      {"it fails to open it", "exit 4", asked, failed},
  };
  for (const Case& c : cases) {
    platform::testing::TempDir dir;
    const fs::path done = dir / "done";
    platform::testing::write_text_file(
        dir / "xdg-open", fmt::format("#!/bin/sh\nwhile [ ! -e {} ]; do sleep 0.01; done\n{}\n", done.string(), c.script));
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* old = std::getenv("PATH");
    const platform::testing::ScopedEnv path("PATH", dir.path().string() + ":" + (old ? old : ""));
    platform::Release release = release_1_1(std::nullopt);
    release.link = link;
    Hud hud = new_hud({}, {}, true);
    offer(hud.update_section, release);
    handle_update_banner_choice(hud, release, BannerChoice::Download);
    ASSERT_TRUE(hud.update_section.link_opener) << c.what;
    EXPECT_EQ(unopened_link_line(hud.update_section), c.line_while_it_runs) << c.what;
    EXPECT_EQ(update_pending(hud.update_section), BannerChoice::CopyLink) << c.what;
    platform::testing::write_text_file(done, "");
    for (int i = 0; i < 500 && !hud.update_section.link_opener->ended(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(hud.update_section.link_opener->ended()) << c.what;
    EXPECT_EQ(unopened_link_line(hud.update_section), c.line_at_its_end) << c.what;
    EXPECT_EQ(update_pending(hud.update_section), c.line_at_its_end ? BannerChoice::CopyLink : BannerChoice::Download) << c.what;
  }
}

TEST(UpdateBannerMenu, ShowsOnTheHomePageUntilLaterAndQuitsAfterTheHandOver) {
  MenuHarness m({1600, 900});
  offer(m.hud_.update_section);
  m.frames(3);
  ASSERT_TRUE(m.widget(WidgetType::Label, "Velmora 1.1 is out"));
  EXPECT_TRUE(m.widget(WidgetType::Label, "You have 1.0.14."));
  EXPECT_TRUE(m.widget(WidgetType::Button, "Download"));
  m.click("Later");
  EXPECT_TRUE(m.hud_.update_section.dismissed);
  m.frames();
  EXPECT_FALSE(m.shows("Velmora 1.1 is out"));

  // A narrow window shows it under the doors.
  MenuHarness narrow({800, 700});
  offer(narrow.hud_.update_section);
  narrow.frames(3);
  EXPECT_TRUE(narrow.widget(WidgetType::Label, "Velmora 1.1 is out"));

  // Update now through a launcher: the game quits in the next frame.
  platform::testing::TempDir root;
  platform::testing::write_text_file(root / "Velmora.exe", "#!/bin/sh\nexit 0\n");
  fs::permissions(root / "Velmora.exe", fs::perms::owner_all);
  MenuHarness launched({1600, 900});
  offer(launched.hud_.update_section);
  launched.hud_.update_section.launcher = platform::Launcher{root / "Velmora.exe", root.path()};
  launched.frames(3);
  launched.click("Update now");
  const usize quits = static_cast<usize>(std::count_if(launched.actions_.begin(), launched.actions_.end(), [](const HudAction& a) {
    return std::holds_alternative<hud_action::Quit>(a);
  }));
  EXPECT_EQ(quits, 1u);
  EXPECT_FALSE(launched.hud_.update_section.close_requested);
}

}  // namespace
}  // namespace wq::hud
