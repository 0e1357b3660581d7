#include "wq_hud/campaign/pages/run.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/panic.h"
#include "wq_base/utf8.h"
#include "wq_game/campaign/patterns.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/endgame.h"
#include "wq_sim/event.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/scenario_step.h"
#include "wq_sim/setup/settings.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud::campaign {

namespace {

constexpr u16 PLAYER = 1;
// The one who announces a done goal when the cast does not name it.
constexpr std::string_view AGREER_KEY = "agreer";
constexpr std::string_view AGREER_NAME = "The Agreer, Deputy for Agreement";
constexpr std::string_view BUNKER_MEDAL = "Hero of the Bunker";
constexpr std::string_view PAPER_DECK = "He accepted the medal from his own hands.";
constexpr std::string_view PAUSE_BODY = "Excellency, this was no defeat. It was a rest between victories.";

bool has_player(const sim::Match& m) { return m.players.size() >= 2; }

bool any_event_matches(const game::EventPattern& p, std::span<const sim::Event> events, const sim::Match& m) {
  return std::any_of(events.begin(), events.end(), [&](const sim::Event& e) { return game::match_trigger(p, e, m); });
}

bool any_pattern_matches(std::span<const game::EventPattern> ps, std::span<const sim::Event> events, const sim::Match& m) {
  return std::any_of(ps.begin(), ps.end(), [&](const game::EventPattern& p) { return any_event_matches(p, events, m); });
}

bool at_least(const game::CondCount& c, const sim::Match& m) {
  u32 held = 0;
  for (const sim::Cond& cond : c.conds)
    if (sim::cond_holds(cond, m)) ++held;
  return held >= c.n;
}

bool player_alive(const sim::Match& m) { return has_player(m) && m.players[PLAYER].alive; }

u32 player_tiles(const sim::Match& m) { return has_player(m) ? m.players[PLAYER].tiles : 0; }

bool lesson_step_current(const CampaignRun& run) {
  return run.lesson.phase != 0 && run.lesson.index < run.mission.lessons.size();
}

void check_lists(const CampaignRun& run) {
  const usize n = run.mission.triggers.size();
  if (run.fired.size() != n || run.was_true.size() != n || run.held_since.size() != n ||
      run.goals.size() != run.mission.goals.size())
    panic("the campaign run's lists do not match its mission's");
}

std::string shout(std::string_view text) {
  std::string out;
  for (char32_t c : decode_utf8(text)) append_utf8(out, upper_code_point(c));
  return out;
}

std::string_view cast_name(const game::Mission& m, std::string_view id, std::string_view fallback) {
  for (const game::CastEntry& c : m.cast)
    if (c.id == id) return c.name;
  return fallback;
}

void save_progress(const std::filesystem::path& path, const game::CampaignProgress& p) {
  if (Result<void> saved = game::save_campaign_progress(p, path); !saved)
    log::warn(LOG_RUN, "could not save {}: {}", path.string(), saved.error().message());
}

// ---- the test of one trigger

struct TriggerTest {
  bool passed = false;
  bool instant = false;
};

TriggerTest test_trigger(CampaignRun& run, usize i, const sim::Match& m, std::span<const sim::Event> events, u32& k) {
  const game::TriggerWhen& when = run.mission.triggers[i].when;
  return std::visit(
      [&](const auto& w) -> TriggerTest {
        using T = std::remove_cvref_t<decltype(w)>;
        if constexpr (std::is_same_v<T, sim::Cond>) {
          return {sim::cond_holds(w, m), false};
        } else if constexpr (std::is_same_v<T, game::EventPattern>) {
          return {any_event_matches(w, events, m), true};
        } else if constexpr (std::is_same_v<T, game::when::AtSecs>) {
          return {static_cast<u64>(m.tick) >= static_cast<u64>(w.secs) * 10, false};
        } else if constexpr (std::is_same_v<T, game::when::LandBelowBeat>) {
          auto it = run.beat_land.find(w.beat);
          return {it != run.beat_land.end() &&
                      static_cast<u64>(player_tiles(m)) * 1000 < static_cast<u64>(it->second) * w.permille,
                  false};
        } else if constexpr (std::is_same_v<T, game::when::LastStandOpen>) {
          return {!m.spawn_phase && player_alive(m) && !sim::last_stand_refusal(m, PLAYER), false};
        } else if constexpr (std::is_same_v<T, game::when::Refused>) {
          const bool hit = std::any_of(events.begin(), events.end(), [&](const sim::Event& e) {
            const auto* r = e.get_if<sim::events::Refused>();
            return r && r->player == PLAYER && r->reason.find(w.text) != std::string_view::npos;
          });
          return {hit, true};
        } else if constexpr (std::is_same_v<T, game::when::Reminder>) {
          const u64 base = run.spawn_ended ? *run.spawn_ended : run.mission.spawn_end_guess;
          const bool due = static_cast<u64>(m.tick) >= base + 1800 + 2400 * static_cast<u64>(k);
          ++k;
          return {due, false};
        } else if constexpr (std::is_same_v<T, game::when::AnyEvent>) {
          return {any_pattern_matches(w.patterns, events, m), true};
        } else if constexpr (std::is_same_v<T, game::when::AttackStalled>) {
          const bool hit = std::any_of(events.begin(), events.end(), [&](const sim::Event& e) {
            const auto* a = e.get_if<sim::events::AttackEnded>();
            return a && a->attacker == PLAYER && !a->retreating && a->target != 0 && a->target < m.players.size() &&
                   m.players[a->target].alive;
          });
          return {hit, true};
        } else if constexpr (std::is_same_v<T, game::when::AttackWeak>) {
          const bool weak = std::any_of(m.attacks.begin(), m.attacks.end(), [&](const sim::AttackState& a) {
            return a.attacker == PLAYER && !a.finished && a.target != 0 && a.target < m.players.size() &&
                   m.players[a.target].alive && a.troops * 1000.0 < a.committed * static_cast<f64>(w.permille);
          });
          return {weak, false};
        } else if constexpr (std::is_same_v<T, game::CondCount>) {
          return {at_least(w, m), false};
        } else if constexpr (std::is_same_v<T, game::when::HeldFor>) {
          std::optional<u32>& since = run.held_since[i];
          if (!sim::cond_holds(w.cond, m)) {
            since.reset();
            return {false, false};
          }
          if (!since) since = m.tick;
          return {static_cast<u64>(m.tick - *since) >= static_cast<u64>(w.secs) * 10, false};
        } else {
          static_assert(std::is_same_v<T, game::when::ArmyFull>);
          if (m.spawn_phase || !player_alive(m)) return {false, false};
          const sim::Realm& p = m.players[PLAYER];
          return {p.troops + p.workers >= 0.98 * sim::realm_troop_cap(m, PLAYER), false};
        }
      },
      when);
}

bool goal_holds(const game::GoalWhen& when, const sim::Match& m, std::span<const sim::Event> events) {
  return std::visit(
      [&](const auto& w) -> bool {
        using T = std::remove_cvref_t<decltype(w)>;
        if constexpr (std::is_same_v<T, sim::Cond>) return sim::cond_holds(w, m);
        else if constexpr (std::is_same_v<T, game::EventPattern>) return any_event_matches(w, events, m);
        else if constexpr (std::is_same_v<T, game::when::AnyEvent>) return any_pattern_matches(w.patterns, events, m);
        else return at_least(w, m);
      },
      when);
}

// A goal without a medal whose test a lesson step already speaks for.
bool lesson_speaks_for(const CampaignRun& run, const game::MissionGoal& goal) {
  if (!run.lesson.enabled || goal.medal) return false;
  for (const game::LessonStep& s : run.mission.lessons) {
    if (!s.done_when) continue;
    if (const sim::Cond* c = std::get_if<sim::Cond>(&goal.when)) {
      if (const sim::Cond* d = std::get_if<sim::Cond>(&*s.done_when); d && *d == *c) return true;
    } else if (const game::EventPattern* p = std::get_if<game::EventPattern>(&goal.when)) {
      if (const game::EventPattern* d = std::get_if<game::EventPattern>(&*s.done_when); d && *d == *p) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<story::StoryItem> beat_story_items(const game::StorySpec& definition,
                                                 std::span<const game::CastEntry> cast, bool touch) {
  if (const game::StoryLineSpec* line = std::get_if<game::StoryLineSpec>(&definition.value))
    return story::story_line_item(cast, *line, touch);
  return story::card_item(std::get<game::CardContent>(definition.value));
}

std::vector<game::StorySpec> joined_line_definitions(std::span<const game::StorySpec> first,
                                                     std::span<const game::StorySpec> second) {
  std::vector<game::StorySpec> out;
  out.reserve(first.size() + second.size());
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  return out;
}

std::vector<const GoalState*> counting_goals(std::span<const GoalState> goals) {
  std::vector<const GoalState*> out;
  for (const GoalState& g : goals)
    if (g.required) out.push_back(&g);
  return out;
}

namespace {

std::optional<bool> decision(const CampaignRun& run, const sim::Match& m) {
  const bool out = !has_player(m) || !m.players[PLAYER].alive || m.players[PLAYER].surrendered_at.has_value();
  if (m.winner && *m.winner != PLAYER && !sim::realms_are_friends(m, *m.winner, PLAYER)) return false;
  if (out) return false;
  if (run.mission.lose_when && sim::cond_holds(*run.mission.lose_when, m)) return false;
  const std::vector<const GoalState*> counting = counting_goals(run.goals);
  if (counting.empty() && !run.mission.win_when) return std::nullopt;
  if (run.lesson.enabled && run.lesson.index + 1 < run.mission.lessons.size()) return std::nullopt;
  for (const GoalState* g : counting)
    if (!g->done) return std::nullopt;
  if (run.mission.win_when && !sim::cond_holds(*run.mission.win_when, m)) return std::nullopt;
  return true;
}

// ---- the outcome

void collect_medals(CampaignRun& run, bool won) {
  run.medals.clear();
  if (!won && !run.mission.last_stand) return;
  auto add = [&](const std::string& medal) {
    if (std::find(run.medals.begin(), run.medals.end(), medal) == run.medals.end()) run.medals.push_back(medal);
  };
  add(run.mission.medal);
  for (const std::string& m : run.mission.extra_medals) add(m);
  for (const GoalState& g : run.goals)
    if (g.done && g.medal) add(*g.medal);
}

void record_progress(const CampaignRun& run, bool won, u32 t, u32 held_secs) {
  if (!run.progress_path) return;
  game::CampaignProgress p = game::read_campaign_progress(*run.progress_path);
  if (won || run.mission.last_stand) {
    game::MissionRecord& r = p.missions[run.mission.id];
    r.done = true;
    for (const std::string& medal : run.medals)
      if (std::find(r.medals.begin(), r.medals.end(), medal) == r.medals.end()) r.medals.push_back(medal);
    if (!r.best_ticks) r.best_ticks = t;
    else r.best_ticks = run.mission.last_stand ? std::max(*r.best_ticks, t) : std::min(*r.best_ticks, t);
    if (run.mission.last_stand) r.held_secs = r.held_secs ? std::max(*r.held_secs, held_secs) : held_secs;
  }
  save_progress(*run.progress_path, p);
}

// Whether the won story or its closing holds a card of the kind.
bool stories_hold(const game::Mission& m, auto is_kind) {
  for (const game::StorySpec& s : joined_line_definitions(m.won_story, m.won_closing))
    if (const game::CardContent* c = std::get_if<game::CardContent>(&s.value); c && is_kind(*c)) return true;
  return false;
}

void closing_story(CampaignRun& run, bool won, u32 held_ticks, StoryState& story) {
  const game::Mission& m = run.mission;
  story::story_release_remarks(story);
  story::story_queue_cue(story, won ? m.won_music : m.lost_music.value_or("sting_lost"));
  queue_mission_story(run, won ? m.won_story : m.lost_story, won ? 1 : 3, story);
  if (m.last_stand) {
    story::story_push_item(story, game::cards::Intertitle{resistance_title(held_ticks)}, true, std::nullopt);
  } else if (!won) {
    queue_mission_story(run, m.lost_closing, 3, story);
    return;
  }
  const std::string marshal = [&] {
    for (const game::CastEntry& c : m.cast)
      if (c.id == "marshal") return c.name;
    return fmt::format("the {}", m.marshal_title);
  }();
  for (usize k = 0; k < run.medals.size(); ++k) {
    const std::string& medal = run.medals[k];
    const auto goal = std::find_if(m.goals.begin(), m.goals.end(), [&](const game::MissionGoal& g) { return g.medal == medal; });
    const std::string caption = k > 0 && goal != m.goals.end() ? fmt::format("For: {}", goal->text)
                                                                : fmt::format("Pinned on {} by {}.", marshal, marshal);
    story::story_push_item(story, game::cards::Medal{medal, caption}, true, std::nullopt);
  }
  queue_mission_story(run, won ? m.won_closing : m.lost_closing, won ? 1 : 3, story);
  if (!won || m.last_stand) return;
  if (!stories_hold(m, [](const game::CardContent& c) { return std::holds_alternative<game::cards::Paper>(c); }))
    story::story_push_item(story,
                           game::cards::Paper{"THE DAILY TRUTH", shout(fmt::format("{} AWARDED {}", m.marshal_title, m.medal)),
                                              std::string(PAPER_DECK), std::nullopt},
                           true, std::nullopt);
  if (!stories_hold(m, [](const game::CardContent& c) { return std::holds_alternative<game::cards::Poster>(c); }))
    story::story_push_item(story, game::cards::Poster{fmt::format("{} thanks its {}", m.country, m.marshal_title)}, true,
                           std::nullopt);
}

void end_card(CampaignRun& run, bool won, u32 t, StoryState& story) {
  if (run.mission.last_stand) return;
  story::EndCard card;
  if (won) {
    run.end_choices = {{EndChoice::Go, run.mission.next}, {EndChoice::KeepPlaying, {}}, {EndChoice::Leave, {}}};
    card.title = fmt::format("Chapter {} won", run.mission.number);
    const std::string medals = run.medals.size() == 1 ? "1 medal" : fmt::format("{} medals", run.medals.size());
    card.body = fmt::format("{}, in {}. {}.", run.mission.title, game::format_clock(t), medals);
  } else {
    run.end_choices = {{EndChoice::Retry, {}}, {EndChoice::Leave, {}}};
    card.title = "STRATEGIC PAUSE";
    card.body = std::string(PAUSE_BODY);
  }
  card.options = run.end_choices;
  story::story_push_item(story, std::move(card), true, std::nullopt);
}

void carry_out(CampaignRun& run, bool won, u32 t, StoryState& story) {
  const u32 held = t > run.mission.hold_from ? t - run.mission.hold_from : 0;
  collect_medals(run, won);
  record_progress(run, won, t, held / 10);
  if (!run.story_skipped) closing_story(run, won, held, story);
  end_card(run, won, t, story);
}

void announce(const CampaignRun& run, const GoalState& goal, StoryState& story) {
  story::Line line;
  line.speaker = std::string(AGREER_KEY);
  line.label = std::string(cast_name(run.mission, AGREER_KEY, AGREER_NAME));
  line.text = goal.medal ? fmt::format("(Medal earned: {}.)", *goal.medal) : fmt::format("(Done: {})", goal.text);
  line.aside = true;
  story::push_advisor_line(story, std::move(line));
}

// ---- lessons

void next_step(CampaignRun& run, StoryState& story) {
  ++run.lesson.index;
  campaign_lesson_step(run, story);
}

bool widened_hit(const LessonView& view, std::string_view id) {
  for (const LessonView::Target& t : view.targets) {
    if (t.id != id) continue;
    for (const auto& [x, y] : view.clicks)
      if (x >= t.x0 - 2 && x <= t.x1 + 2 && y >= t.y0 - 2 && y <= t.y1 + 2) return true;
  }
  return false;
}

}  // namespace

// ---- texts


std::string resistance_title(u32 held_ticks) {
  const u32 days = held_ticks / 10;
  if (days == 1) return "1 Day of Glorious Resistance";
  return fmt::format("{} Days of Glorious Resistance", days);
}

// ---- start and end

std::vector<GoalState> collect_run_goals(std::span<const game::MissionGoal> goals) {
  std::vector<GoalState> out;
  for (const game::MissionGoal& g : goals) out.push_back({g.text, g.medal, std::nullopt, g.required});
  return out;
}

u64 count_medals_elsewhere(const game::CampaignProgress& progress, std::string_view mission_id) {
  u64 n = 0;
  for (const auto& [id, record] : progress.missions) {
    if (id == mission_id) continue;
    n += static_cast<u64>(std::count_if(record.medals.begin(), record.medals.end(),
                                        [](const std::string& m) { return m != BUNKER_MEDAL; }));
  }
  return n;
}

u64 count_medals(const CampaignRun& run) {
  const auto others = [](const std::vector<std::string>& medals) {
    return static_cast<u64>(std::ranges::count_if(medals, [](const std::string& m) { return m != BUNKER_MEDAL; }));
  };
  u64 n = 1;
  if (run.progress_path) {
    for (const auto& entry : game::read_campaign_progress(*run.progress_path).missions) n += others(entry.second.medals);
    return n;
  }
  return n + others(run.medals) + run.medals_before;
}

std::vector<std::array<u8, 3>> nation_colours(const sim::Match& match) {
  std::vector<std::array<u8, 3>> out;
  for (const sim::Realm& r : match.players) {
    if (r.kind != sim::RealmKind::Nation || !r.seated || r.name.empty()) continue;
    const ui::Rgba c = ui::realm_colour(r);
    std::array<u8, 3> rgb{};
    for (usize i = 0; i < 3; ++i) rgb[i] = ui::channel_byte(c[i]);
    out.push_back(rgb);
  }
  return out;
}

CampaignRun start_campaign_run(game::Mission mission, bool touch_words, bool skip_story,
                               std::optional<std::filesystem::path> progress_path) {
  CampaignRun run;
  run.goals = collect_run_goals(mission.goals);
  run.fired.assign(mission.triggers.size(), false);
  run.was_true.assign(mission.triggers.size(), false);
  run.held_since.assign(mission.triggers.size(), std::nullopt);
  run.medals_before = progress_path ? count_medals_elsewhere(game::read_campaign_progress(*progress_path), mission.id)
                         : mission.number > 0 ? mission.number - 1u
                                              : 0u;
  run.mission = std::move(mission);
  run.lesson.enabled = !skip_story;
  run.progress_path = std::move(progress_path);
  run.touch = touch_words ? 1 : 0;
  run.story_skipped = skip_story;
  return run;
}

void begin_campaign_story(CampaignRun& run, StoryState& story) {
  if (run.story_skipped) {
    run.phase = 3;
    return;
  }
  if (!run.mission.start_music.empty()) story::story_queue_cue(story, run.mission.start_music);
  run.phase = queue_mission_story(run, run.mission.intro_story, game::NO_MOOD, story) > 0 ? 2 : 3;
}

std::optional<CampaignAction> campaign_outcome_step(CampaignRun& run, StoryState& story) {
  if (run.phase == 2) {
    if (story.entries.empty()) {
      run.phase = 3;
      if (run.lesson.enabled && !run.lesson.started) {
        run.lesson.started = true;
        campaign_lesson_step(run, story);
      }
    }
    return std::nullopt;
  }
  if (run.phase != 0 && run.phase != 1 && run.phase != 5) return std::nullopt;
  if (const std::optional<u32> picked = std::exchange(story.answer, std::nullopt)) {
    // A pick takes the card's choices away, whatever it picked.
    const std::vector<EndChoice> choices = std::exchange(run.end_choices, {});
    if (*picked >= choices.size()) return std::nullopt;
    switch (choices[*picked].kind) {
      case EndChoice::Go: return action::GoToChapter{choices[*picked].next};
      case EndChoice::KeepPlaying: run.phase = 6; return std::nullopt;
      case EndChoice::Retry: return action::Retry{run.mission.id};
      case EndChoice::Leave: return action::OpenCampaign{};
    }
    return std::nullopt;
  }
  // The finale leaves the match once its last line has been read.
  if (run.phase != 5 && run.mission.last_stand && story.entries.empty()) {
    run.phase = 5;
    return action::LeaveMatch{};
  }
  return std::nullopt;
}

// ---- the per-tick step

usize queue_mission_story(const CampaignRun& run, std::span<const game::StorySpec> definitions, u8 mood,
                          StoryState& story) {
  usize queued = 0;
  for (const game::StorySpec& definition : definitions) {
    std::optional<story::StoryItem> item = beat_story_items(definition, run.mission.cast, run.touch != 0);
    if (!item) continue;
    const game::StoryLineSpec* line = std::get_if<game::StoryLineSpec>(&definition.value);
    if (story::Line* l = std::get_if<story::Line>(&*item); l && l->pose == game::NO_MOOD && mood != game::NO_MOOD)
      l->pose = mood;
    story::story_push_item(story, std::move(*item), true, line ? line->sound : std::nullopt);
    ++queued;
  }
  return queued;
}

void play_trigger_story(const CampaignRun& run, std::span<const game::StorySpec> lines, StoryState& story) {
  if (run.story_skipped) return;
  for (const game::StorySpec& definition : lines) {
    const game::StoryLineSpec* line = std::get_if<game::StoryLineSpec>(&definition.value);
    if (!line) continue;
    std::optional<story::StoryItem> item = story::story_line_item(run.mission.cast, *line, run.touch != 0);
    if (!item) continue;
    if (line->now) story::story_push_item(story, std::move(*item), true, line->sound);
    else story::story_hold_remark(story, std::move(*item), line->sound);
  }
}

void campaign_run_tick(CampaignRun& run, const sim::Match& match, std::span<const sim::Event> events, StoryState& story) {
  if (run.phase == 2) run.phase = 3;
  if (run.phase != 3) return;
  check_lists(run);
  lesson_tick(run, match, events, story);

  if (std::any_of(events.begin(), events.end(), [](const sim::Event& e) { return e.is<sim::events::SpawnPhaseEnded>(); }))
    run.spawn_ended = match.tick;

  for (const sim::Event& e : events) {
    const auto* beat = e.get_if<sim::events::ScenarioBeat>();
    if (!beat || beat->beat >= run.mission.beats.size()) continue;
    const std::string& id = run.mission.beats[beat->beat];
    run.beat_land[id] = player_tiles(match);
    if (auto it = run.mission.beat_story.find(id); it != run.mission.beat_story.end())
      play_trigger_story(run, it->second, story);
  }

  u32 reminders = 0;
  for (usize i = 0; i < run.mission.triggers.size(); ++i) {
    const game::StoryTrigger& trigger = run.mission.triggers[i];
    TriggerTest test = test_trigger(run, i, match, events, reminders);
    if (test.passed && trigger.lesson) {
      const bool on_step = run.lesson.enabled && run.lesson.started && lesson_step_current(run) &&
                           run.mission.lessons[run.lesson.index].id == *trigger.lesson;
      if (!on_step) test.passed = false;
    }
    if (!test.passed) {
      run.was_true[i] = false;
      continue;
    }
    if (!test.instant && run.was_true[i]) continue;
    run.was_true[i] = true;
    if (trigger.once && run.fired[i]) continue;
    run.fired[i] = true;
    play_trigger_story(run, trigger.then, story);
  }

  std::vector<usize> newly_done;
  for (usize g = 0; g < run.goals.size(); ++g) {
    if (run.goals[g].done || !goal_holds(run.mission.goals[g].when, match, events)) continue;
    run.goals[g].done = match.tick;
    newly_done.push_back(g);
  }

  if (!match.spawn_phase) {
    if (const std::optional<bool> won = decision(run, match)) {
      run.decided = match.tick;
      run.outcome = run.phase = *won ? 0 : 1;
      carry_out(run, *won, match.tick, story);
      return;
    }
  }
  if (run.story_skipped) return;
  for (usize g : newly_done)
    if (!lesson_speaks_for(run, run.mission.goals[g])) announce(run, run.goals[g], story);
}

void mark_goals_now(CampaignRun& run, const sim::Match& match) {
  for (usize g = 0; g < run.goals.size() && g < run.mission.goals.size(); ++g) {
    if (run.goals[g].done) continue;
    const game::GoalWhen& when = run.mission.goals[g].when;
    const bool level = std::holds_alternative<sim::Cond>(when) || std::holds_alternative<game::CondCount>(when);
    if (level && goal_holds(when, match, {})) run.goals[g].done = match.tick;
  }
}

void mark_finale_seen(const CampaignRun& run) {
  if (!run.progress_path) return;
  game::CampaignProgress p = game::read_campaign_progress(*run.progress_path);
  p.seen_finale = true;
  save_progress(*run.progress_path, p);
}

// ---- lessons

u8 campaign_lesson_step(CampaignRun& run, StoryState& story) {
  LessonState& l = run.lesson;
  l.event_seen = false;
  l.wait_from.reset();
  l.baseline.reset();
  l.done_log.clear();
  l.clock_from = 0;
  if (l.index >= run.mission.lessons.size()) return l.phase = 0;
  const game::LessonStep& step = run.mission.lessons[l.index];
  l.unlocked.insert(l.unlocked.end(), step.unlocks.begin(), step.unlocks.end());
  for (const game::StorySpec& definition : step.story) {
    const game::StoryLineSpec* line = std::get_if<game::StoryLineSpec>(&definition.value);
    if (!line) continue;
    if (std::optional<story::StoryItem> item = story::story_line_item(run.mission.cast, *line, run.touch != 0))
      story::story_push_item(story, std::move(*item), step.modal != 0, line->sound);
  }
  return l.phase = story.entries.empty() ? 2 : 1;
}

void lesson_tick(CampaignRun& run, const sim::Match& match, std::span<const sim::Event> events, StoryState& story) {
  LessonState& l = run.lesson;
  if (match.scenario_state) {
    const std::vector<u8>& locked = match.scenario_state->locked;
    for (u8 code : l.locked_copy)
      if (std::find(locked.begin(), locked.end(), code) == locked.end() &&
          std::find(l.released.begin(), l.released.end(), code) == l.released.end())
        l.released.push_back(code);
    l.locked_copy = locked;
  }
  if (!l.enabled) return;
  if (!l.started) {
    l.started = true;
    campaign_lesson_step(run, story);
  }
  if (l.phase == 1 && story.entries.empty()) l.phase = 2;
  if (!lesson_step_current(run)) return;
  const game::LessonStep& step = run.mission.lessons[l.index];
  if (step.done_when)
    if (const game::EventPattern* p = std::get_if<game::EventPattern>(&*step.done_when); p && any_event_matches(*p, events, match))
      l.event_seen = true;
  if (l.phase != 2) return;
  if (!step.done_when) {
    next_step(run, story);
    return;
  }
  const bool passed = std::visit(
      [&](const auto& d) -> bool {
        using T = std::remove_cvref_t<decltype(d)>;
        if constexpr (std::is_same_v<T, sim::Cond>) return sim::cond_holds(d, match);
        else if constexpr (std::is_same_v<T, game::EventPattern>) return l.event_seen;
        else if constexpr (std::is_same_v<T, game::done::Spawned>)
          return !match.spawn_phase || (has_player(match) && match.players[PLAYER].start.has_value());
        else if constexpr (std::is_same_v<T, game::done::SpawnOver>) return !match.spawn_phase;
        else if constexpr (std::is_same_v<T, game::done::Wait>) {
          if (!l.wait_from) l.wait_from = match.tick;
          return static_cast<u64>(match.tick - *l.wait_from) >= static_cast<u64>(d.secs) * 10;
        } else return false;  // an interface check: the frame's step tests it
      },
      *step.done_when);
  if (passed) next_step(run, story);
}

void campaign_lesson_run(CampaignRun& run, const LessonView& view, StoryState& story) {
  LessonState& l = run.lesson;
  if (!l.enabled || !l.started) return;
  if (l.phase == 1 && story.entries.empty()) l.phase = 2;
  if (l.phase != 2 || l.index >= run.mission.lessons.size()) return;
  const game::LessonStep& step = run.mission.lessons[l.index];
  if (!step.done_when) {
    next_step(run, story);
    return;
  }
  if (const game::UiCheck* check = std::get_if<game::UiCheck>(&*step.done_when); check && check_ui(l, *check, view))
    next_step(run, story);
}

bool check_ui(LessonState& state, const game::UiCheck& check, const LessonView& view) {
  using K = game::UiCheck;
  if (!state.baseline) {
    state.baseline = LessonBaseline{view.camera, view.yaw, view.mark, view.slider, view.mark_byte};
    state.clock_from = view.clock;
    state.last_slider = view.slider;
  }
  const LessonBaseline& base = *state.baseline;
  switch (check.kind) {
    case K::Page: return view.page != 255 && view.page == check.page;
    case K::CountIn: return check.min <= view.count && view.count <= check.max;
    case K::SliderHeld:
      if (std::fabs(view.slider - state.last_slider) > 0.0001f) state.clock_from = view.clock;
      state.last_slider = view.slider;
      return std::fabs(view.slider - base.slider) >= 0.02f && view.clock - state.clock_from >= check.secs;
    case K::All: {
      bool all = true;
      for (const game::UiCheck& c : check.all) all = check_ui(state, c, view) && all;
      return all;
    }
    default: break;
  }
  for (const game::UiCheck& logged : state.done_log)
    if (logged.kind == check.kind && (check.kind != K::Click || logged.target == check.target)) return true;
  bool passed = false;
  switch (check.kind) {
    case K::Pan:
      if (view.camera && base.camera) {
        const f32 dx = view.camera->x - base.camera->x, dy = view.camera->y - base.camera->y;
        passed = dx * dx + dy * dy >= 9.0f;
      }
      break;
    case K::Zoom:
      if (view.camera && base.camera)
        passed = std::fabs(view.camera->distance - base.camera->distance) >= 0.08f * base.camera->distance;
      break;
    case K::Rotate:
      if (view.camera && base.camera) {
        const f32 d = std::fmod(std::fabs(view.yaw - base.yaw), 360.0f);
        passed = std::min(d, 360.0f - d) >= 10.0f;
      }
      break;
    case K::Click: passed = widened_hit(view, check.target); break;
    case K::MarkChanged: passed = view.mark != base.mark || view.mark_byte != base.mark_byte; break;
    case K::ClickFixed: passed = !view.fixed_target.empty() && widened_hit(view, view.fixed_target); break;
    default: break;
  }
  if (passed) state.done_log.push_back(check);
  return passed;
}

// ---- the order gate

std::optional<sim::OrderGate> lesson_order_gate(const CampaignRun& run) {
  if (run.phase != 3 || !run.lesson.enabled || !lesson_step_current(run)) return std::nullopt;
  const game::LessonStep& step = run.mission.lessons[run.lesson.index];
  sim::OrderGate gate{step.allowed, step.area_kinds, std::nullopt};
  if (step.area) gate.area = sim::GateCircle{step.area->x, step.area->y, step.area->radius};
  return gate;
}

std::vector<sim::Intent> keep_seat_allowed(std::vector<sim::Intent> orders, const CampaignRun& run,
                                           const sim::Match& match) {
  const std::optional<sim::OrderGate> gate = lesson_order_gate(run);
  if (!gate) return orders;
  std::erase_if(orders, [&](const sim::Intent& i) { return !sim::step_allows_order(*gate, match, i.action); });
  return orders;
}

std::vector<sim::Intent> drop_forbidden_research(std::vector<sim::Intent> orders, const CampaignRun& run) {
  const std::vector<u8>& barred = run.mission.barred_projects;
  std::erase_if(orders, [&](const sim::Intent& i) {
    const auto* r = std::get_if<sim::Action::Research>(&i.action.value);
    return r && std::find(barred.begin(), barred.end(), static_cast<u8>(r->tech)) != barred.end();
  });
  return orders;
}

u8 jump_to_lesson(CampaignRun& run, u64 n, StoryState& story) {
  LessonState& l = run.lesson;
  const std::vector<game::LessonStep>& steps = run.mission.lessons;
  const u64 index = std::min<u64>(std::max<u64>(n, 1) - 1, steps.size());
  for (u64 i = 0; i < index; ++i) l.unlocked.insert(l.unlocked.end(), steps[i].unlocks.begin(), steps[i].unlocks.end());
  l.started = true;
  l.index = index;
  return campaign_lesson_step(run, story);
}

sim::Settings mission_settings(const game::Mission& mission) {
  sim::Settings s = sim::default_settings();
  if (mission.scenario) {
    s.humans = {mission.scenario->human.name};
    s.scenario = mission.scenario;
  }
  // A share of the land above the whole: the chapter decides the match.
  s.win_percent = 101;
  if (mission.seed) s.seed = *mission.seed;
  if (mission.bots) s.bots = *mission.bots;
  if (mission.nations) s.nations = *mission.nations;
  return s;
}

std::vector<sim::Intent> apply_lesson_filters(std::vector<sim::Intent> orders, CampaignRun& run,
                                              const sim::Match& match, StoryState& story) {
  if (run.phase != 3 || !run.lesson.enabled) return orders;
  const usize before = orders.size();
  orders = drop_forbidden_research(std::move(orders), run);
  if (orders.size() != before) story::advisor_not_yet(story, run.mission.cast);
  if (orders.empty() || !run.lesson.started || !lesson_step_current(run)) return orders;
  const usize gated = orders.size();
  orders = keep_seat_allowed(std::move(orders), run, match);
  if (orders.size() != gated && story::remarks_idle(story)) {
    story::push_advisor_line(story, story::advisor_line(run.mission.cast, std::string(REFUSAL_LINES[run.lesson.nag % 4])));
    ++run.lesson.nag;
  }
  return orders;
}

}  // namespace wq::hud::campaign
