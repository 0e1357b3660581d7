#include "wq_hud/front/home/news.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_hud/areas/bodies.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/update/banner.h"
#include "wq_hud/hud.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {
namespace {

constexpr std::string_view NEWS_LOG = "wq_app::hud::news";
constexpr ui::Vec2 UPDATES_BUTTON{116, 40};
constexpr ui::Color32 NEWS_BUTTON_FILL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 NEWS_BUTTON_HOVER = ui::Color32::from_rgb(46, 56, 80);
constexpr ui::Color32 NEWS_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 NEWS_LIGHT = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 NEWS_DOT = ui::Color32::from_rgb(92, 196, 255);
constexpr ui::Color32 SCRIM = ui::Color32::from_rgba_premultiplied(0, 0, 0, 180);
constexpr ui::Color32 SHEET_FILL = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Color32 SHEET_BORDER = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 SHEET_AMBER = ui::Color32::from_rgb(255, 179, 71);
constexpr std::array<ui::Color32, 4> CONFETTI_COLOURS{
    ui::Color32::from_rgb(255, 205, 82), ui::Color32::from_rgb(92, 196, 255), ui::Color32::from_rgb(255, 255, 255),
    ui::Color32::from_rgb(255, 92, 92)};
constexpr std::string_view LOADING = "Loading update notes\u2026";
constexpr std::string_view OFFLINE_SAVED = "Offline \u00b7 saved notes";
constexpr std::string_view NOT_YET = "Update notes aren't available yet.";

bool newer_than_this(std::string_view version) {
  return platform::compare_versions(version, platform::game_version()) == std::strong_ordering::greater;
}

bool this_build(std::string_view version) {
  return platform::compare_versions(version, platform::game_version()) == std::strong_ordering::equal;
}

// The first entry that is not newer than this build.
const platform::Entry* current_release(const ReleaseNotesState& s) {
  if (!s.entries) return nullptr;
  for (const platform::Entry& e : *s.entries)
    if (!newer_than_this(e.version)) return &e;
  return nullptr;
}

bool touch_menu(const Hud& hud) { return hud.layout_class == 1 || hud.layout_class == 2; }

// The touch layouts' factor k of the sheet.
f32 sheet_factor(const Hud& hud) {
  if (!touch_menu(hud)) return 1;
  return hud.touch_scale.value_or(1.0f) * (hud.layout_class == 1 ? 1.2f : 1.0f);
}

f32 q32(f32 v) { return std::round(v * 32) / 32; }

// The quiet title page: nothing else open over the home page of the front end.
bool quiet_title_page(const Hud& hud) {
  return hud.menu_flag && hud.menu_page == 0 && !(hud.net && hud.net->view) && !hud.culture_screen &&
         !hud.farewell && !hud.board_open;
}

u32 mix32(u32 s, u32 salt) {
  u32 x = s ^ salt;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  return x;
}
f64 confetti_unit(u32 s, u32 salt) {
  const u32 x = mix32(s, salt);
  return static_cast<f64>((x ^ (x >> 16)) >> 8) / 16777216.0;
}

// "ⓘ Updates" centred in the rectangle: the circled i is painted (the
// interface's fonts have no such glyph), then the word.
void paint_updates_label(ui::Painter& painter, ui::Rect rect, ui::FontId font) {
  const auto word = painter.layout_no_wrap("Updates", font, NEWS_BRIGHT);
  const f32 d = font.size * 0.95f;
  const f32 gap = font.size * 0.35f;
  const f32 left = rect.center().x - (d + gap + word->size().x) / 2;
  const ui::Pos2 centre{left + d / 2, rect.center().y};
  painter.circle_stroke(centre, d / 2 - 0.5f, {1.2f, NEWS_BRIGHT});
  painter.text(centre, ui::Align2::center_center(), "i", ui::body_font(font.size * 0.72f), NEWS_BRIGHT);
  painter.galley({left + d + gap, rect.center().y - word->size().y / 2}, word, NEWS_BRIGHT);
}

ui::Response news_label(ui::Ui& ui, std::string text, ui::FontId font, ui::Color32 colour, f32 wrap) {
  return ui::Label(ui::LayoutJob::simple(std::move(text), font, colour, wrap)).ui(ui);
}

}  // namespace

void start_release_notes_fetch(ReleaseNotesState& s) {
  if (!s.url || s.fetch) return;
  s.fetch_failed = false;
  s.fetch = std::make_shared<ChannelReceiver<platform::NotesMessage>>(
      platform::spawn_release_notes_thread(*s.url, s.cache_path));
}

