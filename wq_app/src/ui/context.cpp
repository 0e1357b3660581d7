#include "wq_app/ui/context.h"

#include <algorithm>

#include "wq_app/ui/painter.h"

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
  // A bake asked for during the last frame happens now; galleys made with the
  // stand-in sizes are dropped with the old texture.
  if (fonts_->begin_frame(pixels_per_point_)) galleys_.clear();
  in_frame_ = true;
}

FullOutput Context::end_frame() {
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

f32 Context::animate_bool(Id id, bool on) { return animate_bool_with_time(id, on, style().animation_time); }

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

}  // namespace wq::ui
