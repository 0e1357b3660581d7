#include "wq_hud/front/pages/setup_page.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/modesdata.h"
#include "wq_game/setup/lobby_setup.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_game/texts/team_rows.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/front/lobby/lobbyrows.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/lobby/team_labels.h"
#include "wq_hud/front/pages/hero_card.h"
#include "wq_hud/front/pages/map_thumbnail.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/mode_strip.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/front/pages/setup_map_grid.h"
#include "wq_hud/lists/fixed_texts.h"
#include "wq_hud/front/pages/texts.h"
#include "wq_hud/screens/culture_host.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_sim/detmath.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/choice_rows.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/galleys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/switches.h"
#include "wq_ui/widgets/text_field.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {
namespace {

constexpr std::string_view PANEL_LOG = "wq_app::matchpanel";
constexpr u32 TRIBES_LIMIT = game::LOBBY_TRIBES_LIMIT;
constexpr std::string_view DIFFICULTY_WORDS[] = {"Easy", "Medium", "Hard", "Impossible"};
constexpr std::string_view DETAIL_WORDS[] = {"Full", "Quarter", "Sixteenth"};

u8 mode_of(const game::MatchChoices& c) { return static_cast<u8>(c.mode); }
u8 difficulty_of(const game::MatchChoices& c) { return static_cast<u8>(c.difficulty); }
u8 detail_of(const game::MatchChoices& c) { return static_cast<u8>(c.resolution); }

u32 sat_sub(u32 a, u32 b) { return a > b ? a - b : 0; }

// The lobby rows' record of the choices, for the rows' option builders.
game::LobbySetup lobby_view(const game::MatchChoices& c) {
  game::LobbySetup s;
  s.map = c.map;
  s.mode = mode_of(c);
  s.sides = static_cast<u8>(c.sides);
  s.team_count = c.team_count;
  s.extra_win = c.extra_win ? 1 : 0;
  s.difficulty = difficulty_of(c);
  s.arrival_minute = static_cast<u8>(c.arrival_minute);
  s.strength = c.strength == sim::Strength::Brutal ? 1 : 0;
  s.peace_on_arrival = c.peace_on_arrival;
  return s;
}

ui::Ui region_at(ui::Ui& ui, ui::Rect rect, std::string_view id) {
  return ui.child_ui_with_id(rect, ui::Layout::left_to_right(ui::Align::Center), ui.id().with(id));
}

// One line of text, cut with "…" where the rectangle ends.
void line_text(ui::Ui& ui, ui::Rect rect, std::string_view text, f32 size, ui::Color32 colour) {
  ui::Ui row = ui.child_ui(rect, ui::Layout::left_to_right(ui::Align::Center));
  ui::LayoutJob job = ui::LayoutJob::simple(std::string(text), ui::body_font(size), colour, std::max(rect.width(), 1.0f));
  job.wrap.max_rows = 1;
  job.wrap.break_anywhere = true;
  job.wrap.overflow_character = U'\u2026';
  ui::Label(std::move(job)).ui(row);
}

void section_header(ui::Ui& ui, ui::Rect rect, std::string_view text) {
  ui::Ui row = ui.child_ui(rect, ui::Layout::left_to_right(ui::Align::Center));
  const ui::Rect caption = ui::dim_caption_label(row, text, false, 1.0f).rect();
  const f32 y = std::round(rect.center().y) + 0.5f;
  if (caption.max.x + 8 < rect.max.x) ui.painter().line_segment({caption.max.x + 8, y}, {rect.max.x, y}, {1, ui::RIM});
}

// A row's label in its 96-point box: a label wider than the box wraps onto a
// second line ("STARTING" over "PROTECTION") instead of being cut.
void setup_row_label(ui::Ui& ui, const RowSlot& row, std::string_view text) {
  const ui::Rect top{row.label.min, {row.label.max.x, row.label.min.y + std::min(row.label.height(), 40.0f)}};
  ui::Ui cell = ui.child_ui(top, ui::Layout::left_to_right(ui::Align::Center));
  ui::LayoutJob job = ui::dim_caption_job(text, false, 1.0f);
  job.wrap.max_width = std::max(row.label.width(), 1.0f);
  job.wrap.max_rows = 2;
  job.wrap.overflow_character = U'\u2026';
  ui::Label(std::move(job)).ui(cell);
}

// The hint card's owners among the Settings page's rows; the Match page's
// cards are 2 to 4.
enum RowTag : u8 {
  TAG_DIFFICULTY = 10,
  TAG_SIDES,
  TAG_TEAMS,
  TAG_YOUR_TEAM,
  TAG_EXTRA_WIN,
  TAG_CULTURES,
  TAG_ARRIVAL,
  TAG_STRENGTH,
  TAG_PEACE
};
bool match_page_card(u8 kind) { return kind >= 2 && kind <= 4; }
std::vector<ui::Choice> ai_side_chips(u8 mode, bool ai_on_its_own);

ui::Choice plain_choice(std::string label, bool lit, u8 value) {
  return ui::Choice{.label = std::move(label), .value = {value, 0}, .lit = lit};
}
ui::Choice noted_choice(std::string label, bool lit, u8 value, std::optional<std::string> note) {
  ui::Choice choice = plain_choice(std::move(label), lit, value);
  choice.note_is_info = note && *note == "Coming soon";
  choice.note = std::move(note);
  return choice;
}

// A rules row's options as its chips, each with the row's hover text when it
// has one.
std::vector<ui::Choice> option_choices(const std::vector<RowOption<u8>>& options, const std::optional<std::string>& hover) {
  std::vector<ui::Choice> chips;
  for (const RowOption<u8>& o : options) {
    ui::Choice chip = noted_choice(o.label, o.selected, o.value, o.refusal);
    chip.hover = hover;
    chips.push_back(std::move(chip));
  }
  return chips;
}

// A rules row of several choices: the chosen value, or 255.
u8 option_chips(ui::Ui& ui, const std::vector<RowOption<u8>>& options, u8 owner,
                std::optional<ui::ChipTip>& card, std::optional<std::string> hover = std::nullopt) {
  return ui::choice_row_byte(ui, option_choices(options, hover), owner, card);
}

// A rules row of a two-state choice: the chosen value (0 or 1), or 2.
u8 option_flag_chips(ui::Ui& ui, const std::vector<RowOption<u8>>& options, u8 owner,
                     std::optional<ui::ChipTip>& card, std::optional<std::string> hover = std::nullopt) {
  return ui::choice_row_flag(ui, option_choices(options, hover), owner, card);
}

std::optional<std::string> first_line(std::vector<std::string> lines) {
  if (lines.empty()) return std::nullopt;
  return std::move(lines.front());
}

// The first of the wordings (longest first) that fits right of a row's control
// (+12) in the rows that fit its 40 points, centred vertically; nothing when
// 40 points or less remain or none fits.
void beside_control(ui::Ui& ui, ui::Rect control, f32 after_x, std::span<const std::string> wordings,
                    ui::Color32 colour) {
  const f32 left = after_x + 12, height = std::min(control.height(), 40.0f);
  if (control.max.x - left <= 40 || wordings.empty()) return;
  const ui::FontId font = ui::body_font(12);
  const f32 row = ui.ctx().layout_no_wrap("Ag", font, colour)->size().y;
  const usize rows = height >= 2 * row + 2 ? 2 : 1;
  const ui::GalleyRef galley =
      ui::first_fitting_galley(ui.ctx(), wordings, font, colour, control.max.x - left, rows, false);
  if (!galley) return;
  ui.painter().galley({left, control.min.y + (height - galley->size().y) / 2}, galley, colour);
}

// One row of chips as one keyboard stop, its arrows moving along the row.
template <class Row>
auto grouped_row(ui::Ui& ui, std::string_view name, Row&& row) {
  const ui::Id group = ui::focus_group_begin(ui.ctx(), name);
  auto result = row();
  ui::focus_keys_step(ui.ctx(), group);
  return result;
}

}  // namespace

