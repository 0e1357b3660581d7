// The release notes on the front end: the read marker and the presentation
// once per build, the fetch's message taken in by the upkeep, the Updates
// button with its dot and its area, the sheet's states in the widget log, the
// older releases' sections, the confetti, and the automatic opening on the
// quiet title page only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_base/testing/log_capture.h"
#include "wq_hud/front/home/news.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/testing/menu_harness.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using menu_testing::MenuHarness;
using ::testing::HasSubstr;
using ui::WidgetType;

platform::Entry note(std::string version, std::string title = "A title") {
  return {version, version, "2026-10-21", std::move(title), {"First change.", "Second change."}};
}

std::vector<platform::Entry> notes_of(std::initializer_list<const char*> versions) {
  std::vector<platform::Entry> out;
  for (const char* v : versions) out.push_back(note(v));
  return out;
}

// A fetch whose one message is already on its way.
std::shared_ptr<ChannelReceiver<platform::NotesMessage>> sent(std::optional<platform::NotesMessage> message) {
  auto [tx, rx] = make_channel<platform::NotesMessage>();
  if (message) tx.send(std::move(*message));
  return std::make_shared<ChannelReceiver<platform::NotesMessage>>(std::move(rx));
}

// A fetch still running: its sending end is kept for the test process.
std::shared_ptr<ChannelReceiver<platform::NotesMessage>> pending() {
  static std::vector<ChannelSender<platform::NotesMessage>> senders;
  auto [tx, rx] = make_channel<platform::NotesMessage>();
  senders.push_back(std::move(tx));
  return std::make_shared<ChannelReceiver<platform::NotesMessage>>(std::move(rx));
}

TEST(ReleaseNotesState, MarksTheNewestReleaseOfThisBuildRead) {
  const struct {
    std::initializer_list<const char*> versions;
    std::string seen;
  } cases[] = {
      {{"1.0.15", "1.0.14", "1.0.13"}, "1.0.14"},
      {{"1.0.15"}, ""},
      {{"1.0.13", "1.0.12"}, "1.0.13"},
  };
  for (const auto& c : cases) {
    ReleaseNotesState s;
    s.entries = notes_of(c.versions);
    note_newest_release(s);
    EXPECT_EQ(s.updates_seen, c.seen);
    EXPECT_EQ(s.dirty, !c.seen.empty());
  }
  ReleaseNotesState none;
  note_newest_release(none);
  EXPECT_FALSE(none.dirty);

  // Presented once, with the celebration, only with an entry of this very build.
  ReleaseNotesState s;
  s.entries = notes_of({"1.0.15", "1.0.14"});
  s.auto_present = true;
  note_newest_release(s);
  EXPECT_EQ(s.devlog_presented_version, "1.0.14");
  EXPECT_TRUE(s.celebrate);
  s.dirty = s.celebrate = false;
  note_newest_release(s);  // twice: nothing changes
  EXPECT_FALSE(s.dirty);
  EXPECT_FALSE(s.celebrate);
  ReleaseNotesState older;
  older.entries = notes_of({"1.0.13"});
  older.auto_present = true;
  note_newest_release(older);
  EXPECT_EQ(older.devlog_presented_version, "");
  EXPECT_FALSE(older.celebrate);
}

TEST(ReleaseNotesState, ShowsTheDotUntilTheNewestIsRead) {
  ReleaseNotesState s;
  EXPECT_FALSE(updates_dot(s));
  s.entries = notes_of({"1.0.15"});  // a test build behind the website: no dot
  EXPECT_FALSE(updates_dot(s));
  s.entries = notes_of({"1.0.15", "1.0.14"});
  EXPECT_TRUE(updates_dot(s));
  s.updates_seen = "1.0.14";
  EXPECT_FALSE(updates_dot(s));
}

TEST(ReleaseNotesState, SpreadsConfettiAroundTheSheet) {
  const ui::Rect sheet{{500, 200}, {1100, 700}};
  EXPECT_EQ(confetti_pieces(sheet, 1.0, false).size(), 80u);
  EXPECT_EQ(confetti_pieces(sheet, 1.0, true).size(), 48u);
  EXPECT_LT(confetti_pieces(sheet, 0.01, false).size(), 80u);  // some not launched yet
  for (f64 t : {0.2, 1.0, 2.0})
    for (const ConfettiPiece& p : confetti_pieces(sheet, t, false)) EXPECT_FALSE(sheet.expand(2).contains(p.centre));
  // Each piece fades over the last 0.6 s of its 2.4 s.
  for (const ConfettiPiece& p : confetti_pieces(sheet, 1.0, false)) EXPECT_EQ(p.colour.a, 230);
  for (const ConfettiPiece& p : confetti_pieces(sheet, 2.6, false)) EXPECT_LT(p.colour.a, 230);
}

