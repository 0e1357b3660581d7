#include "wq_view/backdrop/overlay.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "wq_base/color.h"
#include "wq_base/numeric.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_view/backdrop/director.h"

namespace wq::view::backdrop {

namespace {

constexpr std::array<u8, 4> NEUTRAL_WORDS{242, 244, 248, 255};

u8 channel(f32 v) { return static_cast<u8>(std::clamp(std::round(v), 0.0f, 255.0f)); }

// A realm's colour as opaque bytes, mixed with white by 0.45.
std::array<u8, 3> light_colour(const BackdropWorld& w, u16 realm) {
  const auto& c = w.realm(std::clamp<u16>(realm, 1, 4)).colour;
  const Color32 own = Color32::from_rgb(channel(c[0] * 255.0f), channel(c[1] * 255.0f), channel(c[2] * 255.0f));
  const Color32 light = lerp_colour(own, Color32::from_rgb(255, 255, 255), 0.45f);
  return {light.r, light.g, light.b};
}

struct Projector {
  const render::Camera& view;
  u32 w, h;
  const render::Heightfield& terrain;
  std::optional<std::array<f32, 2>> at(Point p) const {
    const auto s = render::project_to_screen(view, w, h, {p.x, render::ground_height(terrain, p.x, p.y), p.y});
    if (!s) return std::nullopt;
    return std::array<f32, 2>{s->x, s->y};
  }
};

// The caption on screen at t: the due captions played as a queue, 6.2 s each,
// at most two waiting.
std::optional<std::pair<const Caption*, f32>> caption_on_screen(const BackdropStage& stage, const std::vector<u32>& hidden,
                                                                f32 t) {
  std::vector<const Caption*> due;
  for (const Caption& c : stage.captions)
    if (c.time <= t && std::find(hidden.begin(), hidden.end(), c.id) == hidden.end()) due.push_back(&c);
  std::stable_sort(due.begin(), due.end(), [](const Caption* a, const Caption* b) { return total_less(a->time, b->time); });
  const Caption* showing = nullptr;
  f32 start = 0;
  std::deque<const Caption*> waiting;
  auto advance_to = [&](f32 time) {
    while (showing && start + 6.2f <= time) {
      const f32 end = start + 6.2f;
      showing = nullptr;
      if (!waiting.empty()) {
        showing = waiting.front();
        waiting.pop_front();
        start = std::max(showing->time, end);
      }
    }
  };
  for (const Caption* c : due) {
    advance_to(c->time);
    if (!showing) {
      showing = c;
      start = c->time;
    } else {
      waiting.push_back(c);
      if (waiting.size() >= 3) waiting.pop_front();
    }
  }
  advance_to(t);
  if (!showing || t < start) return std::nullopt;
  return std::pair{showing, t - start};
}

// The halos of the staged bombs at time t, in the order of the events: red
// over the target while the bomb flies, a pale flash where it ends (short of
// the target when it is shot down), then a green glow over a target it spared.
void bomb_halos(const BackdropWorld& w, const Projector& project, f32 t, f32 H, std::vector<Halo>& halos) {
  for (const BeatEvent& e : w.stage.events) {
    if (e.kind != 0 && e.kind != 1) continue;
    const BombBeat& bomb = std::get<BombBeat>(e.payload);
    const f32 a = bomb.launch + 1.2f, d = bomb.launch + (bomb.intercepted ? 3.8f : 5.2f);
    auto halo = [&](Point at, f32 strength, std::array<u8, 3> c) {
      if (const auto p = project.at(at)) halos.push_back({*p, 0.18f * H, strength, c});
    };
    if (a <= t && t < d) halo(bomb.target, 0.16f * std::clamp((t - a) / (d - a), 0.0f, 1.0f), {255, 92, 92});
    if (t - d >= 0 && t - d < 0.6f) {
      const Point end = bomb.intercepted ? Point{bomb.silo.x + 0.65f * (bomb.target.x - bomb.silo.x),
                                                 bomb.silo.y + 0.65f * (bomb.target.y - bomb.silo.y)}
                                         : bomb.target;
      halo(end, 0.22f * (1.0f - (t - d) / 0.6f), {255, 217, 163});
    }
    if (bomb.intercepted && t - d >= 0 && t - d < 2.0f) halo(bomb.target, 0.12f * (1.0f - (t - d) / 2.0f), {94, 227, 111});
  }
}

}  // namespace

std::pair<std::string_view, std::array<u8, 3>> beat_banner(u8 kind) {
  switch (kind) {
    case 0: return {"INCOMING", {255, 92, 92}};
    case 1: return {"INTERCEPTED", {94, 227, 111}};
    case 2: return {"LANDING", {255, 179, 71}};
    case 3: return {"ADVANCING", {94, 227, 111}};
    default: return {"HOLDING", {196, 204, 222}};
  }
}

BackdropOverlay backdrop_frame(const Backdrop& b) {
  BackdropOverlay o;
  o.veil = b.layout_class == 0 ? 0.88f : 0.9f;
  if (!b.view || b.state != SceneState::Ready || !b.world) {
    o.own_ground = b.mode == game::BackdropMode::Off || b.state == SceneState::OwnGround;
    return o;
  }
  const BackdropWorld& w = *b.world;
  const f32 t = b.world_time;
  const f32 H = b.viewport[1];
  const Projector project{*b.view, sat_cast<u32>(std::round(std::max(b.viewport[0], 1.0f))),
                          sat_cast<u32>(std::round(std::max(b.viewport[1], 1.0f))), w.terrain};
  // 1. The leader.
  u16 leader = 1;
  for (u16 r = 2; r <= 4; ++r)
    if (w.realm(r).tile_count > w.realm(leader).tile_count) leader = r;
  const BackdropRealm& lr = w.realm(leader);
  o.leader_culture = std::string(sim::culture_name(lr.culture));
  o.share = static_cast<f32>(lr.tile_count) / static_cast<f32>(std::max<u32>(w.land_tiles, 1));
  o.share_eased = b.leader_share.value_or(o.share);
  for (usize i = 0; i < 3; ++i) o.leader_colour[i] = channel(lr.colour[i] * 255.0f);
  // 2. The banner.
  const auto [label, colour] = beat_banner(b.beat);
  o.label = std::string(label);
  o.label_colour = {colour[0], colour[1], colour[2], 255};
  o.label_fade = std::clamp(b.beat_time / 0.3f, 0.0f, 1.0f);
  if (o.label_fade < 1.0f && b.prev_beat != 255) {
    const auto [prev, prev_colour] = beat_banner(b.prev_beat);
    o.prev_label = std::string(prev);
    o.prev_label_colour = {prev_colour[0], prev_colour[1], prev_colour[2], 255};
  }
  // 3. The caption.
  if (const auto on = caption_on_screen(w.stage, b.cards_offscreen, t)) {
    OverlayCaption cap;
    cap.age = on->second;
    for (const CaptionSpan& s : on->first->spans) {
      if (s.realm == 0) {
        cap.pieces.push_back({s.text, NEUTRAL_WORDS});
      } else {
        const std::array<u8, 3> c = light_colour(w, s.realm);
        cap.pieces.push_back({s.text, {c[0], c[1], c[2], 255}});
      }
    }
    o.caption = std::move(cap);
  }
  // 4. The burst of a bomb shot down.
  for (const BeatEvent& e : w.stage.events) {
    if (e.kind != 0 && e.kind != 1) continue;
    const BombBeat& bomb = std::get<BombBeat>(e.payload);
    const f32 age = t - (bomb.launch + 3.8f);
    if (!bomb.intercepted || age < 0 || age >= 1.6f) continue;
    if (const auto p = project.at(bomb.target)) o.bursts.push_back({*p, age, 0});
    break;
  }
  // 5. The realm halos.
  for (const RealmMarker& m : b.markers) {
    if (!m.valid) continue;
    o.halos.push_back({{m.point.x, m.point.y}, 0.3f * H,
                       0.14f * (1.0f + 0.15f * std::sin(2.0f * std::numbers::pi_v<f32> * t / 7.0f)),
                       light_colour(w, m.realm)});
  }
  // 6. The front halo.
  if (const Attack* a = busiest_attack(w))
    if (const auto p = project.at(a->centre)) o.halos.push_back({*p, 0.14f * H, 0.1f, {255, 179, 71}});
  // 7. The bomb halos.
  bomb_halos(w, project, t, H, o.halos);
  // 8. The card.
  for (const BeatEvent& e : w.stage.events) {
    if (e.kind != 6 || !(e.shown_from + 2.5f <= t && t < e.shown_until)) continue;
    if (std::find(b.cards_offscreen.begin(), b.cards_offscreen.end(), e.id) != b.cards_offscreen.end()) continue;
    const BackdropRealm& r = w.realm(std::clamp<u16>(std::get<CardBeat>(e.payload).realm, 1, 4));
    if (!r.cities.empty())
      if (const auto p = project.at({r.cities[0].x, r.cities[0].y})) {
        o.card_point = *p;
        o.card_age = t - e.shown_from - 2.5f;
        o.card_culture = r.culture;
      }
    break;
  }
  // 9-10.
  o.title = std::string(backdrop_scene(w.scene).title);
  o.time = t;
  if (b.drawn) {
    f32 dip = 0;
    const Shot& shot = w.stage.shot;
    if (shot.cut) {
      const f32 s = t - shot.start;
      if (s >= 0 && s < 0.25f) dip = 4 * s;
      else if (s >= 0.25f) dip = std::clamp(1.0f - (s - 0.25f) / 0.35f, 0.0f, 1.0f);
    }
    o.scene_alpha = b.fade_in * (b.page_turn ? 1.0f - b.page_turn_progress : 1.0f) * (1.0f - dip);
  }
  return o;
}

}  // namespace wq::view::backdrop