void number_stepper(ui::Ui& ui, std::string_view caption, u32& value, u32 low, u32 high, std::string_view hover,
                    f32 box_width, std::string_view focus) {
  constexpr f32 BUTTON = 26;
  constexpr f32 FIELD_WIDTH = 44;
  const u32 top = std::max(low, high);
  value = std::clamp(value, low, top);
  if (!caption.empty()) caption_label(ui, caption);
  const std::optional<ui::Id> group =
      focus.empty() ? std::nullopt : std::optional<ui::Id>(ui::focus_group_begin(ui.ctx(), focus));
  if (stepper_button(ui, BUTTON, BUTTON, true, ui.is_enabled() && value > low) && value > low) --value;
  if (box_width > 0) {
    const std::string number = fmt::format("{}", value);
    const auto [rect, response] = ui.allocate_exact_size({box_width, BUTTON}, ui::Sense::hover());
    ui.painter().rect(rect, ui::CornerRadius::same(std::round(0.5f * BUTTON)), ui::DARK_FILL, {1, ui::RIM});
    ui::Ui box = ui.child_ui(rect, ui::Layout::top_down(ui::Align::Center));
    box.add_space(std::max(0.0f, 0.5f * (BUTTON - ui.ctx().fonts().row_height(ui::body_font(13)))));
    ui::Label(ui::LayoutJob::simple_singleline(number, ui::body_font(13), ui::LIGHT_TEXT)).ui(box);
    if (!hover.empty()) response.on_hover_text(hover);
  } else {
    // The value field between the buttons: 44 wide and as tall as they are at least.
    ui::Response field = ui.scope([&](ui::Ui& inner) {
                             ui::Style style = inner.style();
                             style.spacing.interact_size = {FIELD_WIDTH, BUTTON};
                             inner.set_style(std::make_shared<const ui::Style>(std::move(style)));
                             return stepper_value_field(inner, value, low, high);
                           }).inner;
    if (!hover.empty()) field.on_hover_text(hover);
  }
  if (stepper_button(ui, BUTTON, BUTTON, false, ui.is_enabled() && value < high) && value < top) ++value;
  if (group) ui::focus_keys_step(ui.ctx(), *group);
}


// ---- rules the page applies

std::optional<u32> mode_player_cap(u8 mode) {
  if (mode == game::MODE_FLAG || mode == game::MODE_TOUR) return 6;
  if (mode >= game::MODE_DOOMSDAY && mode <= game::MODE_WHITEOUT) return 8;
  return std::nullopt;
}

OpponentRange opponent_range(u8 mode, u32 humans, u32 cap, u32 nations, u32 tribes) {
  OpponentRange r;
  if (const std::optional<u32> players = mode_player_cap(mode)) {
    const u32 slots = sat_sub(*players, humans);
    const u32 need = sat_sub(2, humans);
    r.nations_max = std::min(cap, sat_sub(slots, tribes));
    r.nations_min = std::min(r.nations_max, sat_sub(need, tribes));
    r.tribes_max = sat_sub(slots, nations);
    r.tribes_min = std::min(r.tribes_max, sat_sub(need, nations));
    return r;
  }
  r.nations_max = cap;
  r.tribes_max = TRIBES_LIMIT;
  r.note = fmt::format(" Up to {} nations and {} tribes.", cap, TRIBES_LIMIT);
  return r;
}

u32 setup_humans(const Hud& hud, bool lobby) {
  if (!lobby || !hud.net || !hud.net->view || !hud.net->view->lobby) return 1;
  return std::max<u32>(1, static_cast<u32>(hud.net->view->lobby->members.size()));
}

void clamp_opponents(game::MatchChoices& c, u32 humans, u32 cap) {
  if (const std::optional<u32> players = mode_player_cap(mode_of(c))) {
    const u32 slots = sat_sub(*players, humans);
    c.nations = std::min({c.nations, cap, slots});
    c.tribes = std::min(c.tribes, slots - c.nations);
    const u32 need = sat_sub(2, humans);
    if (c.nations + c.tribes < need) {
      const u32 short_by = need - c.nations - c.tribes;
      const u32 to_nations = std::min(short_by, sat_sub(std::min(cap, slots), c.nations));
      c.nations += to_nations;
      c.tribes += short_by - to_nations;
    }
  }
  c.nations = std::min(c.nations, cap);
}

const SetupMapFacts& setup_map_facts(Hud& hud, std::string_view map) {
  if (auto it = hud.setup_map_facts.find(map); it != hud.setup_map_facts.end()) return it->second;
  SetupMapFacts f;
  f.name = game::map_display_name(map);
  f.nations = game::map_nations(map);
  for (u8 r = 0; r < 3; ++r) f.sizes[r] = game::map_size(map, static_cast<sim::Resolution>(r));
  return hud.setup_map_facts.emplace(std::string(map), std::move(f)).first->second;
}

u32 setup_nation_cap(Hud& hud, const game::MatchChoices& c) {
  return game::mode_nation_count(c.map, c.mode, detail_of(c), setup_map_facts(hud, c.map).nations);
}

std::string protection_note(u8 difficulty) {
  if (difficulty == 0 || difficulty == 1)
    return fmt::format("Nations leave you alone for {}; tribes may still be attacked.",
                       game::format_mm_ss(difficulty == 0 ? 180 : 90));
  return fmt::format("Unavailable on {} difficulty", DIFFICULTY_WORDS[std::min<u8>(difficulty, 3)]);
}

std::string auto_length_label(std::string_view map, u32 nations, u32 cap) {
  if (map == "world" && std::min(cap, nations) >= 72) return fmt::format("Auto ({} min)", 30);
  return "Auto (none)";
}

u8 team_from_seed(u64 seed, u8 team_count) {
  const u64 v = sim::splitmix_finalise((seed ^ 0x7EA4u) + 0x9E3779B97F4A7C15ull);
  return static_cast<u8>(v % std::max<u64>(team_count, 1));
}

u64 new_world_seed(i64 millis) {
  if (millis < 0) return 100001;
  return static_cast<u64>(millis) % 900000 + 100000;
}

