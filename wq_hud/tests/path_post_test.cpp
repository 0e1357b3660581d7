// The remembered post path: the cursor chip's caption while a post is armed,
// the path order that follows the post's build order, and the phone's button.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "wq_game/texts/numbers.h"
#include "wq_hud/clicks/click_prompt.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/dock_trays.h"
#include "wq_hud/paths/post_path.h"
#include "wq_hud/phone/command_card.h"
#include "wq_hud/phone/frame.h"
#include "wq_hud/phone_record.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud::paths {
namespace {

using sim::PickKind;
using sim::UnitKind;

constexpr u8 POST_KIND = static_cast<u8>(UnitKind::DefensePost);
constexpr u32 POST_TILE = 30 * 300 + 30;
constexpr ui::Color32 POST_AMBER = ui::Color32::from_rgb(255, 179, 71);
constexpr ui::Color32 POST_RED = ui::Color32::from_rgb(255, 92, 92);

struct PostStage {
  f64 gold = 10'000'000;
  bool engineering = true;
  bool infinite_gold = false;
  bool instant_build = false;
  u8 post_path = static_cast<u8>(PickKind::Bastion);
  bool plain_posts = false;
  bool touch = false;
  u32 hint_count = 0;
};

struct PostStaged {
  sim::Match match = test_support::three_realms_in_a_row();
  Hud hud = new_hud({}, {}, false);
  f64 post = 0, total = 0;
};

PostStaged post_staged(const PostStage& s) {
  PostStaged st;
  sim::Match& m = st.match;
  if (s.engineering) sim::testing::grant(m, 1, sim::TechId::Engineering);
  m.players[1].gold = s.gold;
  m.settings.infinite_gold = s.infinite_gold;
  m.settings.instant_build = s.instant_build;
  st.hud.post_path = s.post_path;
  st.hud.plain_posts = s.plain_posts;
  st.hud.build_hint_count = s.hint_count;
  if (s.touch) st.hud.touch_scale = 1.0f;
  st.post = sim::discounted_build_price(m, 1, UnitKind::DefensePost, POST_TILE, false);
  st.total = st.post + sim::pick_price(m, 1, PickKind::Bastion);
  return st;
}

std::string post_compact(f64 v) { return game::format_compact_number(v); }

TEST(PostPath, TheCursorChipsCaption) {
  const PostStaged base = post_staged({});
  const std::string price = post_compact(base.total);
  struct Case {
    std::string name;
    PostStage stage;
    bool placeable;
    std::optional<ChipText> chip;
  };
  const std::vector<Case> cases{
      {"affordable", {}, true,
       ChipText{fmt::format("Post + Bastion \u00B7 {} \u00B7 5s \u00B7 Ctrl places a plain post \u00B7 Shift places more", price), POST_AMBER}},
      {"not placeable: red, no hint", {}, false, ChipText{fmt::format("Post + Bastion \u00B7 {} \u00B7 5s", price), POST_RED}},
      {"the fourth hint", {.hint_count = 4}, true, ChipText{fmt::format("Post + Bastion \u00B7 {} \u00B7 5s", price), POST_AMBER}},
      {"instant build", {.instant_build = true}, true,
       ChipText{fmt::format("Post + Bastion \u00B7 {} \u00B7 Ctrl places a plain post \u00B7 Shift places more", price), POST_AMBER}},
      {"gold between the prices", {.gold = base.post + 1}, true,
       ChipText{fmt::format("Post \u00B7 {} \u00B7 Bastion needs {} \u00B7 5s", post_compact(base.post), price), POST_AMBER}},
      {"gold between the prices, not placeable", {.gold = base.post + 1}, false,
       ChipText{fmt::format("Post \u00B7 {} \u00B7 Bastion needs {} \u00B7 5s", post_compact(base.post), price), POST_RED}},
      {"infinite gold", {.gold = 0, .infinite_gold = true}, true,
       ChipText{fmt::format("Post + Bastion \u00B7 {} \u00B7 5s \u00B7 Ctrl places a plain post \u00B7 Shift places more", price), POST_AMBER}},
      {"touch", {.touch = true}, true, ChipText{"Bastion is fitted 8 s after the post is up", POST_AMBER}},
      {"touch with plain posts", {.plain_posts = true, .touch = true}, true, std::nullopt},
      {"no remembered path", {.post_path = 255}, true, std::nullopt},
      {"without Engineering", {.engineering = false}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PostStaged st = post_staged(c.stage);
    EXPECT_EQ(post_path_chip(st.hud, st.match, u16{1}, POST_KIND, {.tag = 0, .tile = POST_TILE, .placeable = c.placeable}), c.chip);
  }
  const PostStaged st = post_staged({});
  EXPECT_FALSE(post_path_chip(st.hud, st.match, u16{1}, static_cast<u8>(UnitKind::City), {.tile = POST_TILE, .placeable = true}));
  EXPECT_FALSE(post_path_chip(st.hud, st.match, std::nullopt, POST_KIND, {.tile = POST_TILE, .placeable = true}));
  EXPECT_FALSE(post_path_chip(st.hud, st.match, u16{1}, POST_KIND, {.tag = 1, .tile = POST_TILE, .placeable = true}));
}

TEST(PostPath, ThePathOrderFollowsThePostsBuildOrder) {
  const sim::Action build{sim::actions::Build{.kind = UnitKind::DefensePost, .tile = POST_TILE}};
  const sim::Action fit{sim::actions::PickUpgrade{.tile = POST_TILE, .pick = PickKind::Bastion}};
  const PostStaged base = post_staged({});
  struct Case {
    std::string name;
    PostStage stage;
    bool ctrl;
    bool occupied;
    std::optional<sim::Action> order;
  };
  const std::vector<Case> cases{
      {"a post on a free tile", {}, false, false, fit},
      {"Ctrl held: a plain post", {}, true, false, std::nullopt},
      {"an occupied tile", {}, false, true, std::nullopt},
      {"gold between the prices", {.gold = base.post + 1}, false, false, std::nullopt},
      {"infinite gold", {.gold = 0, .infinite_gold = true}, false, false, fit},
      {"plain posts", {.plain_posts = true}, false, false, std::nullopt},
      {"a remembered path of another kind", {.post_path = static_cast<u8>(PickKind::Garrison)}, false, false, std::nullopt},
      {"without Engineering", {.engineering = false}, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PostStaged st = post_staged(c.stage);
    if (c.occupied) sim::testing::put_structure(st.match, 1, UnitKind::City, POST_TILE);
    EXPECT_EQ(post_path_order(st.hud, st.match, 1, build, c.ctrl), c.order);
  }
  const PostStaged st = post_staged({});
  EXPECT_FALSE(post_path_order(st.hud, st.match, 1, sim::Action{sim::actions::Build{.kind = UnitKind::City, .tile = POST_TILE}}, false));
}

TEST(PostPath, ThePhonesPostButton) {
  const PostStaged st = post_staged({.touch = true});
  const auto label = post_path_label(st.hud, st.match, u16{1}, POST_KIND, {.tag = 0, .tile = POST_TILE});
  ASSERT_TRUE(label);
  EXPECT_EQ(label->first, "Post + Bastion");
  EXPECT_DOUBLE_EQ(label->second, st.total);
  const auto off_map = post_path_label(st.hud, st.match, u16{1}, POST_KIND, {.tag = 1});
  ASSERT_TRUE(off_map);
  EXPECT_DOUBLE_EQ(off_map->second, sim::build_price(st.match, 1, UnitKind::DefensePost) + sim::pick_price(st.match, 1, PickKind::Bastion));
  const PostStaged poor = post_staged({.gold = 10, .touch = true});
  EXPECT_FALSE(post_path_label(poor.hud, poor.match, u16{1}, POST_KIND, {.tile = POST_TILE}));
  const PostStaged plain = post_staged({.plain_posts = true, .touch = true});
  EXPECT_FALSE(post_path_label(plain.hud, plain.match, u16{1}, POST_KIND, {.tile = POST_TILE}));
  EXPECT_EQ(path_price_text("Post", PickKind::Battery, 87'000), "Post + Battery \u00B7 87K");
}

// The click prompt over a staged post: the text painted beside the pointer on
// the desktop, the touch bar's chip in the touch layout.
struct PostPromptShown {
  std::vector<std::string> painted;
  std::optional<std::string> touch_chip;
};

PostPromptShown post_prompt_shown(PostStaged& st, bool placeable) {
  st.hud.aim_mode = static_cast<u8>(AimMode::Build);
  st.hud.aim_kind = POST_KIND;
  st.hud.build_site = BuildSite{.tile = POST_TILE, .placeable = placeable, .price_low = st.post, .price_high = st.post};
  ui::testing::Harness h({1280, 720});
  h.move({400, 300});
  PostPromptShown out;
  h.frame_ctx([&](ui::Context& ctx) {
    HudInput in;
    in.match = &st.match;
    in.local_realm = 1;
    click_prompts(ctx, st.hud, in);
    for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Foreground, ui::Id::make("cursor_chip")}))
      if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) out.painted.push_back(t->galley->text());
  });
  if (st.hud.touch_chip) out.touch_chip = st.hud.touch_chip->text;
  return out;
}

TEST(PostPath, TheClickPromptShowsTheCombinedPrice) {
  const PostStaged base = post_staged({});
  const std::string price = post_compact(base.total);
  struct Case {
    std::string name;
    PostStage stage;
    bool placeable;
    std::vector<std::string> painted;
    std::optional<std::string> touch_chip;
  };
  const std::vector<Case> cases{
      {"desktop", {}, true,
       {fmt::format("Post + Bastion \u00B7 {} \u00B7 5s \u00B7 Ctrl places a plain post \u00B7 Shift places more", price)}, std::nullopt},
      {"gold between the prices", {.gold = base.post + 1}, false,
       {fmt::format("Post \u00B7 {} \u00B7 Bastion needs {} \u00B7 5s", post_compact(base.post), price)}, std::nullopt},
      {"touch: the touch bar's chip", {.touch = true}, true, {}, "Bastion is fitted 8 s after the post is up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PostStaged st = post_staged(c.stage);
    const PostPromptShown shown = post_prompt_shown(st, c.placeable);
    EXPECT_EQ(shown.painted, c.painted);
    EXPECT_EQ(shown.touch_chip, c.touch_chip);
  }
  // Without a remembered path the prompt keeps its own build caption.
  PostStaged plain = post_staged({.post_path = 255});
  const PostPromptShown own = post_prompt_shown(plain, true);
  ASSERT_EQ(own.painted.size(), 1u);
  EXPECT_EQ(own.painted[0].find("Bastion"), std::string::npos) << own.painted[0];
}

TEST(PostPath, TheTouchDocksPostTile) {
  auto tile_of = [](const std::vector<TrayEntry>& entries) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const TrayEntry& e : entries)
      out.emplace_back(e.look.label, e.look.pieces.empty() ? std::string() : e.look.pieces[0].text);
    return out;
  };
  const std::vector<TrayEntry> tray{TrayEntry{.look = {.label = "City"}, .kind = static_cast<u8>(UnitKind::City)},
                                    TrayEntry{.look = {.label = "Defense Post"}, .kind = POST_KIND}};
  PostStaged st = post_staged({.touch = true});
  std::vector<TrayEntry> entries = tray;
  fit_post_tray_entry(entries, st.hud, st.match, u16{1});
  const f64 off_map = sim::build_price(st.match, 1, UnitKind::DefensePost) + sim::pick_price(st.match, 1, PickKind::Bastion);
  EXPECT_EQ(tile_of(entries), (std::vector<std::pair<std::string, std::string>>{
                                  {"City", ""}, {"Post + Bastion", post_compact(off_map)}}));
  // Armed over a site: the price at that tile.
  st.hud.aim_mode = static_cast<u8>(AimMode::Build);
  st.hud.aim_kind = POST_KIND;
  st.hud.build_site = BuildSite{.tile = POST_TILE, .placeable = true};
  entries = tray;
  fit_post_tray_entry(entries, st.hud, st.match, u16{1});
  EXPECT_EQ(tile_of(entries)[1], (std::pair<std::string, std::string>{"Post + Bastion", post_compact(st.total)}));
  // Plain posts, or too little gold: the tile keeps its own words.
  for (const PostStage stage : {PostStage{.plain_posts = true, .touch = true}, PostStage{.gold = 10, .touch = true}}) {
    PostStaged other = post_staged(stage);
    entries = tray;
    fit_post_tray_entry(entries, other.hud, other.match, u16{1});
    EXPECT_EQ(entries, tray);
  }
}

