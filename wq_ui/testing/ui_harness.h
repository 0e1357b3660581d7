#pragma once
// A headless GUI with a pointer and a keyboard for interaction tests: frames
// run on a steady clock, events are queued for the next frame, and the frame's
// widget-info log and output events are kept for reading.

#include <deque>
#include <functional>
#include <string>

#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/ui.h"

namespace wq::ui::testing {

class Harness {
 public:
  // Test after test the fixtures bake the same fonts: the process keeps the
  // last bakes for the next harness.
  explicit Harness(Vec2 screen = {400, 300}) : runner_(screen) { keep_font_bakes(KEPT_BAKES); }
  static constexpr std::size_t KEPT_BAKES = 24;

  Context& ctx() { return runner_.ctx(); }
  HeadlessRunner& runner() { return runner_; }

  FullOutput frame(const std::function<void(Ui&)>& body) {
    // The body may still read the last frame's reports.
    FullOutput next = runner_.run([&](Context& c) {
      Ui ui(c, LayerId{Order::Background, Id::make("root")}, Id::make("root"), c.screen_rect());
      body(ui);
    });
    keep(std::move(next));
    return last_;
  }
  // Frames until none is wanted at once (fonts baked, animations done).
  FullOutput settle(const std::function<void(Ui&)>& body, int max_frames = 10) {
    for (int i = 0; i < max_frames; ++i) {
      frame(body);
      if (!last_.repaint_after || *last_.repaint_after > 0) break;
    }
    return last_;
  }
  FullOutput frame_ctx(const std::function<void(Context&)>& body) {
    keep(runner_.run(body));
    return last_;
  }
  const FullOutput& last() const { return last_; }

  void move(Pos2 p) { runner_.push_event(event::PointerMoved{p}); }
  void press(Pos2 p, PointerButton b = PointerButton::Primary) { runner_.push_event(event::PointerButton{p, b, true, {}}); }
  void release(Pos2 p, PointerButton b = PointerButton::Primary) { runner_.push_event(event::PointerButton{p, b, false, {}}); }
  // A primary click at p, as a player makes it: the pointer comes over the
  // point for one frame, then presses and releases, a frame after each.
  void click(Pos2 p, const std::function<void(Ui&)>& body) {
    move(p);
    frame(body);
    press(p);
    frame(body);
    release(p);
    frame(body);
  }
  void key(const char* name, Modifiers m = {}) {
    runner_.push_key(name, true, m);
    runner_.push_key(name, false, m);
  }

  // The log line of a widget by type and label, or null. It stays readable
  // for KEPT_FRAMES more frames: a test clicks where a button was drawn.
  const WidgetReport* report(WidgetType type, std::string_view label) const {
    for (const WidgetReport& w : last_.platform_output.widgets) {
      if (w.info.typ == type && w.info.label == label) return &w;
    }
    return nullptr;
  }
  int count_events(OutputEventKind kind, std::string_view label) const {
    int n = 0;
    for (const OutputEvent& e : last_.platform_output.events) n += e.kind == kind && e.info.label == label;
    return n;
  }

 static constexpr std::size_t KEPT_FRAMES = 16;

 private:
  // The last frame's output moves into the kept ones (its lists keep their
  // storage, so the reports handed out of it stay where they were) and the
  // new one takes its place.
  void keep(FullOutput next) {
    kept_.push_back(std::move(last_));
    if (kept_.size() > KEPT_FRAMES) kept_.pop_front();
    last_ = std::move(next);
  }

  HeadlessRunner runner_;
  FullOutput last_;
  std::deque<FullOutput> kept_;
};

}  // namespace wq::ui::testing
