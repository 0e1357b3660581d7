#include "wq_hud/front/update/banner.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_hud/hud.h"
#include "wq_platform/update/apk.h"
#include "wq_platform/update/handover.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

// 15, 19, 30 at alpha 236, premultiplied.
constexpr ui::Color32 BANNER_FILL = ui::Color32::from_rgba_premultiplied(14, 18, 28, 236);
constexpr ui::Color32 BANNER_BORDER = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 BANNER_TITLE = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 BANNER_DETAIL = ui::Color32::from_rgb(196, 204, 222);
constexpr std::string_view LOOK_LOG = "wq_app::update::look";
constexpr u64 MB = 1'000'000;

bool text_scaled(const ui::Context& ctx) {
  const auto m = ui::ui_metrics(ctx);
  return m && m->is_touch;
}

std::string banner_title(const platform::Release& release) { return fmt::format("Velmora {} is out", release.version); }

// The width of a "Later" button and the common width of the primary buttons at s.
std::pair<f32, f32> banner_columns(ui::Context& ctx, f32 s) {
  const f32 wl = std::max(72 * s, ui::button_width(ctx, {.scale = s, .label = "Later"}));
  const auto hints = button_size_hint("Update now", "Download", "Cancel", ctx, s);
  const f32 wp = std::max({hints[0], hints[1], hints[2], 0.0f});
  return {wl, wp};
}

const platform::apk_state::Downloading* downloading(const platform::ApkState& s) {
  return std::get_if<platform::apk_state::Downloading>(&s);
}

}  // namespace

ui::ButtonKind banner_button_look(u8 kind, bool enabled) {
  if (kind == 1) return ui::ButtonKind::Gold;
  if (!enabled) return ui::ButtonKind::Muted;
  if (kind == 3 || kind == 4) return ui::ButtonKind::Primary;
  return kind == 2 ? ui::ButtonKind::Danger : ui::ButtonKind::Plain;
}

bool banner_button(ui::Ui& ui, ui::Rect rect, std::string_view label, u8 kind, f32 s) {
  ui::Ui cell = ui.child_ui_with_id(rect, ui::Layout::top_down(ui::Align::Min), ui.id().with("banner_button").with(label));
  const ui::ButtonSpec spec{.scale = s,
                            .label = std::string(label),
                            .size = ui::button_size::Fixed{rect.width(), rect.height()},
                            .kind = banner_button_look(kind, cell.is_enabled())};
  const ui::Response r = ui::lit_button(cell, spec);
  // A disabled button is never used, whatever the pointer does over it.
  return r.clicked() ||
         (cell.is_enabled() && r.hovered() && cell.ctx().input().pointer.button_released(ui::PointerButton::Primary));
}

std::array<f32, 3> button_size_hint(std::string_view a, std::string_view b, std::string_view c, ui::Context& ctx,
                                    f32 scale) {
  ui::Painter painter(ctx, ui::LayerId::background(), ctx.screen_rect());
  std::array<f32, 3> widths{};
  const std::array<std::string_view, 3> labels{a, b, c};
  for (usize i = 0; i < labels.size(); ++i) {
    const ui::ButtonSpec spec{.scale = scale, .label = std::string(labels[i]), .kind = ui::ButtonKind::Muted};
    const ui::ButtonMetrics m = ui::button_metrics(painter, ctx, spec);
    widths[i] = std::max({m.alloc_size.x, 24.0f, 160.0f * scale});
  }
  return widths;
}

std::string_view banner_choice_label(BannerChoice choice) {
  switch (choice) {
    case BannerChoice::UpdateNow: return "Update now";
    case BannerChoice::Download: return "Download";
    case BannerChoice::Later: return "Later";
    case BannerChoice::Cancel: return "Cancel";
    case BannerChoice::CopyLink: return "Copy link";
    default: return "";
  }
}

