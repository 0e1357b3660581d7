#include "wq_hud/screens/match_summary.h"

#include "wq_hud/standings/row.h"

#include <algorithm>
#include <compare>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/feed/chronicle.h"
#include "wq_hud/orders/screen_orders.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/prompts/prompt_texts.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_hud/screens/end_screen.h"
#include "wq_hud/sides/land_chart.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

constexpr f32 SUMMARY_ROW_WIDTH = 360;
constexpr f32 SUMMARY_ROW_HEIGHT = 22;
constexpr usize SUMMARY_TOP = 5;

f32 touch_sized(f32 plain, f32 touch, std::optional<f32> scale) { return scale ? touch * *scale : plain; }

f64 realm_population(const sim::Match& m, u16 realm) {
  const sim::Realm& r = m.players[realm];
  return r.troops + r.workers + troops_out(m, realm);
}

void caption_at(ui::Painter& p, ui::Context& ctx, std::string_view text, f32 x, f32 cy, bool right,
                std::optional<f32> scale) {
  auto galley = ctx.layout(ui::dim_caption_job(text, scale.has_value(), scale.value_or(1)));
  const ui::Vec2 size = galley->size();
  p.galley({right ? x - size.x : x, cy - size.y / 2}, galley, ui::DIM_TEXT);
}

// The line under the title, the invaders' badges when there are any (4 points
// above them), and the 8 points before the table.
void subtitle_and_invaders(ui::Ui& ui, std::string_view subtitle, std::optional<f32> scale, const sim::Match& m) {
  ui::Label(ui::LayoutJob::simple(std::string(subtitle), ui::body_font(touch_sized(13, 15, scale)), ui::SOFT_OUTLINE,
                                  SUMMARY_ROW_WIDTH))
      .ui(ui);
  const std::vector<std::pair<u16, InvaderBadge>> invaders = collect_invader_badges(m);
  if (!invaders.empty()) {
    ui.add_space(4);
    ui.horizontal([&](ui::Ui& row) { invader_emblems(row, invaders, m, scale); });
  }
  ui.add_space(8);
}

ui::Id summary_close_id() { return ui::Id::make("match_summary_close"); }

}  // namespace

bool take_match_summary_close(ui::Context& ctx) {
  const bool clicked = ctx.data().get_temp<bool>(summary_close_id()).value_or(false);
  ctx.data().remove<bool>(summary_close_id());
  return clicked;
}

bool outsider_arrived(const sim::Match& m, u16 realm) {
  for (const sim::LiveOutsider& o : m.modes->outsider_state)
    if (o.realm == realm) return o.arrived;
  return false;
}

std::vector<std::pair<u16, InvaderBadge>> collect_invader_badges(const sim::Match& m) {
  std::vector<std::pair<u16, InvaderBadge>> out;
  for (const sim::LiveOutsider& o : m.modes->outsider_state)
    if (const std::optional<InvaderBadge> badge = invader_badge_of(m, o.realm)) out.emplace_back(o.realm, *badge);
  return out;
}

std::vector<std::pair<usize, u16>> take_ranked_rows(std::span<const u16> order, usize n) {
  std::vector<std::pair<usize, u16>> rows;
  for (usize i = 0; i < std::min(n, order.size()); ++i) rows.emplace_back(i, order[i]);
  return rows;
}

std::vector<std::pair<usize, u16>> summary_rows(const sim::Match& m, std::optional<u16> local) {
  const std::vector<u16> order = sim::standings_realm_view(m);
  std::vector<std::pair<usize, u16>> rows = take_ranked_rows(order, SUMMARY_TOP);
  if (local) {
    const auto it = std::find(order.begin(), order.end(), *local);
    const usize i = static_cast<usize>(it - order.begin());
    if (it != order.end() && i >= SUMMARY_TOP) rows.emplace_back(i, *local);
  }
  return rows;
}

std::string summary_minute_line(const sim::Match& m, std::optional<u16> local, u32 bombs_taken) {
  std::string line = fmt::format("minute {}:{:02}", m.tick / 600, (m.tick / 10) % 60);
  if (bombs_taken != 0) line += fmt::format(" · {} bombs taken", bombs_taken);
  if (local && *local < m.players.size()) {
    const std::optional<u16> by = m.players[*local].conquered_by;
    if (by && *by != 0 && *by < m.players.size()) line += fmt::format(" · killed by {}", m.players[*by].name);
  }
  line += fmt::format(" · world #{}", m.settings.seed);
  return line;
}

