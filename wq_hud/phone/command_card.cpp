#include "wq_hud/phone/command_card.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/structure_texts.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/paths/post_path.h"
#include "wq_hud/paths/post_path.h"
#include "wq_hud/phone/folded_chip.h"
#include "wq_hud/phone/look.h"
#include "wq_hud/prompts/culture_item_prompt.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/texts.h"
#include "wq_hud/touchaim/tool_texts.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rules.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/fit_text.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::hud {

namespace {

using namespace phone;

constexpr u8 CARD_BUILD = 1, CARD_WARHEAD = 2, CARD_WARSHIP = 3, CARD_LANDING = 7, CARD_CULTURE = 8, CARD_CABLE = 10;
constexpr ui::Color32 CARD_DISABLED_FILL = ui::Color32::from_rgb(20, 24, 34);
constexpr ui::Color32 CARD_NO_CULTURE = ui::Color32::from_rgb(255, 179, 71);
constexpr f32 CARD_GAP = 8;

// The title icon of each tool (255: none).
constexpr std::array<u8, 12> CARD_TOOL_ICONS{255, 1, 14, 0, 23, 22, 11, 2, 255, 7, 3, 1};

// The structure icon of the Build tool's kind (the City's for a kind without one).
u8 card_structure_icon(sim::UnitKind kind) { return research::kind_icon_ids(static_cast<u8>(kind)).value_or(1); }

const sim::Unit* card_live_unit(const HudInput& input) {
  if (!input.match || !input.selected_unit) return nullptr;
  const u32 slot = *input.selected_unit;
  if (slot >= input.match->units.size() || !input.match->units[slot].alive) return nullptr;
  return &input.match->units[slot];
}

sim::UnitKind card_structure(u8 kind) {
  return static_cast<sim::UnitKind>(std::min<usize>(kind, sim::UNIT_KIND_COUNT - 1));
}

// A culture card pulled out of the hand and not let go yet.
bool culture_card_dragged(const Hud& hud) { return hud.hand.drag.kind == HandDragKind::Dragging; }

ui::CornerRadius command_card_radius(ui::Rect r, f32 s) {
  return ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::min(8 * s, r.height() / 2)));
}

f32 card_text_width(ui::Ui& ui, const std::string& text, ui::FontId font) {
  return ui.painter().layout_no_wrap(text, font, TEXT)->size().x;
}

f32 card_text_height(ui::Ui& ui, const std::string& text, ui::FontId font) {
  return ui.painter().layout_no_wrap(text, font, TEXT)->size().y;
}

// The faces the card paints itself: the close button, the lock toggle's back and the action button.
enum class CardFace : u8 { Plain, Locked, Act, Disabled };

// One of the card's own buttons: plain (a pale rim while pressed), locked (an
// amber rim), the enabled action (an amber rim, its label light) or disabled.
ui::Response card_button(ui::Ui& ui, ui::Rect r, ui::Id id, const std::string& label, CardFace face, f32 s) {
  const ui::Response response = ui.interact(r, id, ui::Sense::click());
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, face != CardFace::Disabled, label));
  const bool pressed = response.is_pointer_button_down_on();
  ui::Painter& p = ui.painter();
  const ui::CornerRadius corner = command_card_radius(r, s);
  p.rect_filled(r, corner, face == CardFace::Disabled ? CARD_DISABLED_FILL : pressed ? BUTTON_HOVERED : BUTTON_FILL);
  if (face == CardFace::Locked || face == CardFace::Act) p.rect_stroke_inside(r, corner, {2.0f, GOLD});
  else if (face == CardFace::Disabled) p.rect_stroke_inside(r, corner, {1.0f, SLATE});
  else if (pressed) p.rect_stroke_inside(r, corner, {1.0f, HOVER_OUTLINE});
  const ui::Color32 ink = face == CardFace::Locked ? GOLD : face == CardFace::Disabled ? DIM_TEXT : TEXT;
  if (!label.empty()) p.text(r.center(), ui::Align2::center_center(), label, ui::body_font(15 * s), ink);
  return response;
}

