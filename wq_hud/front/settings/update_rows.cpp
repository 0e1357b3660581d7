#include "wq_hud/front/settings/update_rows.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_hud/front/settings/panel.h"
#include "wq_hud/front/update/banner.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_field.h"

namespace wq::hud {
namespace {

constexpr std::string_view CHECK_HINT = "At each start, read the website's version file to see whether a newer Velmora is out.";
constexpr std::string_view UPDATE_ADDRESS_CAPTION = "Where Velmora reads its version file (version.json). Empty: no update check.";
constexpr std::string_view POLL_ADDRESS_CAPTION = "The community vote's service, from the next start. Empty: no vote card.";
constexpr std::string_view UPDATE_ADDRESS_GIVEN = "Given by --update-url or WQ_UPDATE_URL for this run.";
constexpr std::string_view POLL_ADDRESS_GIVEN = "Given by WQ_POLL_URL for this run.";

bool checking(const UpdateSection& section) {
  return std::holds_alternative<platform::update_status::Checking>(platform::shared_status_snapshot(section.checker));
}

// A labelled one-line address field, enabled unless `locked`, with its caption
// under it; whether the typed text was let go of (Enter, Escape or a click
// elsewhere).
bool address_row(ui::Ui& ui, const RowLayout& layout, std::string_view label, std::string& text, std::string_view hint,
                 std::string_view caption, std::string_view id, bool locked) {
  const bool touch = layout.touch != 0;
  const f32 g = layout.g();
  bool done = false;
  f32 label_x = cursor_x_of(ui);
  ui.horizontal([&](ui::Ui& row) {
    if (locked) row.disable();
    const ui::Color32 colour = locked ? ui::DIM_TEXT : ui::LIGHT_TEXT;
    const auto galley = row.ctx().layout_no_wrap(std::string(label), ui::body_font(touch ? 15 * layout.scale : 13), colour);
    const auto [rect, r] =
        row.allocate_exact_size({std::max(galley->size().x, layout.label_width), touch ? 48 * g : 32}, ui::Sense::hover());
    row.painter().galley({rect.min.x, rect.center().y - galley->size().y / 2}, galley, colour);
    r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(label)));
    label_x = rect.min.x;
    const ui::TextFieldSpec spec{.touch = touch, .scale = layout.scale, .id = ui::Id::make(id), .hint = hint,
                                 .char_limit = 512, .width = std::max(row.available_width(), 120.0f)};
    done = ui::text_field(row, text, spec).lost_focus();
  });
  settings_caption(ui, touch, layout.scale, label_x, cursor_y_of(ui) - 4 * g, caption, CAPTION_COLOUR);
  return done;
}

}  // namespace

std::string update_check_status(const UpdateSection& section) {
  const platform::UpdateStatus status = platform::shared_status_snapshot(section.checker);
  using namespace platform::update_status;
  struct Text {
    const UpdateSection& section;
    std::string operator()(const NotChecked&) const { return "Not checked yet."; }
    std::string operator()(const Checking&) const { return "Checking..."; }
    std::string operator()(const Newest& n) const { return fmt::format("You have the newest version (checked {}).", n.at); }
    std::string operator()(const Newer& n) const {
      if (auto hint = android_install_hint(section)) return *hint;
      if (auto line = unopened_link_line(section)) return *line;
      return fmt::format("Velmora {} is out.", n.release.version);
    }
    std::string operator()(const Failed&) const { return "Could not check."; }
  };
  return std::visit(Text{section}, status);
}

ui::Response check_now_button(ui::Ui& ui, bool enabled, u8 kind, f32 scale) {
  if (!enabled) ui.disable();
  return ui::kind_button(ui, "Check now", std::nullopt, kind, scale, 120);
}

ui::Response check_now_area(ui::Ui& ui, bool enabled, u8 kind, f32 scale) {
  ui::Response r;
  ui.scope([&](ui::Ui& area) { r = check_now_button(area, enabled, kind, scale); });
  return r;
}