// The phone's build drawer: the post tile reads "Post + {}" with the combined
// price; the command card's toggle to a plain post gives it back its own words.
TEST(PostPath, ThePhoneBuildDrawersPostTile) {
  struct Case {
    const char* what;
    PostStage stage;
    bool fitted;
  };
  const Case cases[] = {{"the remembered path", {.touch = true}, true},
                        {"a plain post", {.plain_posts = true, .touch = true}, false},
                        {"no remembered path", {.post_path = 255, .touch = true}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostStaged st = post_staged(c.stage);
    st.hud.layout_class = 2;
    ui::testing::Harness h({914, 411});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    HudInput in;
    in.match = &st.match;
    in.local_realm = 1;
    HudActions actions;
    const auto frame = [&] { h.frame([&](ui::Ui& ui) { phone_hud_frame(ui, st.hud, in, in.local_realm, actions); }); };
    frame();
    const ui::WidgetReport* build = h.report(ui::WidgetType::Button, "BUILD");
    ASSERT_TRUE(build);
    const ui::Pos2 at = build->rect.center();
    h.move(at);
    h.press(at);
    frame();
    h.release(at);
    frame();
    frame();
    ASSERT_EQ(st.hud.drawer, DRAWER_BUILD);
    const f64 off_map = sim::build_price(st.match, 1, UnitKind::DefensePost) + sim::pick_price(st.match, 1, PickKind::Bastion);
    const std::string post(sim::unit_kind_name_for(st.match, 1, UnitKind::DefensePost));
    EXPECT_EQ(h.report(ui::WidgetType::Button, "Post + Bastion") != nullptr, c.fitted);
    if (c.fitted) {
      EXPECT_TRUE(h.report(ui::WidgetType::Label, post_compact(off_map))) << post_compact(off_map);
    }
    EXPECT_EQ(h.report(ui::WidgetType::Button, post) != nullptr, !c.fitted);
  }
}

// The phone command card of an armed post: "Post + {}" with the combined price;
// after a tap on its path toggle, the plain post's own title and price.
TEST(PostPath, ThePhoneCommandCardsTitle) {
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "a plain post" : "the remembered path");
    PostStaged st = post_staged({.plain_posts = plain, .touch = true});
    st.hud.layout_class = 2;
    st.hud.aim_mode = static_cast<u8>(AimMode::Build);
    st.hud.aim_kind = POST_KIND;
    HudInput in;
    in.match = &st.match;
    in.local_realm = 1;
    const CardTitle title = command_card_title(st.hud, in);
    const f64 post = sim::build_price(st.match, 1, UnitKind::DefensePost);
    if (plain) {
      EXPECT_FALSE(title.title.starts_with("Post + ")) << title.title;
      EXPECT_EQ(title.price, std::optional<f64>(post));
    } else {
      EXPECT_EQ(title.title, "Post + Bastion");
      EXPECT_EQ(title.price, std::optional<f64>(post + sim::pick_price(st.match, 1, PickKind::Bastion)));
    }
  }
}

}  // namespace
}  // namespace wq::hud::paths
