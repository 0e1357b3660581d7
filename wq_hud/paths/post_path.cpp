#include "wq_hud/paths/post_path.h"

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/message_texts.h"
#include "wq_hud/marks/pick_overlay.h"
#include "wq_hud/panels/dock_trays.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud::paths {
namespace {

constexpr u8 POST_KIND = static_cast<u8>(sim::UnitKind::DefensePost);
constexpr ui::Color32 POST_CHIP_AMBER = ui::Color32::from_rgb(255, 179, 71);
constexpr ui::Color32 POST_CHIP_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr u32 FITTING_SECONDS = 8;
constexpr u32 BUILD_SECONDS = 5;
constexpr u32 HINT_SHOWS = 3;

}  // namespace

bool post_path_applies(const Hud& hud, const sim::Match& m, std::optional<u16> realm, u8 build_kind, bool post_pick) {
  if (!realm || *realm >= m.players.size() || *realm >= m.realm_rules.size() || build_kind != POST_KIND) return false;
  if (hud.post_path >= sim::PICK_KIND_COUNT || hud.plain_posts) return false;
  if (!sim::research_code_met(m, *realm, static_cast<u8>(sim::TechId::Engineering))) return false;
  return !post_pick || sim::pick_building(static_cast<sim::PickKind>(hud.post_path)) == sim::UnitKind::DefensePost;
}

namespace {

f64 post_price_at(const sim::Match& m, u16 realm, std::optional<u32> tile) {
  if (tile) return sim::discounted_build_price(m, realm, sim::UnitKind::DefensePost, *tile, false);
  return sim::build_price(m, realm, sim::UnitKind::DefensePost);
}

bool affords(const sim::Match& m, u16 realm, f64 total) { return m.settings.infinite_gold || total <= m.players[realm].gold; }

}  // namespace

std::string path_price_text(std::string_view label, sim::PickKind pick, f64 total) {
  return fmt::format("{} + {} \u00B7 {}", label, pick_name(pick), game::format_compact_number(total));
}

std::optional<ChipText> post_path_chip(const Hud& hud, const sim::Match& m, std::optional<u16> realm, u8 build_kind,
                                       const BuildHoverState& hover) {
  if (!post_path_applies(hud, m, realm, build_kind, false) || hover.tag != 0) return std::nullopt;
  const auto pick = static_cast<sim::PickKind>(hud.post_path);
  const f64 post = post_price_at(m, *realm, hover.tile);
  const f64 total = post + sim::pick_price(m, *realm, pick);
  const bool can_pay = affords(m, *realm, total);
  const ui::Color32 colour = hover.placeable ? POST_CHIP_AMBER : POST_CHIP_RED;
  if (hud.touch_scale)
    return ChipText{fmt::format("{} is fitted {} after the post is up", pick_name(pick), fmt::format("{} s", FITTING_SECONDS)),
                    colour};
  std::string text = can_pay ? path_price_text("Post", pick, total)
                             : post_path_shortfall_text("Post", post, pick, total);
  if (!m.settings.instant_build) text += fmt::format(" \u00B7 {}s", BUILD_SECONDS);
  if (can_pay && hover.placeable && hud.build_hint_count <= HINT_SHOWS)
    text += fmt::format(" \u00B7 {} \u00B7 Shift places more", "Ctrl places a plain post");
  return ChipText{std::move(text), colour};
}

std::optional<sim::Action> post_path_order(const Hud& hud, const sim::Match& m, u16 realm, const sim::Action& build, bool ctrl) {
  const auto* b = build.get_if<sim::actions::Build>();
  if (b == nullptr || b->kind != sim::UnitKind::DefensePost || ctrl) return std::nullopt;
  if (b->tile >= m.tile_unit.size() || m.tile_unit[b->tile] != 0) return std::nullopt;
  if (!post_path_applies(hud, m, realm, POST_KIND, true)) return std::nullopt;
  const auto pick = static_cast<sim::PickKind>(hud.post_path);
  const f64 total = post_price_at(m, realm, b->tile) + sim::pick_price(m, realm, pick);
  if (!affords(m, realm, total)) return std::nullopt;
  return sim::Action{sim::actions::PickUpgrade{.tile = b->tile, .pick = pick}};
}

std::optional<std::pair<std::string, f64>> post_path_label(const Hud& hud, const sim::Match& m, std::optional<u16> realm,
                                                           u8 build_kind, const BuildHoverState& hover) {
  if (!post_path_applies(hud, m, realm, build_kind, true)) return std::nullopt;
  const auto pick = static_cast<sim::PickKind>(hud.post_path);
  const f64 post = hover.tag != 0 ? post_price_at(m, *realm, std::nullopt) : post_price_at(m, *realm, hover.tile);
  const f64 total = post + sim::pick_price(m, *realm, pick);
  if (!affords(m, *realm, total)) return std::nullopt;
  return std::pair{fmt::format("Post + {}", pick_name(pick)), total};
}

std::optional<std::pair<std::string, f64>> armed_post_label(const Hud& hud, const sim::Match& m, std::optional<u16> realm) {
  BuildHoverState hover{.tag = 1};
  if (hud.aim_mode == static_cast<u8>(AimMode::Build) && hud.aim_kind == POST_KIND && hud.build_site)
    hover = {.tag = 0, .tile = hud.build_site->tile, .placeable = hud.build_site->placeable};
  return post_path_label(hud, m, realm, POST_KIND, hover);
}

void fit_post_tray_entry(std::vector<TrayEntry>& entries, const Hud& hud, const sim::Match& m, std::optional<u16> realm) {
  const auto label = armed_post_label(hud, m, realm);
  if (!label) return;
  for (TrayEntry& e : entries) {
    if (e.kind != POST_KIND) continue;
    e.look.label = label->first;
    e.look.pieces = {{ui::GOLD, game::format_compact_number(label->second)}};
  }
}

}  // namespace wq::hud::paths
