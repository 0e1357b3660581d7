#include "wq_app/cli/parser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <iterator>
#include <limits>
#include <system_error>
#include <type_traits>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/cli/values.h"
#include "wq_audio/music_file.h"
#include "wq_base/numeric.h"
#include "wq_base/numfmt.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/setup/settings_check.h"
#include "wq_game/texts/unit_names.h"
#include "wq_hud/campaign/scenes/cutscene_player.h"
#include "wq_hud/campaign/story/samples.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_net/wire/display_text.h"
#include "wq_platform/platform.h"
#include "wq_platform/version_texts.h"
#include "wq_render/camera.h"
#include "wq_view/backdrop/stage.h"
#include "wq_view/picking/pointer.h"

namespace wq::app {
namespace {

// What the parser remembers besides the record.
struct ParseState {
  bool ticks_given = false;
};

using Setter = Result<void> (*)(Options&, ParseState&, std::string_view value);

struct OptionDef {
  std::string_view name;
  bool takes_value;
  Setter set;
  // Each value adds to a list (a seat, a scripted input, a strategy); any
  // other option given again takes its later value in place of the earlier.
  bool appends = false;
};

Result<void> ok() { return {}; }

template <class T>
struct unwrap_optional {
  using type = T;
};
template <class T>
struct unwrap_optional<std::optional<T>> {
  using type = T;
};

template <auto M>
using field_t = std::remove_cvref_t<decltype(std::declval<Options&>().*M)>;
template <auto M>
using value_t = typename unwrap_optional<field_t<M>>::type;

template <auto M>
Result<void> flag(Options& o, ParseState&, std::string_view) {
  o.*M = true;
  return ok();
}

template <auto M>
Result<void> text(Options& o, ParseState&, std::string_view v) {
  o.*M = std::string(v);
  return ok();
}

template <auto M>
Result<void> path(Options& o, ParseState&, std::string_view v) {
  o.*M = fs::path(std::string(v));
  return ok();
}

// A file the run reads: an empty value names none.
Result<void> file_to_read(std::optional<fs::path>& field, std::string_view option, std::string_view v) {
  if (v.empty()) return fail(fmt::format("{} needs a file to read, and the path given is empty", option));
  field = fs::path(std::string(v));
  return ok();
}

template <auto M>
Result<void> append_text(Options& o, ParseState&, std::string_view v) {
  (o.*M).emplace_back(v);
  return ok();
}

// ---- numbers
//
// A value that does not read as the number its option takes is refused with
// the number reader's own sentence ("invalid digit found in string", "invalid
// float literal" and their kin), the whole error: the option's name is not
// added.

using cli::shown_value;

// The value as the number of the field's type.
template <class T>
Result<T> read_number(std::string_view v) {
  if constexpr (std::is_same_v<T, f32>)
    return read_f32(v);
  else if constexpr (std::is_same_v<T, f64>)
    return read_f64(v);
  else if constexpr (std::is_unsigned_v<T>)
    return read_unsigned<T>(v);
  else
    return read_signed<T>(v);
}

// Comma lists of numbers (the pairs and the camera's numbers).
Result<std::vector<f32>> read_numbers(std::string_view v) { return read_float_list(v); }
Result<std::vector<i32>> read_whole_numbers(std::string_view v) { return read_int_list(v); }

template <auto M>
Result<void> number(Options& o, ParseState&, std::string_view v) {
  o.*M = WQ_TRY(read_number<value_t<M>>(v));
  return ok();
}

// A clock of the backdrop: finite seconds from 0 (a scene has no time before
// its start, and a clock without end would step the scene for ever).
template <auto M>
Result<void> backdrop_seconds(Options& o, ParseState&, std::string_view v) {
  const f32 s = WQ_TRY(read_number<f32>(v));
  if (!std::isfinite(s) || s < 0)
    return fail(fmt::format("{} takes a number of seconds from 0, not {}", M == &Options::backdrop_at ? "--backdrop-at" : "--backdrop-span", shown_value(v)));
  o.*M = s;
  return ok();
}

// True when every number of a list is finite.
bool all_finite(const std::vector<f32>& list) {
  return std::all_of(list.begin(), list.end(), [](f32 x) { return std::isfinite(x); });
}

// A lower-cased text.
template <auto M>
Result<void> lowered(Options& o, ParseState&, std::string_view v) {
  o.*M = lower(v);
  return ok();
}

// A pair of numbers X,Y into a tile, refused with `form` when the count is not two.
Result<TileXY> read_tile_pair(std::string_view v, std::string_view form) {
  auto list = WQ_TRY(read_whole_numbers(v));
  if (list.size() != 2) return fail(std::string(form));
  return TileXY{list[0], list[1]};
}

void perf_report_on(Options& o) {
  if (!o.perf_every) o.perf_every = 3000;
}

// An on|off word, lower-cased; refused with "{option} on|off, not {value}".
Result<bool> on_off(std::string_view option, std::string_view v) {
  std::string w = lower(v);
  if (w == "on") return true;
  if (w == "off") return false;
  return fail(fmt::format("{} on|off, not {}", option, shown_value(w)));
}

Result<void> set_disable(Options& o, ParseState&, std::string_view v) {
  auto reduce = [](std::string_view s) {
    std::string out;
    for (char c : s) {
      // Letters and digits only; bytes beyond ASCII belong to letters and stay.
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) out += c;
      else if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
      else if (static_cast<u8>(c) >= 0x80) out += c;
    }
    return out;
  };
  std::string word = reduce(lower(v));
  std::optional<sim::UnitKind> kind;
  for (usize i = 0; i < sim::UNIT_KIND_COUNT && !kind; ++i) {
    auto k = static_cast<sim::UnitKind>(i);
    if (word == reduce(game::unit_kind_display_name(k)) || word == reduce(sim::name_of(k))) kind = k;
  }
  if (!kind) return fail(fmt::format("--disable: no kind called {}", shown_value(v)));
  if (auto refusal = game::disable_refusal(*kind)) return fail(*refusal);
  if (std::find(o.disable.begin(), o.disable.end(), *kind) == o.disable.end()) o.disable.push_back(*kind);
  return ok();
}

Result<sim::Culture> read_culture(std::string_view v) {
  auto c = cli::culture_by_name(v);
  if (!c || *c == sim::Culture::None)
    return fail(fmt::format("unknown culture {}: one of {}", shown_value(v), cli::culture_names_text()));
  return *c;
}

Result<void> set_culture_for(Options& o, ParseState&, std::string_view v) {
  usize eq = v.find('=');
  if (eq == std::string_view::npos) return fail(fmt::format("--culture-for takes NATION=NAME, not {}", shown_value(v)));
  std::string_view name = v.substr(eq + 1);
  auto c = cli::culture_by_name(name);
  sim::Culture culture = sim::Culture::None;
  if (!c || *c != sim::Culture::None) culture = WQ_TRY(read_culture(name));
  o.culture_for.emplace_back(std::string(trim(v.substr(0, eq))), culture);
  return ok();
}

Result<void> set_phone(Options& o, ParseState&, std::string_view v) {
  auto refuse = [&] {
    return fail(fmt::format("--phone WxH@D (dp and pixels a dp, e.g. 914x411@2.6), not {}", shown_value(v)));
  };
  usize at = v.find('@');
  if (at == std::string_view::npos) return refuse();
  std::string_view dims = v.substr(0, at);
  usize x = dims.find('x');
  if (x == std::string_view::npos) return refuse();
  auto w = read_f32(trim(dims.substr(0, x)));
  auto h = read_f32(trim(dims.substr(x + 1)));
  auto d = read_f32(trim(v.substr(at + 1)));
  if (!w || !h || !d) return refuse();
  if (!(*w >= 200 && *h >= 200 && *d >= 0.5f && *d <= 6)) return refuse();
  // The game is played with the phone held sideways: an upright size is the
  // same phone turned.
  if (*h > *w) o.phone = PhoneScreen{*h, *w, *d, true};
  else o.phone = PhoneScreen{*w, *h, *d};
  return ok();
}

Result<void> set_leave_out(Options& o, ParseState&, std::string_view v) {
  LeaveOut out;
  for (usize start = 0;;) {
    usize comma = v.find(',', start);
    std::string_view raw = trim(v.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!raw.empty()) {
      std::string piece = lower(raw);
      if (piece == "sky") out.parts |= LeaveOut::SKY;
      else if (piece == "ground") out.parts |= LeaveOut::GROUND;
      else if (piece == "lines") out.parts |= LeaveOut::LINES;
      else if (piece == "models") out.parts |= LeaveOut::MODELS;
      else if (piece == "blit") out.parts |= LeaveOut::BLIT;
      else if (piece == "hud") out.hud = true;
      else if (piece == "flags") out.flags = true;
      else return fail(fmt::format("--leave-out takes sky, ground, lines, models, blit, hud, flags; not {}", piece));
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  o.leave_out = out;
  return ok();
}

// The whole file, or the system's description of why it cannot be read.
tl::expected<std::string, std::string> read_whole_file(const std::string& file) {
  errno = 0;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return tl::unexpected(std::error_code(errno, std::generic_category()).message());
  std::string content;
  char buf[8192];
  usize n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
  int err = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (err != 0) return tl::unexpected(std::error_code(err, std::generic_category()).message());
  return content;
}

Result<void> set_hud_script(Options& o, ParseState&, std::string_view v) {
  if (v.empty()) return fail("--hud-script needs a file to read, and the path given is empty");
  auto content = read_whole_file(std::string(v));
  if (!content) return fail(fmt::format("--hud-script {}: {}", v, content.error()));
  if (!is_utf8(*content)) return fail(fmt::format("--hud-script {}: stream did not contain valid UTF-8", v));
  for (auto& line : cli::script_lines(*content)) o.hud_at.push_back(std::move(line));
  return ok();
}

Result<void> set_touch_state(Options& o, ParseState&, std::string_view v) {
  static constexpr std::string_view words[] = {"share", "lock", "ships", "sea",  "open",    "enemy", "board",
                                               "build", "arms", "realm", "card", "fold",    "held",  "hidden",
                                               "row",   "flash", "refusal", "hint", "quick"};
  for (usize start = 0;;) {
    usize comma = v.find(',', start);
    std::string piece = ascii_lower(trim(v.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (!piece.empty()) {
      if (std::find(std::begin(words), std::end(words), piece) == std::end(words))
        return fail(fmt::format(
            "--touch-state share, lock, ships, sea, open, enemy, board, build, arms, realm, card, fold, held, hidden, "
            "row, flash, refusal, hint or quick, not {}",
            piece));
      o.touch_state.push_back(std::move(piece));
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return ok();
}

Result<void> set_keys(Options& o, ParseState&, std::string_view v) {
  for (usize start = 0;;) {
    usize comma = v.find(',', start);
    std::string_view piece = v.substr(start, comma == std::string_view::npos ? comma : comma - start);
    auto key = cli::read_script_key(piece);
    if (!key)
      return fail(fmt::format("--keys: no key \"{}\" (tab, shift+tab, left, right, up, down, enter, space, esc)",
                              ascii_lower(trim(piece))));
    o.keys.push_back(*key);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return ok();
}

// A word from a fixed list, letter case counting; refused with `refusal`.
template <auto M, usize N>
Result<void> exact_word(Options& o, std::string_view v, const std::string_view (&words)[N], std::string_view refusal) {
  if (std::find(std::begin(words), std::end(words), v) == std::end(words)) return fail(std::string(refusal));
  o.*M = std::string(v);
  return ok();
}

// A word from a fixed list, ASCII letter case ignored, kept lower-cased;
// refused as "{option} takes a, b or c, not {value}".
template <auto M, usize N>
Result<void> listed_word(Options& o, std::string_view option, std::string_view v, const std::string_view (&words)[N]) {
  std::string word = ascii_lower(v);
  if (std::find(std::begin(words), std::end(words), word) == std::end(words))
    return fail(fmt::format("{} takes {} or {}, not {}", option, fmt::join(std::begin(words), std::end(words) - 1, ", "),
                            words[N - 1], shown_value(v)));
  o.*M = std::move(word);
  return ok();
}

// What the capture arms at the cursor: a bomb, an aim, the Wanderburg in hand
// or armed to build, a structure to build (build:KIND), a realm or a boat.
Result<void> set_capture_mode(Options& o, ParseState&, std::string_view v) {
  static constexpr std::string_view words[] = {"atom", "hydrogen", "mirv",    "aim",  "laser",          "march",
                                               "place", "realm",   "warship", "boat", "foreign-warship"};
  std::string word = ascii_lower(v);
  if (std::find(std::begin(words), std::end(words), word) == std::end(words) && !view::build_kind_from_mode(word))
    return fail(fmt::format("--capture-mode takes {}, build:KIND (such as build:City) or {}, not {}",
                            fmt::join(std::begin(words), std::end(words) - 1, ", "), words[std::size(words) - 1],
                            shown_value(v)));
  o.capture_mode = std::move(word);
  return ok();
}

// One of the story's samples, by its key, or chip or all.
Result<void> set_story_demo(Options& o, ParseState&, std::string_view v) {
  const std::vector<std::string_view> keys = hud::story::story_sample_keys();
  if (std::ranges::find(keys, v) == keys.end())
    return fail(fmt::format("--story-demo takes {} or {}, not {}", fmt::join(keys.begin(), keys.end() - 1, ", "),
                            keys.back(), shown_value(v)));
  o.story_demo = std::string(v);
  return ok();
}

// A distance of the capture camera: a finite number above 0 and no farther
// than the camera ever goes (not a number, an endless one, one at or below the
// ground or one past the farthest frames nothing).
Result<void> set_focus_city(Options& o, ParseState&, std::string_view v) {
  const f32 d = WQ_TRY(read_number<f32>(v));
  if (!(std::isfinite(d) && d > 0 && d <= render::CAMERA_MAX_DISTANCE))
    return fail(fmt::format("--focus-city DIST: the distance is a finite number above 0 and at most {} (the "
                            "camera's farthest), not {}",
                            render::CAMERA_MAX_DISTANCE, shown_value(v)));
  o.focus_city = d;
  return ok();
}

// The spacing of an animation's frames: finite seconds from 0.
Result<void> set_anim_step(Options& o, ParseState&, std::string_view v) {
  const f32 s = WQ_TRY(read_number<f32>(v));
  if (!(std::isfinite(s) && s >= 0))
    return fail(fmt::format("--anim-step takes a number of seconds from 0, not {}", shown_value(v)));
  o.anim_step = s;
  return ok();
}

Result<void> set_demo_diplo(Options& o, ParseState&, std::string_view v) {
  static constexpr std::string_view words[] = {"ally",          "asked",   "war",      "traitor",
                                               "embargo",       "incoming", "renew",   "renew-declined",
                                               "renew-declined-asker", "neutral", "none", "realms",
                                               "outcomes",      "teammate", "another-team"};
  std::string refusal = fmt::format("--demo-diplo {}", fmt::join(words, "|"));
  return exact_word<&Options::demo_diplo>(o, v, words, refusal);
}

Result<void> set_demo_nuked(Options& o, ParseState&, std::string_view v) {
  std::string_view base = v;
  if (base.size() >= 5 && base.ends_with("-jump")) base.remove_suffix(5);
  if (base != "atom" && base != "hydrogen" && base != "mirv") return fail("--demo-nuked atom|hydrogen|mirv[-jump]");
  o.demo_nuked = std::string(v);
  return ok();
}

Result<void> set_focus(Options& o, ParseState&, std::string_view v) {
  auto list = WQ_TRY(read_numbers(v));
  if (list.size() < 3 || list.size() > 5) return fail("--focus X,Y,DIST[,PITCH[,YAW]]");
  if (!all_finite(list))
    return fail(fmt::format("--focus X,Y,DIST[,PITCH[,YAW]]: every number is finite, not {}", shown_value(v)));
  if (list[2] <= 0 || list[2] > render::CAMERA_MAX_DISTANCE)
    return fail(fmt::format("--focus X,Y,DIST[,PITCH[,YAW]]: the distance is above 0 and at most {} (the camera's "
                            "farthest), not {}",
                            render::CAMERA_MAX_DISTANCE, shown_value(v)));
  o.focus = FocusRequest{list[0], list[1], list[2]};
  o.focus_pitch = list.size() > 3 ? std::optional<f32>(list[3]) : std::nullopt;
  o.focus_yaw = list.size() > 4 ? std::optional<f32>(list[4]) : std::nullopt;
  return ok();
}

Result<void> set_ghost(Options& o, ParseState&, std::string_view v) {
  usize comma = v.find(',');
  if (comma != std::string_view::npos) {
    auto x = read_signed<i32>(trim(v.substr(0, comma)));
    auto y = read_signed<i32>(trim(v.substr(comma + 1)));
    if (x && y) {
      o.ghost = TileXY{*x, *y};
      return ok();
    }
  }
  return fail(fmt::format("--ghost takes a tile as X,Y, not {}", shown_value(v)));
}

Result<void> set_backdrop_scene(Options& o, ParseState&, std::string_view v) {
  std::string wanted = ascii_lower(trim(v));
  const std::vector<std::string_view> titles = cli::backdrop_scene_titles();
  // A part of a title names the scene; an empty one is part of every title and names none.
  for (usize i = 0; i < titles.size() && !wanted.empty(); ++i) {
    if (ascii_lower(titles[i]).find(wanted) != std::string::npos) {
      o.backdrop_scene = static_cast<u8>(i);
      return ok();
    }
  }
  return fail(fmt::format("--backdrop-scene: no scene {} (there are {})", shown_value(v), fmt::join(titles, ", ")));
}

Result<void> set_update_state(Options& o, ParseState&, std::string_view v) {
  static constexpr std::string_view states[] = {"downloading", "checking", "opening", "ask", "failed-net",
                                                "failed-hash"};
  std::string word = ascii_lower(v);
  if (std::find(std::begin(states), std::end(states), word) == std::end(states))
    return fail(fmt::format("--update-state takes {}, not {}", fmt::join(states, ", "), shown_value(word)));
  o.update_state = std::move(word);
  return ok();
}

Result<void> set_away_demo(Options& o, ParseState&, std::string_view v) {
  for (usize start = 0;;) {
    usize comma = v.find(',', start);
    std::string_view piece = trim(v.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!piece.empty()) o.away_demo.push_back(WQ_TRY(read_number<f32>(piece)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return ok();
}

// What the lobby's settings reader says of `--lobby-extra`: the extra is
// refused here as every client would refuse it, in the words of the one who
// typed it (the reader's own words are for a match a server sent): a key the
// extra cannot hold, then a key whose value the reader refuses.
Result<void> check_lobby_extra(const json::Value& extra) {
  if (const json::Value::Object* object = extra.as_object()) {
    const std::vector<std::string_view> keys = net::lobby_extra_keys();
    for (const auto& [key, value] : *object) {
      if (std::ranges::find(keys, std::string_view(key)) == keys.end()) {
        const std::string where = key == "map" ? " (the lobby's map is --lobby-map)" : "";
        return fail(fmt::format("\"{}\" is not a setting of a lobby's match{}; the settings are {}",
                                net::escaped_code_text(key), where, fmt::join(keys, ", ")));
      }
      json::Value::Object alone;
      alone.emplace_back(key, value);
      if (auto read = net::read_lobby_extra(json::Value(std::move(alone))); !read) {
        // The reader's sentence when it says more than that the value is refused.
        const std::string& why = read.error().message();
        const std::string more = why.starts_with("The server's match setting") ? "" : ": " + why;
        return fail(fmt::format("\"{}\" cannot be {} in a lobby's match{}", net::escaped_code_text(key),
                                value.dump(), more));
      }
    }
  } else if (!extra.is_null()) {
    return fail("the lobby's extra is a JSON object of settings, such as {\"bots\": 20}");
  }
  if (auto read = net::read_lobby_extra(extra); !read) return tl::unexpected(std::move(read).error());
  return ok();
}

// Read as a value tree, the form in which every client holds the extra.
Result<void> set_lobby_extra(Options& o, ParseState&, std::string_view v) {
  auto value = json::parse_tree(v);
  if (!value) return fail(fmt::format("--lobby-extra is not JSON: {}", value.error().to_string()));
  if (auto checked = check_lobby_extra(*value); !checked)
    return fail(fmt::format("--lobby-extra: {}", checked.error().message()));
  o.lobby_extra = std::move(*value);
  return ok();
}

Result<void> set_test_players(Options& o, ParseState&, std::string_view v) {
  for (usize start = 0;;) {
    usize comma = v.find(',', start);
    std::string_view piece = trim(v.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!piece.empty()) {
      auto p = cli::net_profile_by_name(piece);
      if (!p) return fail(fmt::format("--test-players: germany, us or egypt, not {}", piece));
      o.test_players.push_back(*p);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return ok();
}

Result<void> refuse_campaign(Options&, ParseState&, std::string_view) { return fail(""); }

Result<void> set_campaign(Options& o, ParseState&, std::string_view id) {
  o.campaign = std::string(id);
  return {};
}

// The closing film's capture: the one scene it has, and a comma list of moments.
Result<void> set_cutscene(Options& o, ParseState&, std::string_view v) {
  if (!ascii_iequals(v, "bunker")) return fail(fmt::format("--cutscene takes bunker, not {}", shown_value(v)));
  o.cutscene = "bunker";
  return {};
}

Result<void> set_cutscene_at(Options& o, ParseState&, std::string_view v) {
  o.cutscene_at.clear();
  usize from = 0;
  while (from <= v.size()) {
    const usize comma = std::min(v.find(',', from), v.size());
    const std::string_view item = v.substr(from, comma - from);
    if (!hud::campaign::read_cutscene_moment(item)) return fail(hud::campaign::cutscene_moment_refusal(item));
    o.cutscene_at.emplace_back(item);
    from = comma + 1;
  }
  return {};
}

// Every option: its name, whether it takes a value, and what it does with it.
// The campaign's options are refused before their value is looked at.
const std::vector<OptionDef>& option_table() {
  using O = Options;
  using S = ParseState;
  using V = std::string_view;
  static const std::vector<OptionDef> table = {
      // ---- match set-up
      // The name of one folder of the maps folder, never a path into or out of it.
      {"--map", true, +[](O& o, S&, V v) -> Result<void> {
         if (!game::is_map_folder_name(v))
           return fail(fmt::format("--map takes the name of one map folder (such as europe or switzerland), not {}",
                                   shown_value(v)));
         o.map = std::string(v);
         o.setup_given = true;
         return ok();
       }},
      {"--res", true, +[](O& o, S&, V v) -> Result<void> {
         if (v == "full") o.res = sim::Resolution::Full;
         else if (v == "4x") o.res = sim::Resolution::Quarter;
         else if (v == "16x") o.res = sim::Resolution::Sixteenth;
         else return fail(fmt::format("unknown resolution {}", shown_value(v)));
         o.setup_given = true;
         return ok();
       }},
      {"--bots", true, +[](O& o, S&, V v) -> Result<void> { o.bots = WQ_TRY(read_number<u32>(v)); o.setup_given = true; return ok(); }},
      {"--nations", true, +[](O& o, S&, V v) -> Result<void> { o.nations = WQ_TRY(read_number<u32>(v)); o.setup_given = true; return ok(); }},
      {"--no-nations", false, +[](O& o, S&, V) { o.nations = 0; o.setup_given = true; return ok(); }},
      {"--seed", true, number<&O::seed>},
      {"--difficulty", true, +[](O& o, S&, V v) -> Result<void> {
         std::string w = lower(v);
         if (w == "easy") o.difficulty = sim::Difficulty::Easy;
         else if (w == "medium") o.difficulty = sim::Difficulty::Medium;
         else if (w == "hard") o.difficulty = sim::Difficulty::Hard;
         else if (w == "impossible") o.difficulty = sim::Difficulty::Impossible;
         else return fail(fmt::format("unknown difficulty {}", shown_value(w)));
         o.setup_given = true;
         return ok();
       }},
      {"--name", true, +[](O& o, S&, V v) { o.name = std::string(v); o.name_given = true; return ok(); }},
      {"--quick", false, flag<&O::quick>},
      {"--spectate", false, +[](O& o, S&, V) { o.spectate = true; o.quick = true; return ok(); }},
      {"--spawn-seconds", true, number<&O::spawn_seconds>},
      {"--infinite-gold", false, flag<&O::infinite_gold>},
      {"--instant-research", false, flag<&O::instant_research>},
      {"--match-minutes", true, number<&O::match_minutes>},
      {"--hegemony", false, flag<&O::hegemony>},
      {"--mode", true, +[](O& o, S&, V v) -> Result<void> {
         auto m = cli::mode_by_name(lower(v));
         if (!m) return fail(fmt::format("--mode takes classic, doomsday, whiteout, flag, tour or neighbours, not {}", shown_value(v)));
         o.mode = *m;
         return ok();
       }},
      {"--arrival", true, +[](O& o, S&, V v) -> Result<void> {
         auto m = read_unsigned<u32>(v);
         if (!m || std::find(game::arrival_minutes.begin(), game::arrival_minutes.end(), *m) == game::arrival_minutes.end())
           return fail(fmt::format("--arrival takes {} minutes, not {}", game::arrival_minutes_text(), shown_value(v)));
         o.arrival = *m;
         return ok();
       }},
      {"--arrival-secs", true, number<&O::arrival_secs>},
      {"--invasion-gap-secs", true, number<&O::invasion_gap_secs>},
      {"--strength", true, +[](O& o, S&, V v) -> Result<void> {
         std::string w = lower(v);
         if (w == "scaled") o.strength = sim::Strength::Scaled;
         else if (w == "brutal") o.strength = sim::Strength::Brutal;
         else return fail(fmt::format("--strength takes scaled or brutal, not {}", shown_value(v)));
         return ok();
       }},
      {"--peace-on-arrival", false, flag<&O::peace_on_arrival>},
      {"--teams", true, +[](O& o, S&, V v) -> Result<void> {
         auto n = read_unsigned<u32>(v);
         if (!n || !game::team_count_allowed(*n)) return fail(fmt::format("--teams takes {}, not {}", game::TEAM_COUNTS_TEXT, shown_value(v)));
         o.teams = static_cast<u8>(*n);
         return ok();
       }},
      {"--team-of", true, +[](O& o, S&, V v) -> Result<void> {
         auto list = cli::read_team_list(v);
         if (!list) return fail(fmt::format("--team-of takes team numbers from 0 to 3, as 0,1,0; not {}", shown_value(v)));
         o.team_of = std::move(*list);
         return ok();
       }},
      {"--ai-teams", true, +[](O& o, S&, V v) -> Result<void> {
         auto t = cli::parse_ai_teams(lower(v));
         if (!t) return fail(fmt::format("--ai-teams takes joins or own, not {}", shown_value(v)));
         o.ai_teams = *t;
         return ok();
       }},
      {"--vs-ai", false, flag<&O::vs_ai>},
      {"--advised-human", false, flag<&O::advised_human>},
      {"--starts", true, +[](O& o, S&, V v) -> Result<void> {
         std::string w = lower(v);
         if (w != "flag" && w != "whiteout") return fail(fmt::format("--starts takes flag or whiteout, not {}", shown_value(w)));
         o.starts = std::move(w);
         return ok();
       }},
      {"--starts-file", true, +[](O& o, S&, V v) { return file_to_read(o.starts_file, "--starts-file", v); }},
      {"--cultures", true, +[](O& o, S&, V v) -> Result<void> {
         o.cultures_given = true;
         std::string w = lower(v);
         if (w == "on") o.cultures = true;
         else if (w == "off") o.cultures = false;
         else return fail(fmt::format("--cultures takes on or off, not {}", shown_value(w)));
         return ok();
       }},
      {"--culture", true, +[](O& o, S&, V v) -> Result<void> { o.culture = WQ_TRY(read_culture(v)); return ok(); }},
      {"--culture-for", true, set_culture_for, true},
      {"--strategy", true, +[](O& o, S&, V v) -> Result<void> {
         auto list = WQ_TRY(cli::read_strategy_list(v));
         o.strategy.insert(o.strategy.end(), list.begin(), list.end());
         return ok();
       }, true},
      {"--early-grace", false, flag<&O::early_grace>},
      {"--disable", true, set_disable, true},
      {"--replay", true, +[](O& o, S&, V v) { return file_to_read(o.replay, "--replay", v); }},
      {"--record-replay", true, path<&O::record_replay>},
      {"--no-replay", false, flag<&O::no_replay>},

      // ---- window, graphics and device
      {"--size", true, +[](O& o, S&, V v) -> Result<void> {
         usize x = v.find('x');
         if (x == std::string_view::npos) return fail("--size WxH");
         u32 w = WQ_TRY(read_number<u32>(v.substr(0, x)));
         u32 h = WQ_TRY(read_number<u32>(v.substr(x + 1)));
         if (w == 0 || h == 0) return fail(fmt::format("--size {}x{} has no pixels: each side is at least 1", w, h));
         o.size = {w, h};
         o.size_given = true;
         return ok();
       }},
      {"--windowed", false, flag<&O::windowed>},
      {"--quality", true, +[](O& o, S&, V v) -> Result<void> {
         std::string w = lower(v);
         if (w == "auto") o.quality = game::QualityChoice::Auto;
         else if (w == "low") o.quality = game::QualityChoice::Low;
         else if (w == "high") o.quality = game::QualityChoice::High;
         else return fail(fmt::format("unknown quality {}", shown_value(w)));
         o.quality_given = true;
         return ok();
       }},
      {"--aa", true, +[](O& o, S&, V v) -> Result<void> { o.aa = WQ_TRY(on_off("--aa", v)); return ok(); }},
      {"--real-colours", true, +[](O& o, S&, V v) -> Result<void> { o.real_colours = WQ_TRY(on_off("--real-colours", v)); return ok(); }},
      {"--real-look", true, +[](O& o, S&, V v) -> Result<void> { o.real_look = WQ_TRY(on_off("--real-look", v)); return ok(); }},
      {"--render-scale", true, +[](O& o, S&, V v) -> Result<void> {
         f32 s = WQ_TRY(read_number<f32>(v));
         if (!(s >= 0.4f && s <= 1.0f)) return fail(fmt::format("--render-scale takes 0.4 to 1, not {}", fmt_display_f32(s)));
         o.render_scale = s;
         return ok();
       }},
      {"--ground-detail", true, +[](O& o, S&, V v) -> Result<void> {
         auto d = game::parse_ground_detail(v);
         if (!d) return fail(fmt::format("--ground-detail full|high|medium|low|coarse, not {}", shown_value(v)));
         o.ground_detail = *d;
         return ok();
       }},
      {"--ground-shading", true, +[](O& o, S&, V v) -> Result<void> {
         auto d = game::parse_ground_shading(v);
         if (!d) return fail(fmt::format("--ground-shading full|mobile|budget, not {}", shown_value(v)));
         o.ground_shading = *d;
         return ok();
       }},
      {"--machine", true, +[](O& o, S&, V v) -> Result<void> {
         auto t = game::parse_gpu_tier(v);
         if (!t) return fail(fmt::format("--machine pc|laptop|mobile|budget, not {}", shown_value(v)));
         o.machine = *t;
         return ok();
       }},
      {"--ui-size", true, +[](O& o, S&, V v) -> Result<void> {
         auto s = game::parse_ui_size(v);
         if (!s) return fail(fmt::format("--ui-size small|normal|large, not {}", shown_value(v)));
         o.ui_size = *s;
         return ok();
       }},
      {"--thermal-script", true, +[](O& o, S&, V v) -> Result<void> {
         auto script = parse_thermal_script(v);
         if (!script) return fail(script.error());
         o.thermal_script = std::move(*script);
         return ok();
       }},
      {"--fps", true, +[](O& o, S&, V v) -> Result<void> { o.fps = WQ_TRY(read_number<u32>(v)); o.fps_given = true; return ok(); }},
      {"--blit", true, +[](O& o, S&, V v) -> Result<void> {
         std::string w = lower(v);
         if (w == "catmull-rom" || w == "bicubic") o.blit = game::BlitFilter::CatmullRom;
         else if (w == "one-tap" || w == "bilinear") o.blit = game::BlitFilter::OneTap;
         else return fail(fmt::format("--blit one-tap|catmull-rom, not {}", shown_value(w)));
         return ok();
       }},
      {"--full-surface", false, flag<&O::full_surface>},
      {"--no-spread", false, flag<&O::no_spread>},
      {"--no-packed-uploads", false, flag<&O::no_packed_uploads>},
      {"--hud-every-frame", false, flag<&O::hud_every_frame>},
      {"--no-fast-catch-up", false, flag<&O::no_fast_catch_up>},
      {"--catch-up-slice", true, number<&O::catch_up_slice>},
      {"--touch", false, flag<&O::touch>},
      {"--phone", true, set_phone},
      {"--game-keyboard", false, flag<&O::game_keyboard>},
      {"--mute", false, flag<&O::mute>},
      {"--prof", false, flag<&O::prof>},
      {"--cpu-little", false, flag<&O::cpu_little>},

      // ---- headless runs, reports and measurements
      {"--headless", false, flag<&O::headless>},
      {"--playtest", false, +[](O& o, S&, V) { o.playtest = true; o.headless = true; return ok(); }},
      {"--showcase", false, flag<&O::showcase>},
      {"--ticks", true, +[](O& o, S& s, V v) -> Result<void> { o.ticks = WQ_TRY(read_number<u32>(v)); s.ticks_given = true; return ok(); }},
      {"--report-every", true, number<&O::report_every>},
      {"--dev-report", false, flag<&O::dev_report>},
      {"--perf-report", false, +[](O& o, S&, V) { perf_report_on(o); return ok(); }},
      {"--perf-every", true, +[](O& o, S&, V v) -> Result<void> { o.perf_every = std::max<u32>(WQ_TRY(read_number<u32>(v)), 1); return ok(); }},
      {"--perf-play", false, +[](O& o, S&, V) { o.perf_play = true; perf_report_on(o); return ok(); }},
      {"--perf-from", true, number<&O::perf_from>},
      {"--leave-out", true, set_leave_out},
      {"--gpu-burst", true, number<&O::gpu_burst>},
      {"--perf-limit-ms", true, +[](O& o, S&, V v) -> Result<void> {
         const f64 ms = WQ_TRY(read_number<f64>(v));
         // A limit that no time can break (nan, inf, 0 or less) would check nothing.
         if (!(std::isfinite(ms) && ms > 0)) return fail(fmt::format("--perf-limit-ms takes milliseconds above 0, not {}", shown_value(v)));
         o.perf_limit_ms = ms;
         perf_report_on(o);
         return ok();
       }},
      {"--perf-limit-mb", true, +[](O& o, S&, V v) -> Result<void> { o.perf_limit_mb = WQ_TRY(read_number<u64>(v)); perf_report_on(o); return ok(); }},
      {"--perf-limit-growth-mb", true, +[](O& o, S&, V v) -> Result<void> { o.perf_limit_growth_mb = WQ_TRY(read_number<u64>(v)); perf_report_on(o); return ok(); }},
      {"--sweep-log", true, path<&O::sweep_log>},
      {"--hash-log", true, path<&O::hash_log>},
      {"--hud-log", true, path<&O::hud_log>},
      {"--hud-seat", true, number<&O::hud_seat>},
      {"--hud-at", true, append_text<&O::hud_at>, true},
      {"--hud-script", true, set_hud_script, true},
      {"--fronts", true, number<&O::fronts>},
      {"--playtest-policy", true, text<&O::playtest_policy>},
      {"--cautious", false, flag<&O::cautious>},
      {"--sound-board", true, path<&O::sound_board>},
      {"--sound-log", true, path<&O::sound_log>},

      // ---- captures and front-end pages
      {"--capture", true, +[](O& o, S&, V v) { o.capture = fs::path(std::string(v)); o.quick = true; return ok(); }},
      {"--lobby", false, flag<&O::lobby>},
      {"--capture-lobby", false, flag<&O::capture_lobby>},
      {"--capture-front", true, text<&O::capture_front>},
      {"--lobby-advanced", false, +[](O& o, S&, V) { o.lobby_advanced = true; o.lobby_section = "advanced"; return ok(); }},
      {"--lobby-section", true, text<&O::lobby_section>},
      {"--lobby-popover", true, text<&O::lobby_popover>},
      {"--lobby-set", true, append_text<&O::lobby_set>, true},
      {"--lobby-tap", true, append_text<&O::lobby_tap>, true},
      {"--lobby-live", true, append_text<&O::lobby_live>, true},
      {"--page-scroll", true, +[](O& o, S&, V v) -> Result<void> {
         auto px = read_f32(v);
         if (!px || std::isnan(*px)) return fail("--page-scroll wants a number of points");
         // A later value replaces the earlier one, and with it what was said of it.
         std::erase_if(o.value_notes, [](const std::string& note) { return note.starts_with("--page-scroll "); });
         // A page scrolls down from its top: a scroll above it counts as none,
         // and says so. One past the page's end shows its end, as far as the
         // page scrolls.
         if (*px < 0)
           o.value_notes.push_back(fmt::format(
               "--page-scroll {}: a page scrolls down from its top, so it is drawn unscrolled (0 points)", shown_value(v)));
         set_page_scroll(*px > 0 ? *px : 0.0f);
         return ok();
       }},
      {"--farewell", true, number<&O::farewell>},
      {"--hover", true, +[](O& o, S&, V v) -> Result<void> {
         auto list = WQ_TRY(read_numbers(v));
         if (list.size() != 2) return fail("--hover X,Y");
         // A point of the picture: two finite numbers of pixels.
         if (!std::isfinite(list[0]) || !std::isfinite(list[1]))
           return fail(fmt::format("--hover X,Y takes two finite numbers of pixels, not {}", shown_value(v)));
         o.hover = PointXY{list[0], list[1]};
         return ok();
       }},
      {"--hover-tile", true, +[](O& o, S&, V v) -> Result<void> { o.hover_tile = WQ_TRY(read_tile_pair(v, "--hover-tile X,Y")); return ok(); }},
      {"--keys", true, set_keys, true},
      {"--capture-screen", true, text<&O::capture_screen>},
      {"--touch-state", true, set_touch_state, true},
      {"--sound-live", false, flag<&O::sound_live>},
      {"--capture-bar", false, flag<&O::capture_bar>},

      // ---- demo stagings
      {"--picks-demo", true, text<&O::picks_demo>},
      {"--nuke-trace", true, +[](O& o, S&, V v) -> Result<void> {
         static constexpr std::string_view words[] = {"atom", "mirv", "atom-sam", "mirv-sam", "hydrogen-sam", "atom-sam-miss"};
         return exact_word<&O::nuke_trace>(o, v, words, "--nuke-trace atom|mirv|atom-sam|atom-sam-miss|hydrogen-sam|mirv-sam");
       }},
      {"--demo-nuked", true, set_demo_nuked},
      {"--demo-beam-sender", true, lowered<&O::demo_beam_sender>},
      {"--demo-item", true, text<&O::demo_item>},
      {"--demo-unique", true, lowered<&O::demo_unique>},
      {"--demo-hand", true, lowered<&O::demo_hand>},
      {"--demo-last-stand", true, lowered<&O::demo_last_stand>},
      {"--demo-diplo", true, set_demo_diplo},
      {"--demo-labs", true, +[](O& o, S&, V v) -> Result<void> {
         static constexpr std::string_view words[] = {"part", "going-up", "full"};
         return exact_word<&O::demo_labs>(o, v, words, "--demo-labs part|going-up|full");
       }},
      {"--demo-tribes", true, +[](O& o, S&, V v) -> Result<void> {
         const u32 n = WQ_TRY(read_number<u32>(v));
         const u32 tribes = std::clamp<u32>(n, 1, 12);
         std::erase_if(o.value_notes, [](const std::string& note) { return note.starts_with("--demo-tribes "); });
         if (tribes != n)
           o.value_notes.push_back(fmt::format("--demo-tribes {}: the demo stages 1 to 12 tribes, so it stages {}", n, tribes));
         o.demo_tribes = tribes;
         return ok();
       }},
      {"--demo-orbit-front", true, lowered<&O::demo_orbit_front>},
      {"--demo-research-done", true, text<&O::demo_research_done>},
      {"--route", true, +[](O& o, S&, V v) -> Result<void> { o.route = WQ_TRY(read_tile_pair(v, "--route X,Y")); return ok(); }},
      {"--route-lead", true, number<&O::route_lead>},
      {"--bombs", true, +[](O& o, S&, V v) -> Result<void> {
         const u32 n = WQ_TRY(read_number<u32>(v));
         // Two bombs destroy the hull: more count as two, and that is said.
         std::erase_if(o.value_notes, [](const std::string& note) { return note.starts_with("--bombs "); });
         if (n > 2) o.value_notes.push_back(fmt::format("--bombs {}: a neighbour drops at most 2 atom bombs, so it drops 2", n));
         o.bombs = std::min<u32>(n, 2);
         return ok();
       }},
      {"--hull-level", true, +[](O& o, S&, V v) -> Result<void> {
         const u32 n = WQ_TRY(read_number<u32>(v));
         // A hull has levels 1 to 3: a level outside them counts as the nearest, and that is said.
         const u32 level = std::clamp<u32>(n, 1, 3);
         std::erase_if(o.value_notes, [](const std::string& note) { return note.starts_with("--hull-level "); });
         if (level != n)
           o.value_notes.push_back(fmt::format("--hull-level {}: a hull has levels 1 to 3, so it stands at level {}", n, level));
         o.hull_level = level;
         return ok();
       }},
      {"--scuttle-mid-shot", true, +[](O& o, S&, V v) -> Result<void> { o.scuttle_mid_shot = WQ_TRY(read_number<u32>(v)); o.scuttle = true; return ok(); }},
      {"--demo-crash", false, flag<&O::demo_crash>},
      {"--demo-sam-plane", false, flag<&O::demo_sam_plane>},
      {"--demo-dogfight", false, flag<&O::demo_dogfight>},
      {"--demo-strafe", false, flag<&O::demo_strafe>},
      {"--demo-duel", false, flag<&O::demo_duel>},
      {"--demo-nuke", false, flag<&O::demo_nuke>},
      {"--demo-nuke-hold", false, flag<&O::demo_nuke_hold>},
      {"--demo-aim", false, flag<&O::demo_aim>},
      {"--perf-nukes", false, flag<&O::perf_nukes>},
      {"--demo-mirv", false, flag<&O::demo_mirv>},
      {"--demo-convoy", false, flag<&O::demo_convoy>},
      {"--demo-launch", false, flag<&O::demo_launch>},
      {"--demo-laser", false, flag<&O::demo_laser>},
      {"--demo-laser-far", false, flag<&O::demo_laser_far>},
      {"--demo-warn", false, flag<&O::demo_warn>},
      {"--demo-beam", false, flag<&O::demo_beam>},
      {"--demo-beam-warm", false, flag<&O::demo_beam_warm>},
      {"--demo-fortress", false, flag<&O::demo_fortress>},
      {"--demo-standing-orders", false, flag<&O::demo_standing_orders>},
      {"--demo-air-focus", false, flag<&O::demo_air_focus>},
      {"--air-focus-far", false, flag<&O::air_focus_far>},
      {"--demo-research", false, flag<&O::demo_research>},
      {"--as-victim", false, flag<&O::as_victim>},
      {"--frame-run", false, flag<&O::frame_run>},
      {"--first-shot", false, flag<&O::first_shot>},
      {"--until-siege", false, flag<&O::until_siege>},
      {"--from-charge", false, flag<&O::from_charge>},
      {"--demo-siege", false, flag<&O::demo_siege>},
      {"--as-besieger", false, flag<&O::as_besieger>},
      {"--until-taken", false, flag<&O::until_taken>},
      {"--demo-mend", false, flag<&O::demo_mend>},
      {"--demo-limp", false, flag<&O::demo_limp>},
      {"--demo-sink", false, flag<&O::demo_sink>},
      {"--demo-yard", false, flag<&O::demo_yard>},
      {"--demo-approach", false, flag<&O::demo_approach>},
      {"--guns-cold", false, flag<&O::guns_cold>},
      {"--demo-spearhead", false, flag<&O::demo_spearhead>},
      {"--demo-wb-tags", false, flag<&O::demo_wb_tags>},
      {"--demo-breach", false, flag<&O::demo_breach>},
      {"--unaided", false, flag<&O::unaided>},
      {"--demo-landing", false, flag<&O::demo_landing>},
      {"--demo-capture", false, flag<&O::demo_capture>},
      {"--wreck", false, flag<&O::wreck>},
      {"--scuttle", false, flag<&O::scuttle>},
      {"--ask-scuttle", false, flag<&O::ask_scuttle>},

      // ---- menu backdrop, update aids and window demos
      {"--backdrop", true, +[](O& o, S&, V v) -> Result<void> {
         auto m = game::parse_backdrop_mode(v);
         if (!m) return fail(fmt::format("--backdrop live|calm|still|off, not {}", shown_value(v)));
         o.backdrop = *m;
         o.backdrop_given = true;
         return ok();
       }},
      {"--backdrop-scene", true, set_backdrop_scene},
      {"--backdrop-seed", true, number<&O::backdrop_seed>},
      {"--backdrop-at", true, backdrop_seconds<&O::backdrop_at>},
      {"--backdrop-stage", true, +[](O& o, S&, V v) -> Result<void> {
         // The option's value is trimmed before the beat's name is looked up; a
         // refusal quotes the value as it was given.
         const Result<view::backdrop::StageBeatChoice> beat = view::backdrop::parse_stage_beat(trim(v));
         if (!beat)
           return fail(fmt::format("--backdrop-stage landing|sink|fighters|bomb|intercept|blast|card|hit|hit-men, not {}", v));
         o.backdrop_stage = StagedBeatRequest{beat->kind, beat->variant};
         return ok();
       }},
      {"--backdrop-strip", true, number<&O::backdrop_strip>},
      {"--backdrop-span", true, backdrop_seconds<&O::backdrop_span>},
      {"--backdrop-shot", true, +[](O& o, S&, V v) -> Result<void> {
         auto s = cli::read_backdrop_shot(v);
         if (!s) return fail(fmt::format("--backdrop-shot establishing|push|column|wide, not {}", shown_value(v)));
         o.backdrop_shot = *s;
         return ok();
       }},
      {"--update-url", true, text<&O::update_url>},
      {"--press-update-now", false, flag<&O::press_update_now>},
      {"--update-state", true, set_update_state},
      {"--update-as-android", false, flag<&O::update_as_android>},
      {"--exit-after-frames", true, number<&O::exit_after_frames>},
      {"--window-shot", true, path<&O::window_shot>},
      {"--window-shot-frame", true, +[](O& o, S& st, V v) -> Result<void> {
         WQ_CHECK((number<&O::window_shot_frame>(o, st, v)));
         // The presented frames count from 1: a frame 0 would never come.
         if (o.window_shot_frame == 0) return fail("--window-shot-frame counts the presented frames from 1, not 0");
         return ok();
       }},
      {"--touch-demo", false, flag<&O::touch_demo>},
      {"--touch-match", false, flag<&O::touch_match>},
      {"--type-demo", false, flag<&O::type_demo>},
      {"--pages-demo", false, flag<&O::pages_demo>},
      {"--chat-demo", false, flag<&O::chat_demo>},
      {"--screens-demo", false, flag<&O::screens_demo>},
      {"--away-demo", true, set_away_demo, true},

      // ---- capture camera and in-match interface
      {"--focus", true, set_focus},
      {"--seat", true, +[](O& o, S&, V v) -> Result<void> { o.seats.push_back(WQ_TRY(read_tile_pair(v, "--seat X,Y"))); return ok(); }, true},
      {"--focus-city", true, set_focus_city},
      {"--gauges", true, +[](O& o, S&, V v) -> Result<void> {
         auto list = WQ_TRY(read_numbers(v));
         if (list.size() != 2) return fail("--gauges TROOPS,ATTACK");
         if (!all_finite(list)) return fail(fmt::format("--gauges TROOPS,ATTACK takes two percentages, not {}", shown_value(v)));
         o.gauges = PointXY{std::clamp(list[0] / 100.0f, 0.05f, 1.0f), std::clamp(list[1] / 100.0f, 0.01f, 1.0f)};
         return ok();
       }},
      {"--focus-kind", true, text<&O::focus_kind>},
      {"--anim", true, number<&O::anim>},
      {"--anim-step", true, set_anim_step},
      {"--anim-ticks", true, +[](O& o, S&, V v) -> Result<void> { o.anim_ticks = std::max<u32>(WQ_TRY(read_number<u32>(v)), 1); return ok(); }},
      {"--anim-split", true, +[](O& o, S&, V v) -> Result<void> { o.anim_split = std::max<u32>(WQ_TRY(read_number<u32>(v)), 1); return ok(); }},
      {"--hud", false, flag<&O::hud>},
      {"--hud-as-player", false, +[](O& o, S&, V) { o.hud_as_player = true; o.hud = true; return ok(); }},
      {"--research", false, flag<&O::research>},
      {"--research-open", true, text<&O::research_open>},
      {"--research-double", true, text<&O::research_double>},
      {"--research-choice", true, text<&O::research_choice>},
      {"--research-state", true, text<&O::research_state>},
      {"--orbit", false, flag<&O::orbit>},
      {"--menu", true, +[](O& o, S&, V v) -> Result<void> {
         static constexpr std::string_view WORDS[] = {"water", "enemy", "mine", "own", "front"};
         if (std::ranges::none_of(WORDS, [&](std::string_view w) { return ascii_iequals(v, w); }))
           return fail(fmt::format("--menu: no menu \"{}\" (water, enemy, mine or front)", v));
         o.menu = std::string(v);
         return ok();
       }},
      {"--select-kind", true, text<&O::select_kind>},
      {"--airport-off", false, flag<&O::airport_off>},
      {"--airport-at-peace", false, flag<&O::airport_at_peace>},
      {"--culture-screen", false, flag<&O::culture_screen>},
      {"--hover-card", true, number<&O::hover_card>},
      {"--deal3", false, flag<&O::deal3>},
      {"--ghost", true, set_ghost},
      {"--capture-mode", true, set_capture_mode},
      {"--aim", true, +[](O& o, S&, V v) -> Result<void> { o.aim = WQ_TRY(read_tile_pair(v, "--aim X,Y")); return ok(); }},
      {"--stance", true, +[](O& o, S&, V v) -> Result<void> {
         static constexpr std::string_view words[] = {"defend", "support"};
         return listed_word<&O::stance>(o, "--stance", v, words);
       }},
      {"--order", true, +[](O& o, S&, V v) -> Result<void> {
         static constexpr std::string_view words[] = {"halt", "home", "follow"};
         return listed_word<&O::order>(o, "--order", v, words);
       }},

      // ---- online, relay and lobby
      {"--net-config", true, +[](O& o, S&, V v) { return file_to_read(o.net_config, "--net-config", v); }},
      {"--relay", true, text<&O::relay>},
      {"--token", true, text<&O::token>},
      {"--token-file", true, +[](O& o, S&, V v) { return file_to_read(o.token_file, "--token-file", v); }},
      {"--join-lobby", true, text<&O::join_lobby>},
      {"--lobby-password", true, text<&O::lobby_password>},
      {"--create-lobby", true, text<&O::create_lobby>},
      {"--start-at", true, number<&O::start_at>},
      {"--netbot", false, flag<&O::netbot>},
      {"--lag", true, +[](O& o, S&, V v) -> Result<void> {
         auto p = cli::net_profile_by_name(v);
         if (!p) return fail(fmt::format("--lag germany|us|egypt, not {}", shown_value(v)));
         o.lag = *p;
         return ok();
       }},
      {"--test-players", true, set_test_players, true},
      {"--lobby-map", true, text<&O::lobby_map>},
      {"--lobby-extra", true, set_lobby_extra},
      {"--mp-pages", false, flag<&O::mp_pages>},
      {"--net-pages", false, flag<&O::net_pages>},
      {"--net-form", false, flag<&O::net_form>},
      {"--net-advanced", false, flag<&O::net_advanced>},
      {"--net-script", false, flag<&O::net_script>},
      {"--net-guard", false, flag<&O::net_guard>},
      {"--net-probe", true, text<&O::net_probe>},
      {"--test-desync-at", true, number<&O::test_desync_at>},
      {"--test-protocol", true, number<&O::test_protocol>},
      {"--test-loaded-delay", true, +[](O& o, S&, V v) -> Result<void> {
         u32 secs = WQ_TRY(read_number<u32>(v));
         if (secs > 60) return fail("--test-loaded-delay takes 0 to 60 seconds");
         o.test_loaded_delay = secs;
         return ok();
       }},
      {"--net-words", false, flag<&O::net_words>},
      {"--board-file", true, +[](O& o, S&, V v) { return file_to_read(o.board_file, "--board-file", v); }},
      {"--board-state", true, text<&O::board_state>},
      {"--board-lie", false, flag<&O::board_lie>},
      {"--board-quick", false, flag<&O::board_quick>},

      // The player's own song for the campaign's last scene: the first value is kept.
      {"--music-file", true, +[](O&, S&, V v) -> Result<void> {
         if (v.empty()) return fail("--music-file needs a file to read, and the path given is empty");
         audio::set_music_file_override(v);
         return ok();
       }},

      // ---- the story campaign: its page opens; the options of a chapter are refused
      {"--campaign", false, set_campaign},
      {"--story-skip", false, refuse_campaign},
      {"--autopilot", false, refuse_campaign},
      {"--pilot", false, refuse_campaign},
      {"--mission-seed", false, refuse_campaign},
      {"--story-demo", true, set_story_demo},
      {"--cutscene", true, set_cutscene},
      {"--cutscene-at", true, set_cutscene_at},
      {"--lesson", false, refuse_campaign},
      // The cast sheet: a capture of its own, drawn without a match.
      {"--portrait-sheet", true, +[](O& o, S&, V v) -> Result<void> {
         if (o.capture) return fail("--portrait-sheet writes its own picture; it does not go with --capture");
         o.capture = fs::path(std::string(v));
         o.capture_screen = "portraits";
         o.quick = true;
         return ok();
       }},
  };
  return table;
}

const OptionDef* find_option(std::string_view arg) {
  for (const auto& def : option_table())
    if (def.name == arg) return &def;
  return nullptr;
}

// The checks after the last argument, in their order; the first refusal ends the parse.
Result<void> end_checks(Options& o, const ParseState& st) {
  o.ticks_given = st.ticks_given;
  // The playtest's match runs twice the headless default unless --ticks says.
  if (o.playtest && !st.ticks_given) o.ticks = 6000;
  if (o.phone) {
    o.touch = true;
    f32 w = o.phone->width * o.phone->density;
    f32 h = o.phone->height * o.phone->density;
    o.size = {sat_cast<u32>(std::round(static_cast<f64>(w))), sat_cast<u32>(std::round(static_cast<f64>(h)))};
  }
  // The desktop layout is landscape: an upright window or capture size is the
  // same screen turned, as a phone given upright is. The touch layout has a
  // narrow form of its own and takes the size as given.
  if (!o.touch && o.size.second > o.size.first) {
    o.size = {o.size.second, o.size.first};
    o.size_turned = true;
  }
  if (o.capture_front && ascii_iequals(*o.capture_front, "campaign"))
    return fail(fmt::format("--capture-front campaign: {}", NO_CAMPAIGN));
  if (o.story_demo && (!o.capture || o.headless || !o.hud))
    return fail("--story-demo goes with --capture and --hud: its samples are drawn over the capture's match");
  if (o.campaign && o.campaign->empty() && (o.headless || o.capture))
    return fail("--campaign without a chapter opens the campaign page of the window; it does not go with --headless "
                "or --capture");
  if (o.cutscene && (!o.capture || o.headless)) return fail("--cutscene goes with --capture");
  if (o.cutscene && o.cutscene_at.empty()) return fail("--cutscene wants --cutscene-at with the moments to capture");
  if (!o.cutscene && !o.cutscene_at.empty()) return fail("--cutscene-at goes with --cutscene");
  const game::SidesChoice sides{o.teams, o.team_of, o.ai_teams, o.vs_ai, o.mode, o.peace_on_arrival};
  WQ_CHECK(game::check_team_choices(sides));
  if (o.mode != sim::Mode::Neighbours) {
    if (o.arrival || o.arrival_secs || o.strength)
      return fail("--arrival, --arrival-secs and --strength are for --mode neighbours only");
    if (o.invasion_gap_secs) return fail("--invasion-gap-secs is for --mode neighbours only");
  }
  // The sides' rules are the match settings' own: a recording's header passes the same.
  WQ_CHECK(game::check_sides(sides));
  if (o.backdrop_shot && (!o.capture_front || o.headless))
    return fail("--backdrop-shot goes with --capture-front, never with --headless");
  WQ_CHECK(check_board_options(o));
  const char* update_env = std::getenv("WQ_UPDATE_URL");
  WQ_CHECK(check_update_options(o, update_env != nullptr && is_utf8(update_env) ? std::optional<std::string>(update_env)
                                                                               : std::nullopt));
  if (o.farewell) {
    if (!o.capture || o.headless) return fail("--farewell is for --capture only (the title's Quit farewell, drawn once)");
    if (!(*o.farewell >= 0.0f && *o.farewell <= 2.3f))
      return fail(fmt::format("--farewell T: T from 0 to {} seconds", fmt_display(2.3)));
  }
  if (o.test_loaded_delay > 0 && !(o.headless && o.relay))
    return fail("--test-loaded-delay is for a headless online client (tests only)");
  if (o.capture_screen) {
    std::string s = ascii_lower(*o.capture_screen);
    if ((s == "gate-wait" || s == "gate-culture" || s == "gate-reveal") && (!o.capture || o.headless))
      return fail("--capture-screen gate-wait, gate-culture and gate-reveal go with --capture, never --headless");
  }
  if (o.net_words && !(o.headless && o.relay))
    return fail("--net-words goes with --headless --relay: a headless online player reads its words");
  WQ_CHECK(check_online_options(o));
  WQ_CHECK(check_unread_options(o));
  return ok();
}

}  // namespace

std::vector<std::string_view> option_names() {
  std::vector<std::string_view> out;
  for (const auto& def : option_table()) out.push_back(def.name);
  return out;
}

Result<CommandLine> parse_arguments(const std::vector<std::string>& args) {
  Options o;
  ParseState st;
  for (usize i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") return CommandLine{PrintAndExit{help_text() + "\n"}};
    if (arg == "--version" || arg == "-V") return CommandLine{PrintAndExit{platform::version_text() + "\n", "version"}};
    const OptionDef* def = find_option(arg);
    if (def == nullptr) return fail(fmt::format("unknown option {}\n{}", arg, help_text()));
    if (def->set == refuse_campaign) return fail(fmt::format("{}: {}", arg, NO_CAMPAIGN));
    if (!o.was_named(def->name)) o.named.push_back(def->name);
    std::string_view value;
    if (def->takes_value) {
      if (i + 1 >= args.size()) return fail(fmt::format("{} needs a value", arg));
      value = args[++i];
    } else if (def->set == set_campaign && i + 1 < args.size() && !args[i + 1].starts_with("-")) {
      value = args[++i];  // the chapter's id is optional
    }
    if (auto set = def->set(o, st, value); !set) return tl::unexpected(std::move(set).error());
  }
  WQ_CHECK(end_checks(o, st));
  return CommandLine{std::move(o)};
}

namespace {

// Writes the text of `--help` or `--version` and ends the process with exit
// code 0; a text that did not reach standard output (a full disk, a closed
// pipe) is the run's failure, not a success.
Error print_and_end(const PrintAndExit& print) {
  errno = 0;
  const bool written = std::fwrite(print.text.data(), 1, print.text.size(), stdout) == print.text.size();
  if (std::fflush(stdout) != 0 || !written || std::ferror(stdout)) {
    const int err = errno;
    return Error(fmt::format("could not write the {} to standard output: {}", print.what,
                             err != 0 ? std::error_code(err, std::generic_category()).message() : "the write failed"));
  }
  std::exit(0);
}

}  // namespace

Result<Options> parse_command_line(const std::vector<std::string>& args) {
  auto line = WQ_TRY(parse_arguments(args));
  if (auto* print = std::get_if<PrintAndExit>(&line)) return tl::unexpected(print_and_end(*print));
  WQ_CHECK(check_available_options(std::get<Options>(line)));
  WQ_CHECK(check_run_files(std::get<Options>(line), platform::log_path()));
  return std::get<Options>(std::move(line));
}

std::optional<Error> print_if_asked(const std::vector<std::string>& args) {
  Result<CommandLine> line = parse_arguments(args);
  if (!line) return std::nullopt;
  if (auto* print = std::get_if<PrintAndExit>(&*line)) return print_and_end(*print);
  return std::nullopt;
}

Result<Options> read_command_line(const std::vector<std::string>& argv) {
  std::vector<std::string> args(argv.empty() ? argv.begin() : argv.begin() + 1, argv.end());
  return parse_command_line(args);
}

// The HUD keeps the one value: its scrolled bodies, pages and plates read it.
void set_page_scroll(f32 points) { hud::set_panel_page_scroll(points); }

}  // namespace wq::app
