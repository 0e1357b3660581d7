// The hand of culture cards for `--demo-hand`: the match is staged before the
// frame (the item aimed where a card is held over the map, the charges and
// timers of the state), the hand's own interface state and the pointer while
// the frame is prepared. A played card goes through the HUD's own drop and
// real ticks; its number is the one the HUD made of what the rules did.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/cultureshot.h"
#include "wq_app/captures/cursor_modes.h"
#include "wq_app/captures/staging.h"
#include "wq_app/cli/options.h"
#include "wq_app/frame_helpers/frame_helpers.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/session.h"
#include "wq_app/window/touch_targets.h"
#include "wq_audio/sfx.h"
#include "wq_base/numfmt.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/keys.h"
#include "wq_hud/panels/card_hand_frame.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_render/camera.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/settings.h"
#include "wq_view/picking/pointer.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

constexpr f64 HAND_GOLD = 1'000'000'000'000.0;
constexpr u8 HAND_ITEM_AIM = static_cast<u8>(hud::AimMode::CultureItem);
// The hand's clocks, as start times on the interface's clock (a capture's
// passes run at 0): the dealt card 0.424 s into its flight, the played card
// 0.62 s into its burst with its number shown for 0.5 s.
constexpr f32 DEAL_CLOCK = -0.424f;
constexpr f32 BURST_CLOCK = -0.62f;
constexpr f32 BURST_NUMBER_CLOCK = -0.5f;

std::optional<SceneFocus> hand_demo_stops(const CaptureWorld& w, std::string_view line) {
  w.say(line);
  return std::nullopt;
}

std::pair<f32, f32> hand_tile_point(const sim::TileMap& map, u32 tile) { return audio::tile_centre(map.width, tile); }

// A tile's centre at its ground height on the interface's screen.
std::optional<ui::Pos2> hand_tile_on_screen(const CaptureWorld& w, const CaptureInterfaceScale& scale, u32 tile) {
  const auto [x, z] = hand_tile_point(*w.match().map, tile);
  const auto p = render::project_to_screen(w.camera, scale.points.first, scale.points.second,
                                           view::ground_height_at(w.view(), x, z));
  if (!p) return std::nullopt;
  return ui::Pos2{p->x, p->y};
}

