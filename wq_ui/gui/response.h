#pragma once
// What a widget asks of the pointer and keyboard (its sense), what it learns
// back for the frame (its response), and what it reports about itself (its
// widget info: the frame's output events and the widget-info log that the
// accessibility output, the interface sounds and the tests read).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wq_ui/gui/input.h"
#include "wq_ui/gui/layers.h"

namespace wq::ui {

class Context;
class Ui;

// What a widget reacts to. Hover is always sensed; a widget that can be clicked
// or dragged can also take keyboard focus.
struct Sense {
  bool clicks = false;
  bool drags = false;
  bool focusable = false;

  static constexpr Sense hover() { return {}; }
  static constexpr Sense click() { return {true, false, true}; }
  static constexpr Sense drag() { return {false, true, true}; }
  static constexpr Sense click_and_drag() { return {true, true, true}; }
  constexpr Sense operator|(Sense o) const { return {clicks || o.clicks, drags || o.drags, focusable || o.focusable}; }
  constexpr bool interactive() const { return clicks || drags; }
  friend constexpr bool operator==(Sense, Sense) = default;
};

enum class WidgetType : u8 {
  Label,
  Link,
  TextEdit,
  Button,
  Checkbox,
  RadioButton,
  SelectableLabel,
  ComboBox,
  Slider,
  DragValue,
  ColorButton,
  ImageButton,
  CollapsingHeader,
  ProgressIndicator,
  Window,
  Panel,
  Other,
};
std::string_view widget_type_name(WidgetType t);

// How a widget describes itself.
struct WidgetInfo {
  WidgetType typ = WidgetType::Other;
  bool enabled = true;
  std::string label;
  std::optional<bool> selected;     // checkable and selectable widgets
  std::optional<f64> value;         // sliders and number fields
  std::optional<std::string> text_value;  // text fields

  static WidgetInfo labeled(WidgetType typ, bool enabled, std::string label);
  static WidgetInfo selected_state(WidgetType typ, bool enabled, bool selected, std::string label);
  static WidgetInfo slider(bool enabled, f64 value, std::string label);
  friend bool operator==(const WidgetInfo&, const WidgetInfo&) = default;
};

enum class OutputEventKind : u8 { Clicked, DoubleClicked, TripleClicked, FocusGained, ValueChanged };

// One event of the frame's output: what happened to a widget, with its info.
struct OutputEvent {
  OutputEventKind kind = OutputEventKind::Clicked;
  Id id;
  WidgetInfo info;
};

// One line of the frame's widget-info log: a widget that reported itself.
struct WidgetReport {
  Id id;
  LayerId layer;
  Rect rect;
  WidgetInfo info;
};

// The frame's answer to a widget that interacted: whether the pointer is over
// it, whether it was pressed, clicked or dragged, whether it has keyboard
// focus. Responses are values; the methods that act (focus, widget info,
// hover texts) go through the context that made the response.
class Response {
 public:
  Response() = default;

  Id id() const { return id_; }
  LayerId layer_id() const { return layer_; }
  // The widget's rectangle, and the part of it that the pointer can reach (its clip).
  Rect rect() const { return rect_; }
  Rect interact_rect() const { return interact_rect_; }
  Sense sense() const { return sense_; }
  bool enabled() const { return enabled_; }

  // The pointer is over the widget, whatever lies above it in the same layer.
  bool contains_pointer() const { return contains_pointer_; }
  // The pointer is over the widget and the widget is the one it would act on:
  // the topmost one that senses what the widget senses, or any hover-only
  // widget; while a pointer button is held down on a widget, only that one.
  bool hovered() const { return hovered_; }
  // A pointer button went down on this widget and is still held.
  bool is_pointer_button_down_on() const { return pointer_down_on_; }
  // A primary click, or Enter or Space while the widget has keyboard focus.
  bool clicked() const { return clicked_[0] || keyboard_click_; }
  bool keyboard_clicked() const { return keyboard_click_; }
  bool double_clicked() const { return double_clicked_; }
  bool triple_clicked() const { return triple_clicked_; }
  bool drag_started() const { return drag_started_; }
  bool dragged() const { return dragged_; }
  bool drag_stopped() const { return drag_stopped_; }
  Vec2 drag_delta() const { return drag_delta_; }
  // Where the pointer is while it interacts with the widget (pressed on it, or clicking it).
  std::optional<Pos2> interact_pointer_pos() const { return interact_pointer_pos_; }

  bool has_focus() const;
  bool gained_focus() const;
  bool lost_focus() const;
  void request_focus() const;
  void surrender_focus() const;

  // A widget that edits a value marks the frame in which the value changed.
  bool changed() const { return changed_; }
  void mark_changed() { changed_ = true; }

  // Reports the widget: an output event for each of clicked, double- and
  // triple-clicked (primary button), gained focus and changed, and a line in
  // the frame's widget-info log (the last report of an id in a frame stands).
  const Response& widget_info(const WidgetInfo& info) const;

  // True when a hover text for this widget should show now: enabled, hovered,
  // no pointer button held, and the pointer at rest long enough (or the text
  // already showing since the last frame).
  bool should_show_hover_ui() const;
  // The standard hover text: a label in a tooltip near the pointer while the
  // widget is enabled and hovered. An empty text shows nothing.
  Response on_hover_text(std::string_view text) const;
  // The same for a disabled widget only.
  Response on_disabled_hover_text(std::string_view text) const;
  // A tooltip with the caller's body, shown when the standard hover text would be.
  Response on_hover_ui(const std::function<void(Ui&)>& body) const;

  // One response for two widgets: hovered or clicked when either is.
  Response union_with(const Response& other) const;

 private:
  friend class Context;
  Context* ctx_ = nullptr;
  LayerId layer_;
  Id id_;
  Rect rect_ = Rect::nothing();
  Rect interact_rect_ = Rect::nothing();
  Sense sense_;
  bool enabled_ = true;
  bool contains_pointer_ = false;
  bool hovered_ = false;
  bool pointer_down_on_ = false;
  std::array<bool, NUM_POINTER_BUTTONS> clicked_{};
  bool keyboard_click_ = false;
  bool double_clicked_ = false;
  bool triple_clicked_ = false;
  bool drag_started_ = false;
  bool dragged_ = false;
  bool drag_stopped_ = false;
  Vec2 drag_delta_;
  std::optional<Pos2> interact_pointer_pos_;
  bool changed_ = false;
};

// A response with what a container's contents returned.
template <class R>
struct InnerResponse {
  R inner;
  Response response;
};
template <>
struct InnerResponse<void> {
  Response response;
};

}  // namespace wq::ui
