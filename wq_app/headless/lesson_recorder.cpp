#include "wq_app/headless/lesson_recorder.h"

#include <algorithm>
#include <utility>

#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/campaign/story/flow.h"
#include "wq_hud/cards/card_helpers.h"
#include "wq_hud/frame/lesson_step.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::app {

namespace {

using hud::campaign::CampaignRun;
using hud::story::Line;
using hud::story::StoryState;

// The line the typewriter shows: the front entry's, else the side remark's.
const Line* shown_line(const StoryState& story) {
  if (!story.entries.empty()) return std::get_if<Line>(&story.entries.front().item);
  return story.remark ? std::get_if<Line>(&*story.remark) : nullptr;
}

void record(LessonRecorder& recorder, const Line& line, u32 now) { recorder.lines.push_back({line.label, line.text, now}); }

// The lesson running now: its index; none while no lesson runs.
std::optional<u64> running_lesson(const CampaignRun& campaign) {
  const hud::campaign::LessonState& l = campaign.lesson;
  if (!l.enabled || !l.started) return std::nullopt;
  return l.index;
}

// The front entry as the player takes it in: a half-typed line shows whole.
void story_item_apply(StoryState& story) {
  if (!story.entries.empty() && std::holds_alternative<Line>(story.entries.front().item)) story.typed = hud::story::ALL_TYPED;
}

// Whether the front entry is already done, so that the queue may go past it
// at once: it waits for no pick and shows all it has to show.
bool story_item_done(const StoryState& story) {
  if (story.entries.empty()) return false;
  const hud::story::StoryItem& front = story.entries.front().item;
  return !hud::story::waits_for_pick(front) &&
         hud::story::typed_view(story.typed, hud::story::story_line_length(front)).done;
}

// A step's text as a tree: the hints it shows on the desktop, in order, a
// break between two.
hud::TextNode step_text_tree(const game::LessonStep& step) {
  hud::TextNode tree{hud::TextNode::Kind::Group, {}, {}};
  for (const game::LessonHint& hint : step.hints) {
    if (!hint.shown || hint.layout == 1) continue;
    if (!tree.children.empty()) tree.children.push_back({hud::TextNode::Kind::Break, {}, {}});
    tree.children.push_back({hud::TextNode::Kind::Text, hint.text, {}});
  }
  return tree;
}

void note_lesson_change(LessonRecorder& recorder, const CampaignRun& campaign, u32 now) {
  const std::optional<u64> lesson = running_lesson(campaign);
  if (!lesson || recorder.current_lesson == lesson) return;
  recorder.current_lesson = lesson;
  if (*lesson < campaign.mission.lessons.size()) recorder.lessons_begun.push_back({*lesson, now});
  recorder.lesson_started_at = now;
  recorder.ticks_in_lesson = 0;
}

}  // namespace

void lesson_recorder_read_story(LessonRecorder& recorder, u32 now, StoryState& story) {
  if (recorder.pace != 0) {
    if (const Line* line = shown_line(story)) {
      if (recorder.last_line != line->text) {
        record(recorder, *line, now);
        recorder.last_line = line->text;
      }
    } else {
      recorder.last_line.reset();
    }
  } else {
    while (!story.entries.empty()) {
      const hud::story::StoryItem& front = story.entries.front().item;
      if (const Line* line = std::get_if<Line>(&front)) record(recorder, *line, now);
      else if (hud::story::waits_for_pick(front)) break;
      story_item_apply(story);
      hud::story::story_advance(story);
      if (story_item_done(story)) hud::story::story_advance(story);
    }
    if (story.entries.empty())
      for (;;) {
        hud::story::story_typewriter_step(story, 0.0f);
        const Line* line = story.remark ? std::get_if<Line>(&*story.remark) : nullptr;
        if (line == nullptr) break;
        record(recorder, *line, now);
        story.remark.reset();
      }
  }
  // What the front entry has to say (its cue) is said now and not kept.
  (void)hud::story::take_music_cue(story);
}

