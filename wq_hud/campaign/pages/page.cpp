#include "wq_hud/campaign/pages/page.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_hud/campaign/pages/texts.h"
#include "wq_hud/front/settings/rows.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/body_text.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/switches.h"

namespace wq::hud::campaign {

std::vector<PageTabEntry> page_tab_entries(std::span<const PageTab> entries, u8 selected) {
  std::vector<PageTabEntry> out;
  out.reserve(entries.size());
  for (const PageTab& e : entries) out.push_back({e.text, e.kind == selected});
  return out;
}

namespace {

void text_line(ui::Ui& ui, std::string text, ui::FontId font, ui::Color32 colour) {
  ui::Label(ui::LayoutJob::simple(std::move(text), font, colour, ui.available_width())).ui(ui);
}
void space(ui::Ui& ui, f32 points) { ui.add_space(space_q(points)); }

// The framed panel of the page's blocks.
void framed(ui::Ui& ui, f32 s, const std::function<void(ui::Ui&)>& body) {
  const ui::BoxStyle style{.stroke = {1.0f, ui::Color32::from_rgb(58, 68, 92)},
                           .margin = {14 * s, 12 * s},
                           .fill = ui::Color32::from_rgb(22, 27, 40),
                           .corner_radius = 10 * s};
  ui::panel_frame_show(style, ui, [&](ui::Ui& inner) {
    inner.allocate_space({inner.available_width(), 0});
    body(inner);
  });
}

std::string speed_key(game::StorySpeed speed) {
  switch (speed) {
    case game::StorySpeed::Slow: return "campaign.slow";
    case game::StorySpeed::Fast: return "campaign.fast";
    default: return "campaign.normal";
  }
}

game::CampaignProgress& cached(CampaignPageState& state) {
  if (!state.progress) state.progress = game::CampaignProgress{};
  return *state.progress;
}

// The speed's chips in a row centred under their centred caption, as every
// line of the options card stands; the chip clicked, if any.
std::optional<usize> centred_chip_row(ui::Ui& ui, std::optional<f32> scale,
                                      std::span<const std::pair<std::string, bool>> chips) {
  f32 width = 0;
  for (const auto& [label, selected] : chips)
    width += ui::measure_themed_button(ui.painter(), {.scale = scale, .selected = static_cast<u8>(selected ? 1 : 0),
                                                      .label = label})
                 .x;
  if (!chips.empty()) width += ui.spacing().item_spacing.x * static_cast<f32>(chips.size() - 1);
  const f32 inset = std::max(0.0f, (ui.available_width() - width) / 2);
  std::optional<usize> chosen;
  ui.horizontal([&](ui::Ui& row) {
    const ui::Pos2 at = row.available_rect_before_wrap().min;
    row.advance_cursor_after_rect(ui::Rect{at, {at.x + inset - row.spacing().item_spacing.x, at.y}});
    chosen = choice_row(row, scale, chips);
  });
  return chosen;
}

}  // namespace

void campaign_page_header(ui::Ui& ui, f32 s) {
  text_line(ui, std::string(campaign_text("campaign.name")), ui::display_font(20 * s), ui::LIGHT_TEXT);
  space(ui, 2 * s);
  text_line(ui, std::string(campaign_text("campaign.tagline")), ui::body_font(14 * s), ui::SOFT_OUTLINE);
  space(ui, 4 * s);
  body_text_scaled(ui, s, campaign_text("campaign.note"));
}

std::string music_status_line(const MusicSlotView& music) {
  switch (music.kind) {
    case MusicSlotKind::Own: return fill_template(campaign_text("campaign.music_own"), {{"name", music.name}});
    case MusicSlotKind::OwnWithLength:
      return fill_template(campaign_text("campaign.music_own_len"),
                           {{"name", music.name}, {"t", clock_text(rounded_seconds(music.length))}});
    default: return std::string(campaign_text("campaign.music_none"));
  }
}

void campaign_options(ui::Ui& ui, f32 s, bool skip_tutorials, game::StorySpeed speed, CampaignPageState& state,
                      bool touch, f64 now) {
  ui::dim_caption(ui, campaign_text("campaign.options"), touch, s);
  space(ui, 4 * s);
  bool skip = skip_tutorials;
  if (toggle_with_hint(ui, s, campaign_text("campaign.skip"), campaign_text("campaign.skip_said"), skip)) {
    cached(state).skip_tutorials = skip;
    campaign_page_save(state);
  }

  space(ui, 10 * s);
  text_line(ui, std::string(campaign_text("campaign.speed")), ui::body_font(13 * s), ui::SOFT_OUTLINE);
  constexpr std::array<game::StorySpeed, 3> SPEEDS = {game::StorySpeed::Slow, game::StorySpeed::Normal,
                                                      game::StorySpeed::Fast};
  std::vector<PageTab> tabs;
  for (const game::StorySpeed choice : SPEEDS)
    tabs.push_back({static_cast<u8>(choice), std::string(campaign_text(speed_key(choice)))});
  std::vector<std::pair<std::string, bool>> chips;
  for (const PageTabEntry& e : page_tab_entries(tabs, static_cast<u8>(speed))) chips.emplace_back(e.text, e.selected);
  const std::optional<usize> picked = centred_chip_row(ui, touch ? std::optional<f32>(s) : std::nullopt, chips);
  if (picked && *picked < SPEEDS.size()) {
    cached(state).story_speed = SPEEDS[*picked];
    campaign_page_save(state);
  }
  space(ui, 4 * s);
  body_text_scaled(ui, s, campaign_text("campaign.speed_said"));
  space(ui, 10 * s);

  if (state.persist &&
      (!state.music_checked || now - state.music_check_time > CAMPAIGN_RELOAD_SECONDS || now < state.music_check_time)) {
    state.music_folder = state.find_music_folder ? state.find_music_folder() : std::nullopt;
    state.music = state.scan_music ? state.scan_music(state.music_folder) : MusicSlotView{};
  }
  state.music_checked = true;
  state.music_check_time = now;

  text_line(ui, std::string(campaign_text("campaign.music")), ui::body_font(15 * s), ui::LIGHT_TEXT);
  space(ui, 2 * s);
  text_line(ui, music_status_line(state.music), ui::body_font(14 * s), ui::SOFT_OUTLINE);
  if (state.music.kind == MusicSlotKind::Unreadable) {
    space(ui, 2 * s);
    text_line(ui, fmt::format("{} could not be read; playing the game's own song.", state.music.name),
              ui::body_font(13 * s), ui::ALERT_RED);
  }
  space(ui, 4 * s);
  if (!state.music_folder)
    body_text_scaled(ui, s, campaign_text("campaign.music_no_folder"));
  else
    body_text_scaled(ui, s, fill_template(campaign_text("campaign.music_folder"), {{"path", state.music_folder->string()}}));
  body_text_scaled(ui, s, campaign_text("campaign.music_said"));
  if (!touch && state.music_folder) {
    space(ui, 6 * s);
    // The folder's path stands above, so the browser is only asked.
    if (ui::kind_button(ui, campaign_text("campaign.music_open"), std::nullopt, 0, s, 96).clicked()) {
      if (state.open_folder)
        (void)state.open_folder(*state.music_folder);
      else
        log::info(LOG_PAGE, "no file browser was started for {}", state.music_folder->string());
    }
  }
}

void campaign_page_body(ui::Ui& ui, Hud& hud, f32 s, HudActions& actions) {
  CampaignPageState& state = hud.campaign_page_state;
  const f64 now = ui.ctx().input().time;
  campaign_progress_reload(state, now);
  const MissionMap missions = state.progress->missions;
  const bool skip = state.progress->skip_tutorials;
  const game::StorySpeed speed = state.progress->story_speed;
  // The story's typewriter runs at the speed the campaign keeps.
  hud.story.speed = static_cast<u8>(speed);

  framed(ui, s, [&](ui::Ui& inner) { campaign_page_header(inner, s); });
  ui::dim_caption(ui, campaign_text("campaign.chapters"), hud.touch_scale.has_value(), s);
  space(ui, 4 * s);
  const f32 w = ui.available_width();
  const std::span<const Chapter> chapters = campaign_chapters();
  const std::vector<ChapterState> states = chapter_states(missions);
  for (usize i = 0; i < chapters.size(); ++i) {
    if (campaign_page_row(ui, chapters[i], states[i], s, w) && chapter_playable(missions, chapters[i].mission))
      actions.push_back(hud_action::OpenChapter{chapters[i].mission});
    space(ui, 8 * s);
  }
  space(ui, 4 * s);
  framed(ui, s, [&](ui::Ui& inner) {
    campaign_options(inner, s, skip, speed, state, hud.touch_scale.has_value(), now);
  });
}

void campaign_page_content(ui::Ui& ui, Hud& hud, f32 s, HudActions& actions) { campaign_page_body(ui, hud, s, actions); }

bool campaign_continue_button(ui::Ui& ui, bool enabled, std::optional<std::string_view> detail, u8 kind, f32 s) {
  const ui::Response button = ui.add_enabled_ui(enabled, [&](ui::Ui& inner) {
                                  return ui::kind_button(inner, page_text("campaign.continue"), detail, kind, s,
                                                         150);
                                }).inner;
  // The button's second line, filed in the widget-info log beside it.
  if (detail)
    ui.interact(button.rect(), button.id().with("line"), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, enabled, std::string(*detail)));
  return enabled && button.clicked();
}