std::string hand_debug_f32(f32 v) {
  std::string text = fmt_display_f32(v);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

std::string hand_debug_u32(std::optional<u32> v) { return v ? fmt::format("Some({})", *v) : std::string("None"); }

// The seat's first running push on a realm, in list order.
std::optional<u32> hand_first_push(const sim::Match& m, u16 seat) {
  for (const sim::AttackState& a : m.attacks)
    if (!a.finished && !a.retreating && a.attacker == seat && a.target != 0) return a.id;
  return std::nullopt;
}

// The preview of the item held at the point, as the window computes it.
void hand_held_preview(CaptureWorld& w, const CaptureInterfaceScale& scale, u16 seat, const DropPoint& at) {
  const f32 k = std::max(scale.pixels_per_point, 0.1f);
  std::vector<view::AttackLabel> labels;
  for (const hud::FrontLabel& l : w.session->screen.front_labels)
    labels.push_back({l.x * k, l.y * k, l.attacker, l.target});
  const AimPreviewInput in{.seat = seat,
                           .labels = labels,
                           .pointer = render::ScreenPoint{at.at.x * k, at.at.y * k},
                           .tile = at.tile,
                           .front_attack = own_attack_near(w.match(), w.view().attack_fronts, seat, at.tile),
                           .pixels_per_point = k};
  aim_preview_under_pointer(w.hud, w.match(), w.view().marks, in);
}

// burst: the card played at the drop point through the HUD's own drop, then
// three ticks; the number the HUD made of it, shown.
void hand_burst_at(CaptureWorld& w, u16 seat, const DropPoint& at) {
  sim::Match& m = w.match();
  hud::Hud& hud = w.hud;
  const sim::CultureCard* card = sim::culture_by_id(m.players[seat].culture);
  hud.aim_mode = HAND_ITEM_AIM;
  hud.notice.reset();
  const std::optional<u32> attack = hand_first_push(m, seat);
  const std::optional<hud::HudAction> order = hud::use_culture_item(hud, m, seat, at.tile, attack, false, 0.0f);
  const auto* drop = order ? std::get_if<hud::hud_action::Order>(&*order) : nullptr;
  if (drop == nullptr) {
    w.say(fmt::format("the drop was refused: {}", hud.notice ? hud.notice->text : std::string()));
    return;
  }
  hud::start_view_tween(hud.hand, at.at, at.at, BURST_CLOCK, static_cast<u8>(card->item),
                        static_cast<u8>(m.players[seat].culture));
  const sim::Realm& realm = m.players[seat];
  hud.culture_digest.had_local_realm = true;
  hud.culture_digest.last_strength = realm.troops + realm.workers;
  const u8 charges = sim::item_charges(realm);
  w.session->pending.push_back(sim::Intent{seat, drop->action});
  for (u32 i = 0; i < 3; ++i) capture_tick(w);
  // The tick took its charge: the played card no longer keeps its gap.
  if (sim::item_charges(m.players[seat]) < charges) hud.hand.burst_card_out = false;
  if (hud.culture_digest.burst_text) {
    w.say(fmt::format("the number the rules gave: {}", *hud.culture_digest.burst_text));
    hud.hand.burst_label = hud::BurstLabel::Text;
    hud.hand.burst_text = std::move(*hud.culture_digest.burst_text);
    hud.hand.burst_label_time = BURST_NUMBER_CLOCK;
    hud.culture_digest.burst_text.reset();
  }
  hud.hand.last_pointer = ui::Pos2{at.at.x + 30, at.at.y + 40};
}

}  // namespace

std::optional<DropPoint> culture_aim_point(CaptureWorld& w, const CaptureInterfaceScale& scale, u16 realm) {
  sim::Match& m = w.match();
  const sim::CultureCard* card = sim::culture_by_id(m.players[realm].culture);
  if (card == nullptr) return std::nullopt;
  const std::optional<u32> centre = realm_centre_tile(m, realm);
  if (!centre) return std::nullopt;
  std::optional<ui::Pos2> at;
  const auto on_map = [&](std::optional<u32> tile) {
    if (tile) at = hand_tile_on_screen(w, scale, *tile);
  };
  switch (card->item) {
    case sim::ItemKind::GreatRaid:  // Poland: beside the realm's label drawn this frame
      for (const RealmName& r : w.session->screen.realm_names)
        if (r.realm == realm) {
          at = ui::Pos2{r.x + 64, r.y - 54};
          break;
        }
      break;
    case sim::ItemKind::TrojanHorse:  // Greece
      if (const std::optional<NavalAim> beach = naval_aim_tile(m, realm)) on_map(beach->tile);
      break;
    case sim::ItemKind::FreedomDelivery:  // the USA
      on_map(culture_aim_tile(m, realm, sim::ItemKind::FreedomDelivery, *centre));
      break;
    case sim::ItemKind::Doomsday:  // North Korea
      on_map(cultureshot_scan(m, realm, *centre, 220));
      break;
    default: {  // Egypt and Switzerland: the realm's label anchor, else its centre
      const std::vector<view::RealmCentroid>& anchors = w.view().realm_centroids;
      const auto anchor = std::ranges::find(anchors, realm, &view::RealmCentroid::realm);
      if (anchor == anchors.end()) {
        on_map(centre);
      } else {
        const auto p = render::project_to_screen(w.camera, scale.points.first, scale.points.second,
                                                 view::ground_height_at(w.view(), anchor->x, anchor->z));
        if (p) at = ui::Pos2{p->x, p->y};
      }
      break;
    }
  }
  if (!at) return std::nullopt;
  const std::optional<u32> tile = pointer_tile(w, scale, *at);
  if (!tile) return std::nullopt;
  return DropPoint{*at, *tile};
}