void note_newest_release(ReleaseNotesState& s) {
  if (!s.entries) return;
  if (const platform::Entry* e = current_release(s); e && e->id != s.updates_seen) {
    s.updates_seen = e->id;
    s.dirty = true;
  }
  if (!s.auto_present) return;
  const std::string own(platform::game_version());
  const bool has_own = std::ranges::any_of(*s.entries, [](const platform::Entry& e) { return this_build(e.version); });
  if (has_own && s.devlog_presented_version != own) {
    s.devlog_presented_version = own;
    s.dirty = true;
    s.celebrate = true;
    s.confetti_started = false;
  }
}

bool updates_dot(const ReleaseNotesState& s) {
  const platform::Entry* e = current_release(s);
  return e != nullptr && e->id != s.updates_seen;
}

void release_notes_upkeep(ui::Context& ctx, Hud& hud) {
  ReleaseNotesState& s = hud.release_notes;
  if (s.fetch) {
    auto taken = s.fetch->try_receive();
    std::optional<platform::NotesMessage> message = std::move(taken.item);
    if (!message && taken.why == ChannelEmpty::Disconnected) message = fail("release notes request ended");
    if (message) {
      s.fetch.reset();
      if (!*message) {
        log::info(NEWS_LOG, "release notes unavailable: {}", message->error().message());
        s.fetch_failed = true;
      } else {
        s.entries = std::move((*message)->releases);
        s.fetch_failed = false;
      }
    }
  }
  const std::string own(platform::game_version());
  const bool own_entry =
      s.entries && std::ranges::any_of(*s.entries, [](const platform::Entry& e) { return this_build(e.version); });
  if (quiet_title_page(hud) && !s.sheet_open && s.auto_present && s.devlog_presented_version != own && own_entry) {
    s.sheet_open = true;
    note_newest_release(s);
  } else if (s.sheet_open) {
    note_newest_release(s);
  }
  if (s.fetch) ctx.request_repaint_after(0.1);
  hud.menu_disabled = s.sheet_open;
}

void updates_info_button(ui::Ui& ui, Hud& hud, ui::Rect rect, bool scaled, f32 s) {
  const f32 c = scaled ? s : 1;
  const ui::Response r = ui.interact(rect, ui.id().with("update_info_action"), ui::Sense::click());
  ui::paint_focus_ring(ui, r, rect, 8, scaled, s, "Updates", false);
  ui.painter().rect_filled(rect, ui::CornerRadius::same(8), r.hovered() ? NEWS_BUTTON_HOVER : NEWS_BUTTON_FILL);
  paint_updates_label(ui.painter(), rect, ui::body_font(scaled ? 15 * s : 13));
  if (ui.is_visible() && updates_dot(hud.release_notes))
    ui.painter().circle_filled({rect.max.x - 7 * c, rect.min.y + 7 * c}, 3 * c, NEWS_DOT);
  ui::button_widget_info(r, true, "Updates");
  if (r.clicked()) {
    ReleaseNotesState& notes = hud.release_notes;
    notes.sheet_open = true;
    note_newest_release(notes);
    start_release_notes_fetch(notes);
  }
}

ui::Response updates_button_area(ui::Ui& area, ui::Vec2 size, Hud& hud) {
  const auto [rect, response] = area.allocate_exact_size(size, ui::Sense::hover());
  updates_info_button(area, hud, rect, false, 1);
  return response;
}

void show_updates_button(ui::Context& ctx, Hud& hud) {
  if (touch_menu(hud) || hud.farewell) return;
  const ui::Rect screen = ctx.screen_rect();
  const bool banner = !hud.update_section.dismissed && update_banner_state(hud.update_section).has_value();
  const MenuLayout layout = menu_layout(screen, banner);
  ui::Pos2 at{screen.min.x + 24, screen.min.y + 16};
  const f32 w = layout.card_rects[0].width();
  const f32 column_right = layout.column_x + w;
  if (layout.mode != MENU_NARROW && screen.max.x - 0.3f * w >= column_right + 2.82f * w) {
    const ui::Pos2 anchor = layout.footer[1];
    const f32 label = ctx.layout_no_wrap(platform::menu_version_line(), ui::body_font(12), NEWS_LIGHT)->size().x;
    at = {anchor.x - label - 16 - UPDATES_BUTTON.x, anchor.y - 20};
  }
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("updates_button")};
  ui::Ui area(ctx, layer, layer.id, ui::Rect::from_min_size(at, UPDATES_BUTTON));
  if (hud.menu_disabled) area.disable();
  updates_button_area(area, UPDATES_BUTTON, hud);
}