void next_chapter_card(ui::Ui& ui, const MissionMap& missions, f32 s, HudActions& actions) {
  const std::optional<usize> next = first_open_chapter(missions);
  const std::string line = next_chapter_line(missions);
  if (campaign_continue_button(ui, next.has_value(), line, next ? 3 : 0, s) && next)
    actions.push_back(hud_action::OpenChapter{campaign_chapters()[*next].mission});
}

f32 campaign_column_width(f32 available) { return std::min(std::clamp(0.72f * available, 560.0f, 1100.0f), available - 24); }

void campaign_page_footer(ui::Ui& ui, Hud& hud, f32 s, HudActions& actions) {
  CampaignPageState& state = hud.campaign_page_state;
  campaign_progress_reload(state, ui.ctx().input().time);
  const ui::Response back = ui::kind_button(ui, campaign_text("campaign.back"), std::nullopt, 0, s, 84);
  if (back.clicked()) hud.menu_page = 1;
  const MissionMap missions = state.progress->missions;
  next_chapter_card(ui, missions, s, actions);
}

void campaign_page(ui::Ui& ui, Hud& hud, HudActions& actions) {
  const f32 w = campaign_column_width(ui.available_width());
  const f32 left = ui.available_rect_before_wrap().center().x - w / 2;
  ui.add_space(22);
  // The heading over the column's left edge.
  ui::Ui head = ui.child_ui(ui::Rect{{left, cursor_y_of(ui)}, ui.max_rect().max}, ui::Layout::top_down(ui::Align::Min));
  ui::Label(
      ui::LayoutJob::simple_singleline(std::string(campaign_text("campaign.page")), ui::display_font(34), ui::AMBER))
      .ui(head);
  ui.advance_cursor_after_rect(head.min_rect());
  ui.add_space(12);
  const ui::Rect avail = ui.available_rect_before_wrap();
  const f32 height = std::max(avail.height() - 72, 80.0f);
  const ui::Rect area{{left, avail.min.y}, {left + w, avail.min.y + height}};
  // The column runs centred in the scrolled width.
  ui::vertical_scroll_area(ui, area, ui.id().with("campaign_page"), [&](ui::Ui& body) {
    body.with_layout(ui::Layout::top_down(ui::Align::Center),
                     [&](ui::Ui& column) { campaign_page_body(column, hud, 1.0f, actions); });
  });
  ui.advance_cursor_after_rect(area);
  ui.add_space(8);
  const f32 top = ui.available_rect_before_wrap().min.y;
  ui::Ui footer = ui.child_ui_with_id(ui::Rect{{left, top}, {left + w, top + 48}}, ui::Layout::left_to_right(ui::Align::Center),
                                      ui.id().with("campaign_footer"));
  ui::Style style = footer.style();
  style.spacing.item_spacing.x = 10;
  footer.set_style(std::make_shared<const ui::Style>(std::move(style)));
  campaign_page_footer(footer, hud, 1.0f, actions);
}