std::string detail_label(u8 resolution, u32 width, u32 height) {
  return fmt::format("{} \u00b7 {} x {} tiles", DETAIL_WORDS[std::min<u8>(resolution, 2)], width, height);
}

std::string recommended_setup_text(Hud& hud) {
  return fmt::format("{}, {} nations, {}: a good first match", setup_map_facts(hud, "europe").name, 12, "Easy");
}

void apply_recommended_setup(game::MatchChoices& c, std::optional<PanelToast>& toast, f64 now) {
  c.map = "europe";
  c.tribes = 100;
  c.nations = 12;
  c.sides = game::Sides::FreeForAll;
  c.resolution = sim::Resolution::Quarter;
  c.extra_win = false;
  c.difficulty = sim::Difficulty::Easy;
  c.mode = sim::Mode::Classic;
  c.arrival_minute = 15;
  c.arrival_secs.reset();
  c.match_minutes.reset();
  c.no_nukes = c.instant_build = c.instant_research = c.infinite_gold = false;
  c.starting_protection = true;
  c.cultures = true;
  toast = PanelToast{std::string(RECOMMENDED_CHOSEN), now + 4.0, std::nullopt, false, 4};
}

namespace {

const net::LobbyState* present_lobby(const Hud& hud) {
  if (!hud.net || !hud.net->view || !hud.net->view->lobby) return nullptr;
  return &*hud.net->view->lobby;
}

}  // namespace

std::string match_panel_key(const Hud& hud) {
  if (const net::LobbyState* lobby = present_lobby(hud)) return fmt::format("lobby {}", lobby->id);
  // Online the panel belongs to the Multiplayer page, whichever page shows.
  if (hud.net && hud.net->view) return "page 2";
  return fmt::format("page {}", hud.menu_page);
}

void sync_panel_key(Hud& hud, std::string_view key) {
  if (hud.panel_key == key) return;
  hud.panel_key = std::string(key);
  const bool lobby = present_lobby(hud) != nullptr;
  hud.how_open = false;
  hud.panel_tab = 0;
  hud.panel_section = lobby ? 5 : 0;
  // Entering the singleplayer page: its counts are the ones a return to Classic gives back.
  if (!lobby && key == "page 1")
    hud.mode_memory.classic = {true, hud.match_choices.nations, hud.match_choices.tribes};
}

bool sync_match_panel_page(Hud& hud) {
  sync_panel_key(hud, match_panel_key(hud));
  return present_lobby(hud) != nullptr;
}

void stage_row_note(Hud& hud, const RowNote& note) {
  if (!note.text) return;
  const game::MatchChoices& c = hud.match_choices;
  std::string text = *note.text;
  u8 owner = TAG_SIDES;
  if (note.group == 1) {
    owner = TAG_EXTRA_WIN;
    // The row's chips carry the refusals as the rules word them.
    for (u8 goal = 0; goal < 3; ++goal)
      if (const std::optional<std::string_view> refusal = net::mode_extra_win_refusal(mode_of(c), goal);
          refusal && game::shorten_for_phone(*refusal) == text)
        text = std::string(*refusal);
  } else if (note.group == 0 && ai_side_chips(mode_of(c), c.ai_on_own).front().note == text) {
    owner = TAG_TEAMS;
  }
  hud.panel_toast = PanelToast{std::move(text), note.expires_at, std::nullopt, note.refused, owner};
}

void select_match_panel_page(Hud& hud, std::optional<std::string_view> section, std::optional<std::string_view> popover) {
  sync_match_panel_page(hud);
  if (section) {
    std::string key(*section);
    for (char& ch : key)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    struct Named {
      std::string_view name;
      u8 tab, section;
    };
    static constexpr Named NAMES[] = {{"map", 0, 1},      {"mode", 0, 0},     {"match", 0, 5},
                                      {"campaign", 0, 6}, {"rules", 1, 3},    {"players", 1, 2},
                                      {"settings", 1, 2}, {"opponents", 1, 2}, {"advanced", 2, 4}};
    const auto* it = std::ranges::find(NAMES, std::string_view(key), &Named::name);
    if (it == std::end(NAMES)) {
      log::warn(PANEL_LOG, "--lobby-section: {} is not match, mode, map, players, rules, settings, advanced or campaign",
                *section);
    } else {
      hud.panel_tab = it->tab;
      hud.panel_section = it->section;
      hud.phone_pane = it->section;
    }
  }
  if (popover) {
    std::string key(*popover);
    for (char& ch : key)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (key == "how") hud.how_open = true;
    else log::warn(PANEL_LOG, "--lobby-popover: {} is not how", *popover);
  }
}

std::vector<std::string> map_choice_list(const Hud& hud, u8 mode) {
  game::LobbySetup setup;
  setup.mode = mode;
  return game::map_choice_list(setup, hud.map_folders);
}

LayoutOptions layout_options_of(const Hud& hud, const game::MatchChoices& c) {
  const usize maps = map_choice_list(hud, mode_of(c)).size();
  return LayoutOptions{static_cast<u32>(std::max<usize>(1, (maps + 4) / 5)), mode_of(c),
                       c.sides == game::Sides::Teams, c.cultures};
}

f32 match_panel_height(const Hud&, f32 width, bool lobby) {
  return tallest_panel_height(width, lobby, width >= WIDE_PANEL_WIDTH);
}

// ---- the pages

namespace {

struct PanelFacts {
  u32 humans = 1;
  u32 nation_cap = 0;
  bool map_listed = false;
  bool editable = true;
  bool lobby = false;
};

}  // namespace

std::vector<PanelTab> build_panel_tabs(std::span<const u8> kinds, const game::MatchChoices& c, std::string_view map_name,
                                       u32 nation_cap, u32 humans, bool lobby, usize selected) {
  static constexpr std::string_view TITLES[] = {"Match", "Settings", "Advanced"};
  std::vector<PanelTab> tabs;
  for (usize i = 0; i < kinds.size(); ++i) {
    const u8 kind = std::min<u8>(kinds[i], 2);
    PanelTab tab{.title = std::string(TITLES[kind])};
    // The open page needs no summary of itself.
    if (i != selected) {
      if (kind == 0) {
        tab.summaries = match_summary(c, map_name);
        tab.hover = fmt::format("{} \u00b7 {}", game::mode_name(mode_of(c)), map_name);
      } else if (kind == 1) {
        const std::vector<std::string> facts{players_text(humans, std::min(nation_cap, c.nations) + c.tribes, lobby),
                                             std::string(difficulty_word(difficulty_of(c))),
                                             sides_label(static_cast<u8>(c.sides), c.team_count, lobby, false)};
        const std::vector<std::string> lists[] = {facts, {facts[0], facts[1]}, {facts[0]}};
        tab.summaries = join_alternatives(lists);
        tab.hover = fmt::format("{} \u00b7 {} \u00b7 {}", facts[0], facts[1], facts[2]);
      } else {
        tab.summaries = advanced_summary(c);
        tab.hover = advanced_options_text(c);
      }
    }
    tabs.push_back(std::move(tab));
  }
  return tabs;
}