ui::Response updates_scrim_body(ui::Ui& area, ui::Rect screen, bool& close) {
  const ui::Response r = area.allocate_rect_with_id(screen, area.id().with("scrim"), ui::Sense::click());
  area.painter().rect_filled(screen, ui::CornerRadius{}, SCRIM);
  if (r.clicked()) close = true;
  return r;
}

void update_notes_status_row(ui::Ui& ui, std::string_view status, bool touch, f32 s, ReleaseNotesState& state) {
  ui.horizontal([&](ui::Ui& row) {
    news_label(row, std::string(status), ui::body_font(touch ? 13 * s : 12), NEWS_LIGHT, row.available_width());
    if (state.url) {
      const ui::ButtonSpec retry{.scale = touch ? std::optional<f32>(s) : std::nullopt, .label = "Retry"};
      if (ui::lit_button(row, retry).clicked()) start_release_notes_fetch(state);
    }
  });
}

void older_release_body(ui::Ui& ui, const platform::Entry& entry, bool touch, f32 s) {
  const ui::FontId font = ui::body_font(touch ? 15 * s : 13);
  news_label(ui, entry.title, font, NEWS_BRIGHT, ui.available_width());
  for (const std::string& change : entry.changes)
    news_label(ui, fmt::format("\u2022 {}", change), font, NEWS_BRIGHT, ui.available_width());
}

void update_notes_body(ui::Ui& ui, ReleaseNotesState& state, bool touch, f32 s) {
  const f32 space = touch ? q32(12 * s) : 12;
  const platform::Entry* current = current_release(state);
  if (current) {
    news_label(ui, fmt::format("Velmora {} \u00b7 {}", platform::short_version(current->version), current->title),
               ui::body_font(touch ? 18 * s : 18), NEWS_BRIGHT, ui.available_width());
    news_label(ui, current->date, ui::body_font(touch ? 13 * s : 12), NEWS_LIGHT, ui.available_width());
  }
  if (state.fetch) {
    news_label(ui, std::string(LOADING), ui::body_font(touch ? 13 * s : 12), NEWS_LIGHT, ui.available_width());
  } else if (state.fetch_failed) {
    update_notes_status_row(ui, current ? OFFLINE_SAVED : NOT_YET, touch, s, state);
  } else if (!current) {
    update_notes_status_row(ui, NOT_YET, touch, s, state);
  }
  ui.add_space(space);
  if (!current) return;
  for (const std::string& change : current->changes) {
    news_label(ui, fmt::format("\u2022 {}", change), ui::body_font(touch ? 15 * s : 13), NEWS_BRIGHT,
               ui.available_width());
    ui.add_space(space);
  }
  bool after = false;
  for (const platform::Entry& e : *state.entries) {
    if (&e == current) {
      after = true;
      continue;
    }
    if (!after || newer_than_this(e.version)) continue;
    // A collapsing section: its open state is kept under an id of the entry.
    const ui::Id id = ui.id().with("older_release").with(e.id);
    bool& open = ui.ctx().data().get_temp_mut_or_default<bool>(id);
    const std::string header = fmt::format("{} \u00b7 {}", platform::short_version(e.version), e.date);
    const auto galley = ui.ctx().layout_no_wrap(header, ui::body_font(touch ? 15 * s : 13), NEWS_LIGHT);
    const auto [rect, r] = ui.allocate_exact_size({ui.available_width(), galley->size().y + 6}, ui::Sense::click());
    // The section's arrow: pointing right while closed, down while open.
    const f32 a = galley->size().y * 0.28f;
    const ui::Pos2 c{rect.min.x + a, rect.center().y};
    std::vector<ui::Pos2> arrow = open ? std::vector<ui::Pos2>{{c.x - a, c.y - a / 2}, {c.x + a, c.y - a / 2}, {c.x, c.y + a}}
                                       : std::vector<ui::Pos2>{{c.x - a / 2, c.y - a}, {c.x + a, c.y}, {c.x - a / 2, c.y + a}};
    ui.painter().polygon(std::move(arrow), NEWS_LIGHT, {});
    ui.painter().galley({rect.min.x + 3 * a, rect.min.y + 3}, galley, NEWS_LIGHT);
    r.widget_info(ui::WidgetInfo::selected_state(ui::WidgetType::CollapsingHeader, true, open, header));
    if (r.clicked()) open = !open;
    if (open) ui.vertical([&](ui::Ui& body) { older_release_body(body, e, touch, s); });
  }
}