// A button of the card drawn by the phone button: no icon, the body font at 15 s.
ui::Response card_phone_button(ui::Ui& ui, ui::Rect r, ui::Id id, const std::string& label, bool lit, f32 s) {
  const ui::Response response = phone_button(ui, r, id, 255, label, lit ? 3 : 0, ui::body_font(15 * s), false, s);
  response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, label));
  return response;
}

f32 card_button_width(ui::Ui& ui, const std::string& label, f32 s) {
  return phone_button_width(ui.painter(), false, label, ui::body_font(15 * s), s);
}

}  // namespace

bool command_card_shown(const Hud& hud, const HudInput& input) {
  return hud.aim_mode != 0 || card_live_unit(input) || hud.select_ships_mode || culture_card_dragged(hud) ||
         !input.selected_ships.empty();
}

std::optional<FleetCount> command_card_fleet(const Hud& hud, const HudInput& input) {
  if (hud.aim_mode != 0 || hud.select_ships_mode || input.selected_ships.empty() || !input.match) return std::nullopt;
  FleetCount c{input.selected_ships.size(), 0};
  for (const u32 id : input.selected_ships) c.holding += input.match->navy->held_ships.contains(id) ? 1 : 0;
  return c;
}

ui::Color32 warhead_price_colour(f64 realm_price, f64 nobody_price, std::optional<ui::Color32> culture) {
  if (!(realm_price < nobody_price)) return GOLD;
  return ui::lerp_colour(culture.value_or(CARD_NO_CULTURE), ui::Color32::from_rgb(255, 255, 255), 0.32f);
}

f32 card_text_column(f32 left, f32 right, f32 s, bool open_card) {
  return std::max(right - left - 10 * s - (open_card ? 26 * s : 0), 10.0f);
}

bool command_card_act_enabled(const Hud& hud) {
  // A refusal the click prompt wrote (or marked) holds the button back; a plain note does not.
  if (hud.touch_chip && hud.touch_chip->kind != 2) return false;
  if (!hud.touch_aim || !hud.target.confirm) return false;
  if (hud.aim_mode == CARD_CABLE) return hud.cable_anchor.has_value() && !hud.cable_needs_pick;
  return true;
}

std::string place_last_word(std::string_view name) {
  if (name.starts_with("The ")) name.remove_prefix(4);
  const usize space = name.rfind(' ');
  if (space == std::string_view::npos) return {};
  return fmt::format("Place {}", name.substr(space + 1));
}

std::string trireme_caption() {
  return fmt::format("trireme \u00b7 {} tiles a second \u00b7 Battery fire: {:.0f}%",
                     sim::TRIREME_STEPS_A_TICK * sim::TICKS_A_SECOND, sim::HARBOUR_BATTERY_TRIREME_HIT);
}

bool open_card_shown(const Hud& hud, const HudInput& input) {
  if (hud.aim_mode != 0 || hud.select_ships_mode || culture_card_dragged(hud) || !input.selected_ships.empty()) return false;
  return card_live_unit(input) && hud.dismissed_unit == input.selected_unit;
}