void draw_panel_tabs(ui::Ui& ui, ui::Id strip, std::span<const PanelTab> tabs, ui::Rect rect, f32 width,
                     usize selected, std::optional<usize>& clicked) {
  for (usize i = 0; i < tabs.size(); ++i) {
    const bool is_selected = i == selected;
    const ui::Rect tab{{rect.min.x + static_cast<f32>(i) * width, rect.min.y},
                       {rect.min.x + static_cast<f32>(i + 1) * width, rect.max.y}};
    const ui::Rect area{{tab.min.x + 2, tab.min.y}, {tab.max.x - 2, tab.max.y}};
    ui::Response r = ui.interact(area, strip.with("nav_tab").with(static_cast<u64>(i)), ui::Sense::click());
    ui::Painter& p = ui.painter();
    if (r.hovered() && !is_selected)
      p.rect_filled(ui::Rect{{area.min.x, area.min.y + 2}, {area.max.x, area.max.y - 2}}, ui::CornerRadius::same(6),
                    ui::HOVER_FILL);
    p.line_segment({tab.min.x, tab.max.y - 0.5f}, {tab.max.x, tab.max.y - 0.5f}, {1, ui::RIM});
    const f32 top = tab.min.y + (tab.height() - 32) / 2;
    // Centred on the tab's middle, with its top at y.
    auto centred = [&](const ui::GalleyRef& g, ui::Color32 colour, f32 y) {
      p.galley({tab.center().x - g->size().x / 2, y}, g, colour);
    };
    // Centred on the tab's middle and on the height y.
    auto centred_on = [&](const ui::GalleyRef& g, ui::Color32 colour, f32 y) {
      centred(g, colour, y - g->size().y / 2);
    };
    auto title = [&](ui::Color32 colour) {
      return ui.ctx().layout(ui::LayoutJob::simple_singleline(tabs[i].title, ui::body_font(13), colour));
    };
    if (is_selected) {
      centred_on(title(ui::LIGHT_TEXT), ui::LIGHT_TEXT, tab.center().y - 1);
      p.rect_filled(ui::Rect{{tab.min.x + 6, tab.max.y - 2}, {tab.max.x - 6, tab.max.y}}, ui::CornerRadius::same(1),
                    ui::LIGHT_TEXT);
    } else {
      centred_on(title(ui::SOFT_OUTLINE), ui::SOFT_OUTLINE, top + 8);
      // The longest wording that fits the tab on one line.
      if (!tabs[i].summaries.empty())
        centred(ui::dot_line_galley(ui.ctx(), tabs[i].summaries, ui::body_font(12), ui::SOFT_OUTLINE, tab.width() - 16,
                                    1, false),
                ui::SOFT_OUTLINE, top + 17);
      r = r.on_hover_text(ui::touch_wording(ui::touch_layout_flag(), tabs[i].hover).into_string());
    }
    r.widget_info(ui::WidgetInfo::selected_state(ui::WidgetType::SelectableLabel, true, is_selected, tabs[i].title));
    ui::paint_focus_ring(ui, r, area, 6, false, 1, tabs[i].title, is_selected);
    if (r.clicked()) clicked = i;
  }
}

