#include "wq_ui/gui/interaction.h"

#include <algorithm>
#include <limits>
#include <map>

namespace wq::ui {

void WidgetRects::insert(const WidgetRect& w) {
  auto [it, fresh] = by_id_.try_emplace(w.id, list_.size());
  if (fresh) {
    list_.push_back(w);
    return;
  }
  WidgetRect& old = list_[it->second];
  old.rect = old.rect.union_with(w.rect);
  old.interact_rect = old.interact_rect.union_with(w.interact_rect);
  old.sense = old.sense | w.sense;
  old.enabled = old.enabled || w.enabled;
}

const WidgetRect* WidgetRects::get(Id id) const {
  auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : &list_[it->second];
}

std::vector<LayerId> WidgetRects::layers() const {
  std::vector<LayerId> out;
  for (const WidgetRect& w : list_) {
    if (std::find(out.begin(), out.end(), w.layer) == out.end()) out.push_back(w.layer);
  }
  return out;
}

void WidgetRects::shift_since(std::size_t first, LayerId layer, Vec2 by, const std::function<Rect(Rect)>& clip) {
  for (std::size_t i = first; i < list_.size(); ++i) {
    if (list_[i].layer != layer) continue;
    list_[i].rect = list_[i].rect.translate(by);
    list_[i].interact_rect = clip(list_[i].interact_rect).intersect(list_[i].rect);
  }
}

void WidgetRects::clear() {
  list_.clear();
  by_id_.clear();
}

bool HitTest::contains_id(Id id) const { return std::find(contains.begin(), contains.end(), id) != contains.end(); }

namespace {

bool takes_input(LayerId layer) { return layer.order != Order::Tooltip && layer.order != Order::Debug; }

f32 distance_to(Rect r, Pos2 p) {
  const f32 dx = std::max({r.min.x - p.x, 0.0f, p.x - r.max.x});
  const f32 dy = std::max({r.min.y - p.y, 0.0f, p.y - r.max.y});
  return std::hypot(dx, dy);
}

}  // namespace

HitTest hit_test(const WidgetRects& widgets, const std::vector<LayerId>& layers, Pos2 pos, f32 search_radius,
                 const std::function<Pos2(LayerId, Pos2)>& to_layer) {
  std::map<LayerId, std::vector<const WidgetRect*>> by_layer;
  for (const WidgetRect& w : widgets.all()) by_layer[w.layer].push_back(&w);

  HitTest out;
  for (auto it = layers.rbegin(); it != layers.rend() && out.contains.empty(); ++it) {
    if (!takes_input(*it)) continue;
    auto found = by_layer.find(*it);
    if (found == by_layer.end()) continue;
    const Pos2 p = to_layer(*it, pos);
    for (const WidgetRect* w : found->second) {
      if (w->interact_rect.contains(p)) out.contains.push_back(w->id);
    }
    if (!out.contains.empty()) out.layer = *it;
  }
  if (out.contains.empty() && search_radius > 0) {
    for (auto it = layers.rbegin(); it != layers.rend() && out.contains.empty(); ++it) {
      if (!takes_input(*it)) continue;
      auto found = by_layer.find(*it);
      if (found == by_layer.end()) continue;
      const Pos2 p = to_layer(*it, pos);
      f32 best = std::numeric_limits<f32>::infinity();
      const WidgetRect* nearest = nullptr;
      for (const WidgetRect* w : found->second) {
        if (!w->sense.interactive()) continue;
        const f32 d = distance_to(w->interact_rect, p);
        if (d <= search_radius && d < best) {
          best = d;
          nearest = w;
        }
      }
      if (nearest) {
        out.contains.push_back(nearest->id);
        out.layer = *it;
      }
    }
  }
  for (Id id : out.contains) {
    const WidgetRect* w = widgets.get(id);
    if (w->sense.clicks) out.click = id;
    if (w->sense.drags) out.drag = id;
  }
  return out;
}

void Focus::begin_frame(const InputState& input) {
  interested_last_frame_ = std::move(interested_);
  interested_.clear();
  if (focused_ && std::find(interested_last_frame_.begin(), interested_last_frame_.end(), *focused_) == interested_last_frame_.end()) {
    focused_.reset();
  }
  direction_ = FocusDirection::None;
  give_to_next_ = false;
  wrap_to_last_ = false;
  for (const event::Key& k : input.key_events) {
    if (!k.pressed || k.key != keys::TAB) continue;
    const Modifiers& m = k.modifiers;
    if (m.alt || m.ctrl || m.command) continue;
    direction_ = m.shift ? FocusDirection::Previous : FocusDirection::Next;
  }
}

void Focus::interested_in_focus(Id id) {
  if (std::find(interested_.begin(), interested_.end(), id) != interested_.end()) return;
  if (give_to_next_ && !has_focus(id)) {
    focused_ = id;
    give_to_next_ = false;
  } else if (has_focus(id)) {
    if (direction_ == FocusDirection::Next) {
      give_to_next_ = true;
      direction_ = FocusDirection::None;
    } else if (direction_ == FocusDirection::Previous) {
      if (interested_.empty()) {
        wrap_to_last_ = true;
      } else {
        focused_ = interested_.back();
      }
      direction_ = FocusDirection::None;
    }
  } else if (direction_ == FocusDirection::Next && !focused_) {
    focused_ = id;
    direction_ = FocusDirection::None;
  }
  interested_.push_back(id);
}

void Focus::end_frame() {
  if (!interested_.empty()) {
    if (give_to_next_) {
      focused_ = interested_.front();
    } else if (wrap_to_last_ || (direction_ == FocusDirection::Previous && !focused_)) {
      focused_ = interested_.back();
    }
  }
  give_to_next_ = false;
  wrap_to_last_ = false;
  direction_ = FocusDirection::None;
  focused_at_last_end_ = focused_;
}

PointerInteraction PointerTracker::update(const InputState& input, const std::function<HitTest(Pos2)>& hit_at) {
  PointerInteraction out;
  const f64 now = input.time;
  for (const Event& e : input.raw.events) {
    if (const auto* move = std::get_if<event::PointerMoved>(&e)) {
      if (pressing_ && (move->pos - origin_).length() > MAX_CLICK_DIST) click_possible_ = false;
      continue;
    }
    const auto* b = std::get_if<event::PointerButton>(&e);
    if (!b) continue;
    if (b->pressed) {
      if (pressing_) continue;  // a second button while one is held
      const HitTest hits = hit_at(b->pos);
      potential_click_ = hits.click;
      potential_drag_ = hits.drag;
      button_ = b->button;
      pressing_ = true;
      origin_ = b->pos;
      press_time_ = now;
      click_possible_ = true;
      dragging_ = false;
      out.any_press = true;
      out.press_button = b->button;
      out.press_target = potential_click_ ? potential_click_ : potential_drag_;
      // A widget that senses drags but not clicks is dragged from the press on.
      if (potential_drag_ && potential_drag_ != potential_click_) {
        dragging_ = true;
        out.drag_started = potential_drag_;
      }
    } else if (pressing_ && b->button == button_) {
      if ((b->pos - origin_).length() > MAX_CLICK_DIST || now - press_time_ > max_click_duration) click_possible_ = false;
      if (click_possible_ && potential_click_ && hit_at(b->pos).contains_id(*potential_click_)) {
        out.clicked = potential_click_;
        out.button = button_;
        out.click_count = std::max<u32>(1, input.pointer.press_count[static_cast<std::size_t>(button_)]);
      }
      out.pending_click = potential_click_;
      if (dragging_) {
        out.dragged = potential_drag_;
        out.drag_stopped = potential_drag_;
      }
      potential_click_.reset();
      potential_drag_.reset();
      pressing_ = false;
      click_possible_ = false;
      dragging_ = false;
    }
  }
  if (pressing_ && !input.pointer.button_down(button_)) {
    // The release was never seen (the window lost the pointer): the press is over.
    potential_click_.reset();
    potential_drag_.reset();
    pressing_ = false;
    click_possible_ = false;
    dragging_ = false;
  }
  if (pressing_) {
    if (now - press_time_ > max_click_duration) click_possible_ = false;
    if (potential_drag_ && !dragging_ && !click_possible_) {
      dragging_ = true;
      out.drag_started = potential_drag_;
    }
    if (dragging_) out.dragged = potential_drag_;
    out.pressed_on = potential_click_ ? potential_click_ : potential_drag_;
  }
  return out;
}

}  // namespace wq::ui