void notes_scroll(ui::Ui& ui, ReleaseNotesState& state, bool touch, f32 s, f32 height_limit) {
  const ui::Id id = ui::Id::make("update_notes_scroll");
  f32& seen = ui.ctx().data().get_temp_mut_or_insert_with<f32>(id.with("height"), [&] { return height_limit; });
  const f32 height = std::clamp(seen, 1.0f, height_limit);
  const ui::Rect at = ui.available_rect_before_wrap();
  const ui::Rect rect{at.min, {at.max.x, at.min.y + height}};
  const ui::ScrollState scrolled =
      ui::vertical_scroll_area(ui, rect, id, [&](ui::Ui& body) { update_notes_body(body, state, touch, s); });
  seen = scrolled.content_height;
}

std::vector<ConfettiPiece> confetti_pieces(ui::Rect sheet, f64 t, bool touch) {
  std::vector<ConfettiPiece> out;
  const u32 pieces = touch ? 48 : 80;
  const ui::Rect keep_out = sheet.expand(2);
  for (u32 i = 0; i < pieces; ++i) {
    const u32 seed = (i + 1) * 0x9E3779B9u;
    const f64 e = t - 0.18 * confetti_unit(seed, 0x85EBCA6Bu);
    if (e < 0) continue;
    const bool right = i % 2 == 1;
    const f64 reach = (25 + 75 * confetti_unit(seed, 0x0BD794D6u)) * e + 6;
    const f64 x = right ? sheet.max.x + reach : sheet.min.x - reach;
    const f64 y = sheet.min.y + 12 + confetti_unit(seed, 0x91C35F41u) * std::min<f64>(sheet.height(), 140) -
                  (60 + 140 * confetti_unit(seed, 0x17AF29ACu)) * e + 110 * e * e;
    const ui::Pos2 centre{static_cast<f32>(x), static_cast<f32>(y)};
    if (keep_out.contains(centre)) continue;
    const f64 rate = 3 + 7 * confetti_unit(seed, 0x2386BE82u);
    const f64 angle = e * rate + 2 * std::numbers::pi * confetti_unit(seed, 0x9D9AF417u);
    const f64 half = 2 + 2 * confetti_unit(seed, 0xA97288EDu);
    const ui::Color32 base = CONFETTI_COLOURS[static_cast<usize>(std::floor(4 * confetti_unit(seed, 0x2F5E5358u))) & 3];
    const f64 alpha = 230 * std::clamp((CONFETTI_SECONDS - e) / 0.6, 0.0, 1.0);
    out.push_back({centre, static_cast<f32>(angle), static_cast<f32>(half),
                   ui::Color32::from_rgba_unmultiplied(base.r, base.g, base.b, static_cast<u8>(std::lround(alpha)))});
  }
  return out;
}

namespace {

// The updates sheet body's shape: the touch layout's scale, the screen's width,
// and the line under the title on the desktop only.
UpdatesSheetShape updates_sheet_shape(const ui::Context& ctx, bool touch, f32 s) {
  return {.touch = touch, .scale = s, .screen_width = ctx.screen_rect().width(), .no_separator = touch};
}

}  // namespace

ui::Response updates_sheet_frame(ui::Ui& frame, ui::Rect sheet, bool& close, bool touch, f32 s, f32 k,
                                 NewsState& state, f32 height_limit) {
  const ui::Response r = frame.interact(sheet, frame.id().with("sheet"), ui::Sense::click());
  const f32 margin = touch ? 20 * k : 24;
  // The panel box look; its sheen strip only in the touch layout.
  const ui::BoxStyle box{.stroke = {1.5f, SHEET_BORDER},
                         .margin = {margin, margin},
                         .fill = SHEET_FILL,
                         .corner_radius = touch ? 14 * k : 14,
                         .sheen_colour = SHEET_AMBER,
                         .kind = 1,
                         .sheen = touch};
  ui::paint_panel_box(box, frame.painter(), sheet);
  const ui::Rect inner = sheet.shrink(margin);
  ui::Ui content_ui = frame.child_ui(inner, ui::Layout::top_down(ui::Align::Min));
  updates_sheet_body(content_ui, updates_sheet_shape(frame.ctx(), touch, s), close,
                     [&](ui::Ui& notes) { notes_scroll(notes, state, touch, s, height_limit); });
  return r;
}