std::optional<platform::Release> update_banner_state(const UpdateSection& section) {
  if (!section.checks_on) return std::nullopt;
  const platform::UpdateStatus status = platform::shared_status_snapshot(section.checker);
  if (const auto* newer = std::get_if<platform::update_status::Newer>(&status)) return newer->release;
  return std::nullopt;
}

bool link_to_copy(const UpdateSection& section) {
  return section.unopened_link && platform::open_state(section.link_opener) != platform::OpenState::Opened;
}

BannerChoice update_pending(const UpdateSection& section) {
  const BannerChoice download = link_to_copy(section) ? BannerChoice::CopyLink : BannerChoice::Download;
  if (!section.phone) return !section.launcher || section.handover_failed ? download : BannerChoice::UpdateNow;
  if (!platform::apk_release(update_banner_state(section))) return download;
  const platform::ApkState state = platform::read_apk_state(*section.phone);
  if (downloading(state)) return BannerChoice::Cancel;
  if (std::holds_alternative<platform::apk_state::Checking>(state)) return BannerChoice::None;
  return BannerChoice::UpdateNow;
}

std::string megabytes_done(u64 bytes) {
  if (bytes >= 10 * MB) return fmt::format("{}", bytes / MB);
  return fmt::format("{}.{}", bytes / MB, (bytes / 100'000) % 10);
}

std::string megabytes_total(u64 bytes) {
  const u64 t = bytes + 50'000;
  if (t >= 10 * MB) return fmt::format("{}", (bytes + 500'000) / MB);
  return fmt::format("{}.{}", t / MB, (t / 100'000) % 10);
}

std::optional<std::string> android_install_hint(const UpdateSection& section) {
  if (!section.phone) return std::nullopt;
  const platform::ApkStatus s = platform::read_apk_status(*section.phone);
  using namespace platform::apk_state;
  if (const auto* d = downloading(s.state))
    return fmt::format("Downloading \u00b7 {} of {} MB", megabytes_done(d->done), megabytes_total(d->total));
  if (std::holds_alternative<Checking>(s.state)) return std::string("Checking the file");
  if (std::holds_alternative<Ready>(s.state)) {
    if (s.asking) return std::string("Android now asks whether to install it.");
    return std::nullopt;
  }
  if (std::holds_alternative<Asking>(s.state))
    return std::string(
        "Android asks once: let Velmora install updates. Turn on Allow from this source, then come back.");
  if (const auto* f = std::get_if<Failed>(&s.state)) return f->text;
  return std::nullopt;
}

std::optional<std::string> unopened_link_line(const UpdateSection& section) {
  if (!link_to_copy(section)) return std::nullopt;
  if (section.link_copied) return fmt::format("The link is on the clipboard:\n{}", *section.unopened_link);
  if (platform::open_state(section.link_opener) == platform::OpenState::Asked)
    return fmt::format("Opening your browser. If it does not open, the download:\n{}", *section.unopened_link);
  return fmt::format("No browser could be opened. The download:\n{}", *section.unopened_link);
}

void copy_update_link(ui::Context& ctx, const UpdateSection& section) {
  if (link_to_copy(section)) ctx.output().copied_text = *section.unopened_link;
}

std::string update_status_line(const UpdateSection& section) {
  if (auto hint = android_install_hint(section)) return *hint;
  if (auto line = unopened_link_line(section)) return *line;
  if (section.handover_failed) return "Could not start the update.";
  return fmt::format("You have {}.", platform::short_version(platform::game_version()));
}

namespace {

// The width of the banner's text column: the title's at `title_size`, or the
// widest line of a link that opened no browser, which keeps a line of its own.
f32 text_column_width(ui::Context& ctx, f32 s, f32 title_size, const platform::Release& release,
                      const UpdateSection& section) {
  f32 w = ctx.layout_no_wrap(banner_title(release), ui::display_font(title_size), BANNER_TITLE)->size().x;
  if (const std::optional<std::string> line = unopened_link_line(section)) {
    const ui::FontId font = ui::body_font(text_scaled(ctx) ? 13 * s : 12);
    for (const std::string_view part : std::views::split(std::string_view(*line), '\n') |
                                           std::views::transform([](auto r) { return std::string_view(r.begin(), r.end()); }))
      w = std::max(w, ctx.layout_no_wrap(std::string(part), font, BANNER_DETAIL)->size().x + 1);
  }
  return w;
}

}  // namespace

ui::Vec2 measure_update_banner(ui::Ui& ui, f32 s, ui::Rect screen, const platform::Release& release,
                               const UpdateSection& section) {
  ui::Context& ctx = ui.ctx();
  const bool touch = text_scaled(ctx);
  const auto [later_col, action_col] = banner_columns(ctx, s);
  const std::string title = banner_title(release);
  // The size asks for the title's width at 16 s, on the desktop too.
  const f32 title_w = text_column_width(ctx, s, 16 * s, release, section);
  const f32 title_h = ctx.layout_no_wrap(title, ui::display_font(touch ? 16 * s : 16), BANNER_TITLE)->size().y;
  const f32 needed = title_w + 28 * s + action_col + 8 * s + later_col + 12 * s;
  const f32 w = screen.width();
  const f32 width = std::min(std::max(std::min(w / 2, 400 * s), needed), 0.62f * w);
  const f32 wrap = std::max(width - 12 * s - later_col - 8 * s - action_col - 28 * s, 40.0f);
  const f32 status_h =
      ctx.layout_wrapped(update_status_line(section), ui::body_font(touch ? 13 * s : 12), BANNER_DETAIL, wrap)->size().y;
  return {width, std::max(24 * s + title_h + status_h, 64 * s)};
}

f32 update_banner_width(ui::Ui& ui, f32 menu_scale, f32 content_width, const platform::Release& release,
                        const UpdateSection& section) {
  ui::Context& ctx = ui.ctx();
  const f32 s = std::clamp(menu_scale, 0.8f, 1.4f);
  const auto [wl, wp] = banner_columns(ctx, s);
  // The title as the banner draws it: 16 s with scaled text, else 16.
  const f32 title_w = text_column_width(ctx, s, text_scaled(ctx) ? 16 * s : 16, release, section);
  const f32 needed = 12 * s + 8 * s + 28 * s + title_w + wp + wl;
  return std::max(content_width, needed);
}

BannerChoice show_update_banner(ui::Ui& ui, ui::Rect rect, const platform::Release& release, const UpdateSection& section, f32 s) {
  ui::Context& ctx = ui.ctx();
  const bool scaled = text_scaled(ctx);
  const ui::CornerRadius radius = ui::CornerRadius::same(scaled ? ui::CornerRadius::clamp_round(10 * s) : 10);
  ui.painter().rect_filled(rect, radius, BANNER_FILL);
  ui.painter().rect_stroke_inside(rect, radius, {1, BANNER_BORDER});
  // The whole banner takes the pointer: nothing behind it is clicked through it.
  ui.interact(rect, ui.id().with("update_banner"), ui::Sense::click());

  const f32 h = std::clamp(rect.height() - 24 * s, 30 * s, 48 * s);
  const auto [wl, wp] = banner_columns(ctx, s);
  const f32 centre = rect.center().y;
  const ui::Rect later{{rect.max.x - 12 * s - wl, centre - h / 2}, {rect.max.x - 12 * s, centre + h / 2}};
  const ui::Rect primary{{later.min.x - 8 * s - wp, later.min.y}, {later.min.x - 8 * s, later.max.y}};

  const std::string title = banner_title(release);
  const std::string detail = update_status_line(section);
  const auto title_g = ctx.layout_no_wrap(title, ui::display_font(scaled ? 16 * s : 16), BANNER_TITLE);
  const f32 wrap = std::max(40.0f, rect.width() - 12 * s - wl - 8 * s - wp - 28 * s);
  const auto detail_g = ctx.layout_wrapped(detail, ui::body_font(scaled ? 13 * s : 12), BANNER_DETAIL, wrap);
  const f32 x = rect.min.x + 16 * s;
  const f32 top = centre - (title_g->size().y + detail_g->size().y) / 2;
  const ui::Pos2 title_at{x, top};
  const ui::Pos2 detail_at{x, top + title_g->size().y};
  ui.painter().galley(title_at, title_g, BANNER_TITLE);
  ui.painter().galley(detail_at, detail_g, BANNER_DETAIL);
  ui.interact(ui::Rect::from_min_size(title_at, title_g->size()), ui.id().with("update_banner_title"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, title));
  if (!detail.empty())
    ui.interact(ui::Rect::from_min_size(detail_at, detail_g->size()), ui.id().with("update_banner_detail"),
                ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, detail));

  const BannerChoice pending = update_pending(section);
  if (pending != BannerChoice::None &&
      banner_button(ui, primary, banner_choice_label(pending), pending == BannerChoice::Cancel ? 0 : 4, s)) {
    if (pending == BannerChoice::CopyLink) copy_update_link(ctx, section);
    return pending;
  }
  if (banner_button(ui, later, "Later", 0, s)) return BannerChoice::Later;
  return BannerChoice::None;
}

void handle_update_banner_choice(Hud& hud, const platform::Release& release, BannerChoice choice) {
  UpdateSection& section = hud.update_section;
  switch (choice) {
    case BannerChoice::UpdateNow:
      if (section.phone) {
        platform::start_phone_update(*section.phone, release);
        return;
      }
      if (section.launcher && platform::hand_over_update(*section.launcher, release.version, section.base_address))
        section.close_requested = true;
      else
        section.handover_failed = true;
      return;
    case BannerChoice::Download:
      // Until the browser's opener says it opened, the banner shows the link for copying.
      section.link_opener = platform::open_in_browser(release.link);
      if (!section.link_opener) log::warn(LOOK_LOG, "update: could not open {}", release.link);
      section.unopened_link = release.link;
      section.link_copied = false;
      return;
    case BannerChoice::CopyLink: section.link_copied = link_to_copy(section); return;
    case BannerChoice::Later: section.dismissed = true; return;
    case BannerChoice::Cancel:
      if (section.phone) platform::cancel_phone_download(*section.phone);
      return;
    default: return;
  }
}

std::optional<ui::Rect> phone_update_banner(ui::Ui& ui, ui::Rect room, f32 f, const platform::Release& release,
                                            const UpdateSection& section) {
  const ui::Vec2 size = measure_update_banner(ui, f, room, release, section);
  const ui::Rect rect = ui::Rect::from_min_size(room.min, {std::min(size.x, room.width()), size.y});
  if (rect.max.y > room.max.y) return std::nullopt;
  return rect;
}

void update_notice(ui::Ui& ui, Hud& hud, f32 s, std::optional<std::string_view> wanted) {
  const std::optional<platform::Release> release = update_banner_state(hud.update_section);
  if (!release) return;
  if (wanted) {
    const bool wanted_newer = platform::compare_versions(*wanted, platform::game_version()) == std::strong_ordering::greater;
    const auto order = platform::compare_versions(release->version, *wanted);
    if (!wanted_newer || !order || *order == std::strong_ordering::less) return;
  }
  ui::Label(ui::LayoutJob::simple(fmt::format("Velmora {} is out. Get the newest version.", release->version),
                                  ui::body_font(13 * s), BANNER_TITLE, ui.available_width()))
      .ui(ui);
  if (auto line = android_install_hint(hud.update_section))
    ui::Label(ui::LayoutJob::simple(*line, ui::body_font(13 * s), BANNER_DETAIL, ui.available_width())).ui(ui);
  const BannerChoice pending = update_pending(hud.update_section);
  if (pending != BannerChoice::None && ui::kind_button(ui, banner_choice_label(pending), std::nullopt, 0, s, 120).clicked()) {
    if (pending == BannerChoice::CopyLink) copy_update_link(ui.ctx(), hud.update_section);
    handle_update_banner_choice(hud, *release, pending);
  }
}

}  // namespace wq::hud