CardTitle command_card_title(const Hud& hud, const HudInput& input) {
  CardTitle t;
  t.price_colour = GOLD;
  t.line_colour = DIM_TEXT;
  const sim::Match& m = *input.match;
  const std::optional<u16> local = input.local_realm;
  const std::optional<FleetCount> fleet = command_card_fleet(hud, input);
  const sim::Unit* unit = card_live_unit(input);
  const u8 tool = hud.aim_mode;
  if (tool < CARD_TOOL_ICONS.size()) t.icon = CARD_TOOL_ICONS[tool];
  if (tool == CARD_BUILD) t.icon = card_structure_icon(card_structure(hud.aim_kind));
  if (tool == CARD_WARHEAD) t.icon = hud.aim_kind == 0 ? 12 : hud.aim_kind == 1 ? 13 : 14;
  if ((tool == 0 || tool == CARD_CULTURE) && fleet) t.icon = 0;
  if (t.icon == 255 && unit) t.icon = 17;

  // A culture card in hand names its power.
  std::optional<CulturePowerState> culture;
  if (tool == CARD_CULTURE && local) culture = culture_power_state(m, *local);
  bool in_hand = false;
  if (culture) {
    t.title = fmt::format("{}: tap the target", culture_item_name(static_cast<u8>(culture->card->item)));
  } else if (const std::optional<ArmedToolHint> hint = armed_tool_hint(m, local, tool, hud.aim_kind)) {
    t.title = hint->text;
    if (hint->has_price) t.price = hint->price;
    if (tool == CARD_WARHEAD && local && *local < m.players.size()) {
      const auto weapon = static_cast<sim::NukeKind>(std::min<usize>(hud.aim_kind, sim::NUKE_KIND_COUNT - 1));
      std::optional<ui::Color32> colour;
      if (const sim::CultureCard* card = sim::culture_by_id(m.players[*local].culture))
        colour = ui::Color32::from_rgb(card->colour[0], card->colour[1], card->colour[2]);
      t.price_colour = warhead_price_colour(hint->price, sim::nuke_price(m, 0, weapon), colour);
    }
    if (tool == CARD_BUILD) {
      const sim::UnitKind kind = card_structure(hud.aim_kind);
      const bool known = local && *local < m.players.size();
      t.short_title = place_last_word(known ? sim::unit_kind_name_for(m, *local, kind) : sim::unit_kind_display_name(kind));
      // A post with the remembered path on it, at the site's price when one is hovered.
      paths::BuildHoverState hover{.tag = 1};
      if (hud.build_site) hover = {.tag = 0, .tile = hud.build_site->tile, .placeable = hud.build_site->placeable};
      f64 path_price = 0;
      const auto post = paths::post_path_label(hud, m, local, hud.aim_kind, hover);
      if (post) {
        t.title = post->first;
        t.short_title.clear();
        t.price = post->second;
        path_price = sim::pick_price(m, *local, static_cast<sim::PickKind>(hud.post_path));
      }
      if (const std::optional<BuildSite>& site = hud.build_site) {
        if (!post) t.price = site->price_low;
        if (site->price_high > site->price_low) t.struck = site->price_high + path_price;
      }
    }
    // A post with the remembered path: "Post + {}" and the combined price.
    if (const auto post = tool == CARD_BUILD ? paths::armed_post_label(hud, m, local) : std::nullopt) {
      t.title = post->first;
      t.price = post->second;
    }
  } else if (hud.select_ships_mode) {
    t.title = "Drag a box round your ships";
  } else if (fleet) {
    t.title = fmt::format("Fleet \u00b7 {} ship{}", fleet->ships, fleet->ships == 1 ? "" : "s");
    if (fleet->holding > 0) t.title += fmt::format(" \u00b7 {} holding", fleet->holding);
  } else if (unit && local && unit->owner == *local &&
             (unit->kind == sim::UnitKind::Warship || unit->kind == sim::UnitKind::Fortress ||
              unit->kind == sim::UnitKind::Leader)) {
    t.title = fmt::format("{} in hand", sim::unit_kind_display_name(unit->kind));
    in_hand = true;
  } else if (unit) {
    t.title = std::string(folded_chip_title(m, local, *input.selected_unit).value_or(sim::unit_kind_display_name(unit->kind)));
  } else {
    t.title = "Put it back";
  }

  // The second line: the trireme's caption, the cable's state, what the aim
  // point would do, the card's power, then each tool's own line.
  if (tool == CARD_LANDING && hud.target_preview && hud.target_preview->trireme) {
    t.line = trireme_caption();
    t.line_colour = TEXT;
    return t;
  }
  if (tool == CARD_CABLE) {
    const PointerLine cable = cable_prompt_line(hud, true);
    t.line = cable.text;
    t.line_colour = ui::Color32::from_rgba_unmultiplied(cable.colour[0], cable.colour[1], cable.colour[2], cable.colour[3]);
    return t;
  }
  if (hud.touch_chip && tool != 0 && hud.touch_aim) {
    t.line = hud.touch_chip->text;
    const auto& c = hud.touch_chip->colour;
    t.line_colour = ui::Color32::from_rgba_unmultiplied(c[0], c[1], c[2], c[3]);
    return t;
  }
  if (culture) {
    if (culture->card->item == sim::ItemKind::TrojanHorse)
      t.line = fmt::format("Sea gift \u00b7 {}% in {} s", 15, 20);
    else if (const std::optional<PowerLine> power = culture_power_line(m, *local))
      t.line = power->text;
    return t;
  }
  switch (tool) {
    case CARD_BUILD:
      t.line = structure_blurb(card_structure(hud.aim_kind), m, local.value_or(0));
      break;
    case CARD_WARHEAD:
      switch (hud.aim_kind) {
        case 0:
          t.line = "Clears a 12-tile radius (30 with falloff), lays fallout, kills troops and buildings. A Wanderburg "
                   "loses half its plating up close, a fifth at 30 tiles.";
          break;
        case 1: t.line = "Clears an 80-tile radius (100 with falloff). A Wanderburg within 80 is destroyed."; break;
        case 2:
          t.line = "Splits 300 tiles short of its aim into 150 warheads over the target's land within 300 tiles of "
                   "it. The bus cannot be intercepted; a ready enemy SAM stops every warhead aimed within 50 tiles "
                   "of it. Every MIRV anyone launches adds 60% of the first one's price to the next.";
          break;
        default: break;
      }
      break;
    case CARD_WARSHIP: t.line = "Tap the sea near one of your ports."; break;
    case CARD_LANDING: t.line = "Tap a coast to send a landing boat with the ATTACK share of your troops."; break;
    default:
      if (in_hand) t.line = "Tap the target";
      break;
  }
  return t;
}

