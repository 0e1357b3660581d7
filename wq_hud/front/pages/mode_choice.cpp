#include "wq_hud/front/pages/mode_choice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/modesdata.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/front/lobby/lobbyrows.h"
#include "wq_hud/front/pages/map_thumbnail.h"

namespace wq::hud {
namespace {

constexpr std::string_view BANNER_LOG = "wq_app::modebanner";
constexpr f64 BANNER_NOTICE_SECONDS = 4.0;

bool holds(std::span<const std::string> maps, std::string_view key) {
  return std::ranges::find(maps, key) != maps.end();
}

}  // namespace

std::optional<u8> mode_of_banner(u8 banner) {
  if (banner < BANNER_DISASTERS) return banner;
  if (banner == BANNER_NEIGHBOURS) return game::MODE_OUTSIDE_THREAT;
  return std::nullopt;
}

u8 banner_of_mode(u8 mode) { return mode >= game::MODE_OUTSIDE_THREAT ? BANNER_NEIGHBOURS : mode; }

std::optional<std::string> mode_player_refusal(u8 mode, u32 players) {
  const u32 cap = MODE_PLAYER_CAPS[std::min<u8>(mode, 5)];
  if (players <= cap) return std::nullopt;
  return game::shorten_for_phone(fmt::format("too many players: {} of {}", players, cap));
}

std::vector<u8> modes_on_map(std::string_view map) {
  std::vector<u8> out;
  for (u8 m = 0; m < game::MODE_COUNT; ++m)
    if (game::mode_on_map(m, map)) out.push_back(m);
  return out;
}

std::string map_label_with_mode(std::string_view map, std::string_view display_name) {
  if (map == "switzerlandneighbours") {
    const std::vector<u8> modes = modes_on_map(map);
    if (modes.size() == 1) return fmt::format("{} ({})", display_name, MODE_TITLES[modes.front()]);
  }
  return std::string(display_name);
}

std::vector<std::string> map_list_labels(ui::Context& ctx, Hud& hud, std::span<const std::string> maps) {
  std::vector<std::string> out;
  out.reserve(maps.size());
  for (const std::string& map : maps) out.push_back(map_label_with_mode(map, map_thumbnail(ctx, hud, map).display_name));
  return out;
}

void fit_map_to_mode(game::LobbySetup& setup, std::span<const std::string> maps) {
  game::repair_map_for_mode(setup, maps);
}

u32 mode_nations_available(const game::LobbySetup& s) {
  return game::mode_nation_count(s.map, static_cast<sim::Mode>(s.mode), s.resolution, game::map_nations(s.map));
}

void set_setup_mode(game::LobbySetup& s, ModeChoiceMemory& memory, std::span<const std::string> maps, u8 mode,
                    AvailableNations available_of) {
  mode = std::min<u8>(mode, game::MODE_OUTSIDE_THREAT);
  const u8 old = s.mode;
  if (old == game::MODE_CLASSIC && mode == game::MODE_CLASSIC) return;
  if (old == game::MODE_CLASSIC) memory.classic = {true, s.nations, s.tribes};
  s.mode = mode;
  fit_map_to_mode(s, maps);
  settle_setup_choices(s);
  const u32 available = available_of(s);
  switch (mode) {
    case game::MODE_CLASSIC: {
      const ModeChoiceMemory::Counts from = memory.classic.set  ? memory.classic
                                            : memory.second.set ? memory.second
                                                                : ModeChoiceMemory::Counts{true, s.nations, s.tribes};
      s.nations = std::min(available, from.nations);
      s.tribes = from.tribes;
      memory.classic.set = false;
      break;
    }
    case game::MODE_OUTSIDE_THREAT: {
      const ModeChoiceMemory::Counts from =
          memory.classic.set ? memory.classic : ModeChoiceMemory::Counts{true, s.nations, s.tribes};
      s.nations = s.map == "switzerlandneighbours" ? available : std::min(available, from.nations);
      s.tribes = from.tribes;
      break;
    }
    default: {
      const u32 opponents = mode == game::MODE_WHITEOUT ? 5 : 3;
      s.nations = std::min(available, opponents);
      s.tribes = opponents - s.nations;
      break;
    }
  }
}

game::LobbySetup lobby_setup_of(const game::MatchChoices& c) {
  game::LobbySetup s;
  s.map = c.map;
  s.name = c.name;
  s.match_minutes = c.match_minutes;
  s.seed = c.seed;
  s.tribes = c.tribes;
  s.nations = c.nations;
  s.your_team = game::TeamPick{c.your_team.has_value(), c.your_team.value_or(0)};
  s.sides = static_cast<u8>(c.sides);
  s.team_count = c.team_count;
  s.infinite_gold = c.infinite_gold;
  s.instant_build = c.instant_build;
  s.instant_research = c.instant_research;
  s.no_nukes = c.no_nukes;
  s.early_grace_on = c.starting_protection;
  s.cultures = c.cultures;
  s.deal3 = c.deal;
  s.strength = static_cast<u8>(c.strength);
  s.peace_on_arrival = c.peace_on_arrival;
  s.resolution = static_cast<u8>(c.resolution);
  s.extra_win = c.extra_win ? 1 : 0;
  s.difficulty = static_cast<u8>(c.difficulty);
  s.mode = static_cast<u8>(c.mode);
  s.arrival_minute = static_cast<u8>(std::min<u32>(c.arrival_minute, 255));
  s.ai_own = c.ai_on_own;
  return s;
}

void take_mode_fields(game::MatchChoices& c, const game::LobbySetup& s) {
  c.map = s.map;
  c.tribes = s.tribes;
  c.nations = s.nations;
  c.your_team = s.your_team.picked ? std::optional<u8>(s.your_team.colour) : std::nullopt;
  c.sides = static_cast<game::Sides>(s.sides);
  c.team_count = s.team_count;
  c.peace_on_arrival = s.peace_on_arrival;
  c.extra_win = s.extra_win != 0;
  c.mode = static_cast<sim::Mode>(s.mode);
  if (c.arrival_minute != s.arrival_minute) c.arrival_secs.reset();
  c.arrival_minute = s.arrival_minute;
}

void apply_mode_choice(game::MatchChoices& c, ModeChoiceMemory& memory, std::span<const std::string> maps, u8 mode) {
  game::LobbySetup s = lobby_setup_of(c);
  set_setup_mode(s, memory, maps, mode);
  take_mode_fields(c, s);
}

game::LobbySetup fit_setup_to_mode(const game::LobbySetup& setup, std::span<const std::string> maps,
                                   std::optional<u8> mode, ModeChoiceMemory* memory) {
  game::LobbySetup s = setup;
  if (mode) {
    ModeChoiceMemory scratch;
    set_setup_mode(s, memory ? *memory : scratch, maps, *mode);
  }
  // A Classic set-up switched to Classic keeps its map in the switch: fit it here.
  fit_map_to_mode(s, maps);
  settle_setup_choices(s);
  return s;
}

bool mode_banner_tap(game::MatchChoices& c, ModeChoiceMemory& memory, std::span<const u8> live,
                     std::optional<PanelToast>& toast, std::span<const std::string> maps, u8 banner,
                     bool players_check, u32 players, f64 now) {
  const f64 until = now + BANNER_NOTICE_SECONDS;
  if (banner == BANNER_DISASTERS) {
    if (std::ranges::find(live, BANNER_DISASTERS) == live.end())
      toast = PanelToast{"Coming soon", until, std::nullopt, false, 2};
    return false;
  }
  const std::optional<u8> mode = mode_of_banner(banner);
  if (!mode) return false;
  if (players_check) {
    if (std::optional<std::string> refusal = mode_player_refusal(*mode, players)) {
      toast = PanelToast{std::move(*refusal), until, std::nullopt, true, 2};
      return false;
    }
  }
  // A mode that no installed map offers has no match to start (an install
  // without the maps that hold its data).
  if (game::maps_for_mode(game::setup_map_list(maps), *mode).empty()) {
    toast = PanelToast{fmt::format("No installed map offers {}", MODE_TITLES[*mode]), until, std::nullopt, true, 2};
    return false;
  }
  if (toast && (toast->kind == 2 || toast->kind == 3)) toast.reset();
  const std::string old_map = c.map;
  apply_mode_choice(c, memory, maps, *mode);
  if (players_check) return true;
  if (c.map != old_map && holds(maps, old_map)) {
    toast = PanelToast{fmt::format("No {} on {}: now {}", MODE_TITLES[*mode],
                                   map_label_with_mode(old_map, game::map_display_name(old_map)),
                                   game::map_display_name(c.map)),
                       until, std::nullopt, false, 3};
  }
  return true;
}

void draw_mode_toast(ui::Ui& ui, const Hud& hud, bool touch, f32 s) {
  if (!hud.panel_toast || hud.panel_toast->kind != 2) return;
  const PanelToast& t = *hud.panel_toast;
  ui::Context& ctx = ui.ctx();
  if (!(ctx.input().time < t.until) || !t.anchor || t.anchor->width() < 1) return;
  if (!t.anchor->intersect(ctx.screen_rect()).is_positive()) return;
  const ui::Id id = ui.id().with("mode_toast");
  const ui::Rect bubble = status_label(ctx, id, *t.anchor, t.text, !t.warning, touch, s);
  ui::Ui at(ctx, ui::LayerId{ui::Order::Tooltip, id}, id, bubble);
  at.interact(bubble, id.with("text"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, t.text));
  // A lasting notice goes on time without input.
  if (std::isfinite(t.until)) ctx.request_repaint_after(0.5);
}

std::vector<std::string> page_map_list(const Hud& hud) { return game::setup_map_list(hud.map_folders); }

void stage_mode_banners(Hud& hud, std::span<const std::string> live_names, std::optional<std::string_view> tap) {
  for (const std::string& name : live_names) {
    const u8 banner = game::mode_from_name(name);
    if (banner == BANNER_DISASTERS || banner == NO_BANNER) {
      log::warn(BANNER_LOG, "--lobby-live: {} is not doomsday, whiteout or flag", name);
      continue;
    }
    if (std::ranges::find(hud.mode_banners, banner) == hud.mode_banners.end()) hud.mode_banners.push_back(banner);
  }
  if (!tap) return;
  const u8 banner = game::mode_from_name(*tap);
  if (banner == NO_BANNER) return;
  const std::vector<std::string> maps = page_map_list(hud);
  mode_banner_tap(hud.match_choices, hud.mode_memory, hud.mode_banners, hud.panel_toast, maps, banner, false, 0, 0.0);
  if (hud.panel_toast) hud.panel_toast->until = std::numeric_limits<f64>::max();
}

}  // namespace wq::hud