namespace {

void panel_tabs(ui::Ui& ui, const PanelLayout& l, Hud& hud, const game::MatchChoices& c, const PanelFacts& f) {
  const std::vector<u8> kinds = l.two_columns ? std::vector<u8>{1, 2} : std::vector<u8>{0, 1, 2};
  const u8 shown = l.two_columns && hud.panel_tab == 0 ? 1 : hud.panel_tab;
  usize selected = kinds.size();
  for (usize i = 0; i < kinds.size(); ++i)
    if (kinds[i] == shown) selected = i;
  const std::vector<PanelTab> tabs =
      build_panel_tabs(kinds, c, setup_map_facts(hud, c.map).name, f.nation_cap, f.humans, f.lobby, selected);
  std::optional<usize> clicked;
  draw_panel_tabs(ui, ui.id().with("nav_tabs"), tabs, l.tabs, l.tabs.width() / static_cast<f32>(kinds.size()), selected,
                  clicked);
  if (clicked) {
    hud.panel_tab = kinds[*clicked];
    hud.how_open = false;
  }
}

// The button that applies the recommended first match; the panel applies it
// when the returned response is activated.
ui::Response recommended_setup_button(ui::Ui& ui, bool editable, std::string_view description) {
  std::optional<ui::Response> response;
  ui.add_enabled_ui(editable, [&](ui::Ui& u) {
    const ui::ButtonSpec look{.label = std::string(RECOMMENDED_SETUP), .size = ui::button_size::Compact{28}};
    response = ui::lit_button(u, look).on_hover_text(description);
  });
  return *response;
}

// MODE: the mode strip in its region, greyed while the set-up is not editable.
void mode_strip_card(ui::Ui& ui, ui::Rect rect, Hud& hud, bool editable, bool lobby, u32 humans,
                     HudActions& actions) {
  ui::Ui strip = region_at(ui, rect, "mode_strip_region");
  if (!editable) {
    strip.disable();
    strip.painter().set_opacity(0.8f);
  }
  segment_strip(strip, rect, hud, lobby, humans, 1.0f, actions);
}

// Returns the recommended-setup button's rectangle when the page shows it.
std::optional<ui::Rect> match_page(ui::Ui& ui, const PanelLayout& l, Hud& hud, game::MatchChoices& c,
                                   const PanelFacts& f, HudActions& actions) {
  std::optional<ui::Rect> recommended;
  if (l.mode_caption) {
    ui::Ui cap = ui.child_ui(*l.mode_caption, ui::Layout::left_to_right(ui::Align::Center));
    ui::dim_caption_label(cap, "MODE", false, 1.0f);
    ui::Ui button = ui.child_ui(*l.mode_caption, ui::Layout::right_to_left(ui::Align::Center));
    const ui::Response r = recommended_setup_button(button, f.editable, recommended_setup_text(hud));
    recommended = r.rect();
    if (hud.panel_toast && hud.panel_toast->kind == 4) hud.panel_toast->anchor = r.rect();
    if (r.clicked() && f.editable) {
      apply_recommended_setup(c, hud.panel_toast, ui.ctx().input().time);
      hud.panel_toast->anchor = r.rect();
      hud.mode_memory = {};
    }
  }
  if (l.mode_strip) mode_strip_card(ui, *l.mode_strip, hud, f.editable, f.lobby, f.humans, actions);
  {
    const std::vector<std::string> listed = page_map_list(hud);
    HeroCardInput input{.maps = listed, .rows_flag = f.lobby, .locked = f.lobby && !f.editable,
                        .players = f.humans};
    // The chosen map's picture, when its thumbnail could be made.
    if (const std::optional<ThumbTexture>& t = map_thumbnail(ui.ctx(), hud, c.map).thumb_texture)
      input.thumb = MapThumb{t->id, {static_cast<f32>(t->width), static_cast<f32>(t->height)}};
    if (const auto how = mode_hero_card(ui, l.hero, c, input)) {
      if (how->second) hud.how_open = !hud.how_open;
      if (hud.how_open && mode_rules_popover(ui.ctx(), "panel_popover", how->first, mode_of(c), c.map))
        hud.how_open = false;
    } else {
      hud.how_open = false;
    }
  }
  {
    ui::Ui cap = ui.child_ui(l.map_caption, ui::Layout::left_to_right(ui::Align::Center));
    ui::dim_caption_label(cap, "MAP", false, 1.0f);
  }
  setup_map_section(ui, l, hud, c, f.editable, f.lobby, f.nation_cap, actions);
  return recommended;
}

// ---- the Settings page's cards: each edits its fields of the set-up in place

void ai_players_card(ui::Ui& r, game::MatchChoices& c, const PanelFacts& f) {
  const u8 mode = mode_of(c);
  const OpponentRange n = opponent_range(mode, f.humans, f.nation_cap, c.nations, c.tribes);
  number_stepper(r, "Nations", c.nations, n.nations_min, n.nations_max,
                 std::string("The capable AI, at their homelands.") + n.note);
  r.add_space(12);
  const OpponentRange t = opponent_range(mode, f.humans, f.nation_cap, c.nations, c.tribes);
  number_stepper(r, "Tribes", c.tribes, t.tribes_min, t.tribes_max,
                 std::string("Tribes: easy prey that never build and hoard gold.") + t.note);
}

void difficulty_card(ui::Ui& r, Hud& hud, game::MatchChoices& c) {
  std::vector<ui::Choice> chips;
  for (u8 i = 0; i < 4; ++i) chips.push_back(plain_choice(std::string(DIFFICULTY_WORDS[i]), difficulty_of(c) == i, i));
  const u8 v =
      grouped_row(r, "setup_difficulty", [&] { return ui::choice_row_byte(r, chips, TAG_DIFFICULTY, hud.panel_toast); });
  if (v < 4) c.difficulty = static_cast<sim::Difficulty>(v);
}

// Starting protection exists on Easy and Medium only; elsewhere the switch is inert.
void protection_card(ui::Ui& r, game::MatchChoices& c) {
  const bool open = difficulty_of(c) <= 1;
  ui::labelled_switch(r, c.starting_protection, protection_note(difficulty_of(c)), 12, ui::SOFT_OUTLINE,
                      open ? ui::SwitchState::Active : ui::SwitchState::Disabled);
}

void sides_card(ui::Ui& r, Hud& hud, game::MatchChoices& c, const PanelFacts& f) {
  const game::LobbySetup view = lobby_view(c);
  const std::vector<RowOption<SidesChoice>> options = sides_options(view, f.lobby);
  std::vector<ui::Choice> chips;
  for (const auto& o : options) {
    ui::Choice chip = noted_choice(o.label, o.selected, o.value.sides, o.refusal);
    chip.value.second = o.value.team_count;
    chips.push_back(std::move(chip));
  }
  const auto [sides, teams] =
      grouped_row(r, "setup_sides", [&] { return ui::steady_chip_row(r, chips, TAG_SIDES, hud.panel_toast); });
  if (sides != 255) {
    c.sides = static_cast<game::Sides>(sides);
    c.team_count = teams;
  }
}

// One chip per team count the mode plays, each choosing teams of that count.
std::vector<ui::Choice> team_count_chips(u8 mode, u8 team_count) {
  std::vector<ui::Choice> chips;
  for (u8 n : game::mode_lobby_rules(mode).team_counts)
    chips.push_back(plain_choice(fmt::format("{} teams", n), team_count == n, n));
  return chips;
}

// The lobby's choice whether the AI joins the teams; Whiteout's AI always plays
// on its own.
std::vector<ui::Choice> ai_side_chips(u8 mode, bool ai_on_its_own) {
  std::vector<ui::Choice> chips;
  for (game::ChoiceItem& item : game::ai_team_choices(mode == game::MODE_WHITEOUT, ai_on_its_own ? 1 : 0))
    chips.push_back(noted_choice(std::move(item.label), item.selected, item.value, std::move(item.hint)));
  return chips;
}

void teams_card(ui::Ui& r, Hud& hud, game::MatchChoices& c, const PanelFacts& f) {
  const std::vector<ui::Choice> chips = team_count_chips(mode_of(c), c.team_count);
  const u8 v = grouped_row(r, "setup_teams", [&] { return ui::choice_row_byte(r, chips, TAG_TEAMS, hud.panel_toast); });
  if (v != 255) {
    c.sides = game::Sides::Teams;
    c.team_count = v;
  }
  if (!f.lobby) return;
  r.add_space(12);
  const std::vector<ui::Choice> sides = ai_side_chips(mode_of(c), c.ai_on_own);
  const u8 own = grouped_row(r, "setup_ai_side", [&] { return ui::choice_row_byte(r, sides, TAG_TEAMS, hud.panel_toast); });
  if (own != 255) c.ai_on_own = own == 1;
}

// "Random", then one lit chip per team with its colour as a swatch.
void own_team_card(ui::Ui& r, game::MatchChoices& c) {
  const TeamPick pick{c.your_team.has_value(), c.your_team.value_or(0)};
  const std::vector<ui::Choice> chips = own_team_chips(pick, c.team_count);
  const std::optional<std::pair<u8, u8>> chosen = grouped_row(r, "setup_your_team", [&] {
    std::optional<std::pair<u8, u8>> out;
    for (const ui::Choice& chip : chips) {
      const bool team = chip.value.first == 1;
      const ui::ChipSpec spec{.dot = team,
                              .dot_colour = team ? team_colour(chip.value.second) : ui::Color32{},
                              .selected = static_cast<u8>(chip.lit ? 1 : 0),
                              .label = chip.label};
      if (ui::lit_chip(r, spec).clicked()) out = chip.value;
    }
    return out;
  });
  if (!chosen) return;
  if (chosen->first == 0) c.your_team.reset();
  else c.your_team = chosen->second;
}

f32 extra_win_card(ui::Ui& r, Hud& hud, game::MatchChoices& c) {
  static constexpr std::string_view GOALS[] = {"Off", "Hegemony", "Monument"};
  std::vector<ui::Choice> chips;
  for (u8 goal = 0; goal < 3; ++goal) {
    const std::optional<std::string_view> refusal = net::mode_extra_win_refusal(mode_of(c), goal);
    chips.push_back(noted_choice(std::string(GOALS[goal]), (c.extra_win ? 1 : 0) == goal, goal,
                                 refusal ? std::optional<std::string>(*refusal) : std::nullopt));
  }
  const u8 v =
      grouped_row(r, "setup_extra_win", [&] { return ui::choice_row_byte(r, chips, TAG_EXTRA_WIN, hud.panel_toast); });
  if (v != 255) c.extra_win = v == 1;
  return r.min_rect().max.x;
}

void match_length_card(ui::Ui& r, game::MatchChoices& c, const PanelFacts& f) {
  const std::string note =
      fmt::format("At the bell the realm with the most land wins; {}% of the land still wins early.", 80);
  struct Length {
    std::string label;
    std::optional<u32> minutes;
  };
  const std::array<u32, 3> timed{20, 30, 60};
  const std::array<std::string, 3> timed_labels = minutes_texts(timed);
  const Length lengths[] = {{auto_length_label(c.map, c.nations, f.nation_cap), std::nullopt},
                            {"No clock", 0u},
                            {timed_labels[0], timed[0]},
                            {timed_labels[1], timed[1]},
                            {timed_labels[2], timed[2]}};
  grouped_row(r, "setup_match_length", [&] {
    for (const Length& len : lengths) {
      const ui::Response chip =
          ui::steady_chip(r, len.label, c.match_minutes == len.minutes, std::nullopt).on_hover_text(note);
      if (chip.clicked()) c.match_minutes = len.minutes;
    }
    return 0;
  });
}

// STRENGTH's description lines for the set-up's map, strength, arrival and difficulty.
std::vector<std::string> strength_lines(const game::MatchChoices& c) {
  return invader_strength_texts(c.map, c.strength == sim::Strength::Brutal, static_cast<u8>(c.arrival_minute),
                                c.difficulty != sim::Difficulty::Easy);
}

f32 chips_end(const ui::Ui& r) { return r.min_rect().max.x; }

// Outside Threat's rules: when the invaders come, how strong they are and the
// peace their arrival makes. Each returns where its chips end.
f32 arrival_card(ui::Ui& r, Hud& hud, game::MatchChoices& c) {
  const u8 v = grouped_row(r, "setup_arrival", [&] {
    return option_chips(r, arrival_options(lobby_view(c)), TAG_ARRIVAL, hud.panel_toast,
                        first_line(mode_clock_summary(c.map, static_cast<u8>(c.arrival_minute))));
  });
  if (v != 255) {
    c.arrival_minute = v;
    c.arrival_secs.reset();
  }
  return chips_end(r);
}

f32 strength_card(ui::Ui& r, Hud& hud, game::MatchChoices& c) {
  const u8 v = grouped_row(r, "setup_strength", [&] {
    return option_flag_chips(r, strength_options(lobby_view(c)), TAG_STRENGTH, hud.panel_toast,
                             first_line(strength_lines(c)));
  });
  if (v != 2) c.strength = v == 1 ? sim::Strength::Brutal : sim::Strength::Scaled;
  return chips_end(r);
}

// The two sides of You vs everyone never ally: "On" is refused there.
f32 peace_card(ui::Ui& r, Hud& hud, game::MatchChoices& c) {
  const bool never_ally = c.sides == game::Sides::HumansVsAi;
  const u8 v = grouped_row(r, "setup_peace",
                           [&] { return option_flag_chips(r, peace_options(lobby_view(c)), TAG_PEACE, hud.panel_toast); });
  if (v != 2 && !(never_ally && v == 1)) c.peace_on_arrival = v == 1;
  return chips_end(r);
}

void culture_switch_card(ui::Ui& r, game::MatchChoices& c) {
  // The label stands 44 right of the row's left; where the whole sentence does
  // not fit beside the switch, its first half says it.
  constexpr std::string_view LONG = "Choose a card before the match; every nation plays one too.";
  const f32 room = r.available_width() - 44;
  const bool fits = r.ctx().layout_no_wrap(std::string(LONG), ui::body_font(12), ui::SOFT_OUTLINE)->size().x <= room;
  ui::labelled_switch(r, c.cultures, fits ? LONG : std::string_view("Choose a card before the match."), 12,
                      ui::SOFT_OUTLINE, ui::SwitchState::Active);
}

void culture_chips_card(ui::Ui& r, Hud& hud, game::MatchChoices& c) {
  const std::vector<ui::Choice> chips{plain_choice("All cultures", !c.deal, 0),
                                      plain_choice(fmt::format("{} random cultures", 3), c.deal, 1)};
  const u8 v =
      grouped_row(r, "setup_cultures", [&] { return ui::choice_row_cards(r, chips, TAG_CULTURES, hud.panel_toast); });
  if (v != 2) c.deal = v == 1;
}

void settings_page_rows(ui::Ui& ui, const PanelLayout& l, Hud& hud, game::MatchChoices& c, const PanelFacts& f) {
  section_header(ui, l.opponents_header, "OPPONENTS");
  if (l.rules_header) section_header(ui, *l.rules_header, "RULES");
  section_header(ui, l.cultures_header, "CULTURES");
  struct Labelled {
    const Row& row;
    std::string_view text;
  };
  const Labelled labels[] = {{l.ai_players, "AI PLAYERS"},   {l.difficulty, "DIFFICULTY"},
                             {l.protection, "STARTING PROTECTION"}, {l.sides, "SIDES"},
                             {l.teams, "TEAMS"},             {l.your_team, "YOUR TEAM"},
                             {l.extra_win, "EXTRA WIN"},     {l.match_length, "MATCH LENGTH"},
                             {l.arrival, "ARRIVAL"},         {l.strength, "STRENGTH"},
                             {l.peace, "PEACE ON ARRIVAL"},  {l.culture_choices, "CULTURE CHOICES"}};
  for (const Labelled& lb : labels)
    if (lb.row) setup_row_label(ui, *lb.row, lb.text);

  // Each card in a child region over its control; a guest's cards are greyed.
  auto card_region = [&](ui::Rect rect, std::string_view id) {
    ui::Ui r = region_at(ui, rect, id);
    if (!f.editable) {
      r.disable();
      r.painter().set_opacity(0.8f);
    }
    return r;
  };
  auto control = [&](const Row& row, std::string_view id, auto&& card) {
    if (!row) return;
    ui::Rect rect = row->control;
    rect.max.y = std::min(rect.max.y, rect.min.y + 40);
    ui::Ui r = card_region(rect, id);
    card(r);
  };

  if (l.ai_players) {
    f32 end = l.ai_players->control.min.x;
    control(l.ai_players, "ai_players", [&](ui::Ui& r) {
      ai_players_card(r, c, f);
      end = chips_end(r);
    });
    // Who is in the match with these counts, right of the steppers.
    const std::string who[] = {players_summary(mode_of(c), f.humans, std::min(f.nation_cap, c.nations), c.tribes, f.lobby)};
    beside_control(ui, l.ai_players->control, end, who, ui::SOFT_OUTLINE);
  }
  {
    static constexpr std::string_view HINTS[] = {
        "Nations build, research and fight like you. Tribes never build: easy land and gold early.",
        "More nations: a harder, longer match. More tribes: more to take at the start."};
    for (u32 i = 0; i < std::min<u32>(l.hint_lines, 2); ++i) {
      const ui::Rect line{{l.opponents_hints.min.x, l.opponents_hints.min.y + 14.0f * static_cast<f32>(i)},
                          {l.opponents_hints.max.x, l.opponents_hints.min.y + 14.0f * static_cast<f32>(i + 1)}};
      line_text(ui, line, HINTS[i], 12, ui::SOFT_OUTLINE);
    }
  }
  control(l.difficulty, "difficulty", [&](ui::Ui& r) { difficulty_card(r, hud, c); });
  control(l.protection, "protection", [&](ui::Ui& r) { protection_card(r, c); });
  control(l.sides, "sides", [&](ui::Ui& r) { sides_card(r, hud, c, f); });
  if (l.sides_line) {
    if (c.sides == game::Sides::FreeForAll)
      line_text(ui, *l.sides_line, "everyone for themselves", 12, ui::SOFT_OUTLINE);
    if (c.sides == game::Sides::HumansVsAi)
      line_text(ui, *l.sides_line, "all AI nations team up against you; tribes stay on no side", 12, ui::SOFT_OUTLINE);
  }
  f32 teams_end = l.teams ? l.teams->control.min.x : 0;
  control(l.teams, "teams", [&](ui::Ui& r) {
    teams_card(r, hud, c, f);
    teams_end = chips_end(r);
  });
  control(l.your_team, "your_team", [&](ui::Ui& r) { own_team_card(r, c); });
  if (l.roster_line && c.sides == game::Sides::Teams && !f.lobby) {
    const u8 team = c.your_team && *c.your_team < c.team_count ? *c.your_team : team_from_seed(c.seed, c.team_count);
    // In the narrow class the line shares the TEAMS control's row, at its right.
    const bool shared = l.teams && l.roster_line->min.y == l.teams->control.min.y;
    const ui::Rect line = shared ? ui::Rect{{teams_end + 12, l.roster_line->min.y}, l.roster_line->max} : *l.roster_line;
    // Who plays in which team: the longest wording that fits the line.
    const std::vector<std::string> rows = game::team_preview_rows(
        {game::PreviewSeat{"you", team}}, false, std::min(f.nation_cap, c.nations), c.tribes > 0, c.team_count, true);
    const ui::GalleyRef roster =
        ui::dot_line_galley(ui.ctx(), rows, ui::body_font(12), ui::SOFT_OUTLINE, line.width(), 1, false);
    const ui::Rect drawn = ui::Rect::from_min_size({line.min.x, line.center().y - roster->size().y / 2}, roster->size());
    ui.painter().galley(drawn.min, roster, ui::SOFT_OUTLINE);
    ui.interact(drawn, ui.id().with("roster_line"), ui::Sense::hover())
        .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, roster->text()));
  }
  if (l.extra_win) {
    f32 end = l.extra_win->control.min.x;
    control(l.extra_win, "extra_win", [&](ui::Ui& r) { end = extra_win_card(r, hud, c); });
    // Hegemony says how long the top spot must be held, right of the chips.
    if (c.extra_win) {
      const std::string hold[] = {fmt::format("hold the top spot for {} minutes", 5)};
      beside_control(ui, l.extra_win->control, end, hold, ui::SOFT_OUTLINE);
    }
  }
  control(l.match_length, "match_length", [&](ui::Ui& r) { match_length_card(r, c, f); });
  if (l.arrival) {
    f32 end = l.arrival->control.min.x;
    control(l.arrival, "arrival", [&](ui::Ui& r) { end = arrival_card(r, hud, c); });
    beside_control(ui, l.arrival->control, end, mode_clock_summary(c.map, static_cast<u8>(c.arrival_minute)),
                   ui::SOFT_OUTLINE);
  }
  if (l.strength) {
    f32 end = l.strength->control.min.x;
    control(l.strength, "strength", [&](ui::Ui& r) { end = strength_card(r, hud, c); });
    beside_control(ui, l.strength->control, end, strength_lines(c), ui::SOFT_OUTLINE);
  }
  if (l.peace) {
    if (c.sides == game::Sides::HumansVsAi) c.peace_on_arrival = false;
    f32 end = l.peace->control.min.x;
    control(l.peace, "peace", [&](ui::Ui& r) { end = peace_card(r, hud, c); });
    beside_control(ui, l.peace->control, end, peace_notes(c), ui::DIM_TEXT);
  }
  {
    ui::Ui r = card_region(l.cultures_switch, "cultures");
    culture_switch_card(r, c);
  }
  control(l.culture_choices, "culture_choices", [&](ui::Ui& r) { culture_chips_card(r, hud, c); });
}

