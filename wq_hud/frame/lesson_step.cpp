#include "wq_hud/frame/lesson_step.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "wq_hud/areas/painted_areas.h"
#include "wq_hud/campaign/story/panel.h"
#include "wq_hud/campaign/story/pin.h"
#include "wq_hud/campaign/story/spotlight.h"
#include "wq_hud/frame/opening.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/phone_record.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud::story {

u8 lesson_sheet_byte(u8 open_sheet) {
  switch (open_sheet) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return 255;
  }
}

std::optional<std::string> lesson_hint(const game::LessonStep& step, bool touch) {
  for (auto it = step.hints.rbegin(); it != step.hints.rend(); ++it) {
    if (!it->shown || (it->layout != 2 && it->layout != (touch ? 1 : 0))) continue;
    return touch && it->touch_text ? *it->touch_text : it->text;
  }
  return std::nullopt;
}

HudAction campaign_scene_action(const campaign::CampaignAction& action) {
  namespace ca = campaign::action;
  return std::visit(
      [](const auto& a) -> HudAction {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, ca::GoToChapter>) return hud_action::CampaignScene{0, a.id};
        else if constexpr (std::is_same_v<T, ca::Retry>) return hud_action::CampaignScene{1, a.id};
        else if constexpr (std::is_same_v<T, ca::OpenCampaign>) return hud_action::CampaignScene{2, {}};
        else return hud_action::LeaveMatch{};
      },
      action);
}

std::optional<HudAction> campaign_end_choice(campaign::CampaignRun& run, StoryState& story) {
  const std::optional<campaign::CampaignAction> picked = campaign::campaign_outcome_step(run, story);
  if (!picked) return std::nullopt;
  // The last chapter's end plays the closing film; its end leaves the match.
  if (run.phase == 5 && std::holds_alternative<campaign::action::LeaveMatch>(*picked))
    return hud_action::CampaignScene{3, {}};
  return campaign_scene_action(*picked);
}

std::vector<ui::NamedRect> found_guide_targets(std::span<const std::string> targets, const GuideScene& scene) {
  std::vector<ui::NamedRect> found;
  // Each pass takes the first of the names left that can be pointed at, then
  // goes on after it.
  while (const std::optional<ui::NamedRect> next = first_pointable_control(targets, scene)) {
    found.push_back(*next);
    targets = targets.subspan(static_cast<usize>(std::ranges::find(targets, next->name) - targets.begin()) + 1);
  }
  return found;
}

std::optional<std::string> take_music_cue(StoryState& story) {
  if (!story.entries.empty())
    if (std::optional<std::string> cue = std::exchange(story.entries.front().cue, std::nullopt))
      story.cues.push_back(std::move(*cue));
  if (story.cues.empty()) return std::nullopt;
  std::string last = std::move(story.cues.back());
  story.cues.clear();
  return last;
}

