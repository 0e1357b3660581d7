#include "wq_hud/lists/lent_helpers.h"

#include <algorithm>

#include <fmt/format.h>

#include <limits>

#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/input.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

CountedEntry most_counted_entry(CountedEntry start, std::map<u32, CountedPoint> rest) {
  CountedEntry kept = start;
  for (const auto& [key, record] : rest) {
    const std::pair<u32, u32> a{kept.record.count, kept.key}, e{record.count, key};
    if (!(a > e)) kept = {key, record};
  }
  return kept;
}

void realm_tally_rows(std::map<u16, std::pair<std::string, u32>> tally, std::vector<RealmTallyRow>& rows) {
  for (auto& [realm, entry] : tally) rows.push_back({std::move(entry.first), realm, entry.second});
}

std::optional<AimRecord> matching_aim_record(std::optional<AimRecord> record, const AimTarget& target) {
  if (!record || record->status != 3 || record->target.kind != target.kind) return std::nullopt;
  const AimTarget& r = record->target;
  switch (r.kind) {
    case 0: return record;
    case 2: return r.first == target.first && r.second == target.second ? record : std::nullopt;
    case 1:
    case 3: return r.first == target.first ? record : std::nullopt;
    default: return std::nullopt;
  }
}

std::string her_for_his(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  usize from = 0;
  for (usize at = text.find("his ", from); at != std::string_view::npos; at = text.find("his ", from)) {
    out.append(text.substr(from, at - from));
    out += "her ";
    from = at + 4;
  }
  out.append(text.substr(from));
  return out;
}

std::vector<std::string> realm_names_of(const sim::Match& match, std::span<const u16> realms) {
  std::vector<std::string> names;
  for (const u16 r : realms)
    if (r < match.players.size()) names.push_back(match.players[r].name);
  return names;
}

std::vector<u16> other_realm_ids(std::span<const u16> realms, u16 local) {
  std::vector<u16> out;
  for (const u16 r : realms)
    if (r != local) out.push_back(r);
  return out;
}

std::vector<std::string> realm_list_text(const sim::Match& match, std::span<const u16> realms, u16 local) {
  const std::vector<u16> others = other_realm_ids(realms, local);
  std::vector<std::string> names = realm_names_of(match, others);
  if (others.size() < realms.size()) names.insert(names.begin(), "you");
  return names;
}

std::string realm_label_with_culture(const sim::Match& match, std::optional<u16> named, u16 realm) {
  if (realm >= match.players.size()) return "?";
  const sim::Realm& r = match.players[realm];
  const sim::CultureCard* card = sim::culture_by_id(r.culture);
  if (named && *named == realm && card != nullptr) return fmt::format("{} ({})", r.name, card->name);
  return r.name;
}

std::string own_or_other_text(std::optional<u16> local, u16 realm, std::string own, std::string other) {
  return local && *local == realm ? std::move(own) : std::move(other);
}

std::vector<ui::Rect> menu_keepout_rects(const MenuKeepout& l) {
  std::vector<ui::Rect> out;
  if (l.rect_a) out.push_back(*l.rect_a);
  if (l.rect_b) out.push_back(*l.rect_b);
  if (l.rect_a && l.rect_b) {
    const ui::Rect& a = *l.rect_a;
    const f32 h = a.max.y - a.min.y;
    const ui::Rect band{{a.min.x, a.max.y + 0.32f * h}, {a.max.x, a.max.y + 2.82f * h}};
    if (band.max.y <= l.rect_b->min.y - 0.3f * h) out.push_back(band);
  }
  if (l.line_anchor) {
    const auto& p = *l.line_anchor;
    out.push_back({{p.x - 520 * p.scale, p.y - 12}, {p.x, p.y + 12}});
  }
  out.push_back({{l.corner.x - 160, l.corner.y - 10}, {l.corner.x, l.corner.y + 10}});
  if (l.rect_c) out.push_back(*l.rect_c);
  return out;
}

std::optional<ui::Pos2> pointer_position_or_last(const ui::Context& ctx, bool or_last) {
  const ui::PointerState& p = ctx.input().pointer;
  if (p.hover_pos) return p.hover_pos;
  if (or_last && p.interact_pos) return p.interact_pos;
  return std::nullopt;
}

bool pointer_down(const ui::Context& ctx) { return ctx.input().pointer.any_down(); }

bool pointer_released(const ui::Context& ctx) {
  return std::ranges::any_of(ctx.input().pointer.released, [](bool r) { return r; });
}

bool primary_clicked(const ui::Context& ctx) {
  return ctx.input().pointer.button_released(ui::PointerButton::Primary);
}

bool enter_pressed(const ui::Context& ctx) { return ctx.input().key_pressed(ui::keys::ENTER); }

bool no_keyboard_focus(const ui::Context& ctx) { return !ctx.focused_id().has_value(); }

void progress_indicator_info(const ui::Response& response) {
  response.widget_info(ui::WidgetInfo{.typ = ui::WidgetType::ProgressIndicator, .enabled = true});
}

bool poll_card_shown(PollCardSection section, u8 menu_page, bool farewell_running) {
  return section == PollCardSection::Shown && menu_page == 0 && !farewell_running;
}

void laser_fight_tooltip_body(ui::Ui& ui, std::string hint) { ui::Label(std::move(hint)).ui(ui); }

ui::Area refusal_mark_area(ui::Rect mark, f32 zoom) {
  const f32 z = zoom > 0 ? zoom : 1;
  return ui::Area(ui::Id::make("refusal_mark")).fixed_pos(ui::Pos2{mark.min.x / z, mark.min.y / z});
}

std::pair<ui::Response, ui::Response> refusal_mark_hit_area(const ui::Area& area, ui::Context& ctx, ui::Rect rect) {
  auto shown = area.show(ctx, [&](ui::Ui& ui) { return ui.allocate_rect(rect, ui::Sense::click()); });
  return {std::move(shown.inner), std::move(shown.response)};
}

}  // namespace wq::hud