// NAME: the player's name; an empty field shows the hint, and the player is
// called "You" then.
void name_card(ui::Ui& ui, ui::Rect rect, std::string& player_name, bool editable) {
  ui::Ui r = region_at(ui, rect, "name");
  if (!editable) r.disable();
  std::string name = player_name == NAME_HINT ? std::string() : player_name;
  ui::text_field(r, name, ui::TextFieldSpec{.id = ui.id().with("single_name"), .hint = NAME_HINT, .char_limit = 32,
                                            .width = std::min(240.0f, r.available_width())});
  player_name = name.empty() ? std::string(NAME_HINT) : name;
}

// WORLD: the seed and the button that rolls a new one from the wall clock.
void world_card(ui::Ui& ui, ui::Rect rect, u64& world_seed, bool editable) {
  ui::Ui r = region_at(ui, rect, "world");
  if (!editable) r.disable();
  ui::Label(ui::LayoutJob::simple_singleline(fmt::format("#{}", world_seed), ui::body_font(13), ui::LIGHT_TEXT)).ui(r);
  r.add_space(8);
  const ui::ButtonSpec roll{.label = "New world", .size = ui::button_size::Compact{24}};
  if (ui::lit_button(r, roll)
          .on_hover_text("Roll a different world. The number is the seed; the same number is the same world.")
          .clicked()) {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    world_seed = new_world_seed(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
}

// One of the four test options: its switch and, indented under it, its hint.
void option_switch_card(ui::Ui& ui, ui::Rect cell, usize index, bool& field, std::string_view label,
                        std::string_view hint, bool editable) {
  ui::Ui r = ui.child_ui_with_id(ui::Rect{cell.min, {cell.max.x, cell.min.y + 24}},
                                 ui::Layout::left_to_right(ui::Align::Center),
                                 ui.id().with("option").with(static_cast<u64>(index)));
  if (!editable) r.disable();
  ui::labelled_switch(r, field, label, 13, ui::LIGHT_TEXT, ui::SwitchState::Active);
  if (!hint.empty())
    line_text(ui, ui::Rect{{cell.min.x + 44, cell.min.y + 24}, {cell.max.x, cell.min.y + 38}}, hint, 12,
              ui::SOFT_OUTLINE);
}

void advanced_page(ui::Ui& ui, const PanelLayout& l, Hud& hud, game::MatchChoices& c, const PanelFacts& f) {
  if (l.name) {
    setup_row_label(ui, *l.name, "NAME");
    name_card(ui, l.name->control, c.name, f.editable);
  }
  if (l.world) {
    setup_row_label(ui, *l.world, "WORLD");
    world_card(ui, l.world->control, c.seed, f.editable);
  }
  if (l.detail) {
    setup_row_label(ui, *l.detail, "DETAIL");
    ui::Ui r = region_at(ui, l.detail->control, "detail");
    if (!f.editable) {
      r.disable();
      r.painter().set_opacity(0.8f);
    }
    grouped_row(r, "setup_detail", [&] {
      for (u8 i = 0; i < 3; ++i)
        if (ui::steady_chip(r, DETAIL_WORDS[i], detail_of(c) == i, std::nullopt).clicked())
          c.resolution = static_cast<sim::Resolution>(i);
      return 0;
    });
    r.add_space(12);
    const std::pair<u32, u32> size = setup_map_facts(hud, c.map).sizes[detail_of(c)];
    ui::Label(ui::LayoutJob::simple_singleline(detail_label(detail_of(c), size.first, size.second), ui::body_font(12),
                                               ui::SOFT_OUTLINE))
        .ui(r);
  }
  line_text(ui, l.detail_hint, "Coarser is the surest cure for a slow machine.", 12, ui::SOFT_OUTLINE);
  setup_row_label(ui, l.options, "OPTIONS");
  struct OptionSwitch {
    bool& field;
    std::string_view label;
    std::string_view hint;
  };
  OptionSwitch switches[] = {{c.no_nukes, "No nukes", ""},
                             {c.instant_build, "Instant construction", ""},
                             {c.instant_research, "Instant research", "For playtests."},
                             {c.infinite_gold, "Infinite gold", "A sandbox."}};
  // Two by two, row by row and left to right.
  const ui::Rect grid = l.options.control;
  const f32 cw = std::floor((grid.width() - 12) * 0.5f);
  const f32 pitch = std::floor(grid.height() * 0.5f);
  for (usize i = 0; i < 4; ++i) {
    const f32 x = grid.min.x + static_cast<f32>(i % 2) * (cw + 12);
    const f32 y = grid.min.y + static_cast<f32>(i / 2) * pitch;
    option_switch_card(ui, ui::Rect{{x, y}, {x + cw, y + pitch}}, i, switches[i].field, switches[i].label,
                       switches[i].hint, f.editable);
  }
}

// The panel's toast over its anchor while it lasts and its page shows: a
// bubble on a layer of its own, kept inside the panel's region.
void draw_panel_toast(ui::Ui& ui, const Hud& hud, const PanelLayout& l, u8 visible, bool lobby, ui::Rect region,
                     std::optional<ui::Rect> recommended) {
  const f64 now = ui.ctx().input().time;
  if (hud.panel_toast && now < hud.panel_toast->until && hud.panel_toast->anchor) {
    const PanelToast& t = *hud.panel_toast;
    const bool shows = match_page_card(t.kind) ? (l.two_columns || visible == 0) : visible == 1;
    if (shows && ui.ctx().screen_rect().contains(t.anchor->center())) {
      ui::Rect anchor = *t.anchor;
      // In singleplayer a refusal that would cover the recommended-setup row
      // stands on its anchor's middle instead.
      if (!lobby && t.kind == 2 && recommended) {
        const auto g = ui.ctx().layout_no_wrap(t.text, ui::body_font(12), ui::SOFT_OUTLINE);
        const ui::Rect box = ui::Rect::from_center_size({anchor.center().x, anchor.min.y - 6 - 8}, {g->size().x + 24, 16});
        if (box.intersect(*recommended).is_positive()) anchor.min.y = anchor.center().y;
      }
      // A bubble of its own layer over the panels, kept inside the panel so
      // that a notice over a tile at the edge is read whole.
      const ui::Rect bubble = status_label(ui.ctx(), ui::Id::make("panel_toast"), anchor, t.text, !t.warning, false, 1.0f,
                                           region);
      ui::Ui at(ui.ctx(), ui::LayerId{ui::Order::Tooltip, ui::Id::make("panel_toast")}, ui::Id::make("panel_toast"),
                bubble);
      at.interact(bubble, ui::Id::make("panel_toast").with("text"), ui::Sense::hover())
          .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, t.text));
      if (std::isfinite(t.until)) ui.ctx().request_repaint_after(0.5);
    }
  }
}

}  // namespace

