#pragma once
// The label widget: a text (plain or a layout job) placed in a ui. In a column
// it wraps at the ui's available width unless its job sets a width; in a row
// it stays on one line.

#include <string>

#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"

namespace wq::ui {

class Label {
 public:
  explicit Label(std::string text);
  explicit Label(LayoutJob job);
  // Wrapping: none = the ui's default (wrap in columns, not in rows).
  Label& wrap(bool wrap) {
    wrap_ = wrap;
    return *this;
  }
  Label& sense(Sense sense) {
    sense_ = sense;
    return *this;
  }

  // Lays the text out for the ui: the job ready to be laid out.
  LayoutJob job_for(const Ui& ui) const;
  Response ui(Ui& ui) const;

 private:
  std::optional<std::string> text_;
  std::optional<LayoutJob> job_;
  std::optional<bool> wrap_;
  Sense sense_ = Sense::hover();
};

}  // namespace wq::ui
