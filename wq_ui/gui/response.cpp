#include "wq_ui/gui/response.h"

#include <algorithm>

#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"

namespace wq::ui {

std::string_view widget_type_name(WidgetType t) {
  switch (t) {
    case WidgetType::Label: return "label";
    case WidgetType::Link: return "link";
    case WidgetType::TextEdit: return "text edit";
    case WidgetType::Button: return "button";
    case WidgetType::Checkbox: return "checkbox";
    case WidgetType::RadioButton: return "radio";
    case WidgetType::SelectableLabel: return "selectable";
    case WidgetType::ComboBox: return "combo box";
    case WidgetType::Slider: return "slider";
    case WidgetType::DragValue: return "drag value";
    case WidgetType::ColorButton: return "colour button";
    case WidgetType::ImageButton: return "image button";
    case WidgetType::CollapsingHeader: return "collapsing header";
    case WidgetType::ProgressIndicator: return "progress indicator";
    case WidgetType::Window: return "window";
    case WidgetType::Panel: return "panel";
    case WidgetType::Other: return "other";
  }
  return "other";
}

WidgetInfo WidgetInfo::labeled(WidgetType typ, bool enabled, std::string label) {
  WidgetInfo w;
  w.typ = typ;
  w.enabled = enabled;
  w.label = std::move(label);
  return w;
}

WidgetInfo WidgetInfo::selected_state(WidgetType typ, bool enabled, bool selected, std::string label) {
  WidgetInfo w = labeled(typ, enabled, std::move(label));
  w.selected = selected;
  return w;
}

WidgetInfo WidgetInfo::slider(bool enabled, f64 value, std::string label) {
  WidgetInfo w = labeled(WidgetType::Slider, enabled, std::move(label));
  w.value = value;
  return w;
}

bool Response::has_focus() const { return ctx_ && ctx_->focus().has_focus(id_); }
bool Response::gained_focus() const { return ctx_ && ctx_->focus().gained_focus(id_); }
bool Response::lost_focus() const { return ctx_ && ctx_->focus().lost_focus(id_); }
void Response::request_focus() const {
  if (ctx_) ctx_->request_focus(id_);
}
void Response::surrender_focus() const {
  if (ctx_) ctx_->surrender_focus(id_);
}

const Response& Response::widget_info(const WidgetInfo& info) const {
  if (ctx_) ctx_->report_widget(*this, info);
  return *this;
}

bool Response::should_show_hover_ui() const {
  if (!ctx_ || !hovered_) return false;
  const InputState& in = ctx_->input();
  if (in.pointer.any_down()) return false;
  if (ctx_->tooltip_shown_last_frame(id_)) return true;
  const f64 rested = in.time - in.pointer.last_move_time;
  const f64 delay = ctx_->style().interaction.tooltip_delay;
  if (rested >= delay) return true;
  ctx_->request_repaint_after(delay - rested);
  return false;
}

Response Response::on_hover_text(std::string_view text) const {
  if (enabled_ && !text.empty() && should_show_hover_ui()) show_tooltip_text(*ctx_, id_, rect_, text);
  return *this;
}

Response Response::on_hover_ui(const std::function<void(Ui&)>& body) const {
  if (enabled_ && should_show_hover_ui()) show_tooltip_body(*ctx_, id_, rect_, body);
  return *this;
}

Response Response::on_disabled_hover_text(std::string_view text) const {
  if (!enabled_ && !text.empty() && should_show_hover_ui()) show_tooltip_text(*ctx_, id_, rect_, text);
  return *this;
}

Response Response::union_with(const Response& o) const {
  Response r = *this;
  r.rect_ = rect_.union_with(o.rect_);
  r.interact_rect_ = interact_rect_.union_with(o.interact_rect_);
  r.sense_ = sense_ | o.sense_;
  r.enabled_ = enabled_ || o.enabled_;
  r.contains_pointer_ = contains_pointer_ || o.contains_pointer_;
  r.hovered_ = hovered_ || o.hovered_;
  r.pointer_down_on_ = pointer_down_on_ || o.pointer_down_on_;
  for (std::size_t i = 0; i < clicked_.size(); ++i) r.clicked_[i] = clicked_[i] || o.clicked_[i];
  r.keyboard_click_ = keyboard_click_ || o.keyboard_click_;
  r.double_clicked_ = double_clicked_ || o.double_clicked_;
  r.triple_clicked_ = triple_clicked_ || o.triple_clicked_;
  r.drag_started_ = drag_started_ || o.drag_started_;
  r.dragged_ = dragged_ || o.dragged_;
  r.drag_stopped_ = drag_stopped_ || o.drag_stopped_;
  r.drag_delta_ = dragged_ ? drag_delta_ : o.drag_delta_;
  if (!r.interact_pointer_pos_) r.interact_pointer_pos_ = o.interact_pointer_pos_;
  r.changed_ = changed_ || o.changed_;
  return r;
}

}  // namespace wq::ui
