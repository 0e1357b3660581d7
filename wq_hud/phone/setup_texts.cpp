#include "wq_hud/phone/setup_texts.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_game/texts/team_rows.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/rules.h"

namespace wq::hud {
namespace {

constexpr std::string_view SETUP_DOT = " \u00b7 ";

usize setup_text_chars(std::string_view text) {
  usize n = 0, i = 0;
  while (i < text.size()) {
    next_code_point(text, i);
    ++n;
  }
  return n;
}

bool capped_mode(u8 mode) { return mode >= game::MODE_DOOMSDAY && mode <= game::MODE_TOUR; }
u32 capped_mode_top(u8 mode) { return mode == game::MODE_FLAG || mode == game::MODE_TOUR ? 6 : 8; }


}  // namespace

std::vector<u8> phone_pane_list(bool lobby) {
  if (lobby) return {PANE_MATCH, PANE_OPPONENTS, PANE_RULES, PANE_ADVANCED};
  return {PANE_MODE, PANE_MAP, PANE_OPPONENTS, PANE_RULES, PANE_ADVANCED};
}

u8 open_phone_pane(u8 stored, bool lobby) {
  const std::vector<u8> list = phone_pane_list(lobby);
  if (std::ranges::find(list, stored) != list.end()) return stored;
  return lobby ? PANE_MATCH : PANE_MODE;
}

std::string_view phone_mode_name(u8 mode) { return game::mode_name(mode); }

SetupSummary opponents_summary(const game::MatchChoices& c, u32 nation_limit, u32 humans, bool lobby) {
  const std::string players = players_text(humans, std::min(nation_limit, c.nations) + c.tribes, lobby);
  const u8 sides = static_cast<u8>(c.sides);
  const std::string difficulty(difficulty_word(static_cast<u8>(c.difficulty)));
  std::string line = fmt::format("{} \u00b7 {}", sides_label(sides, c.team_count, lobby, sides == 2), difficulty);
  if (setup_text_chars(line) > 24) line = fmt::format("{} \u00b7 {}", sides_label(sides, c.team_count, lobby, true), difficulty);
  if (setup_text_chars(line) > 24) line = difficulty;
  SetupSummary out{fmt::format("{}\n{}", players, line)};
  const std::vector<std::string> lists[] = {{players, difficulty}, {players}};
  for (std::string& text : join_alternatives(lists))
    if (out.back() != text) out.push_back(std::move(text));
  return out;
}

SetupSummary rules_summary(const game::MatchChoices& c, u32 nation_limit) {
  const u8 mode = static_cast<u8>(c.mode);
  std::vector<std::string> pieces;
  if (mode == game::MODE_CLASSIC) {
    pieces.emplace_back(c.extra_win ? "Hegemony" : "No extra win");
    if (c.match_minutes) {
      pieces.push_back(*c.match_minutes == 0 ? std::string("no clock") : fmt::format("{} min clock", *c.match_minutes));
    } else {
      const bool clock = c.map == "world" && std::min(nation_limit, c.nations) >= 72;
      pieces.push_back(clock ? fmt::format("{} min clock", 30) : std::string("no clock"));
    }
  } else if (mode == game::MODE_OUTSIDE_THREAT) {
    pieces.push_back(fmt::format("Arrive {}", minutes_clock_text(c.arrival_minute)));
    pieces.emplace_back(c.strength == sim::Strength::Brutal ? "Brutal" : "Scaled");
    if (c.peace_on_arrival && c.sides != game::Sides::HumansVsAi) pieces.emplace_back("peace on arrival");
  } else {
    pieces.push_back(fmt::format("Bell at {}", minutes_clock_text(sim::mode_match_minutes(mode, c.map))));
  }
  const std::vector<std::string> first{pieces.front()};
  if (c.cultures) pieces.emplace_back("cultures");
  const std::vector<std::string> without = summary_without_cultures(pieces);
  const std::vector<std::string> lists[] = {pieces, without, first};
  return join_alternatives(lists);
}

std::string match_summary_line(const game::MatchChoices& c, std::string_view map_name, u32 opponents, u8 lobby) {
  std::string who = opponents_summary(c, opponents, 1, lobby != 0).front();
  for (usize at = who.find('\n'); at != std::string::npos; at = who.find('\n')) who.replace(at, 1, SETUP_DOT);
  std::string line = fmt::format("{} \u00b7 {} \u00b7 {}", phone_mode_name(static_cast<u8>(c.mode)), map_name, who);
  if (c.cultures) line += " \u00b7 cultures";
  return line;
}

std::string nations_line(u8 mode, u32 count) {
  std::string out = fmt::format("{} nations", count);
  if (capped_mode(mode)) out += fmt::format(" \u00b7 {}\u2013{} players", 2, capped_mode_top(mode));
  return out;
}

std::vector<ChipEntry<SidesChoice>> sides_choices(const game::MatchChoices& c, bool lobby) {
  std::vector<ChipEntry<SidesChoice>> out;
  for (RowOption<SidesChoice>& o : sides_options(lobby_setup_of(c), lobby))
    out.push_back(ChipEntry<SidesChoice>{std::move(o.label), o.refusal, o.coming_soon, o.selected, o.value});
  return out;
}

std::optional<std::vector<ChipEntry<bool>>> culture_choices(const game::MatchChoices& c) {
  if (!c.cultures) return std::nullopt;
  return std::vector<ChipEntry<bool>>{{"All cultures", std::nullopt, false, !c.deal, false},
                                      {fmt::format("{} random cultures", 3), std::nullopt, false, c.deal, true}};
}

std::vector<ChipEntry<u8>> extra_win_entries(std::span<const std::pair<std::string_view, u8>> choices,
                                             const game::MatchChoices& c) {
  std::vector<ChipEntry<u8>> out;
  out.reserve(choices.size());
  const u8 current = c.extra_win ? 1 : 0;
  for (const auto& [label, value] : choices) {
    ChipEntry<u8> chip{std::string(label), std::nullopt, false, value == current, value};
    if (const std::optional<std::string_view> refusal = net::mode_extra_win_refusal(static_cast<u8>(c.mode), value)) {
      chip.tip = game::shorten_for_phone(*refusal);
      chip.symbol_tip = *chip.tip == "Coming soon";
    }
    out.push_back(std::move(chip));
  }
  return out;
}

std::vector<ChipEntry<bool>> peace_entries(std::span<const std::pair<std::string_view, bool>> choices,
                                           const game::MatchChoices& c, bool never_ally) {
  std::vector<ChipEntry<bool>> out;
  out.reserve(choices.size());
  for (const auto& [label, value] : choices) {
    ChipEntry<bool> chip{std::string(label), std::nullopt, false, value == c.peace_on_arrival, value};
    if (value && never_ally) {
      chip.tip = game::shorten_for_phone("the two sides never ally");
      chip.lit = false;
    }
    out.push_back(std::move(chip));
  }
  return out;
}

std::vector<ChipEntry<u8>> byte_chip_entries(std::span<const std::pair<std::string, u8>> choices, u8 current) {
  std::vector<ChipEntry<u8>> out;
  out.reserve(choices.size());
  for (const auto& [label, value] : choices) out.push_back({label, std::nullopt, false, value == current, value});
  return out;
}

std::vector<ChipEntry<std::optional<u32>>> number_chip_entries(
    std::span<const std::pair<std::string, std::optional<u32>>> choices, std::optional<u32> current) {
  std::vector<ChipEntry<std::optional<u32>>> out;
  out.reserve(choices.size());
  for (const auto& [label, value] : choices) out.push_back({label, std::nullopt, false, value == current, value});
  return out;
}

std::vector<std::vector<std::string>> arrival_clock_texts(std::string_view map, std::span<const u8> minutes,
                                                          usize first, usize last) {
  std::vector<std::vector<std::string>> out;
  last = std::min(last, minutes.size());
  for (usize i = first; i < last; ++i) out.push_back(mode_clock_summary(map, minutes[i]));
  return out;
}

std::string neighbours_summary(std::string_view map, u8 arrival) {
  const u32 bell = u32{arrival} + (sim::map_key(map) == "world" ? 20u : 10u);
  return fmt::format("{}–{} · {} min", 1, 8, bell);
}

std::vector<std::string> team_line(u8 team, bool automatic, u32 nations, u32 tribes, u8 team_count) {
  (void)automatic;
  const usize n = std::max<usize>(team_count, 1);
  const usize own = team < n ? team : 0;
  std::vector<u32> members(n, 0), dealt(n, 0);
  ++members[own];
  for (u32 i = 0; i < nations; ++i) {
    const auto fewest = static_cast<usize>(std::ranges::min_element(members) - members.begin());
    ++members[fewest];
    ++dealt[fewest];
  }
  const std::vector<game::TeamPlayer> players{{"you", own}};
  std::vector<std::string> pieces;
  pieces.reserve(n + 1);
  for (usize t = 0; t < n; ++t) pieces.push_back(game::team_roster_line(t, players, false, dealt, false));
  if (tribes > 0) pieces.emplace_back("tribes on no team");
  return pieces;
}

std::vector<std::string> summary_without_cultures(std::vector<std::string> texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (std::string& t : texts)
    if (t != "cultures") out.push_back(std::move(t));
  return out;
}

RailGeometry rail_geometry(ui::Rect available, usize entries, f32 s) {
  RailGeometry r;
  const f32 n = static_cast<f32>(std::max<usize>(entries, 1));
  const f32 h = available.height();
  r.gap = 6 * s;
  if ((h - r.gap * (n - 1)) / n < 48 * s) r.gap = 4 * s;
  r.entry_height = std::floor(std::min(52 * s, std::max(44 * s, (h - r.gap * (n - 1)) / n)));
  r.overflows = n * r.entry_height + (n - 1) * r.gap > h + 0.5f;
  for (usize i = 0; i < entries; ++i) {
    const f32 top = available.min.y + static_cast<f32>(i) * (r.entry_height + r.gap);
    r.entries.push_back(ui::Rect{{available.min.x, top}, {available.min.x + PHONE_RAIL_WIDTH * s, top + r.entry_height}});
  }
  return r;
}

PaneSizeClass pane_size_class(f32 height, f32 s, bool lobby) {
  const PaneSizeClass regular{};
  if (height - 24 * s + 0.5f >= (lobby ? 257.0f : 260.0f) * s) return regular;
  if (height - 16 * s + 0.5f >= 235 * s) return PaneSizeClass{true, 44, 3, 20, 8};
  return regular;
}

f32 phone_label_column(f32 pane_width, f32 s) {
  return std::round(std::min(116 * s, std::max(96 * s, 0.183f * pane_width)));
}

std::vector<f32> fit_chip_widths(std::span<const f32> natural, bool fill, f32 row_width, f32 gap, f32 s) {
  std::vector<f32> out(natural.begin(), natural.end());
  if (!fill || out.empty()) return out;
  const f32 n = static_cast<f32>(out.size());
  const f32 gaps = gap * (n - 1);
  f32 sum = 0;
  for (f32 w : out) sum += w;
  if (sum + gaps <= row_width) {
    const f32 share = (row_width - sum - gaps) / n;
    for (f32& w : out) w = std::floor(w + share);
  } else {
    for (f32& w : out) w = std::floor(std::max(w * (row_width - gaps) / std::max(sum, 1.0f), 44 * s));
  }
  return out;
}

std::vector<ui::Rect> grid_rects(std::span<const ui::GridCell> cells, ui::Pos2 origin, f32 cell_width,
                                 f32 cell_height, f32 gap) {
  return ui::grid_cell_rects(cells, origin, cell_width, cell_height, gap);
}

namespace {
// n cells flowing left to right, `columns` to a row.
std::vector<ui::GridCell> flowing_cells(usize n, u32 columns) {
  std::vector<ui::GridCell> cells;
  cells.reserve(n);
  for (usize i = 0; i < n; ++i) cells.push_back({i % columns, i / columns, 1});
  return cells;
}
}  // namespace

std::vector<ui::Rect> three_column_grid(ui::Pos2 origin, f32 width, f32 s, usize n) {
  return grid_rects(flowing_cells(n, 3), origin, std::floor((width - 14 * s) / 3), 80 * s, 7 * s);
}

MapPaneColumns map_pane_columns(f32 pane_width, f32 pane_height, usize maps, f32 s) {
  MapPaneColumns m;
  if (maps > 9) {
    m.columns = 4;
    m.info_width = std::min(218 * s, std::floor((pane_width - 12 * s) * 0.36f));
  } else {
    m.info_width = 218 * s;
  }
  const f32 grid = pane_width - m.info_width - 12 * s;
  const f32 cols = static_cast<f32>(m.columns);
  m.cell_width = std::floor((grid - (cols - 1) * 7 * s) / cols);
  m.rows = std::max<u32>(3, static_cast<u32>((maps + m.columns - 1) / m.columns));
  const f32 rows = static_cast<f32>(m.rows);
  m.cell_height = std::floor(std::min((pane_height - (rows - 1) * 7 * s) / rows, 80 * s));
  return m;
}

std::vector<ui::Rect> map_pane_cells(const MapPaneColumns& columns, ui::Pos2 origin, f32 s, usize n) {
  return grid_rects(flowing_cells(n, std::max<u32>(columns.columns, 1)), origin, columns.cell_width,
                    columns.cell_height, 7 * s);
}

std::string rewrap_rail_tip(std::string_view text) {
  std::vector<std::string> lines;
  usize start = 0;
  while (start <= text.size()) {
    const usize colon = std::min(text.find(':', start), text.size());
    const std::string_view piece = text.substr(start, colon - start);
    std::string line;
    usize i = 0;
    while (i < piece.size()) {
      while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\n' || piece[i] == '\t')) ++i;
      usize j = i;
      while (j < piece.size() && piece[j] != ' ' && piece[j] != '\n' && piece[j] != '\t') ++j;
      if (j > i) {
        const std::string_view word = piece.substr(i, j - i);
        if (!line.empty() && setup_text_chars(line) + 1 + setup_text_chars(word) >= 25) {
          lines.push_back(std::move(line));
          line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
      }
      i = j;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    start = colon + 1;
  }
  std::string out;
  for (const std::string& l : lines) {
    if (!out.empty()) out += '\n';
    out += l;
  }
  return out;
}

namespace {
void keep_drawer_entries_within(std::vector<PhoneDrawerEntry> entries, ui::Rect bounds, std::vector<PhoneDrawerEntry>& out) {
  for (PhoneDrawerEntry& e : entries) {
    const bool inside = e.rect.min.x >= bounds.min.x && e.rect.min.y >= bounds.min.y && e.rect.max.x <= bounds.max.x &&
                        e.rect.max.y <= bounds.max.y;
    if (e.kind != 255 && inside) out.push_back(std::move(e));
  }
}
}  // namespace

void visible_build_entries(std::vector<PhoneDrawerEntry> entries, ui::Rect bounds, std::vector<PhoneDrawerEntry>& out) {
  keep_drawer_entries_within(std::move(entries), bounds, out);
}
void visible_arms_entries(std::vector<PhoneDrawerEntry> entries, ui::Rect bounds, std::vector<PhoneDrawerEntry>& out) {
  keep_drawer_entries_within(std::move(entries), bounds, out);
}

}  // namespace wq::hud
