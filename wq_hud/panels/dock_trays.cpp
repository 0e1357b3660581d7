#include "wq_hud/panels/dock_trays.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/campaign/guide.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/chat_row.h"
#include "wq_hud/panels/dock.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/research/screen.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr u8 SOUND_TILE_HOVER = 4;
constexpr u8 TRAY_AIM_BUILD = static_cast<u8>(AimMode::Build), TRAY_AIM_BOMB = static_cast<u8>(AimMode::Bomb),
             TRAY_AIM_WARSHIP = static_cast<u8>(AimMode::BuyWarship), TRAY_AIM_LANDING = static_cast<u8>(AimMode::Landing);
constexpr u8 UNLOCK_OFF = 2;
constexpr ui::Color32 NEW_BADGE_INK = ui::Color32::from_rgb(18, 20, 28);

}  // namespace

std::optional<std::string> build_tile_anchor(u8 kind) {
  if (kind == 255) return std::nullopt;
  return game::guide_target_name(game::guide::DockTile{kind});
}

std::optional<std::string_view> arsenal_tile_anchor(const TrayAction& a) {
  if (a.satellite) return a.value == 0 ? "laser" : "jam";
  switch (a.value) {
    case TRAY_AIM_BOMB:
      switch (a.warhead) {
        case 0: return "atom";
        case 1: return "hydrogen";
        case 2: return "mirv";
        default: return std::nullopt;
      }
    case TRAY_AIM_WARSHIP: return "warship";
    case TRAY_AIM_LANDING: return "landing";
    default: return std::nullopt;
  }
}

ui::Response tray_tile(ui::Ui& ui, const TrayLook& look, f32 scale) {
  const ui::DockTile tile{.hotkey = look.hotkey,
                          .label = look.label,
                          .pieces = look.pieces,
                          .count = look.count,
                          .icon = look.icon,
                          .enabled = look.enabled,
                          .selected = look.selected};
  return ui::dock_tile(ui, tile, scale);
}

void phone_select_action(Hud& hud, const TrayEntry& entry, HudActions& actions) {
  if (entry.kind != 255 && hud.unlock_state != UNLOCK_OFF) std::erase(hud.new_kinds, entry.kind);
  if (entry.find) {
    actions.push_back(hud_action::Select{entry.find->unit});
    actions.push_back(hud_action::LookAt{entry.find->x, entry.find->z});
    return;
  }
  if (entry.action && entry.action->satellite) {
    const auto kind = entry.action->value == 0 ? sim::SatKind::Laser : sim::SatKind::Beam;
    if (entry.action->aim)
      actions.push_back(hud_action::Order{sim::actions::LaunchToward{.kind = kind, .toward = *entry.action->aim}});
    else
      actions.push_back(hud_action::Order{sim::actions::Launch{kind}});
    return;
  }
  if (entry.action) {
    const u8 sub = entry.action->value == TRAY_AIM_BOMB ? entry.action->warhead : 0;
    hud.tray_pick = ArmedPair{entry.action->value, sub};
    // A fresh airlift aim starts from no chosen airport and no preview.
    if (entry.action->value == static_cast<u8>(AimMode::Airlift)) {
      hud.chosen_airport.reset();
      hud.airlift_preview.reset();
    }
    return;
  }
  hud.tray_pick = ArmedPair{TRAY_AIM_BUILD, entry.kind};
}

void new_badge(ui::Painter& painter, const Hud& hud, u8 kind, ui::Rect tile) {
  if (hud.unlock_state == UNLOCK_OFF || std::ranges::find(hud.new_kinds, kind) == hud.new_kinds.end()) return;
  const bool phone = hud.phone_layout.has_value() && hud.touch_scale.has_value();
  const f32 s = phone ? *hud.touch_scale : 1.0f;
  const f32 size = phone ? 12 * s : 11;
  auto text = painter.layout_no_wrap("NEW", ui::display_font(size), NEW_BADGE_INK);
  const ui::Vec2 box_size = text->size() + ui::Vec2{10 * s, 4 * s};
  const ui::Pos2 corner{tile.center().x - box_size.x / 2, tile.min.y - 0.55f * text->size().y};
  const auto radius = static_cast<u8>(std::clamp(std::round(4 * s), 0.0f, 255.0f));
  painter.rect_filled(ui::Rect::from_min_size(corner, box_size), ui::CornerRadius::same(radius), ui::AMBER);
  painter.galley(corner + ui::Vec2{5 * s, 2 * s}, text, NEW_BADGE_INK);
}