SwitchRowResult update_check_row(ui::Ui& ui, Hud& hud, const RowLayout& layout) {
  UpdateSection& section = hud.update_section;
  const bool touch = layout.touch != 0;
  SwitchRowResult out;
  ui.horizontal([&](ui::Ui& line) {
    const SwitchRow row{.touch = layout.touch, .scale = layout.scale, .label = "Check for updates", .hover = CHECK_HINT};
    out = settings_rows(line, section.checks_on, row);
    if (!section.checks_on || !section.checker.address) return;
    line.add_space(space_q(8 * layout.g()));
    const bool busy = checking(section);
    bool clicked = false;
    if (touch) {
      clicked = check_now_area(line, !busy, 0, layout.scale).clicked();
    } else {
      const ui::ButtonSpec spec{.label = "Check now", .size = ui::button_size::Standard{},
                                .kind = busy ? ui::ButtonKind::Muted : ui::ButtonKind::Plain};
      clicked = ui::lit_button(line, spec).clicked();
    }
    if (clicked && !busy) platform::start_update_check(section.checker);
  });
  return out;
}

void update_choice_button(ui::Ui& ui, f32 column_x, f32 row_left, const RowLayout& layout, BannerChoice answer, Hud& hud,
                          const platform::Release& release) {
  const bool touch = layout.touch != 0;
  ui.horizontal([&](ui::Ui& line) {
    line.add_space(space_q(std::max(column_x - row_left - line.spacing().item_spacing.x, 0.0f)));
    const std::string_view label = banner_choice_label(answer);
    bool clicked = false;
    if (touch) {
      const u8 kind = answer == BannerChoice::Cancel ? 0 : 4;
      clicked = ui::kind_button(line, label, std::nullopt, kind, layout.scale, 120).clicked();
    } else {
      const ui::ButtonSpec spec{.label = std::string(label), .size = ui::button_size::Standard{},
                                .kind = answer == BannerChoice::Cancel ? ui::ButtonKind::Plain : ui::ButtonKind::Primary};
      clicked = ui::lit_button(line, spec).clicked();
    }
    if (clicked && answer == BannerChoice::CopyLink) copy_update_link(line.ctx(), hud.update_section);
    if (clicked) handle_update_banner_choice(hud, release, answer);
  });
}

void apply_update_address(Hud& hud) {
  UpdateSection& section = hud.update_section;
  if (hud.update_url_locked) return;
  const std::string_view typed = trim(hud.update_url);
  std::optional<std::string> address = typed.empty() ? std::nullopt : std::optional<std::string>(typed);
  if (address == section.checker.address) return;
  section.checker = platform::new_update_checker(address);
  section.base_address = address;
  if (section.checks_on) platform::start_update_check(section.checker);
}

void update_section(ui::Ui& ui, Hud& hud, const RowLayout& layout) {
  UpdateSection& section = hud.update_section;
  const bool touch = layout.touch != 0;
  const f32 g = layout.g();
  // An address given for this run is the one in use: the field shows it (the
  // saved setting stays as it is, under it).
  std::string given = section.base_address.value_or(std::string());
  std::string& update_field = hud.update_url_locked ? given : hud.update_url;
  if (address_row(ui, layout, "Update address", update_field, "https://\u2026/version.json",
                  hud.update_url_locked ? UPDATE_ADDRESS_GIVEN : UPDATE_ADDRESS_CAPTION, "update_url_field",
                  hud.update_url_locked))
    apply_update_address(hud);
  if (section.checker.address) {
    const f32 x0 = cursor_x_of(ui);
    const SwitchRowResult row = update_check_row(ui, hud, layout);
    const f32 caption_y = row.response.rect().center().y + (touch ? 13 * layout.scale : 9);
    if (section.checks_on) {
      settings_caption(ui, touch, layout.scale, row.label_x, caption_y, update_check_status(section), CAPTION_COLOUR);
      if (const std::optional<platform::Release> release = update_banner_state(section)) {
        if (hud.menu_flag) {
          const BannerChoice answer = update_pending(section);
          if (answer != BannerChoice::None) {
            ui.add_space(space_q(8 * g));
            update_choice_button(ui, row.label_x, x0, layout, answer, hud, *release);
          }
        } else {
          settings_caption(ui, touch, layout.scale, row.label_x, cursor_y_of(ui), "Update after the match.", CAPTION_COLOUR);
        }
      }
    }
  }
  ui.add_space(space_q(8 * g));
  std::string given_poll = hud.poll.endpoint.value_or(std::string());
  address_row(ui, layout, "Poll address", hud.poll_url_locked ? given_poll : hud.poll_url, "https://\u2026/polls",
              hud.poll_url_locked ? POLL_ADDRESS_GIVEN : POLL_ADDRESS_CAPTION, "poll_url_field", hud.poll_url_locked);
}

}  // namespace wq::hud