TEST(ReleaseNotesUpkeep, TakesTheFetchsOneMessage) {
  MenuHarness m({1600, 900});
  m.hud_.release_notes.fetch = sent(platform::Feed{1, notes_of({"1.0.14", "1.0.13"})});
  m.frames();
  EXPECT_FALSE(m.hud_.release_notes.fetch);
  ASSERT_TRUE(m.hud_.release_notes.entries);
  EXPECT_EQ(m.hud_.release_notes.entries->size(), 2u);
  ::wq::test_support::LogCapture log;
  m.hud_.release_notes.fetch = sent(fail("timed out"));
  m.frames();
  EXPECT_TRUE(m.hud_.release_notes.fetch_failed);
  EXPECT_EQ(m.hud_.release_notes.entries->size(), 2u);  // the earlier notes stay
  m.hud_.release_notes.fetch = sent(std::nullopt);  // the thread went without a message
  m.frames();
  EXPECT_THAT(log.text(), HasSubstr("INFO  wq_app::hud::news] release notes unavailable: timed out"));
  EXPECT_THAT(log.text(), HasSubstr("release notes unavailable: release notes request ended"));
}

TEST(ReleaseNotesUpkeep, OpensTheSheetByItselfOncePerBuildOnTheQuietTitlePage) {
  const auto fresh = [](MenuHarness& m) {
    m.hud_.release_notes.entries = notes_of({"1.0.14", "1.0.13"});
    m.hud_.release_notes.auto_present = true;
  };
  MenuHarness settings({1600, 900});
  fresh(settings);
  settings.hud_.menu_page = 3;
  settings.frames(2);
  EXPECT_FALSE(settings.hud_.release_notes.sheet_open);
  MenuHarness online({1600, 900});
  fresh(online);
  online.hud_.net = std::make_shared<LobbyUiState>();
  online.hud_.net->view = net::SessionView{};
  online.frames(2);
  EXPECT_FALSE(online.hud_.release_notes.sheet_open);
  MenuHarness older({1600, 900});
  older.hud_.release_notes.entries = notes_of({"1.0.13"});
  older.hud_.release_notes.auto_present = true;
  older.frames(2);
  EXPECT_FALSE(older.hud_.release_notes.sheet_open);

  MenuHarness home({1600, 900});
  fresh(home);
  home.frames(2);
  ASSERT_TRUE(home.hud_.release_notes.sheet_open);
  EXPECT_EQ(home.hud_.release_notes.devlog_presented_version, "1.0.14");
  EXPECT_TRUE(home.hud_.release_notes.celebrate);
  EXPECT_TRUE(home.hud_.menu_disabled);
  EXPECT_TRUE(home.widget(WidgetType::Label, "Velmora 1.0.14 \u00b7 A title"));
  // Escape closes the sheet and stops the burst at once; it does not open again.
  home.key(ui::keys::ESCAPE);
  EXPECT_FALSE(home.hud_.release_notes.sheet_open);
  EXPECT_FALSE(home.hud_.release_notes.celebrate);
  home.frames(2);
  EXPECT_FALSE(home.hud_.release_notes.sheet_open);
}

