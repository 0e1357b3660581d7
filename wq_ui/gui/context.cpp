#include "wq_ui/gui/context.h"

#include <algorithm>

#include "wq_ui/gui/painter.h"

namespace wq::ui {

Context::Context()
    : fonts_(std::make_unique<Fonts>()),
      dark_style_(std::make_shared<const Style>(Style::dark())),
      light_style_(std::make_shared<const Style>(Style::light())) {}

Context::~Context() = default;

void Context::set_zoom_factor(f32 zoom) {
  if (zoom > 0 && zoom != zoom_factor_) {
    zoom_factor_ = zoom;
    request_repaint();
  }
}

void Context::begin_frame(RawInput raw) {
  if (in_frame_) end_frame();
  const f32 native = raw.native_pixels_per_point > 0 ? raw.native_pixels_per_point : 1.0f;
  pixels_per_point_ = native * zoom_factor_;
  input_ = InputState::begin_frame(input_, std::move(raw), pixels_per_point_);
  ++frame_nr_;
  repaint_after_.reset();
  platform_output_ = PlatformOutput{};
  graphics_.clear();
  begin_interaction();
  // A bake asked for during the last frame happens now; galleys made with the
  // stand-in sizes are dropped with the old texture.
  if (fonts_->begin_frame(pixels_per_point_)) galleys_.clear();
  in_frame_ = true;
}

FullOutput Context::end_frame() {
  end_interaction();
  std::vector<LayerPaint> paints;
  for (LayerId id : layer_order_.sorted(graphics_.layer_ids())) {
    paints.push_back(LayerPaint{id, &graphics_.list(id), layer_transform(id)});
  }
  tessellator_.tessellate(paints, pixels_per_point_, input_.raw.screen_size_px, *fonts_);
  galleys_.end_frame();
  fonts_->end_frame();
  in_frame_ = false;
  if (fonts_->bake_pending()) request_repaint();

  FullOutput out;
  out.platform_output = platform_output_;
  out.repaint_after = repaint_after_;
  out.pixels_per_point = pixels_per_point_;
  out.screen_size_px = input_.raw.screen_size_px;
  out.font_texture_version = fonts_->texture_version();
  if (handed_font_version_ != fonts_->texture_version()) {
    out.font_image = &fonts_->image();
    handed_font_version_ = fonts_->texture_version();
  }
  out.texture_uploads = textures_.take_uploads();
  out.tessellated = &tessellator_;
  return out;
}

FullOutput Context::run(RawInput input, const std::function<void(Context&)>& frame) {
  begin_frame(std::move(input));
  frame(*this);
  return end_frame();
}

void Context::request_repaint() { repaint_after_ = 0.0; }
void Context::request_repaint_after(f64 seconds) {
  repaint_after_ = std::min(repaint_after_.value_or(seconds), std::max(0.0, seconds));
}

f32 Context::animate_bool_with_time(Id id, bool on, f32 seconds) {
  bool animating = false;
  const f32 v = animations_.animate_bool(id, on, seconds, input_.time, animating);
  if (animating) request_repaint();
  return v;
}

f32 Context::animate_value_with_time(Id id, f32 target, f32 seconds) {
  bool animating = false;
  const f32 v = animations_.animate_value(id, target, seconds, input_.time, animating);
  if (animating) request_repaint();
  return v;
}

void Context::set_fonts(FontDefinitions definitions) {
  fonts_->set_definitions(std::move(definitions));
  galleys_.clear();
}

std::shared_ptr<const Galley> Context::layout(LayoutJob job) { return galleys_.layout(*fonts_, std::move(job)); }

std::shared_ptr<const Galley> Context::layout_no_wrap(std::string text, FontId font, Color32 color) {
  return layout(LayoutJob::simple(std::move(text), std::move(font), color, std::numeric_limits<f32>::infinity()));
}

std::shared_ptr<const Galley> Context::layout_wrapped(std::string text, FontId font, Color32 color, f32 wrap_width) {
  return layout(LayoutJob::simple(std::move(text), std::move(font), color, wrap_width));
}

Theme Context::theme() const { return theme_preference_ == ThemePreference::Light ? Theme::Light : Theme::Dark; }
void Context::set_theme(ThemePreference preference) { theme_preference_ = preference; }
const Style& Context::style() const { return style_of(theme()); }
const Style& Context::style_of(Theme theme) const { return theme == Theme::Dark ? *dark_style_ : *light_style_; }
std::shared_ptr<const Style> Context::style_shared() const { return theme() == Theme::Dark ? dark_style_ : light_style_; }

void Context::style_mut_of(Theme theme, const std::function<void(Style&)>& change) {
  std::shared_ptr<const Style>& slot = theme == Theme::Dark ? dark_style_ : light_style_;
  // Copy on write: a frame in flight may still hold the old style.
  auto copy = std::make_shared<Style>(*slot);
  change(*copy);
  slot = std::move(copy);
}

void Context::all_styles_mut(const std::function<void(Style&)>& change) {
  style_mut_of(Theme::Dark, change);
  style_mut_of(Theme::Light, change);
}

void Context::set_visuals_of(Theme theme, Visuals visuals) {
  style_mut_of(theme, [&](Style& s) { s.visuals = std::move(visuals); });
}

void Context::begin_interaction() {
  widgets_last_frame_ = std::move(widgets_this_frame_);
  widgets_this_frame_.clear();
  report_index_.clear();
  tooltips_last_frame_ = std::move(tooltips_this_frame_);
  tooltips_this_frame_.clear();
  scroll_request_.reset();
  focus_.begin_frame(input_);

  const f32 radius = style().interaction.interact_radius;
  auto to_layer = [this](LayerId l, Pos2 p) { return layer_transform(l).inverse().apply(p); };
  auto hit_at = [&](Pos2 p) { return hit_test(widgets_last_frame_, hit_layers_, p, radius, to_layer); };
  hits_ = input_.pointer.hover_pos ? hit_at(*input_.pointer.hover_pos) : HitTest{};
  pointer_ = tracker_.update(input_, hit_at);

  // A press on a focusable widget focuses it; a press anywhere else lets go.
  if (pointer_.any_press && pointer_.press_button == PointerButton::Primary) {
    const WidgetRect* w = pointer_.press_target ? widgets_last_frame_.get(*pointer_.press_target) : nullptr;
    if (w && w->sense.focusable && w->enabled) {
      focus_.request_focus(w->id);
    } else {
      focus_.clear();
    }
  }
  // Enter or Space on the focused widget acts as a click.
  if (focus_.focused() && !text_edit_focused() && (input_.key_pressed(keys::ENTER) || input_.key_pressed(keys::SPACE))) {
    pointer_.keyboard_clicked = focus_.focused();
  }
}

void Context::end_interaction() {
  focus_.end_frame();
  for (const WidgetRect& w : widgets_this_frame_.all()) layer_order_.touch(w.layer);
  hit_layers_ = layer_order_.sorted(widgets_this_frame_.layers());
  types_last_frame_.clear();
  for (const WidgetReport& r : platform_output_.widgets) types_last_frame_[r.id] = r.info.typ;
  platform_output_.wants_pointer_input =
      pointer_.pressed_on.has_value() || (hits_.layer && hits_.layer->order != Order::Background);
  platform_output_.wants_keyboard_input = text_edit_focused();
}

Response Context::interact(LayerId layer, Rect clip_rect, Rect rect, Id id, Sense sense, bool enabled) {
  const Rect interact_rect = rect.intersect(clip_rect);
  widgets_this_frame_.insert(WidgetRect{id, layer, rect, interact_rect, sense, enabled});

  Response r;
  r.ctx_ = this;
  r.layer_ = layer;
  r.id_ = id;
  r.rect_ = rect;
  r.interact_rect_ = interact_rect;
  r.sense_ = sense;
  r.enabled_ = enabled;
  r.contains_pointer_ = hits_.contains_id(id);
  r.pointer_down_on_ = pointer_.pressed_on == id;
  if (r.contains_pointer_) {
    if (pointer_.pressed_on) {
      r.hovered_ = r.pointer_down_on_;  // while a widget is held, only it is hovered
    } else {
      r.hovered_ = !sense.interactive() || hits_.click == id || hits_.drag == id;
    }
  }
  if (enabled) {
    if (sense.clicks && pointer_.clicked == id) {
      r.clicked_[static_cast<std::size_t>(pointer_.button)] = true;
      if (pointer_.button == PointerButton::Primary) {
        r.double_clicked_ = pointer_.click_count == 2;
        r.triple_clicked_ = pointer_.click_count == 3;
      }
    }
    r.keyboard_click_ = sense.clicks && pointer_.keyboard_clicked == id;
    if (sense.drags) {
      r.drag_started_ = pointer_.drag_started == id;
      r.dragged_ = pointer_.dragged == id;
      r.drag_stopped_ = pointer_.drag_stopped == id;
      if (r.dragged_) r.drag_delta_ = input_.pointer.delta;
    }
    if (sense.focusable) focus_.interested_in_focus(id);
  } else {
    focus_.surrender_focus(id);
  }
  if (r.pointer_down_on_ || r.clicked_[0] || r.clicked_[1] || r.clicked_[2]) r.interact_pointer_pos_ = input_.pointer.interact_pos;
  return r;
}

std::optional<LayerId> Context::layer_id_at(Pos2 pos) const {
  auto to_layer = [this](LayerId l, Pos2 p) { return layer_transform(l).inverse().apply(p); };
  return hit_test(widgets_last_frame_, hit_layers_, pos, 0, to_layer).layer;
}

std::optional<WidgetType> Context::widget_type_last_frame(Id id) const {
  auto it = types_last_frame_.find(id);
  if (it == types_last_frame_.end()) return std::nullopt;
  return it->second;
}

bool Context::text_edit_focused() const {
  const std::optional<Id> f = focus_.focused();
  return f && widget_type_last_frame(*f) == WidgetType::TextEdit;
}

void Context::report_widget(const Response& r, const WidgetInfo& info) {
  auto event = [&](OutputEventKind kind) { platform_output_.events.push_back(OutputEvent{kind, r.id(), info}); };
  if (r.clicked()) event(OutputEventKind::Clicked);
  if (r.double_clicked()) event(OutputEventKind::DoubleClicked);
  if (r.triple_clicked()) event(OutputEventKind::TripleClicked);
  if (r.gained_focus()) event(OutputEventKind::FocusGained);
  if (r.changed()) event(OutputEventKind::ValueChanged);
  WidgetReport report{r.id(), r.layer_id(), r.rect(), info};
  auto [it, fresh] = report_index_.try_emplace(r.id(), platform_output_.widgets.size());
  if (fresh) {
    platform_output_.widgets.push_back(std::move(report));
  } else {
    platform_output_.widgets[it->second] = std::move(report);
  }
}

bool Context::tooltip_shown_last_frame(Id widget) const {
  return std::find(tooltips_last_frame_.begin(), tooltips_last_frame_.end(), widget) != tooltips_last_frame_.end();
}

Painter Context::layer_painter(LayerId layer) {
  layer_order_.touch(layer);
  return Painter(*this, layer, screen_rect());
}

void Context::set_transform_layer(LayerId layer, TSTransform transform) {
  if (transform.is_identity()) {
    layer_transforms_.erase(layer);
  } else {
    layer_transforms_[layer] = transform;
  }
}

TSTransform Context::layer_transform(LayerId layer) const {
  auto it = layer_transforms_.find(layer);
  return it == layer_transforms_.end() ? TSTransform{} : it->second;
}

Context::LayerMarks Context::layer_marks(LayerId layer) {
  return {graphics_.list(layer).size(), widgets_this_frame_.all().size(), platform_output_.widgets.size()};
}

void Context::shift_layer_since(LayerId layer, LayerMarks since, Vec2 by) {
  if (by == Vec2{}) return;
  const Rect screen = screen_rect();
  const TSTransform move{1, by};
  auto clip = [&](Rect r) {
    if (r.min.x > screen.min.x) r.min.x += by.x;
    if (r.max.x < screen.max.x) r.max.x += by.x;
    if (r.min.y > screen.min.y) r.min.y += by.y;
    if (r.max.y < screen.max.y) r.max.y += by.y;
    return r;
  };
  PaintList& shapes = graphics_.list(layer);
  for (std::size_t i = since.shapes; i < shapes.size(); ++i) {
    transform_shape(shapes[i].shape, move);
    shapes[i].clip_rect = clip(shapes[i].clip_rect);
  }
  widgets_this_frame_.shift_since(since.widgets, layer, by, clip);
  std::vector<WidgetReport>& reports = platform_output_.widgets;
  for (std::size_t i = since.reports; i < reports.size(); ++i)
    if (reports[i].layer == layer) reports[i].rect = reports[i].rect.translate(by);
}

}  // namespace wq::ui