void show_updates_sheet(ui::Context& ctx, Hud& hud) {
  ReleaseNotesState& state = hud.release_notes;
  if (!state.sheet_open) return;
  const bool touch = touch_menu(hud);
  const f32 k = sheet_factor(hud);
  const f32 s = touch ? k : 1;
  bool close = ctx.input().key_pressed(ui::keys::ESCAPE);
  const ui::Rect screen = ctx.screen_rect();

  const ui::LayerId scrim{ui::Order::Foreground, ui::Id::make("updates_scrim")};
  ui::Ui scrim_ui(ctx, scrim, scrim.id, screen);
  updates_scrim_body(scrim_ui, screen, close);

  const f32 margin = touch ? 20 * k : 24;
  const f32 height_limit = std::max(80.0f, screen.height() - 120 * k);
  // The body's head: its title row (32 high, 44 s on a touch screen) and, on
  // the desktop, the line under it, each an item's gap from what follows.
  const f32 gap = ctx.style().spacing.item_spacing.y;
  const f32 title_row = (touch ? 44 * s : 32.0f) + gap + (touch ? 0 : 1 + gap);
  const ui::Id scroll = ui::Id::make("update_notes_scroll");
  const f32 content = ctx.data().get_temp<f32>(scroll.with("height")).value_or(height_limit);
  // The sheet holds the body's column and its margins.
  const f32 width = std::min(updates_sheet_width(updates_sheet_shape(ctx, touch, s)) + 2 * margin, screen.width());
  const f32 height = std::min(screen.height() - 24, 2 * margin + title_row + std::clamp(content, 1.0f, height_limit));
  const ui::Rect sheet = ui::Rect::from_center_size(screen.center(), {width, height});
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("updates_sheet")};
  ctx.move_to_top(layer);
  ui::Ui frame(ctx, layer, layer.id, sheet);
  updates_sheet_frame(frame, sheet, close, touch, s, k, state, height_limit);

  if (state.celebrate) {
    const f64 now = ctx.input().time;
    if (!state.confetti_started) {
      state.confetti_started = true;
      state.confetti_start = now - state.confetti_offset;
    }
    const f64 age = now - state.confetti_start;
    if (age < CONFETTI_SECONDS) {
      const ui::LayerId confetti{ui::Order::Foreground, ui::Id::make("update_confetti")};
      ctx.move_to_top(confetti);
      ui::Painter painter = ctx.layer_painter(confetti);
      for (const ConfettiPiece& p : confetti_pieces(sheet, age, touch)) {
        const ui::Vec2 along{std::cos(p.angle), std::sin(p.angle)};
        const ui::Vec2 across{-along.y, along.x};
        const ui::Vec2 l = along * p.half_length, w = across * 1.4f;
        painter.polygon({p.centre - l - w, p.centre + l - w, p.centre + l + w, p.centre - l + w}, p.colour, {});
      }
      ctx.request_repaint();
    } else {
      state.celebrate = false;
    }
  }
  if (close) {
    state.sheet_open = false;
    state.celebrate = false;
    state.confetti_started = false;
    hud.menu_disabled = false;
  }
}

void show_builtin_release_notes(ReleaseNotesState& state, bool celebrate) {
  static constexpr std::string_view SAMPLE = R"({"schema":1,"releases":[
{"id":"1.0.14","version":"1.0.14","date":"2026-10-21","title":"More responsive online play","changes":[
"Turns reach the other players sooner, and a slow player holds the match less often.",
"The lobby lists the version each match plays, and says what to do about another one.",
"The update check tells you when a newer Velmora is out, with its notes.",
"Settings take an update address and a poll address of your own."]},
{"id":"1.0.13","version":"1.0.13","date":"2026-10-21","title":"Cantons and the Pass","changes":[
"The flag mode plays over the Pass: hold it to run your clock.",
"Wanderburgs show their march and their guns' reach on the map.",
"The research screen shows what every project needs before it can start."]},
{"id":"1.0.12","version":"1.0.12","date":"2026-10-17","title":"Navies that keep their heading","changes":[
"Warships keep their fleet when one of them is sunk.",
"Landing boats choose the nearest free shore.",
"A port under siege stops building ships until it is relieved."]},
{"id":"1.0.11","version":"1.0.11","date":"2026-10-17","title":"Cultures","changes":[
"Pick a culture before the match; every nation plays one too.",
"Each culture has its own item and its own Heritage path."]},
{"id":"1.0.10","version":"1.0.10","date":"2026-10-17","title":"The first public build","changes":[
"Ten maps of real regions, bots and AI nations.",
"Online play through a relay of your own."]}]})";
  auto feed = platform::read_release_notes(SAMPLE);
  state.entries = feed ? std::optional(std::move(feed->releases)) : std::nullopt;
  state.sheet_open = true;
  note_newest_release(state);
  state.celebrate = celebrate;
  state.confetti_offset = 0.65;
}

}  // namespace wq::hud