TEST(UpdatesSheet, WordsEachStateOfTheNotes) {
  const struct {
    const char* what;
    std::function<void(ReleaseNotesState&)> state;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  } cases[] = {
      {"loading", [](ReleaseNotesState& s) { s.fetch = pending(); },
       {"Loading update notes\u2026"}, {"Retry"}},
      {"failed with saved notes",
       [](ReleaseNotesState& s) { s.entries = notes_of({"1.0.14", "1.0.13"}); s.fetch_failed = true; s.url = "https://n/d.json"; },
       {"Velmora 1.0.14 \u00b7 A title", "2026-10-21", "Offline \u00b7 saved notes", "Retry", "\u2022 First change.",
        "1.0.13 \u00b7 2026-10-21"},
       {}},
      {"failed without notes, no address", [](ReleaseNotesState& s) { s.fetch_failed = true; },
       {"Update notes aren't available yet."}, {"Retry"}},
      {"every release newer", [](ReleaseNotesState& s) { s.entries = notes_of({"1.0.15"}); s.url = "https://n/d.json"; },
       {"Update notes aren't available yet.", "Retry"}, {"1.0.15 \u00b7 2026-10-21"}},
      {"loaded", [](ReleaseNotesState& s) { s.entries = notes_of({"1.0.15", "1.0.14", "1.0.12"}); },
       {"Velmora 1.0.14 \u00b7 A title", "\u2022 Second change.", "1.0.12 \u00b7 2026-10-21"},
       {"Update notes aren't available yet.", "Offline \u00b7 saved notes", "1.0.15 \u00b7 2026-10-21"}},
  };
  for (const auto& c : cases) {
    MenuHarness m({1600, 900});
    c.state(m.hud_.release_notes);
    m.hud_.release_notes.sheet_open = true;
    m.frames(3);
    for (const std::string& t : c.shown) EXPECT_TRUE(m.shows(t)) << c.what << ": " << t;
    for (const std::string& t : c.absent) EXPECT_FALSE(m.shows(t)) << c.what << ": " << t;
    EXPECT_TRUE(m.widget(WidgetType::Button, "Close")) << c.what;
  }
}

// The sheet's box: the panel look, its corner radius and the amber strip along
// its top following the touch layout; the desktop sheet has no strip.
TEST(UpdatesSheet, TheSheetsBoxByLayout) {
  struct Case {
    const char* what;
    bool touch;
    f32 k;
    u8 radius;
  };
  const Case cases[] = {{"desktop", false, 1, 14}, {"touch at 1.5", true, 1.5f, 21}};
  const ui::Rect sheet{{200, 100}, {800, 600}};
  for (const Case& c : cases) {
    ui::testing::Harness h{{1000, 700}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    ReleaseNotesState state;
    std::vector<ui::RectShape> rects;
    for (int i = 0; i < 2; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("updates_sheet")};
        ui::Ui frame(ctx, layer, layer.id, sheet);
        bool close = false;
        updates_sheet_frame(frame, sheet, close, c.touch, c.k, c.k, state, 300);
        rects.clear();
        for (const ui::ClippedShape& shape : ctx.graphics().list(layer))
          if (const auto* r = std::get_if<ui::RectShape>(&shape.shape)) rects.push_back(*r);
      });
    ASSERT_GE(rects.size(), 2u) << c.what;
    EXPECT_EQ(rects[0].rect, sheet) << c.what;
    EXPECT_EQ(rects[0].fill, ui::Color32::from_rgb(16, 20, 32)) << c.what;
    EXPECT_EQ(rects[0].corner_radius.nw, c.radius) << c.what;
    EXPECT_EQ(rects[1].stroke, (ui::Stroke{1.5f, ui::Color32::from_rgb(58, 68, 92)})) << c.what;
    const bool strip = rects.size() > 2 && rects[2].fill == ui::Color32::from_rgba_premultiplied(160, 112, 45, 160);
    EXPECT_EQ(strip, c.touch) << c.what;
    if (strip) {
      EXPECT_EQ(rects[2].rect, (ui::Rect{{200 + 14 * c.k, 100}, {800 - 14 * c.k, 102}})) << c.what;
    }
  }
}

TEST(UpdatesSheet, TheButtonOpensItAndClearsTheDot) {
  MenuHarness m({1600, 900});
  m.hud_.release_notes.entries = notes_of({"1.0.14"});
  m.frames(3);
  const ui::WidgetReport* button = m.widget(WidgetType::Button, "Updates");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->rect.size(), (ui::Vec2{116, 40}));
  EXPECT_TRUE(updates_dot(m.hud_.release_notes));
  m.click("Updates");
  EXPECT_TRUE(m.hud_.release_notes.sheet_open);
  EXPECT_FALSE(updates_dot(m.hud_.release_notes));
  EXPECT_TRUE(m.hud_.release_notes.dirty);
  m.click("Close");
  EXPECT_FALSE(m.hud_.release_notes.sheet_open);
  // A click on the scrim, away from the sheet, closes it too.
  m.click("Updates");
  ASSERT_TRUE(m.hud_.release_notes.sheet_open);
  m.h_.move({20, 880});
  m.frames();
  m.h_.press({20, 880});
  m.frames();
  m.h_.release({20, 880});
  m.frames();
  EXPECT_FALSE(m.hud_.release_notes.sheet_open);
  // The touch layouts draw no floating button.
  MenuHarness touch({800, 1200});
  touch.hud_.layout_class = 2;
  touch.hud_.touch_scale = 1.0f;
  touch.frames(2);
  EXPECT_FALSE(touch.widget(WidgetType::Button, "Updates") &&
               touch.widget(WidgetType::Button, "Updates")->rect.size() == (ui::Vec2{116, 40}));
}