bool phone_panel_is_wide(f32 width, f32 s) { return width >= 560 * s; }

void campaign_card_header(ui::Ui& ui, f32 s) {
  text_line(ui, std::string(campaign_text("campaign.title")), ui::display_font(19 * s), ui::AMBER);
  space(ui, 2 * s);
  text_line(ui, std::string(campaign_text("campaign.tagline")), ui::body_font(14 * s), ui::SOFT_OUTLINE);
  space(ui, 3 * s);
  body_text_scaled(ui, s, campaign_text("campaign.note"));
}

namespace {

void campaign_row_spacing(ui::Ui& row, f32 x) {
  ui::Style style = row.style();
  style.spacing.item_spacing.x = x;
  row.set_style(std::make_shared<const ui::Style>(std::move(style)));
}

bool campaign_open_clicked(ui::Ui& row, f32 s) {
  return ui::kind_button(row, campaign_text("campaign.open"), std::nullopt, 0, s, 96).clicked();
}

}  // namespace

void campaign_open_button(ui::Ui& ui, f32 spacing, f32 s, bool& open, const MissionMap& missions, HudActions& actions) {
  ui.horizontal([&](ui::Ui& row) {
    campaign_row_spacing(row, spacing);
    if (campaign_open_clicked(row, s)) open = true;
    next_chapter_card(row, missions, s, actions);
  });
}