namespace {

// The lesson's held-open tooltip, above the tile.
void held_tooltip(ui::Ui& ui, const ui::Response& tile, std::string_view text, bool touch) {
  const ui::Style& style = ui.ctx().style();
  ui::Area(tile.id().with("held_tooltip"))
      .order(ui::Order::Tooltip)
      .fixed_pos(ui::Pos2{tile.rect().center().x, tile.rect().min.y - 6})
      .pivot({ui::Align::Center, ui::Align::Max})
      .interactable(false)
      .max_width(style.spacing.tooltip_width)
      .show(ui.ctx(), [&](ui::Ui& inner) {
        ui::Frame::popup(style).show(inner, [&](ui::Ui& body) {
          ui::Label(ui::touch_wording(touch, text).into_string()).ui(body);
        });
      });
}

template <class Each>
void tray_row(const DockInputs& in, ui::Ui& ui, std::span<const TrayEntry> entries, Each&& each) {
  Hud& hud = in.hud;
  for (const TrayEntry& e : entries) {
    const ui::Response r = ui::hover_text(tray_tile(ui, e.look, hud.dock_fit), e.tooltip);
    research::queue_ui_sound(ui.ctx(), hud.hover_sounds, SOUND_TILE_HOVER, r, r.rect().center().x, in.actions);
    each(e, r);
    if (r.clicked()) phone_select_action(hud, e, in.actions);
  }
}

}  // namespace

void build_tray_row(const DockInputs& in, ui::Ui& ui) {
  if (!in.input.local_realm) return;
  Hud& hud = in.hud;
  tray_row(in, ui, in.build_entries, [&](const TrayEntry& e, const ui::Response& r) {
    if (hud.forced_tooltip_kind != 255 && hud.forced_tooltip_kind == e.kind) held_tooltip(ui, r, e.tooltip, in.phone_scale.has_value());
    if (const std::optional<std::string> anchor = build_tile_anchor(e.kind)) {
      ui::register_anchor(ui.ctx(), *anchor, r.rect());
      new_badge(ui.painter(), hud, e.kind, r.rect());
    }
    if (in.phone_scale && e.kind != 255) hud.phone_build_tiles.emplace_back(e.kind, r.rect());
  });
}

void arsenal_tray_row(const DockInputs& in, ui::Ui& ui) {
  if (!in.input.local_realm) return;
  tray_row(in, ui, in.arsenal_entries, [&](const TrayEntry& e, const ui::Response& r) {
    if (!e.action) return;
    if (const std::optional<std::string_view> name = arsenal_tile_anchor(*e.action))
      ui::register_anchor(ui.ctx(), fmt::format("dock.arms.{}", *name), r.rect());
  });
}

void dock_build_column(const DockInputs& in, ui::Ui& ui) {
  const bool touch = in.phone_scale.has_value();
  ui::hover_text(ui::dim_caption_label(ui, tray_text::BUILD, touch, in.phone_scale.value_or(1)),
                 tray_text::BUILD_HOVER);
  ui.horizontal([&](ui::Ui& row) { build_tray_row(in, row); });
}

void dock_arsenal_column(const DockInputs& in, ui::Ui& ui) {
  const bool touch = in.phone_scale.has_value();
  ui::dim_caption_label(ui, tray_text::ARSENAL, touch, in.phone_scale.value_or(1));
  ui.horizontal([&](ui::Ui& row) { arsenal_tray_row(in, row); });
}

namespace {

template <class F>
void child_column(ui::Ui& ui, std::string_view id, F&& body) {
  const ui::Rect room = ui.available_rect_before_wrap();
  ui::Ui child = ui.child_ui_with_id(room, ui::Layout::top_down(ui::Align::Min), ui.id().with(id));
  body(child);
  ui.allocate_rect(child.min_rect(), ui::Sense::hover());
}

}  // namespace

void dock_phone_tray_row(const DockInputs& in, ui::Ui& ui) {
  in.hud.phone_build_tiles.clear();
  child_column(ui, "build", [&](ui::Ui& c) { dock_build_column(in, c); });
  const auto [rect, r] = ui.allocate_exact_size({1, 86 * std::max(in.hud.dock_fit, 1.0f) + 18}, ui::Sense::hover());
  ui.painter().rect_filled(rect, ui::CornerRadius::same(0), ui::RIM);
  child_column(ui, "arsenal", [&](ui::Ui& c) { dock_arsenal_column(in, c); });
}

void dock_phone_lower_block(const DockInputs& in, ui::Ui& ui) {
  ui.horizontal([&](ui::Ui& row) { dock_phone_tray_row(in, row); });
  const ui::Response chat = ui.horizontal([&](ui::Ui& row) { match_chat_strip(in, row); }).response;
  if (in.chat_rect_out) *in.chat_rect_out = chat.rect();
}

void match_chat_strip(const DockInputs& in, ui::Ui& ui) {
  chat_row(ui, in.hud, in.phone_scale.has_value(), in.phone_scale.value_or(1), in.actions);
}

}  // namespace wq::hud