std::optional<ChronicleEntry> best_moment_of(std::span<const ChronicleEntry> chronicle, u16 realm) {
  const ChronicleEntry* best = nullptr;
  for (const ChronicleEntry& c : chronicle) {
    if (c.realm != realm) continue;
    if (!best) {
      best = &c;
      continue;
    }
    const std::strong_ordering by_score = std::strong_order(c.score, best->score);
    // A later moment of equal score and tick takes the place.
    if (by_score > 0 || (by_score == 0 && c.tick <= best->tick)) best = &c;
  }
  return best ? std::optional<ChronicleEntry>(*best) : std::nullopt;
}

void end_chronicle(ui::Ui& ui, std::optional<f32> scale, const sim::Match& m, const HudInput& in, Hud& hud,
                   HudActions& actions) {
  const bool touch = scale.has_value();
  const f32 s = scale.value_or(1);
  const auto [header, _] = ui.allocate_exact_size({SUMMARY_ROW_WIDTH, SUMMARY_ROW_HEIGHT}, ui::Sense::hover());
  const f32 x0 = header.min.x, cy = header.center().y;
  caption_at(ui.painter(), ui.ctx(), "REALM", x0 + 38, cy, false, scale);
  caption_at(ui.painter(), ui.ctx(), "POP", x0 + 296, cy, true, scale);
  caption_at(ui.painter(), ui.ctx(), "LAND", x0 + 356, cy, true, scale);
  {
    // The rows in the header's own ui, so that they stand under its captions
    // whatever the ui's alignment; its row spacing is 2 points meanwhile.
    const std::shared_ptr<ui::Style> before = std::make_shared<ui::Style>(ui.style());
    auto style = std::make_shared<ui::Style>(ui.style());
    style->spacing.item_spacing.y = 2;
    ui.set_style(style);
    usize r = 0;
    for (const auto& [k, realm] : summary_rows(m, in.local_realm)) {
      const auto [rect, _r] = ui.allocate_exact_size({SUMMARY_ROW_WIDTH, SUMMARY_ROW_HEIGHT}, ui::Sense::hover());
      const bool own = in.local_realm == realm;
      standings_row(ui, rect, k, m.players[realm], own, sim::win_progress(m, realm) >= 0.25,
                    realm_population(m, realm), sim::realm_land_percent(m, realm).percent, std::nullopt, r % 2 == 1);
      ++r;
    }
    ui.set_style(before);
  }

  ui::Label(ui::LayoutJob::simple(summary_minute_line(m, in.local_realm, hud.bombs_taken), ui::body_font(touch_sized(12, 13, scale)),
                                  ui::DIM_TEXT, SUMMARY_ROW_WIDTH))
      .ui(ui);

  const std::vector<ChronicleEntry>& chronicle = hud.feed_state.chronicle;
  const std::vector<ChronicleSample>& samples = hud.feed_state.chronicle_samples;
  // The best five moments, best first.
  const std::vector<ChronicleEntry> best = chronicle_entries(chronicle);
  if (samples.size() <= 1 && best.empty()) return;
  ui.add_space(8);
  ui::dim_caption(ui, "The chronicle", touch, s);
  land_history_chart(ui, m, samples);
  for (const ChronicleEntry& moment : best)
    chronicle_row(ui, moment.tick / 10, moment, scale, in, actions);
  if (in.local_realm)
    if (const std::optional<ChronicleEntry> own = best_moment_of(chronicle, *in.local_realm))
      ui::Label(ui::LayoutJob::simple(fmt::format("Your best moment: {}", own->text),
                                      ui::body_font(touch_sized(12, 13, scale)), ui::GOLD, SUMMARY_ROW_WIDTH))
          .ui(ui);
}

void match_summary_body(ui::Ui& ui, std::string_view title, std::string_view subtitle, std::optional<f32> scale,
                        const sim::Match& m, const HudInput& in, Hud& hud, HudActions& actions) {
  // The title row's close button is the end panel's to act on, not the body's:
  // a click is left for it to take.
  const std::optional<ui::Response> close = sheet_title_bar(ui, title, true, scale.has_value(), scale.value_or(1));
  if (close && close->clicked()) ui.ctx().data().insert_temp(summary_close_id(), true);
  subtitle_and_invaders(ui, subtitle, scale, m);
  end_chronicle(ui, scale, m, in, hud, actions);
}

}  // namespace wq::hud