hud::campaign::LessonView lesson_autopilot_input(const LessonRecorder& recorder, const sim::Match& match,
                                                 const CampaignRun& campaign) {
  static constexpr u32 PATIENCE[3] = {0, 50, 90};
  const bool stuck = recorder.ticks_in_lesson > PATIENCE[std::min<u8>(recorder.pace, 2)];
  hud::campaign::LessonView view;
  view.clock = static_cast<f64>(match.tick) / 10.0;
  view.camera = stuck ? hud::campaign::CameraSpot{112, 86, 90} : hud::campaign::CameraSpot{100, 80, 120};
  view.yaw = stuck ? 30.0f : 0.0f;
  view.mark = stuck ? 2.0f : 1.0f;
  view.slider = recorder.speed_override.value_or(0.5f);
  view.count = 20;
  view.mark_byte = 0;
  view.page = 255;
  const hud::campaign::LessonState& l = campaign.lesson;
  const bool prompt = l.phase == 2 && l.index < campaign.mission.lessons.size();
  if (running_lesson(campaign) && prompt) {
    const game::LessonStep& step = campaign.mission.lessons[l.index];
    if (const auto* check = step.done_when ? std::get_if<game::UiCheck>(&*step.done_when) : nullptr) {
      std::vector<const game::UiCheck*> work{check};
      while (!work.empty()) {
        const game::UiCheck* c = work.back();
        work.pop_back();
        if (c->kind == game::UiCheck::All) {
          for (const game::UiCheck& member : c->all) work.push_back(&member);
        } else if (c->kind == game::UiCheck::Page) {
          if (stuck) view.page = c->page;
        } else if (c->kind == game::UiCheck::CountIn) {
          if (stuck) view.count = (c->min + c->max) / 2;
          else if (recorder.pace == 2 && recorder.ticks_in_lesson != 0) view.count = 100;
        }
      }
    }
  }
  // The careful reader reads the step's texts, each run in one fixed frame.
  if (recorder.pace == 2 && prompt) {
    std::vector<hud::TextPiece> runs;
    hud::flatten_text_tree(step_text_tree(campaign.mission.lessons[l.index]), runs);
    for (hud::TextPiece& run : runs)
      if (!run.is_break) view.targets.push_back({std::move(run.text), 10, 10, 50, 50});
  }
  if (stuck) view.clicks.emplace_back(30.0f, 30.0f);
  return view;
}

void lesson_recorder_tick(LessonRecorder& recorder, const sim::Match& match, CampaignRun& campaign, StoryState& story) {
  const u32 now = match.tick;
  lesson_recorder_read_story(recorder, now, story);
  (void)hud::campaign::campaign_outcome_step(campaign, story);
  lesson_recorder_read_story(recorder, now, story);
  note_lesson_change(recorder, campaign, now);
  hud::campaign::campaign_lesson_run(campaign, lesson_autopilot_input(recorder, match, campaign), story);
  lesson_recorder_read_story(recorder, now, story);
  const std::optional<u64> lesson = running_lesson(campaign);
  if (!lesson || recorder.current_lesson == lesson) ++recorder.ticks_in_lesson;
  else note_lesson_change(recorder, campaign, now);
}

// ---- the campaign seat

CampaignSeat start_campaign_seat(game::Mission mission) {
  CampaignSeat seat{hud::campaign::start_campaign_run(std::move(mission), false, false, std::nullopt), {}, {}, {}, {}};
  hud::campaign::begin_campaign_story(seat.run, seat.story);
  seat.recorder.emplace();
  return seat;
}

sim::CampaignRunView campaign_run_view(const CampaignRun& run) {
  sim::CampaignRunView v;
  const game::Mission& m = run.mission;
  v.offers_last_stand = m.last_stand ? 1 : 0;
  v.outcome = run.outcome == 2 ? 0 : run.outcome + 1u;
  for (const game::LessonStep& s : m.lessons) {
    std::optional<sim::GateCircle> circle;
    if (s.area) circle = sim::GateCircle{s.area->x, s.area->y, s.area->radius};
    v.steps.push_back({s.allowed, s.area_kinds, circle, s.goal});
  }
  v.step_index = run.lesson.index;
  v.lesson_on = run.lesson.enabled;
  v.step_gate = run.lesson.phase != 0;
  v.gate_mode = hud::campaign::lesson_order_gate(run) ? 3 : 0;
  for (usize i = 0; i < m.goals.size(); ++i) {
    const game::MissionGoal& g = m.goals[i];
    if (g.tasks.size() == 1) v.goals.emplace_back(g.tasks[0]);
    else if (!g.tasks.empty()) v.goals.emplace_back(sim::seat_goal::Tasks{g.tasks});
    else if (const auto* c = std::get_if<sim::Cond>(&g.when)) v.goals.emplace_back(*c);
    else v.goals.emplace_back(sim::seat_goal::FirstUnmet{});  // an event to see: nothing to work toward
    const bool done = i < run.goals.size() && run.goals[i].done;
    v.goal_states.push_back({done ? std::max<u32>(*run.goals[i].done, 1) : 0, true});
  }
  v.barred_projects = m.barred_projects;
  if (m.scenario)
    for (const sim::Beat& b : m.scenario->beats) v.beats.push_back({b.id, b.when});
  return v;
}

void campaign_seat_orders(CampaignSeat& seat, sim::Match& match, std::vector<sim::Intent>& intents) {
  for (sim::Intent& i : sim::scripted_seat_turn(seat.seat, match, campaign_run_view(seat.run)))
    intents.push_back(std::move(i));
}

void campaign_seat_after_step(CampaignSeat& seat, const sim::Match& match, std::span<const sim::Event> events) {
  hud::campaign::campaign_run_tick(seat.run, match, events, seat.story);
  if (seat.recorder) lesson_recorder_tick(*seat.recorder, match, seat.run, seat.story);
  if (seat.run.lesson.phase != 0 && seat.seen_step != seat.run.lesson.index) {
    seat.seen_step = seat.run.lesson.index;
    seat.seat.step_started = match.tick;
  }
}

}  // namespace wq::app