HandDemoState hand_demo_state(std::string_view state) {
  const usize colon = state.find(':');
  HandDemoState out{state.substr(0, colon), std::nullopt};
  if (colon == std::string_view::npos) return out;
  std::string_view digits = state.substr(colon + 1);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  u64 n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (!digits.empty() && ec == std::errc{} && end == digits.data() + digits.size()) out.card = n;
  return out;
}

std::optional<std::string_view> hand_aim_staging(std::string_view word, sim::ItemKind item) {
  if (word != "drag" && word != "burst") return std::nullopt;
  switch (item) {
    case sim::ItemKind::GreatRaid: return "great-raid-aim";
    case sim::ItemKind::TrojanHorse: return "trojan-horse-aim";
    case sim::ItemKind::FreedomDelivery: return "freedom-delivery-aim";
    case sim::ItemKind::Doomsday: return "doomsday-aim";
    default: return std::nullopt;
  }
}

u8 set_hand_charges(sim::Match& m, u16 seat, std::string_view word) {
  sim::Realm& r = m.players[seat];
  const sim::CultureCard* card = sim::culture_by_id(r.culture);
  if (card == nullptr) return sim::item_charges(r);
  r.gold = std::max(r.gold, HAND_GOLD);
  if (word == "burst" && card->item == sim::ItemKind::Rations) {
    r.troops /= 2;
    r.workers /= 2;
  }
  r.item_running.reset();
  const bool empty = word == "empty";
  sim::item_charges(r) = empty ? u8{0} : std::min<u8>(card->max_charges, 2);
  if (empty && sim::next_charge_at(r) <= m.tick) sim::next_charge_at(r) = m.tick + 2 * card->charge_interval / 5;
  return sim::item_charges(r);
}

std::string hand_demo_line(std::string_view state, std::string_view realm, u8 charges, sim::ItemKind item) {
  return fmt::format("--demo-hand {}: {} holds {} {} cards", state, realm, charges, hud::item_kind_name(item));
}

HandHover hand_hover_pointer(const hud::HandLayout& layout, u8 charges, std::optional<u64> card) {
  const u64 q = charges, top = q == 0 ? 0 : q - 1;
  const u64 k = card ? std::min(*card, top) : top;
  const ui::Pos2 centre = hud::card_hand_slot(layout, k, q).first;
  // Over a card that another covers on its right, the pointer stays on its left part.
  const f32 dx = k + 1 < q ? -0.3f * layout.card_size.x : 4.0f;
  return {k, ui::Pos2{centre.x + dx, centre.y + 10}};
}

std::string item_aim_text(const std::optional<hud::ItemAimMarks>& aim) {
  if (!aim) return "None";
  const std::string why = aim->hint ? fmt::format("Some(\"{}\")", *aim->hint) : std::string("None");
  return fmt::format("Some(Aim {{ ok: {}, why: {}, attack: {}, silo: {}, short: {}, airport: {}, at: ({}, {}) }})",
                     aim->valid, why, hand_debug_u32(aim->attack), hand_debug_u32(aim->silo), aim->bombs_short,
                     hand_debug_u32(aim->airport), hand_debug_f32(aim->x), hand_debug_f32(aim->y));
}

