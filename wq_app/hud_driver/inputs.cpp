// The HUD driver's scripted inputs: the script's reading, and X, retaliate and
// the right-click ring pressed for the seat.
#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "wq_app/hud_driver/hud_driver.h"
#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_hud/warboard/counter.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/war/attack.h"

namespace wq::app {
namespace {

std::string seat_realm_name(const sim::Match& match, u16 realm) {
  return realm == 0 ? std::string("open land") : match.players.at(realm).name;
}

// A script line as a refusal shows it: whole when short, else its first 60
// bytes (cut at a whole code point), an ellipsis and its length, so that a
// line of megabytes is not written out again.
std::string shown_entry(std::string_view line) {
  constexpr usize MOST = 60;
  if (line.size() <= MOST) return fmt::format("\"{}\"", line);
  usize cut = MOST;
  while (cut > 0 && (static_cast<u8>(line[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("\"{}\u2026\" ({} bytes)", line.substr(0, cut), line.size());
}

Result<report::HudScriptEntry> parse_entry(std::string_view trimmed) {
  std::vector<std::string_view> words;
  usize i = 0;
  while (i < trimmed.size()) {
    while (i < trimmed.size() && is_space(trimmed[i])) ++i;
    const usize start = i;
    while (i < trimmed.size() && !is_space(trimmed[i])) ++i;
    if (i > start) words.push_back(trimmed.substr(start, i - start));
  }
  report::HudScriptEntry in;
  std::string_view digits = words.empty() ? std::string_view() : words[0];
  if (digits.starts_with('+')) digits.remove_prefix(1);
  const bool all_digits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), in.tick);
  if (!all_digits || ec != std::errc() || end != digits.data() + digits.size())
    return fail(fmt::format("hud script: {} does not start with a tick", shown_entry(trimmed)));
  const std::string word = words.size() > 1 ? lower(words[1]) : std::string();
  if (word == "x" || word == "retaliate") {
    in.input = word;
  } else if (word == "ring") {
    in.input = word;
    for (usize w = 2; w < words.size(); ++w) in.input += " " + std::string(words[w]);
  } else {
    return fail(fmt::format("hud script: {}: the input is X, retaliate or ring [WEDGE]", shown_entry(trimmed)));
  }
  return in;
}

// The seat's newest running push (with a target when `with_target`).
const sim::AttackState* newest_push(const sim::Match& match, u16 seat, bool with_target) {
  const sim::AttackState* best = nullptr;
  for (const sim::AttackState& a : match.attacks) {
    if (a.attacker != seat || a.finished || a.retreating || (with_target && a.target == 0)) continue;
    if (best == nullptr || a.started_at > best->started_at || (a.started_at == best->started_at && a.id >= best->id)) best = &a;
  }
  return best;
}

void press_x(HudDriver& d, const sim::Match& match, u32 now, std::vector<sim::Intent>& out) {
  ++d.x_pressed;
  const sim::AttackState* push = newest_push(match, d.seat, false);
  if (push == nullptr) {
    hud_log_line(d, now, "INPUT X · nothing to call off");
    return;
  }
  const AttackStatus status = attack_status(match, 0, *push);
  std::string text;
  if (status.loss != 0.0 && status.state == RetreatState::GraceSpent)
    text = fmt::format("-{:.0f}% (free again from t{})", status.loss, status.until);
  else if (status.loss != 0.0)
    text = fmt::format("-{:.0f}% ({})", status.loss, retreat_state_name(status.state));
  else
    text = fmt::format("free ({})", retreat_state_name(status.state));
  hud_log_line(d, now,
               fmt::format("INPUT X · call off the push on {} ({} troops, {} ticks old) · {}", seat_realm_name(match, push->target),
                           game::format_compact_number(push->troops), now >= push->started_at ? now - push->started_at : 0, text));
  out.push_back({d.seat, sim::Action::Retreat{push->id}});
}

void press_retaliate(HudDriver& d, const sim::Match& match, u32 now, std::vector<sim::Intent>& out) {
  ++d.retaliate_pressed;
  const sim::AttackState* biggest = nullptr;
  for (const sim::AttackState& a : match.attacks) {
    if (a.target != d.seat || a.finished || !(a.troops >= 1.0)) continue;
    if (biggest == nullptr || a.troops >= biggest->troops) biggest = &a;
  }
  if (biggest == nullptr) {
    hud_log_line(d, now, "INPUT retaliate · nothing incoming");
    return;
  }
  const f32 share = d.hud.attack_share;
  const f64 incoming = biggest->troops;
  const auto orders = hud::counter_attack_orders(match, d.seat, biggest->attacker, incoming, static_cast<f64>(share));
  const std::string attacker = seat_realm_name(match, biggest->attacker);
  if (!orders || orders->empty()) {
    hud_log_line(d, now, fmt::format("INPUT retaliate · {} has no border tile to hit", attacker));
    return;
  }
  const f64 sends = std::max(std::min(static_cast<f64>(share) * match.players.at(d.seat).troops, incoming), 0.0);
  hud_log_line(d, now, fmt::format("INPUT retaliate · against {} ({} troops incoming) · sends {}", attacker,
                                   game::format_compact_number(incoming), game::format_compact_number(sends)));
  for (const sim::Action& a : *orders) out.push_back({d.seat, a});
}

void press_ring(HudDriver& d, const sim::Match& match, u32 now, const std::optional<std::string>& wedge_text,
                std::vector<sim::Intent>& out) {
  if (!match.players.at(d.seat).alive) {
    hud_log_line(d, now, "INPUT ring · not opened: the seat is out");
    return;
  }
  const sim::AttackState* aimed = newest_push(match, d.seat, true);
  const std::optional<u16> aim = aimed != nullptr ? std::optional<u16>(aimed->target) : std::nullopt;
  const sim::TileMap& map = *match.map;
  std::optional<u32> chosen;
  for (const u32 b : sim::border_tiles(match, d.seat)) {
    const sim::NeighbourList around = sim::neighbour_list(map, b);
    bool stop = false;
    for (usize i = 0; i < around.count && !stop; ++i) {
      const u32 t = around.tiles[i];
      const u16 owner = match.tile_owner[t];
      if (!map.is_land(t) || owner == 0 || owner == d.seat || sim::realms_are_friends(match, d.seat, owner)) continue;
      if (aim && owner == *aim) {
        chosen = t;
        stop = true;
      } else if (!chosen) {
        chosen = t;
      }
    }
    if (stop) break;
  }
  if (!chosen) {
    hud_log_line(d, now, "INPUT ring · not opened: no enemy ground at the border");
    return;
  }
  ++d.rings_opened;
  hud::RingTarget target;
  target.kind = hud::PromptKind::Tile;
  target.tile = *chosen;
  const std::vector<hud::RingWedge> wedges = hud::ring_wedges(match, d.seat, target);
  std::vector<std::string> texts;
  for (const hud::RingWedge& w : wedges) texts.push_back(w.enabled ? w.label : fmt::format("{} (off: {})", w.label, w.detail));
  hud_log_line(d, now, fmt::format("INPUT ring opened at ({},{}) on {} · {}", map.x_of(*chosen), map.y_of(*chosen),
                                   seat_realm_name(match, match.tile_owner[*chosen]), fmt::join(texts, " | ")));
  if (!wedge_text) {
    ++d.rings_closed_empty;
    hud_log_line(d, now, "INPUT ring closed without a choice");
    return;
  }
  const std::string wanted = lower(*wedge_text);
  const auto it = std::find_if(wedges.begin(), wedges.end(), [&](const hud::RingWedge& w) { return lower(w.label).starts_with(wanted); });
  if (it == wedges.end()) {
    ++d.rings_closed_empty;
    hud_log_line(d, now, fmt::format("INPUT ring has no wedge called \"{}\" · closed without a choice", wanted));
    return;
  }
  if (!it->enabled) {
    ++d.rings_closed_empty;
    hud_log_line(d, now, fmt::format("INPUT ring: {} is off ({}) · closed without a choice", it->label, it->detail));
    return;
  }
  ++d.rings_chosen;
  std::vector<std::string> said;
  for (const auto& order : {it->first_order, it->second_order}) {
    if (!order) continue;
    out.push_back({d.seat, *order});
    said.push_back(sim::action_debug_text(*order));
  }
  if (it->realm_card) said.push_back(fmt::format("opens the card of {}", seat_realm_name(match, *it->realm_card)));
  hud_log_line(d, now, fmt::format("INPUT ring chose {} · {}", it->label, fmt::join(said, ", ")));
}

}  // namespace

std::string_view retreat_state_name(RetreatState state) {
  constexpr std::string_view NAMES[] = {"OpenLand", "Laser", "Charge", "Grace", "GraceSpent", "Malus"};
  return NAMES[static_cast<usize>(state)];
}

AttackStatus attack_status(const sim::Match& match, u8 order, const sim::AttackState& push) {
  const sim::RetreatTerms terms = sim::retreat_terms(match, order, push);
  AttackStatus s;
  switch (terms.kind) {
    case sim::RetreatKind::Claim: s.state = RetreatState::OpenLand; break;
    case sim::RetreatKind::UnderSweep: s.state = RetreatState::Laser; break;
    case sim::RetreatKind::ChargeCover: s.state = RetreatState::Charge; break;
    case sim::RetreatKind::EarlyFree:
    case sim::RetreatKind::Free: s.state = RetreatState::Grace; break;
    case sim::RetreatKind::EarlyAgain:
      s.state = RetreatState::GraceSpent;
      s.until = terms.arg;
      break;
    case sim::RetreatKind::Forced:
    case sim::RetreatKind::Ordinary: s.state = RetreatState::Malus; break;
  }
  s.loss = terms.loss;
  return s;
}

Result<std::vector<report::HudScriptEntry>> parse_hud_script(std::span<const std::string> entries) {
  std::vector<report::HudScriptEntry> script;
  for (const std::string& entry : entries) {
    std::string_view text = entry;
    if (const usize hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    text = trim(text);
    if (text.empty()) continue;
    script.push_back(WQ_TRY(parse_entry(text)));
  }
  report::order_hud_script(script);
  return script;
}

std::vector<sim::Intent> hud_driver_inputs(HudDriver& d, const sim::Match& match) {
  std::vector<sim::Intent> out;
  const u32 now = match.tick;
  while (d.next_input < d.script.size() && d.script[d.next_input].tick <= now) {
    const std::string_view input = d.script[d.next_input++].input;
    if (input == "x") {
      press_x(d, match, now, out);
    } else if (input == "retaliate") {
      press_retaliate(d, match, now, out);
    } else {
      // "ring", or "ring " and the wedge's words
      const std::optional<std::string> wedge =
          input.size() > 5 ? std::optional<std::string>(input.substr(5)) : std::nullopt;
      press_ring(d, match, now, wedge, out);
    }
  }
  return out;
}

}  // namespace wq::app