void lock_toggle_body(ui::Ui& ui, bool locked, f32 s) {
  const ui::Rect r = ui.max_rect();
  const ui::Color32 ink = locked ? GOLD : TEXT;
  ui::draw_icon(ui.painter(), ui::Rect::from_center_size({r.min.x + r.height() / 2, r.center().y}, ui::Vec2::splat(r.height() / 2)),
                ui::IconKind::Lock, ink);
  ui.painter().text({r.min.x + 0.82f * r.height(), r.center().y}, ui::Align2::left_center(), locked ? "Locked" : "Lock",
                    ui::body_font(44 * 0.32f * s), ink);
}

void phone_command_card(ui::Ui& ui, Hud& hud, const HudInput& input, ui::Rect rect, f32 s,
                        std::vector<CardRegion>& regions, std::vector<CardTag>& taps) {
  const ui::Id id = ui::Id::make("phone_command_card");
  const u8 tool = hud.aim_mode;
  const std::optional<FleetCount> fleet = command_card_fleet(hud, input);
  const f32 gap = CARD_GAP * s;
  f32 left = rect.min.x, right = rect.max.x;
  auto place_right = [&](f32 width) {
    const ui::Rect r{{right - width, rect.min.y}, {right, rect.max.y}};
    right -= width + gap;
    return r;
  };
  // The close button, unless only warships are held.
  const bool close = tool != 0 || card_live_unit(input) || hud.select_ships_mode || culture_card_dragged(hud);
  if (close) {
    const ui::Rect r{{left, rect.min.y}, {left + (tool == CARD_CABLE ? 64 : 44) * s, rect.max.y}};
    const ui::Response response =
        ui::hover_text(card_button(ui, r, id.with("close"), "", CardFace::Plain, s), "Put it away (Esc)");
    response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "Put it away (Esc)"));
    ui::draw_icon(ui.painter(), ui::Rect::from_center_size(r.center(), ui::Vec2::splat(16 / 0.72f * s)), ui::IconKind::Close, TEXT);
    regions.push_back({CardTag::PutAway, r});
    if (response.clicked()) taps.push_back(CardTag::PutAway);
    left = r.max.x + gap;
  }
  if (fleet) {
    const bool none_hold = fleet->holding == 0, all_hold = fleet->holding == fleet->ships;
    for (const auto& [label, tag, lit, hover] :
         {std::tuple{"Patrol", CardTag::Patrol, none_hold,
                     "Guard the patrol point: chase enemy landing boats and warships that come near"},
          std::tuple{"Hold", CardTag::Hold, all_hold, "Stay put: guns only, no chasing"}}) {
      const ui::Rect r = place_right(card_button_width(ui, label, s));
      const ui::Response response =
          ui::hover_text(card_phone_button(ui, r, ui::Id::make("phone_fleet").with(label), label, lit, s), hover);
      regions.push_back({tag, r});
      if (response.clicked()) taps.push_back(tag);
    }
  }
  // The post's path toggle: the remembered path, or a plain post; a tap flips it here.
  if (const std::optional<u16> realm = input.local_realm.value_or(0) < input.match->realm_rules.size()
                                           ? std::optional<u16>(input.local_realm.value_or(0))
                                           : std::nullopt;
      tool == CARD_BUILD && card_structure(hud.aim_kind) == sim::UnitKind::DefensePost && hud.post_path != 255 &&
      realm && sim::research_code_met(*input.match, *realm, static_cast<u8>(sim::TechId::Engineering)) &&
      (hud.plain_posts || hud.post_path < sim::PICK_KIND_COUNT)) {
    const std::string label = hud.plain_posts
                                  ? std::string("Plain")
                                  : std::string(sim::pick_display_name(static_cast<sim::PickKind>(hud.post_path)));
    const ui::Rect r = place_right(card_button_width(ui, label, s));
    const ui::Response response =
        ui::hover_text(card_phone_button(ui, r, id.with("post_path"), label, !hud.plain_posts, s),
                       research::post_path_hint(hud.plain_posts ? 255 : hud.post_path));
    regions.push_back({CardTag::PostPath, r});
    if (response.clicked()) hud.plain_posts = !hud.plain_posts;
  }
  if (tool == CARD_BUILD || tool == CARD_WARSHIP || tool == CARD_LANDING) {
    const std::string label = hud.tool_locked ? "Locked" : "Lock";
    const f32 width = std::max(66 * s, card_text_width(ui, "Locked", ui::body_font(44 * 0.32f * s)) + 44 * s);
    const ui::Rect r = place_right(width);
    const ui::Response response =
        ui::hover_text(card_button(ui, r, id.with("lock"), "", hud.tool_locked ? CardFace::Locked : CardFace::Plain, s),
                                                 "Locked: it stays armed for the next tap");
    response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, label));
    ui::Ui face = ui.child_ui_with_id(r, ui::Layout::left_to_right(ui::Align::Center), id.with("lock_face"));
    lock_toggle_body(face, hud.tool_locked, s);
    regions.push_back({CardTag::Lock, r});
    if (response.clicked()) taps.push_back(CardTag::Lock);
  }
  if (const std::optional<ArmedToolRow> row = armed_tool_row(tool); row && row->confirm) {
    const std::string label(*row->confirm);
    const bool enabled = command_card_act_enabled(hud);
    const f32 width = std::max(card_button_width(ui, label, s), tool == CARD_CABLE ? 64 * s : 0.0f);
    const ui::Rect r = place_right(width);
    const ui::Response response =
        ui::hover_text(card_button(ui, r, id.with("act"), label, enabled ? CardFace::Act : CardFace::Disabled, s),
                       tool == CARD_CABLE ? "Cable ready: confirm the partner" : "Send it where the reticle is (or tap there again)");
    regions.push_back({CardTag::Act, r});
    if (enabled && response.clicked()) taps.push_back(CardTag::Act);
  }

  // The title block between the buttons, then the button that brings the folded card back.
  const bool open_card = open_card_shown(hud, input);
  const ui::Rect open_rect{{left, rect.min.y}, {right, rect.max.y}};
  card_title_block(ui, hud, input, rect, s, left, right, open_card);
  if (open_card) {
    const ui::Response response = ui.interact(open_rect, id.with("open_card"), ui::Sense::click());
    response.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, "Open its card"));
    ui::hover_text(response, "Open its card");
    const f32 x = open_rect.max.x - 12 * s, cy = rect.center().y;
    const ui::Stroke caret{2 * s, response.is_pointer_button_down_on() ? HOVER_OUTLINE : TEXT};
    ui.painter().line_segment({x - 6 * s, cy + 3 * s}, {x, cy - 3 * s}, caret);
    ui.painter().line_segment({x, cy - 3 * s}, {x + 6 * s, cy + 3 * s}, caret);
    if (response.clicked()) hud.dismissed_unit.reset();
  }
}