TEST(UpdatesSheet, TheSampleNotesReadAndCelebrate) {
  ReleaseNotesState s;
  s.auto_present = true;
  show_builtin_release_notes(s, true);
  ASSERT_TRUE(s.entries);
  EXPECT_EQ(s.entries->size(), 5u);
  EXPECT_EQ(s.entries->front().version, "1.0.14");
  EXPECT_TRUE(s.sheet_open);
  EXPECT_TRUE(s.celebrate);
  EXPECT_EQ(s.confetti_offset, 0.65);
}

// An older release is a closed section under the current one; opened, it shows
// the release's title and then its changes in their order, and closes again.
TEST(UpdatesSheet, AnOlderReleaseOpensToItsTitleAndChanges) {
  MenuHarness m({1600, 900});
  m.hud_.release_notes.entries =
      std::vector{note("1.0.14"), platform::Entry{"r13", "1.0.13", "2026-09-02", "Older title", {"Older fix.", "Older tweak."}}};
  m.hud_.release_notes.sheet_open = true;
  m.frames(3);
  const std::string header = "1.0.13 \u00b7 2026-09-02";
  const auto toggle = [&] {
    const ui::WidgetReport* w = m.widget(WidgetType::CollapsingHeader, header);
    ASSERT_TRUE(w);
    const ui::Pos2 at = w->rect.center();
    m.h_.move(at);
    m.frames();
    m.h_.press(at);
    m.frames();
    m.h_.release(at);
    m.frames(2);
  };
  EXPECT_FALSE(m.shows("Older title")) << "closed at first";
  toggle();
  const std::vector<std::string> texts = m.texts();
  const auto title = std::ranges::find(texts, "Older title");
  ASSERT_NE(title, texts.end());
  EXPECT_EQ(std::vector<std::string>(title, std::min(title + 3, texts.end())),
            (std::vector<std::string>{"Older title", "\u2022 Older fix.", "\u2022 Older tweak."}));
  toggle();
  EXPECT_FALSE(m.shows("Older title")) << "closed again";
}

// The older release's title and changes: body text at 13 on the desktop, 15 x
// the scale in the touch layout, all bright.
TEST(UpdatesSheet, AnOlderReleasesTextsByLayout) {
  struct Case {
    const char* what;
    bool touch;
    f32 s, size;
  };
  const Case cases[] = {{"desktop", false, 1.5f, 13}, {"touch at 1.5", true, 1.5f, 22.5f}};
  const platform::Entry entry{"r13", "1.0.13", "2026-09-02", "Older title", {"Older fix."}};
  for (const Case& c : cases) {
    ui::testing::Harness h{{1000, 700}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    std::vector<ui::TextShape> texts;
    for (int i = 0; i < 2; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("older_release")};
        ui::Ui body(ctx, layer, layer.id, ui::Rect{{0, 0}, {600, 700}});
        older_release_body(body, entry, c.touch, c.s);
        texts.clear();
        for (const ui::ClippedShape& shape : ctx.graphics().list(layer))
          if (const auto* t = std::get_if<ui::TextShape>(&shape.shape)) texts.push_back(*t);
      });
    ASSERT_EQ(texts.size(), 2u) << c.what;
    EXPECT_EQ(texts[0].galley->text(), "Older title") << c.what;
    EXPECT_EQ(texts[1].galley->text(), "\u2022 Older fix.") << c.what;
    EXPECT_LT(texts[0].pos.y, texts[1].pos.y) << c.what;
    for (const ui::TextShape& t : texts) {
      EXPECT_FLOAT_EQ(t.galley->job->sections[0].format.font_id.size, c.size) << c.what;
      EXPECT_EQ(t.galley->job->sections[0].format.color, ui::Color32::from_rgb(242, 244, 248)) << c.what;
    }
  }
}

}  // namespace
}  // namespace wq::hud