void campaign_card_row(ui::Ui& ui, f32 s, const MissionMap& missions, bool& open, HudActions& actions) {
  // The right column's two buttons at this scale: "Continue" with the next
  // chapter's line, and "Open".
  const std::string line = next_chapter_line(missions);
  const ui::ButtonSpec next{.scale = s, .label = std::string(campaign_text("campaign.continue")), .second_line = line};
  const ui::ButtonSpec opener{.scale = s, .label = std::string(campaign_text("campaign.open"))};
  const f32 c = std::max({160 * s, 24.0f, ui::button_width(ui.ctx(), next)});
  const f32 o = std::max({96 * s, 24.0f, ui::button_width(ui.ctx(), opener)});
  // The header never narrows below 160 x s, even when the buttons then overflow.
  const f32 header = std::max(160 * s, ui.available_width() - c - o - 2 * (10 * s) - 4 * s);
  ui.horizontal([&](ui::Ui& row) {
    const ui::Rect room = row.available_rect_before_wrap();
    ui::Ui column = row.child_ui(ui::Rect{room.min, {room.min.x + header, room.max.y}}, ui::Layout::top_down(ui::Align::Min));
    campaign_card_header(column, s);
    const ui::Rect used = column.min_rect();
    row.advance_cursor_after_rect(ui::Rect{used.min, {used.min.x + header, used.max.y}});
    campaign_open_button(row, 10 * s, s, open, missions, actions);
  });
}

void campaign_open_row(ui::Ui& row, const MissionMap& missions, f32 s, HudActions& actions, bool& open) {
  campaign_row_spacing(row, 10 * s);
  next_chapter_card(row, missions, s, actions);
  if (campaign_open_clicked(row, s)) open = true;
}

void phone_campaign_body(ui::Ui& ui, f32 s, const MissionMap& missions, bool& open, HudActions& actions) {
  if (phone_panel_is_wide(ui.available_width(), s)) {
    ui.horizontal([&](ui::Ui& row) { campaign_open_row(row, missions, s, actions, open); });
    return;
  }
  campaign_card_header(ui, s);
  space(ui, 8 * s);
  campaign_open_button(ui, 10 * s, s, open, missions, actions);
}

void phone_campaign_panel(ui::Ui& ui, Hud& hud, f32 s, HudActions& actions) {
  CampaignPageState& state = hud.campaign_page_state;
  campaign_progress_reload(state, ui.ctx().input().time);
  const MissionMap missions = state.progress->missions;
  bool open = false;
  framed(ui, s, [&](ui::Ui& inner) { phone_campaign_body(inner, s, missions, open, actions); });
  if (open) hud.menu_page = 4;
}

}  // namespace wq::hud::campaign