void card_title_block(ui::Ui& ui, const Hud& hud, const HudInput& input, ui::Rect rect, f32 s, f32 left, f32 right,
                      bool open_card) {
  const ui::Id id = ui::Id::make("phone_command_card");
  const f32 gap = CARD_GAP * s;
  const CardTitle title = command_card_title(hud, input);
  ui::Painter& p = ui.painter();
  const f32 cy = rect.center().y;
  if (title.icon != 255) {
    const ui::Rect icon{{left + 4 * s, cy - 13 * s}, {left + 30 * s, cy + 13 * s}};
    ui::draw_icon(p, icon, static_cast<ui::IconKind>(title.icon), TEXT);
    left = icon.max.x + gap;
  } else {
    left += 4 * s;
  }
  right += gap;
  const f32 column = card_text_column(left, right, s, open_card);
  const ui::FontId title_font = ui::body_font(16 * s), struck_font = ui::body_font(13 * s);
  const std::string& words =
      !title.short_title.empty() && card_text_width(ui, title.title, title_font) > column ? title.short_title : title.title;
  const std::string price = title.price ? game::format_compact_number(*title.price) : std::string();
  const std::string struck = title.struck ? game::format_compact_number(*title.struck) : std::string();
  const f32 price_w = title.price ? card_text_width(ui, price, title_font) : 0;
  const f32 struck_w = title.struck ? card_text_width(ui, struck, struck_font) : 0;
  const f32 room = std::max(column - (title.price ? price_w + gap : 0) - (title.struck ? struck_w + gap : 0), 10.0f);
  const auto title_g = ui::ellipsize_text(ui.ctx(), words, title_font, TEXT, room, 1);
  const f32 ag = card_text_height(ui, "Ag", ui::body_font(13 * s));
  const usize rows = rect.height() - 4 * s >= title_g->size().y + 1 * s + 2 * ag ? 2 : 1;
  const auto line_g = title.line.empty()
                          ? nullptr
                          : ui::ellipsize_text(ui.ctx(), title.line, ui::body_font(13 * s), title.line_colour, column, rows);
  const f32 block = title_g->size().y + (line_g ? 1 * s + line_g->size().y : 0);
  const f32 top = cy - block / 2;
  p.galley({left, top}, title_g, TEXT);
  ui.interact(ui::Rect::from_min_size({left, top}, title_g->size()), id.with("title"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, words));
  f32 end = left + title_g->size().x;
  if (title.price && end + gap + price_w <= left + column) {
    const ui::Rect pr = p.text({end + gap, top}, ui::Align2::left_top(), price, title_font, title.price_colour);
    ui.interact(pr, id.with("price"), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, price));
    end = pr.max.x;
    // The list price, struck through, bottom-aligned with the title.
    if (title.struck && end + gap + struck_w <= left + column) {
      const ui::Rect sr = p.text({end + gap, top + title_g->size().y}, ui::Align2{ui::Align::Min, ui::Align::Max}, struck, struck_font, DIM_TEXT);
      p.line_segment({sr.min.x, sr.center().y}, {sr.max.x, sr.center().y}, {1 * s, DIM_TEXT});
      ui.interact(sr, id.with("struck"), ui::Sense::hover())
          .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, struck));
    }
  }
  if (line_g) {
    p.galley({left, top + title_g->size().y + 1 * s}, line_g, title.line_colour);
    ui.interact(ui::Rect::from_min_size({left, top + title_g->size().y + 1 * s}, line_g->size()), id.with("line"),
                ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, title.line));
  }
}

void apply_command_card_taps(Hud& hud, const HudInput& input, std::span<const CardTag> taps, HudActions& actions) {
  for (const CardTag tag : taps) {
    switch (tag) {
      case CardTag::PutAway: actions.push_back(hud_action::Back{}); break;
      case CardTag::Lock: hud.tool_locked = !hud.tool_locked; break;
      case CardTag::PostPath: break;  // flipped where it is drawn
      case CardTag::Act: actions.push_back(hud_action::TouchFire{1}); break;
      case CardTag::Hold:
      case CardTag::Patrol:
        for (const u32 ship : input.selected_ships)
          actions.push_back(hud_action::Order{sim::Action{sim::actions::ShipStance{ship, tag == CardTag::Hold}}});
        break;
    }
  }
}

}  // namespace wq::hud