void match_panel(ui::Ui& ui, ui::Rect region, Hud& hud, game::MatchChoices& c, bool editable, bool lobby,
                 HudActions& actions) {
  const bool wide = region.width() >= WIDE_PANEL_WIDTH;
  const LayoutOptions options = layout_options_of(hud, c);
  // The tallest panel of the width keeps one height while the choices change;
  // a region too low for it takes the height of what this page shows.
  f32 height = tallest_panel_height(region.width(), lobby, wide);
  if (region.height() + 0.5f < height) {
    const PanelLayout probe = compute_panel_layout(ui::Rect{region.min, {region.max.x, region.min.y}}, lobby, wide, options);
    const u8 page = probe.two_columns && hud.panel_tab == 0 ? 1 : hud.panel_tab;
    const f32 shown = page == 2 ? probe.advanced_bottom : page == 1 ? probe.settings_bottom : probe.match_bottom;
    height = (probe.two_columns ? std::max(probe.match_bottom, shown) : shown) - probe.panel.min.y;
  }
  const PanelLayout l = compute_panel_layout(ui::Rect{region.min, {region.max.x, region.min.y + height}}, lobby, wide, options);
  PanelFacts f;
  f.editable = editable;
  f.lobby = lobby;
  f.map_listed = std::ranges::find(hud.map_folders, c.map) != hud.map_folders.end();
  f.humans = setup_humans(hud, lobby);
  f.nation_cap = setup_nation_cap(hud, c);
  if (editable) clamp_opponents(c, f.humans, f.nation_cap);
  panel_tabs(ui, l, hud, c, f);
  const u8 visible = l.two_columns && hud.panel_tab == 0 ? 1 : hud.panel_tab;
  std::optional<ui::Rect> recommended;
  if (l.two_columns || visible == 0) recommended = match_page(ui, l, hud, c, f, actions);
  if (visible == 1) settings_page_rows(ui, l, hud, c, f);
  if (visible == 2) advanced_page(ui, l, hud, c, f);
  draw_panel_toast(ui, hud, l, visible, lobby, region, recommended);
  ui.advance_cursor_after_rect(l.panel);
}

void start_match_choice(Hud& hud, HudActions& actions) {
  // With cultures on, the culture choice screen comes first; it starts the match.
  if (hud.match_choices.cultures) {
    hud.culture_screen =
        deal_cultures(hud.match_choices.culture, hud.match_choices.deal, culture_clock_seed(), false);
    return;
  }
  actions.push_back(hud_action::StartMatch{game::match_setup_of(hud.match_choices, hud.graphics)});
}

void setup_start_button(ui::Ui& ui, Hud& hud, HudActions& actions) {
  const std::string_view label = hud.match_choices.cultures ? CHOOSE_CULTURE : START_MATCH;
  if (ui::kind_button(ui, label, std::nullopt, 4, 1.0f, 160).clicked()) start_match_choice(hud, actions);
}

}  // namespace wq::hud
