// The heritage path card: the offer worked out for staged buildings, the
// card's status line, and the card inside a building card through the
// headless GUI's widget-info log, clicked; and the queued path orders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wq_game/texts/numbers.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/heritage/card.h"
#include "wq_hud/heritage/offer.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/sheet_hosts.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using sim::Culture;
using sim::PickKind;
using sim::UnitKind;
using ui::WidgetType;
using Status = HeritagePathStatus;

u32 card_tile_at(const sim::Match& m, u32 x) { return 50 * m.map->width + x; }

sim::Match cultures_match(Culture culture, bool heritage) {
  sim::Match m = test_support::three_named_realms();
  m.settings.cultures = true;
  sim::set_realm_culture(m, 1, culture);
  if (heritage) sim::testing::grant(m, 1, sim::TechId::Heritage);
  m.players[1].gold = 10'000'000;
  m.tick = 1000;
  return m;
}

u32 building_with(sim::Match& m, u16 owner, UnitKind kind, u32 x, std::optional<PickKind> path = std::nullopt) {
  const u32 slot = sim::testing::put_structure(m, owner, kind, card_tile_at(m, x));
  if (path) sim::testing::fit(m, slot, *path);
  return slot;
}

TEST(HeritageOffer, TheOfferForEachStagedBuilding) {
  struct Case {
    std::string name;
    Culture culture;
    bool heritage;
    std::function<u32(sim::Match&)> stage;
    std::optional<Status> status;  // none: no offer
    std::string line;              // the card's status line
  };
  const std::vector<Case> cases{
      {"cultures off", Culture::Egypt, true,
       [](sim::Match& m) {
         m.settings.cultures = false;
         return building_with(m, 1, UnitKind::City, 20, PickKind::Pyramid);
       },
       std::nullopt, ""},
      {"a kind the culture's heritage does not take", Culture::Egypt, true,
       [](sim::Match& m) { return building_with(m, 1, UnitKind::Port, 20); }, std::nullopt, ""},
      {"a Swiss post before the research", Culture::Switzerland, false,
       [](sim::Match& m) { return building_with(m, 1, UnitKind::DefensePost, 20); }, Status::NeedsHeritage,
       "needs Alpine Engineering"},
      {"a Swiss post, open", Culture::Switzerland, true,
       [](sim::Match& m) { return building_with(m, 1, UnitKind::DefensePost, 20); }, Status::Open,
       game::format_compact_number(100'000)},
      {"the fourth Seilbahn", Culture::Switzerland, true,
       [](sim::Match& m) {
         for (u32 i = 0; i < 3; ++i) building_with(m, 1, UnitKind::DefensePost, 10 + 10 * i, PickKind::Seilbahn);
         return building_with(m, 1, UnitKind::DefensePost, 60);
       },
       Status::Refused, "3 Seilbahns per realm"},
      {"a second Pyramid", Culture::Egypt, true,
       [](sim::Match& m) {
         building_with(m, 1, UnitKind::City, 20, PickKind::Pyramid);
         return building_with(m, 1, UnitKind::City, 40);
       },
       Status::Refused, "one Pyramid per realm"},
      {"a Pyramid under its tarp, 37 ticks left", Culture::Egypt, true,
       [](sim::Match& m) {
         const u32 s = building_with(m, 1, UnitKind::City, 20, PickKind::Pyramid);
         m.picks[m.units[s].tile].tarp = true;
         m.picks[m.units[s].tile].active_at = m.tick + 37;
         return s;
       },
       Status::Chosen, "TARP 4 s"},
      {"a Pyramid fitting, 37 ticks left", Culture::Egypt, true,
       [](sim::Match& m) {
         const u32 s = building_with(m, 1, UnitKind::City, 20, PickKind::Pyramid);
         m.picks[m.units[s].tile].active_at = m.tick + 37;
         return s;
       },
       Status::Chosen, "FITTING 4 s"},
      {"a Pyramid in force", Culture::Egypt, true,
       [](sim::Match& m) { return building_with(m, 1, UnitKind::City, 20, PickKind::Pyramid); }, Status::Chosen,
       "CHOSEN"},
      {"a Pyramid taken by Poland", Culture::Poland, true,
       [](sim::Match& m) { return building_with(m, 1, UnitKind::City, 20, PickKind::Pyramid); }, Status::Chosen,
       "CHOSEN"},
      {"a realm without a culture", Culture::None, true,
       [](sim::Match& m) { return building_with(m, 1, UnitKind::City, 20); }, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Match m = cultures_match(c.culture, c.heritage);
    const u32 slot = c.stage(m);
    const std::optional<HeritagePathOffer> offer = path_choices(m, slot);
    ASSERT_EQ(offer.has_value(), c.status.has_value());
    if (!offer) continue;
    EXPECT_EQ(offer->status, *c.status);
    EXPECT_EQ(heritage_card_status(*offer), c.line);
  }
}

TEST(HeritageOffer, AChosenPathsNotes) {
  // Two Egyptian Cities with the Pyramid in force: the later one does not count.
  sim::Match m = cultures_match(Culture::Egypt, true);
  const u32 first = building_with(m, 1, UnitKind::City, 20, PickKind::Pyramid);
  const u32 second = building_with(m, 1, UnitKind::City, 40, PickKind::Pyramid);
  m.picks[m.units[second].tile].active_at = 10;
  EXPECT_FALSE(path_choices(m, first)->not_counting);
  EXPECT_TRUE(path_choices(m, second)->not_counting);
  EXPECT_FALSE(path_choices(m, second)->foreign);

  sim::Match polish = cultures_match(Culture::Poland, true);
  const u32 taken = building_with(polish, 1, UnitKind::City, 20, PickKind::Pyramid);
  EXPECT_TRUE(path_choices(polish, taken)->foreign);
  EXPECT_EQ(foreign_heritage_text(path_choices(polish, taken)->culture),
            "an Egyptian Heritage building: you may change it to one of the three");
}

// The texts the card paints in painting order, and its rectangle.
std::pair<std::vector<std::string>, ui::Rect> painted_card(const HeritagePathOffer& offer, f32 width, f32 scale) {
  ui::testing::Harness h({1280, 720});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  std::vector<std::string> texts;
  ui::Rect rect;
  h.frame([&](ui::Ui& ui) {
    rect = paint_heritage_path_card(ui, offer, width, scale, false, true).rect();
    for (const auto& clipped : ui.ctx().graphics().list(ui.layer_id()))
      if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) texts.push_back(t->galley->text());
  });
  return {texts, rect};
}

TEST(HeritageCardPainted, TheCardsLines) {
  HeritagePathOffer needs;
  needs.status = Status::NeedsHeritage;
  needs.path = PickKind::Seilbahn;
  needs.culture = 3;
  needs.effect = "Bastion guards, and a cable";
  HeritagePathOffer refused = needs;
  refused.status = Status::Refused;
  refused.refusal = "this building has had its path and its one change, and a great deal more besides";
  struct Case {
    std::string name;
    HeritagePathOffer offer;
    f32 scale;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases{
      {"before the research", needs, 1, {"Seilbahn", "Bastion guards, and a cable", "needs Alpine Engineering"}},
      {"a long refusal is cut", refused, 1.5f,
       {"Seilbahn", "Bastion guards, and a cable", "this building has had its path and its …"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [texts, rect] = painted_card(c.offer, 300 * c.scale, c.scale);
    ASSERT_EQ(texts.size(), c.texts.size());
    for (usize i = 0; i < texts.size(); ++i) {
      if (c.texts[i].ends_with("…")) {
        EXPECT_TRUE(texts[i].ends_with("…")) << texts[i];
      } else {
        EXPECT_EQ(texts[i], c.texts[i]);
      }
    }
    EXPECT_FLOAT_EQ(rect.height(), 70 * c.scale);
  }
}

// The column's lines keep the colour they are given (the card's name greys
// when refused), whole when they fit, else one row cut with "…" inside the width.
TEST(HeritageCardPainted, ALineKeepsItsColourAndIsCutToItsWidth) {
  ui::testing::Harness h({1280, 720});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::Color32 grey = ui::Color32::from_rgb(132, 142, 166);
  h.frame([&](ui::Ui& ui) {
    const ui::FontId font = ui::body_font(12);
    const auto whole = single_line_text(ui.painter(), "Seilbahn", font, grey, 200);
    EXPECT_EQ(whole->text(), "Seilbahn");
    EXPECT_EQ(whole->job->sections[0].format.color, grey);
    const auto cut = single_line_text(ui.painter(), "this building has had its path and its one change", font, grey, 80);
    EXPECT_EQ(cut->rows.size(), 1u);
    EXPECT_TRUE(cut->text().ends_with("…")) << cut->text();
    EXPECT_LE(cut->rect.width(), 80.0f);
    EXPECT_EQ(cut->job->sections[0].format.color, grey);
  });
}

TEST(HeritageCardPainted, ARefusedCardGreysItsCulturesPicture) {
  // As in a match whose HUD has painted no culture picture yet this frame.
  ui::culture_art_forget_context();
  const ui::Color32 grey = ui::Color32::from_rgba_premultiplied(88 * 170 / 255, 95 * 170 / 255, 111 * 170 / 255, 170);
  struct Case {
    std::string_view name;
    u8 culture;
    bool picture;
  };
  const Case cases[] = {{"Egypt's picture, greyed", 1, true}, {"no Swiss picture: the dim sigil", 3, false}};
  for (const Case& c : cases) {
    HeritagePathOffer refused;
    refused.status = Status::Refused;
    refused.path = c.culture == 1 ? PickKind::Pyramid : PickKind::Seilbahn;
    refused.culture = c.culture;
    refused.refusal = "one per realm";
    ui::testing::Harness h({1280, 720});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    std::vector<ui::Color32> tints;
    h.frame([&](ui::Ui& ui) {
      paint_heritage_path_card(ui, refused, 300, 1, false, true);
      for (const auto& clipped : ui.ctx().graphics().list(ui.layer_id()))
        if (const auto* mesh = std::get_if<ui::MeshShape>(&clipped.shape); mesh && mesh->mesh->texture != ui::TextureId{})
          tints.push_back(mesh->mesh->vertices.at(0).color);
    });
    EXPECT_EQ(tints, c.picture ? std::vector<ui::Color32>{grey} : std::vector<ui::Color32>{}) << c.name;
  }
}

class HeritageCardDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &m_;
      in.local_realm = 1;
      in.selected_unit = selected_;
      h_.frame_ctx([&](ui::Context& ctx) { actions_ = run_hud(ctx, hud_, in); });
    }
  }
  bool shows(WidgetType type, std::string_view label) const { return h_.report(type, label) != nullptr; }
  // Clicks the widget and gathers the actions of every frame of the click.
  HudActions click(WidgetType type, std::string_view label) {
    HudActions all;
    const ui::WidgetReport* w = h_.report(type, label);
    if (w == nullptr) {
      ADD_FAILURE() << label << " not drawn";
      return all;
    }
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames();
    h_.press(at);
    frames();
    h_.release(at);
    frames();
    all.insert(all.end(), actions_.begin(), actions_.end());
    frames();
    all.insert(all.end(), actions_.begin(), actions_.end());
    return all;
  }
  static std::vector<sim::actions::PickUpgrade> orders(const HudActions& actions) {
    std::vector<sim::actions::PickUpgrade> out;
    for (const HudAction& a : actions)
      if (const auto* o = std::get_if<hud_action::Order>(&a))
        if (const auto* p = std::get_if<sim::actions::PickUpgrade>(&o->action.value)) out.push_back(*p);
    return out;
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_;
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u32> selected_;
  HudActions actions_;
};

TEST_F(HeritageCardDrawn, TheRowShowsOnlyWithCultures) {
  struct Case {
    std::string name;
    bool cultures;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases{
      {"cultures on", true,
       {"sigil = a Heritage building", "Takes the place of this city's path.",
        "Pyramid levels counting 1 of 6 \u00b7 +"}},
      {"cultures off", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = cultures_match(Culture::Egypt, true);
    m_.settings.cultures = c.cultures;
    selected_ = building_with(m_, 1, UnitKind::City, 20, PickKind::Pyramid);
    frames(3);
    EXPECT_EQ(shows(WidgetType::Button, "The Pyramid"), c.cultures);
    EXPECT_EQ(shows(WidgetType::Label, "sigil = a Heritage building"), c.cultures);
    for (const std::string& l : c.labels) {
      bool found = false;
      for (const ui::WidgetReport& w : h_.last().platform_output.widgets) found |= w.info.label.starts_with(l);
      EXPECT_TRUE(found) << l;
    }
  }
}

TEST_F(HeritageCardDrawn, AClickOrdersThePathOrOpensTheResearch) {
  struct Case {
    std::string name;
    bool heritage;
    u16 owner;
    u8 open_sheet;
    bool ordered;
  };
  const std::vector<Case> cases{
      {"open: the order, the cable aimed from the post", true, 1, 0, true},
      {"before the research: the research screen at Heritage", false, 1, 2, false},
      {"another realm's post: read only", true, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_ = cultures_match(Culture::Switzerland, c.heritage);
    if (c.owner != 1) sim::set_realm_culture(m_, c.owner, Culture::Switzerland);
    hud_ = new_hud({}, {}, false);
    selected_ = building_with(m_, c.owner, UnitKind::DefensePost, c.owner == 1 ? 20 : 150);
    frames(3);
    const u32 tile = m_.units[*selected_].tile;
    const std::vector<sim::actions::PickUpgrade> sent = orders(click(WidgetType::Button, "Seilbahn"));
    EXPECT_EQ(hud_.open_sheet, c.open_sheet);
    if (c.open_sheet == 2) {
      EXPECT_EQ(hud_.research.selected, 14);
    }
    ASSERT_EQ(sent.size(), c.ordered ? 1u : 0u);
    // The post's path is remembered for the next posts only once it is ordered.
    EXPECT_EQ(hud_.post_path, c.ordered ? static_cast<u8>(PickKind::Seilbahn) : u8{255});
    if (!c.ordered) continue;
    EXPECT_EQ(sent[0].tile, tile);
    EXPECT_EQ(sent[0].pick, PickKind::Seilbahn);
    EXPECT_EQ(hud_.cable_anchor, tile);
  }
}

TEST_F(HeritageCardDrawn, OnlyAPostsPathIsRememberedForTheNextPosts) {
  m_ = cultures_match(Culture::Egypt, true);
  hud_ = new_hud({}, {}, false);
  selected_ = building_with(m_, 1, UnitKind::City, 20);
  frames(3);
  const std::vector<sim::actions::PickUpgrade> sent = orders(click(WidgetType::Button, "The Pyramid"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].pick, PickKind::Pyramid);
  EXPECT_EQ(hud_.post_path, 255);
}

TEST_F(HeritageCardDrawn, AChosenCardsNotesFollowIt) {
  m_ = cultures_match(Culture::Egypt, true);
  building_with(m_, 1, UnitKind::City, 20, PickKind::Pyramid);
  selected_ = building_with(m_, 1, UnitKind::City, 40, PickKind::Pyramid);
  m_.picks[m_.units[*selected_].tile].active_at = 10;
  frames(3);
  EXPECT_TRUE(shows(WidgetType::Label, "not counting: another counts first"));

  m_ = cultures_match(Culture::Poland, true);
  selected_ = building_with(m_, 1, UnitKind::City, 20, PickKind::Pyramid);
  frames(3);
  EXPECT_TRUE(shows(WidgetType::Label, "an Egyptian Heritage building: you may change it to one of the three"));
}

TEST(HeritageQueue, FiveQueuedPathsWithGoldForTwo) {
  sim::Match m = cultures_match(Culture::Greece, true);
  m.players[1].gold = 2.5 * sim::pick_price(m, 1, PickKind::TriremePens);
  Hud hud = new_hud({}, {}, false);
  std::vector<u32> ports;
  for (u32 i = 0; i < 5; ++i) {
    ports.push_back(m.units[building_with(m, 1, UnitKind::Port, 10 + 10 * i)].tile);
    queue_pick(hud, ports.back(), static_cast<u8>(PickKind::TriremePens));
  }
  // Each frame's sent order reaches the match before the next frame.
  std::vector<std::pair<f32, u32>> sent;
  for (const f32 now : {10.0f, 10.1f, 10.25f, 10.4f, 10.5f, 10.75f}) {
    HudActions actions;
    drain_path_order_queue(hud, m, 1, now, actions);
    for (const HudAction& a : actions) {
      const auto& pick = std::get<sim::actions::PickUpgrade>(std::get<hud_action::Order>(a).action.value);
      sent.emplace_back(now, pick.tile);
      ASSERT_FALSE(sim::apply_pick_upgrade(m, 1, pick.tile, pick.pick));
    }
  }
  const std::vector<std::pair<f32, u32>> expected{{10.0f, ports[0]}, {10.25f, ports[1]}};
  EXPECT_EQ(sent, expected);
  EXPECT_TRUE(hud.queued_picks.empty()) << "the want of gold drops the rest";
}

}  // namespace
}  // namespace wq::hud
