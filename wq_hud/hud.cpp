#include "wq_hud/hud.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_sim/event.h"
#include "wq_sim/orders/orders.h"

namespace wq::hud {

Hud new_hud(std::vector<std::string> map_folders, game::MatchChoices choices, bool menu_flag) {
  Hud hud;
  hud.menu_flag = menu_flag;
  hud.map_folders = std::move(map_folders);
  hud.match_choices = std::move(choices);
  return hud;
}

f32 feed_line_fade(f32 time, f32 now) { return std::clamp((time - now + 12.0f - 0.5f) * 0.5f, 0.0f, 1.0f); }

std::string feed_line_text(const FeedMessage& m) {
  return m.count < 2 ? m.text : fmt::format("{}  x{}", m.text, m.count);
}

void show_hud_hint(Hud& hud, std::string text, f32 now) { hud.hint = HudHint{std::move(text), now}; }

void set_refusal_caption(Hud& hud, std::string_view text, f32 now) {
  hud.refusal_caption = RefusalCaption{std::string(text), now, true};
}

void leave_cable_mode(Hud& hud) {
  if (hud.aim_mode == static_cast<u8>(AimMode::Cable)) hud.aim_mode = static_cast<u8>(AimMode::NoAim);
  hud.cable_anchor.reset();
  hud.cable_anchor_unit.reset();
  hud.cable_needs_pick = false;
  hud.cable_preview.state = 2;
}

void clear_hud_match_lists(Hud& hud) {
  FeedState& f = hud.feed_state;
  f.attack_ends_batched.clear();
  f.against_you_batched.clear();
  f.against_you_start.reset();
  f.world_deaths.clear();
  f.world_deaths_start.reset();
  f.wars_told.clear();
  f.grudge_warned.clear();
  f.minute_tally.reset();
  f.msgbar.lines.clear();
  f.msgbar.waiting.clear();
  f.watched_fortress.reset();
  f.fortress_last_strike.clear();
  f.level_ups_batched.clear();
  f.milestones.clear();
  f.captures_told.clear();
  f.recent_launches.clear();
  f.message_badges.clear();
  f.focus_notice_times.clear();
  f.focus_notice_realm.reset();
  f.focus_notice_tick.reset();
  // The rest of the feed's memory of one match: who was told what, the
  // throttles by unit, port and realm, and the per-match marks beside them.
  f.alliance_watch = {};
  f.alliance_pairs_told.clear();
  f.coalitions_told.clear();
  f.piracy_seizures.clear();
  f.path_kinds_opened.clear();
  f.fortress_health_marks.clear();
  f.wanderburg_warned.clear();
  f.shelling_ticks.clear();
  f.warship_fire_times.clear();
  f.blockade_times.clear();
  f.culture_realms_introduced.clear();
  f.nukes_at_you = 0;
  f.atom_launch_told = false;
  f.research_done_bits = 0;
  f.research_done_noted = false;
  f.fall_warned = false;
  f.fall_warn_calm_since.reset();
  // The watch lists the feed keeps on the HUD for the match's units and realms.
  hud.fortress_hit_flash.clear();
  hud.hull_marks.clear();
  hud.threat_realms.clear();
  hud.threat_fronts.clear();
  hud.overhead_strikes.clear();
  hud.recent_income.clear();
  hud.wanderburg_threats.clear();
  hud.last_shots.clear();
}

void reset_hud_for_match(Hud& hud) {
  hud.messages.clear();
  clear_hud_match_lists(hud);
  hud.feed_state.chronicle.clear();
  // The land history is the match's own: the next match (or a replay) starts it anew.
  hud.feed_state.chronicle_samples.clear();
  hud.feed_state.sampled_tick.reset();
  hud.bombs_taken = 0;
  // The start gate's picker and ready list are the match's own too.
  if (hud.culture_screen_gate) hud.culture_screen.reset();
  hud.culture_screen_gate = false;
  hud.gate_ready_seen.clear();
  hud.online_loaded_realms.clear();
  hud.end_card_dismissed = false;
  hud.mode_rules_open = false;
  msgbar_reset(hud.feed_state.msgbar);
  hud.chip_items.reset();
  hud.hint.reset();
  hud.refusal_caption.reset();
  hud.refusal_anchor.reset();
  hud.bomb_confirm = 255;
  hud.cable_anchor.reset();
  hud.cable_anchor_unit.reset();
  hud.cable_needs_pick = false;
  hud.cable_preview = CablePreview{};
  hud.refusal_cache = {};
  hud.marked_realms.clear();
  hud.break_confirm = {};
  hud.bot_plans.clear();
  hud.war_risks.clear();
  hud.readings_tick.reset();
  hud.scuttle_confirm.reset();
  hud.last_shots.clear();
  hud.click_prompt.reset();
  hud.tap_mark.reset();
  hud.pause_open = false;
  hud.help_over_pause = false;
  hud.surrender_armed = false;
  hud.slider_moved = false;
  hud.own_jam_timer_list.clear();
  hud.other_jam_list.clear();
  hud.own_jams.clear();
  hud.beam_notice_start.reset();
  hud.jam_start_cache.clear();
  hud.war_board_shown = false;
  hud.war_board_rect.reset();
  hud.show_every_row = false;
  hud.feed_state.warships_lost = 0;
  hud.card_flourish = {};
  hud.tracked_satellites.clear();
  hud.troop_share_realm.reset();
  hud.dock_rect.reset();
  hud.clock_report.reset();
  hud.dock_report.reset();
}

}  // namespace wq::hud