namespace {

ui::PanelRects joined(ui::PanelRects a, const ui::PanelRects& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The current step while the lesson has one.
const game::LessonStep* current_step(const campaign::CampaignRun& run) {
  const campaign::LessonState& l = run.lesson;
  if (!l.enabled || !l.started || l.phase == 0 || l.index >= run.mission.lessons.size()) return nullptr;
  return &run.mission.lessons[l.index];
}

const std::optional<game::GuideTarget>& step_target(const game::LessonStep& step, bool phone) {
  return phone && step.phone_guide ? step.phone_guide : step.guide;
}

campaign::LessonView snapshot(const ui::Context& ctx, const Hud& hud, const HudInput& in,
                              const std::vector<ui::NamedRect>& goal_targets) {
  campaign::LessonView v;
  const ui::PointerState& p = ctx.input().pointer;
  if ((p.any_down() || p.button_pressed(ui::PointerButton::Primary)) && p.interact_pos)
    v.clicks.emplace_back(p.interact_pos->x, p.interact_pos->y);
  for (const ui::NamedRect& r : goal_targets)
    v.targets.push_back({r.name, r.rect.min.x, r.rect.min.y, r.rect.max.x, r.rect.max.y});
  v.clock = ctx.input().time;
  const auto& fp = in.view_footprint;
  const bool known = std::any_of(fp.begin(), fp.end(), [](const auto& q) { return q.first != 0 || q.second != 0; });
  if (known) {
    v.camera = campaign::CameraSpot{in.camera_offset.first, in.camera_offset.second, in.camera_distance};
    v.yaw = std::atan2(fp[1].second - fp[0].second, fp[1].first - fp[0].first) * 57.29578f;
  }
  v.mark = hud.game_speed;
  const f32 percent = std::round(hud.attack_share * 100.0f);
  v.count = percent <= 0 || std::isnan(percent) ? 0 : percent >= 4294967295.0f ? 0xffffffffu : static_cast<u32>(percent);
  v.slider = hud.troop_share;
  v.mark_byte = hud.paused ? 1 : 0;
  v.page = lesson_sheet_byte(hud.open_sheet);
  return v;
}

// What the window's dock reads of the chapter: the controls the lesson holds
// back until their codes are opened.
void copy_chapter_controls(Hud& hud, const campaign::CampaignRun& run) {
  if (!run.lesson.enabled || run.mission.locked_controls.empty()) return;
  if (!hud.campaign_run) hud.campaign_run = CampaignRun{};
  hud.campaign_run->lesson_gate = 1;
  hud.campaign_run->held_controls = run.mission.locked_controls;
  hud.campaign_run->released_controls = run.lesson.unlocked;
}

}  // namespace

const game::GuideTarget* lesson_guide_target(const campaign::CampaignRun& run, bool phone) {
  const game::LessonStep* step = current_step(run);
  if (!step) return nullptr;
  const std::optional<game::GuideTarget>& target = step_target(*step, phone);
  return target ? &*target : nullptr;
}

GuideScene lesson_guide_scene(const Hud& hud, const HudInput& in, ui::PanelRects panels, ui::PanelRects widgets,
                              f32 zoom) {
  const auto zoomed = [zoom](ui::Rect r) {
    return ui::Rect{{r.min.x * zoom, r.min.y * zoom}, {r.max.x * zoom, r.max.y * zoom}};
  };
  GuideScene scene;
  if (const std::optional<LessonWorldSpot>& w = in.lesson_world_spot)
    scene.world_spot = GuideScene::WorldSpot{w->centre, w->radius};
  scene.panel_rects = std::move(panels);
  scene.hud_rects = std::move(widgets);
  for (const auto& e : hud.element_list)
    scene.elements.push_back({{e.code, e.index, e.value16, e.value32}, zoomed(e.rect)});
  for (const auto& [kind, rect] : hud.phone_build_tiles) scene.dock_tiles.push_back({kind, zoomed(rect)});
  scene.phone = hud.layout_class == 2;
  return scene;
}

void lesson_frame_step(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions, f32 zoom) {
  const ui::PanelRects panels = zoom_labelled_rects(ui::anchor_rects(ctx), zoom);
  const ui::PanelRects widgets =
      zoom_labelled_rects(joined(ui::read_control_list(ctx).value_or(ui::PanelRects{}), ui::guide_targets(ctx)), zoom);
  const bool touch = hud.touch_scale.has_value();
  const bool phone = hud.layout_class == 2;
  const ui::Rect screen = ctx.screen_rect();

  StoryLayout layout;
  layout.named_rects = joined(panels, widgets);
  layout.screen = screen;
  layout.scale = touch ? *hud.touch_scale : 1.0f;
  layout.touch = touch;
  if (phone) {
    // The phone HUD's rectangles of this frame; before its first frame the
    // story keeps to the screen inset as that layout insets it.
    PhoneStoryRects ph;
    if (hud.phone_hud_layout) {
      const PhoneHudLayout& l = *hud.phone_hud_layout;
      ph = {l.power_on, l.power, l.inner, l.top_bar, l.strip, l.minimap, l.bottom_bar, l.drawer_area};
    } else {
      const f32 s = layout.scale;
      ph.inner = {{screen.min.x + 24 * s, screen.min.y + 8 * s}, {screen.max.x - 24 * s, screen.max.y - 8 * s}};
      ph.top_bar = ph.strip = {screen.min, {screen.max.x, screen.min.y}};
      ph.minimap = ph.bottom_bar = ph.drawer_area = {{screen.min.x, screen.max.y}, screen.max};
    }
    layout.phone = ph;
  } else {
    layout.bottom_bar = ui::find_named_rect(panels, "dock");
  }

  GuideSpot spot;
  std::optional<std::string> hint;
  campaign::CampaignRun* run = hud.mission_run.get();
  if (run) {
    copy_chapter_controls(hud, *run);
    if (const game::LessonStep* step = current_step(*run)) {
      const std::optional<game::GuideTarget>& target = step_target(*step, phone);
      const GuideScene scene = lesson_guide_scene(hud, in, panels, widgets, zoom);
      if (target) spot = guide_prerequisite_hint(*target, scene);
      std::vector<ui::NamedRect> goals;
      if (run->lesson.phase == 2) {
        goals = found_guide_targets(step->goal_targets, scene);
        hint = lesson_hint(*step, touch);
      }
      campaign::LessonView view = snapshot(ctx, hud, in, goals);
      if (target) view.fixed_target = game::guide_target_name(*target).value_or("");
      campaign::campaign_lesson_run(*run, view, hud.story);
      layout.lesson_count = static_cast<u32>(std::min<u64>(run->lesson.index, 0xffffffffu));
      layout.lesson_flag = 1;
    }
  }

  const bool line_or_nothing =
      hud.story.entries.empty() || std::holds_alternative<Line>(hud.story.entries.front().item);
  if (spot.kind != 2) {
    layout.spotlight = spot.rect;
    if (line_or_nothing) {
      lesson_spotlight(ctx, spot, screen, layout.scale, ctx.input().time);
      ctx.move_to_top({ui::Order::Foreground, ui::Id::make(SPOTLIGHT_LAYER)});
      ctx.request_repaint();
    }
  }

  bool pinned = false;
  if (hud.story.entries.empty() && hint) {
    show_lesson_pin(ctx, layout, *hint, spot.hint ? std::optional<std::string_view>(*spot.hint) : std::nullopt);
    pinned = true;
  }
  if (!hud.story.entries.empty() || hud.story.remark || !hud.story.remarks.empty() || hint)
    draw_story_panel(ctx, hud.story, layout, pinned);

  if (run)
    if (std::optional<HudAction> picked = campaign_end_choice(*run, hud.story)) actions.push_back(std::move(*picked));
}

}  // namespace wq::hud::story
