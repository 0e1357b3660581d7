#include "wq_hud/screens/end_screen.h"

#include <fmt/format.h>

#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/screens/end_lines.h"
#include "wq_hud/screens/match_summary.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {
namespace {

constexpr std::string_view END_PLAY_ON_HOVER = "Play on past the win. The result stands; the war does not stop.";
constexpr f32 END_CARD_WIDTH = 400;

f32 end_sized(f32 plain, f32 touch, std::optional<f32> scale) { return scale ? touch * *scale : plain; }

bool local_in_the_game(const sim::Match& m, std::optional<u16> local) {
  if (!local || *local >= m.players.size()) return false;
  const sim::Realm& r = m.players[*local];
  return r.seated && r.alive;
}

ui::ButtonKind end_button_look(EndButton b) {
  switch (b) {
    case EndButton::Leave: return ui::ButtonKind::Primary;
    case EndButton::Quit: return ui::ButtonKind::Danger;
    default: return ui::ButtonKind::Plain;
  }
}

}  // namespace

std::vector<EndButton> end_button_list(const Hud& hud, const HudInput& in, const sim::Match& m) {
  std::vector<EndButton> list{EndButton::Leave};
  const bool surrendered = in.local_realm && *in.local_realm < m.players.size() &&
                           m.players[*in.local_realm].surrendered_at.has_value();
  if (local_in_the_game(m, in.local_realm) && m.winner && !hud.online_status && !m.playing_on && !surrendered)
    list.push_back(EndButton::PlayOn);
  list.push_back(EndButton::KeepWatching);
  if (in.replay_available) list.push_back(EndButton::WatchReplay);
  list.push_back(EndButton::Quit);
  return list;
}

std::string_view end_button_label(EndButton b, const Hud& hud) {
  switch (b) {
    case EndButton::Leave:
      if (!hud.online_status) return "Play again";
      return hud.online_status->back_to_lobby ? "Back to the lobby" : "Leave";
    case EndButton::PlayOn: return "Continue playing";
    case EndButton::KeepWatching: return "Keep watching";
    case EndButton::WatchReplay: return "Watch replay";
    case EndButton::Quit: return "Quit to home screen";
  }
  return "";
}

void end_buttons(ui::Ui& ui, Hud& hud, const HudInput& in, const sim::Match& m, std::optional<f32> scale,
                 HudActions& actions) {
  for (const EndButton b : end_button_list(hud, in, m)) {
    const std::string label(end_button_label(b, hud));
    const ui::ButtonSpec spec{.scale = scale,
                              .label = label,
                              .size = ui::button_size::Compact{end_sized(32, 44, scale)},
                              .kind = end_button_look(b)};
    ui::Response r = ui::lit_button(ui, spec);
    ui::button_widget_info(r, ui.is_enabled(), label);
    if (b == EndButton::PlayOn) r = ui::hover_text(r, END_PLAY_ON_HOVER);
    if (!r.clicked()) continue;
    switch (b) {
      case EndButton::Leave: actions.push_back(hud_action::LeaveMatch{}); break;
      case EndButton::PlayOn:
        actions.push_back(hud_action::Order{sim::Action{sim::actions::PlayOn{}}});
        hud.end_card_dismissed = true;
        break;
      case EndButton::KeepWatching: hud.end_card_dismissed = true; break;
      case EndButton::WatchReplay: actions.push_back(hud_action::WatchReplay{}); break;
      case EndButton::Quit: actions.push_back(hud_action::QuitToHome{}); break;
    }
  }
}

std::string chronicle_row_text(u32 seconds, std::string_view text) {
  return fmt::format("{}:{:02} · {}", seconds / 60, seconds % 60, text);
}

void chronicle_row(ui::Ui& ui, u32 seconds, const ChronicleEntry& entry, std::optional<f32> scale,
                   const HudInput& in, HudActions& actions) {
  ui.horizontal([&](ui::Ui& row) {
    // The line, then its play button at the row's end, when there is a replay.
    const ui::ButtonSpec spec{.scale = scale, .label = "   ", .size = ui::button_size::Compact{end_sized(22, 22, scale)}};
    const f32 button = in.replay_available ? ui::button_metrics(row.painter(), row.ctx(), spec).alloc_size.x +
                                                 row.spacing().item_spacing.x
                                           : 0.0f;
    ui::Label(ui::LayoutJob::simple(chronicle_row_text(seconds, entry.text), ui::body_font(end_sized(12, 13, scale)),
                                    ui::SOFT_OUTLINE, std::max(40.0f, row.available_width() - button)))
        .ui(row);
    if (!in.replay_available) return;
    ui::Response r = ui::lit_button(row, spec);
    ui::button_widget_info(r, row.is_enabled(), "Watch this moment");
    const f32 half = end_sized(6, 6.5f, scale);
    ui::draw_icon(row.painter(), ui::Rect::from_center_size(r.rect().center(), {2 * half, 2 * half}), ui::IconKind::Play,
                  ui::LIGHT_TEXT);
    r = ui::hover_text(r, "Watch this moment");
    if (r.clicked()) actions.push_back(hud_action::WatchReplay{true, entry.tick});
  });
}

std::string invader_outcome(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) return "out";
  const sim::Realm& r = m.players[realm];
  if (r.outsider && !outsider_arrived(m, realm)) return "never came";
  if (r.tiles != 0) return fmt::format("{:.1f}%", sim::realm_land_percent(m, realm).percent);
  return "out";
}

void invader_emblems(ui::Ui& ui, std::span<const std::pair<u16, InvaderBadge>> emblems, const sim::Match& m,
                     std::optional<f32> scale) {
  for (const auto& [realm, kind] : emblems) {
    const auto [rect, _] = ui.allocate_exact_size({28, 28}, ui::Sense::hover());
    badge_icon_widget(ui, rect, kind, ui::Id::make("end_emblem").with(static_cast<u64>(realm)));
    ui::Label(ui::LayoutJob::simple_singleline(invader_outcome(m, realm), ui::body_font(end_sized(12, 13, scale)),
                                               ui::DIM_TEXT))
        .ui(ui);
    ui.add_space(8);
  }
}

std::string replay_watched_name(const sim::Match& m, std::optional<u16> local) {
  if (local && *local < m.players.size()) return m.players[*local].name;
  return "nobody";
}

// The card's heading before the match is decided: its title and line. Once it
// is decided the summary in the story area carries them.
void end_card_heading(ui::Ui& ui, const EndCardText& card, const sim::Match& m) {
  ui.allocate_exact_size({END_CARD_WIDTH, 0}, ui::Sense::hover());
  if (m.winner) return;
  ui::Label(ui::LayoutJob::simple_singleline(std::string(card.title), ui::display_font(20), ui::LIGHT_TEXT)).ui(ui);
  ui::Label(ui::LayoutJob::simple(card.line, ui::body_font(13), ui::SOFT_OUTLINE, END_CARD_WIDTH)).ui(ui);
}

}  // namespace wq::hud
