#include "wq_app/captures/capture_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include <fmt/format.h>

#include "wq_app/captures/staging.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/window/layout.h"
#include "wq_app/window/start.h"
#include "wq_audio/sfx.h"
#include "wq_hud/feed/chronicle.h"
#include "wq_hud/front/update/banner.h"
#include "wq_hud/hud.h"
#include "wq_platform/update/handover.h"
#include "wq_render/meshes.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_view/tile_searches.h"
#include "wq_view/view.h"

namespace wq::app {

std::optional<std::pair<u16, u32>> first_live_push(const sim::Match& match, std::optional<u16> realm,
                                                    std::span<const sim::Realm> stretch) {
  const auto push_of = [&match](u16 r) -> std::optional<std::pair<u16, u32>> {
    for (const sim::AttackState& a : match.attacks) {
      if (!a.finished && a.attacker == r && a.troops >= 1.0 && a.target != 0) return std::pair{r, a.id};
    }
    return std::nullopt;
  };
  if (realm) {
    if (auto push = push_of(*realm)) return push;
  }
  for (const sim::Realm& r : stretch) {
    if (!r.seated || !r.alive) continue;
    if (auto push = push_of(r.id)) return push;
  }
  return std::nullopt;
}

Fraction largest_research_factor(std::span<const u8> projects, u8 byte, Fraction start) {
  Fraction best = start;
  for (u8 p : projects) {
    Fraction f{1, 1};
    if (p == 4) f = {9, 10};
    if (p == 6 && (byte == 4 || byte == 9)) f = {3, 1};
    // a/b > c/d when a × d > c × b, in 128 bits so that no product overflows.
    if (static_cast<unsigned __int128>(f.num) * best.den > static_cast<unsigned __int128>(best.num) * f.den) best = f;
  }
  return best;
}

std::pair<u32, sim::UnitData::Fighter> stage_flight(sim::Match& m, u16 realm, f64 x, f64 z, u32 count,
                                                    sim::FighterJob mission, f64 to_x, f64 to_z) {
  const sim::TileMap& map = *m.map;
  u32 tile = 0;
  if (x >= 0 && z >= 0 && x < map.width && z < map.height)
    tile = static_cast<u32>(x) + static_cast<u32>(z) * map.width;
  std::optional<u32> home;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.kind == sim::UnitKind::Airport && u.owner == realm) {
      home = u.tile;
      break;
    }
  if (!home && realm < m.players.size()) home = m.players[realm].start;
  const sim::UnitData::Fighter wing{.home = home.value_or(tile),
                                    .x = x,
                                    .y = z,
                                    .planes = count,
                                    .fuel = 600,
                                    .job = std::move(mission),
                                    .tx = to_x,
                                    .ty = to_z};
  const u32 slot = sim::create_unit(m, sim::UnitKind::Fighter, realm, tile, sim::UnitData{wing});
  return {slot, wing};
}

bool cutscene_camera(render::Camera& camera, const std::function<render::Vec3(f32, f32)>& ground, f32 map_width,
                     f32 map_height, const CutsceneState& state) {
  if (state.current >= state.shots.size()) return false;
  const CutsceneShot& shot = state.shots[state.current];
  if (shot.no_camera || !shot.from) return false;
  // A shot of no length stands at its end at once.
  const f64 t = shot.seconds > 0 ? std::clamp(state.elapsed / shot.seconds, 0.0, 1.0) : 1.0;
  const f32 s = static_cast<f32>(t * t * (3 - 2 * t));
  const f32 whole = render::fit_camera(map_width, map_height).distance;
  const auto distance = [whole](const CutsceneDistance& d) { return d.whole_map ? whole : d.distance; };
  const f32 from = distance(*shot.from), to = distance(shot.to);
  camera.target = ground(state.x, state.z);
  camera.distance = from + s * (to - from);
  camera.yaw = 0;
  return true;
}