std::optional<SceneFocus> stage_hand_demo(CaptureWorld& w, std::string_view state) {
  if (!w.session->local_realm) return hand_demo_stops(w, "--demo-hand needs --hud-as-player, so there is a hand to show");
  const u16 seat = *w.session->local_realm;
  sim::Match& m = w.match();
  const sim::CultureCard* card = sim::culture_by_id(m.players[seat].culture);
  if (card == nullptr) return hand_demo_stops(w, "--demo-hand needs --cultures on and --culture NAME");
  const std::optional<u32> home = realm_home_tile(m, seat);
  if (!home) return hand_demo_stops(w, fmt::format("{} owns no land to stage on", m.players[seat].name));
  const std::string_view word = hand_demo_state(state).word;
  std::optional<SceneFocus> focus;
  if (const std::optional<std::string_view> aim = hand_aim_staging(word, card->item)) {
    focus = stage_item_demo(w, *aim, false);
    if (card->item == sim::ItemKind::Doomsday) {
      w.hud.chosen_silo.reset();
      const u32 bombs = m.settings.mode == sim::Mode::Doomsday ? 0 : 2;
      for (const sim::Unit& u : m.units)
        if (u.alive && u.owner == seat && u.kind == sim::UnitKind::MissileSilo &&
            u.data.get_if<sim::UnitData::Structure>() != nullptr)
          m.ready_rounds[u.tile] = bombs;
    }
  } else {
    const std::pair<f32, f32> at = realm_label_point(*w.session, seat).value_or(hand_tile_point(*m.map, *home));
    const f32 d = std::clamp(std::sqrt(static_cast<f32>(m.players[seat].tiles)) * 3.4f, 220.0f, 640.0f);
    focus = SceneFocus{at.first, at.second, d};
  }
  w.hud.aim_mode = 0;
  const u8 charges = set_hand_charges(m, seat, word);
  w.say(hand_demo_line(state, m.players[seat].name, charges, card->item));
  return focus;
}

std::optional<ui::Pos2> stage_hand_pointer(CaptureWorld& w, const CaptureInterfaceScale& scale,
                                           std::string_view state) {
  if (!w.session->local_realm) return std::nullopt;
  const u16 seat = *w.session->local_realm;
  sim::Match& m = w.match();
  const sim::CultureCard* card = sim::culture_by_id(m.players[seat].culture);
  if (card == nullptr) return std::nullopt;
  hud::HandState& hand = w.hud.hand;
  const u8 q = sim::item_charges(m.players[seat]);
  const u64 top = q == 0 ? 0 : q - 1;
  const HandDemoState s = hand_demo_state(state);
  if (s.word == "deal") {
    // The hand has seen its cards dealt: the painter keeps this flight instead of starting its own.
    hand.seen = true;
    hand.last_charges = q;
    hand.fly_in_start = DEAL_CLOCK;
    return std::nullopt;
  }
  if (s.word == "hover") {
    const ui::Rect screen{{0, 0}, {static_cast<f32>(scale.points.first), static_cast<f32>(scale.points.second)}};
    const HandHover hover = hand_hover_pointer(hud::hand_layout(w.hud, screen, card->max_charges), q, s.card);
    hand.last_pointer = hover.pointer;
    return hover.pointer;
  }
  if (s.word != "drag" && s.word != "burst") return std::nullopt;
  const std::optional<DropPoint> at = culture_aim_point(w, scale, seat);
  if (!at) return std::nullopt;
  if (s.word == "burst") {
    hand_burst_at(w, seat, *at);
    return std::nullopt;
  }
  w.hud.aim_mode = HAND_ITEM_AIM;
  hand.drag = hud::HandDrag{hud::HandDragKind::Dragging, at->at, top};
  hand.last_pointer = at->at;
  hand_held_preview(w, scale, seat, *at);
  w.say(fmt::format("the card is held over ({},{}): {}", m.map->x_of(at->tile), m.map->y_of(at->tile),
                    item_aim_text(w.hud.item_aim)));
  return at->at;
}

void stage_demo_hand_capture(CaptureWorld& w, const Options& o) {
  if (!o.demo_hand) return;
  const std::optional<SceneFocus> focus = stage_hand_demo(w, *o.demo_hand);
  follow_staged_seat(w, o, focus);
}

}  // namespace wq::app