void view_render_scale(view::View& v, const render::Camera& camera, const Options& o, game::GpuTier tier) {
  const f32 d = o.phone ? o.phone->density : 1.0f;
  const auto [w, h] = o.phone ? phone_pixels(*o.phone) : o.size;
  const bool touch = o.touch && page_takes_ui_size(o) && static_cast<f32>(w) / std::max(d, 0.0001f) < 1000.0f;
  const f32 s = std::max(d * ui_size_factor(o.ui_size.value_or(game::UiSize::Normal)), 0.75f);
  const f32 u = render::units_per_pixel(camera, std::max(w, 1u), std::max(h, 1u));
  v.stroke = touch ? u * 3.0f * s : u * 2.5f;
  v.thin_stroke = touch ? u * s : u;
  v.tick_length = 0.1f;
  v.budget = tier == game::GpuTier::Budget;
  v.large_units = touch;
}

std::string instance_line(const view::View& v) {
  const u32 disc = static_cast<u32>(render::Mesh::Disc);
  const usize discs = std::ranges::count_if(v.instances, [&](const render::Instance& i) { return i.mesh == disc; });
  const bool aa = v.renderer && v.renderer->sample_count >= 2;
  return fmt::format("instances: {} drawn, {} structure discs, {} for the picks, anti-aliasing {}, models {}",
                     v.instances.size(), discs, v.event_marks.path_tags.size(), aa ? "on" : "off",
                     v.detailed_models ? "High" : "Low");
}

std::vector<CountedName> hud_holdings(const hud::Hud& hud) {
  std::vector<CountedName> out;
  for (const hud::CensusEntry& e : hud::hud_census(hud)) out.emplace_back(std::string(e.name), e.count);
  return out;
}

void mixer_holdings(const audio::SoundMixer& mixer, std::vector<CountedName>& entries) {
  audio::sound_mixer_stats(mixer, entries);
}

std::string join_counted_names(std::span<const CountedName> entries) {
  std::string out;
  for (const auto& [name, count] : entries) {
    if (!out.empty()) out += ", ";
    out += fmt::format("{} {}", name, count);
  }
  return out;
}

std::string holdings_text(const view::View& v, const hud::Hud& hud, const audio::SoundMixer& mixer) {
  std::vector<CountedName> entries = view::effect_census(v);
  for (CountedName& e : hud_holdings(hud)) entries.push_back(std::move(e));
  mixer_holdings(mixer, entries);
  return join_counted_names(entries);
}

std::optional<u32> mend_site(const sim::Match& m, u16 realm, u32 tile) {
  const sim::TileMap& map = *m.map;
  std::vector<std::pair<f64, u32>> cities = cities_by_distance(m, realm, tile);
  sort_by_distance(cities);
  const std::set<u32> fronts = tiles_attacked_in(m, realm);
  const std::set<u16> targets = realms_attacked_by(m, realm);
  // Quiet: no front of an attack on the realm and no land of a realm it attacks within 30.
  const auto quiet = [&](u32 at) {
    bool clear = true;
    view::disc_avoids(m, at, 30, fronts, targets, clear);
    return clear;
  };
  for (const auto& [distance, city] : cities) {
    for (u32 k = 0; k < 8; ++k) {
      const f64 angle = k * 45.0 * std::numbers::pi / 180.0;
      const i64 x = i64{map.x_of(city)} + static_cast<i64>(12.0 * std::cos(angle));
      const i64 y = i64{map.y_of(city)} + static_cast<i64>(12.0 * std::sin(angle));
      if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (map.is_land(t) && m.tile_owner[t] == realm && quiet(t)) return t;
    }
  }
  return std::nullopt;
}

std::string press_update_now(hud::Hud& hud) {
  hud::UpdateSection& section = hud.update_section;
  const std::optional<platform::Release> release = hud::update_banner_state(section);
  if (section.dismissed || !release) return "--press-update-now: no banner (the check found nothing newer)";
  if (section.phone) return "--press-update-now: the phone's own download is drawn, never fetched in a capture; nothing pressed";
  if (hud::update_pending(section) == hud::BannerChoice::Download)
    return "--press-update-now: the banner offers Download, as this program was not installed by Velmora.exe; nothing "
           "pressed";
  const auto started = [&] {
    return fmt::format("--press-update-now: started Velmora.exe for Velmora {}; the game quits", release->version);
  };
  if (section.launcher && platform::hand_over_update(*section.launcher, release->version, section.base_address)) {
    section.close_requested = true;
    return started();
  }
  section.handover_failed = true;
  if (section.close_requested) return started();
  return fmt::format("--press-update-now: {}", hud::update_status_line(section));
}

}  // namespace wq::app
