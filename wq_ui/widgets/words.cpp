#include "wq_ui/widgets/words.h"

#include <algorithm>

#include <array>
#include <clocale>
#include <cwctype>
#include <locale.h>

#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

namespace {

using namespace std::string_view_literals;

constexpr std::array<std::pair<std::string_view, std::string_view>, 61> PHRASES{{
    {"unless Shift is held"sv, "unless Lock is on"sv},
    {"Shift places more"sv, "Lock keeps it armed"sv},
    {"Shift places several"sv, "Lock places several"sv},
    {"Shift buys more"sv, "Lock buys more"sv},
    {"Shift-wheel"sv, "the share chip"sv},
    {"Shift-drag"sv, "Select ships, then drag"sv},
    {"Shift+X"sv, "Call off all"sv},
    {"Ctrl-click"sv, "ALL in the attack row"sv},
    {"Alt-click"sv, "1% in the attack row"sv},
    {"Shift-click"sv, "SEA in the attack row"sv},
    {"Alt-right-click"sv, "Long-press, then Inspect"sv},
    {"Esc cancels"sv, "X cancels"sv},
    {"Esc lets go"sv, "X lets go"sv},
    {"Esc stops"sv, "X stops"sv},
    {"Esc puts it back"sv, "X puts it back"sv},
    {" \u00B7 Esc aborts"sv, ""sv},
    {"Esc aborts"sv, "Call back aborts"sv},
    {" (Esc)"sv, ""sv},
    {" (Space)"sv, ""sv},
    {" (Esc to cancel)"sv, ""sv},
    {" \u2014 Esc to cancel"sv, ""sv},
    {" (+ / -)"sv, ""sv},
    {" (or K)"sv, ""sv},
    {", R for the list"sv, ""sv},
    {" and K finds it"sv, ""sv},
    {" \u00B7 L turns it back on"sv, ""sv},
    {" \u00B7 L turns it off"sv, ""sv},
    {" (B)"sv, ""sv},
    {" (T opens the research screen)"sv, " (Research is in the strip)"sv},
    {"J aims your lasers and it together at a place."sv, "The Laser tile aims your lasers and it together at a place."sv},
    {"J aims your lasers and it at one place"sv, "the Laser tile aims your lasers and it at one place"sv},
    {"; J aims all at once"sv, "; the Laser tile aims all at once"sv},
    {"U on its card, only while it mends"sv, "Upgrade on its card, only while it mends"sv},
    {"with J that turn"sv, "with the Laser tile that turn"sv},
    {"J aims it at a place, P or Jam sends"sv, "the Laser tile aims it at a place, the Jam tile sends"sv},
    {"G meets the incoming attack nearest the cursor"sv, "Retaliate meets an incoming attack"sv},
    {"; L mutes"sv, ""sv},
    {"Esc or a right click puts it back"sv, "X puts it back"sv},
    {"or click it or press I and then click the map"sv, "or tap it and then tap the map"sv},
    {", or press I again"sv, ", or tap your land"sv},
    {" F1 for more."sv, " Help has more."sv},
    {" Press T."sv, ""sv},
    {"Press T for the projects."sv, "Research has the projects."sv},
    {"Right-click"sv, "Long-press"sv},
    {"right-click"sv, "long-press"sv},
    {"Right click"sv, "Long-press"sv},
    {"right click"sv, "long-press"sv},
    {"double-click"sv, "double-tap"sv},
    {"Left-click"sv, "Tap"sv},
    {"left-click"sv, "tap"sv},
    {"CLICK"sv, "TAP"sv},
    {"Click"sv, "Tap"sv},
    {"click"sv, "tap"sv},
    {"clicks"sv, "taps"sv},
    {"clicked"sv, "tapped"sv},
    {"clicking"sv, "tapping"sv},
    {"Hover"sv, "Hold"sv},
    {"hover"sv, "hold"sv},
    {"mouse"sv, "finger"sv},
    {"wheel"sv, "pinch"sv},
    {"cursor"sv, "reticle"sv},
}};

}  // namespace

// Letters and digits in the Unicode sense: the C library's wide classes under
// the UTF-8 C locale, which follow Unicode's alphabetic and numeric classes.
bool is_alphanumeric(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8) return iswalnum_l(static_cast<wint_t>(c), utf8) != 0;
  // Without that locale: spaces, punctuation and symbols of the common blocks
  // are not letters; everything else beyond ASCII counts as one.
  const bool punctuation = (c >= 0x80 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) ||
                           (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF0F);
  return !punctuation;
}

namespace {

bool starts_alnum(std::string_view s) { return !s.empty() && is_alphanumeric(static_cast<unsigned char>(s.front())); }
bool ends_alnum(std::string_view s) { return !s.empty() && is_alphanumeric(static_cast<unsigned char>(s.back())); }

// The character that ends just before byte `at` (UTF-8), or none at the start.
std::optional<char32_t> char_before(std::string_view s, std::size_t at) {
  if (at == 0) return std::nullopt;
  std::size_t i = at - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  const std::u32string d = ui::decode_utf8(s.substr(i, at - i));
  return d.empty() ? std::nullopt : std::optional<char32_t>(d.front());
}

std::optional<char32_t> char_at(std::string_view s, std::size_t at) {
  if (at >= s.size()) return std::nullopt;
  std::size_t n = 1;
  while (at + n < s.size() && n < 4 && (static_cast<unsigned char>(s[at + n]) & 0xC0) == 0x80) ++n;
  const std::u32string d = ui::decode_utf8(s.substr(at, n));
  return d.empty() ? std::nullopt : std::optional<char32_t>(d.front());
}

// Replaces every occurrence of `phrase` that stands on word boundaries, left to
// right without overlap.
std::string replace_on_boundaries(const std::string& text, std::string_view phrase, std::string_view wording) {
  const bool check_before = starts_alnum(phrase);
  const bool check_after = ends_alnum(phrase);
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(phrase, from);
    if (at == std::string::npos) break;
    const std::size_t end = at + phrase.size();
    bool ok = true;
    if (check_before) {
      const auto c = char_before(text, at);
      if (c && is_alphanumeric(*c)) ok = false;
    }
    if (ok && check_after) {
      const auto c = char_at(text, end);
      if (c && is_alphanumeric(*c)) ok = false;
    }
    out.append(text, from, at - from);
    out.append(ok ? wording : phrase);
    from = end;
  }
  out.append(text, from, std::string::npos);
  return out;
}

}  // namespace

Wording touch_wording(bool touch, std::string_view text) {
  if (!touch) return Wording(text);
  bool any = false;
  for (const auto& [phrase, wording] : PHRASES) {
    if (text.find(phrase) != std::string_view::npos) {
      any = true;
      break;
    }
  }
  if (!any) return Wording(text);
  std::string out(text);
  for (const auto& [phrase, wording] : PHRASES) {
    if (out.find(phrase) != std::string::npos) out = replace_on_boundaries(out, phrase, wording);
  }
  return Wording(std::move(out));
}

ui::Response touch_hint_text(ui::Ui& ui, std::string_view text) {
  const Wording w = touch_wording(touch_layout_flag(), text);
  ui::LayoutJob job = ui::LayoutJob::simple(std::string(w.text()), body_font(12), ui::Color32::from_rgb(132, 142, 166),
                                            std::numeric_limits<f32>::infinity());
  return ui::Label(std::move(job)).ui(ui);
}

ui::Response help_paragraph(ui::Ui& ui, std::string_view text) {
  const Wording w = touch_wording(touch_layout_flag(), text);
  ui::LayoutJob job = ui::LayoutJob::simple(std::string(w.text()), body_font(12), ui::Color32::from_rgb(196, 204, 222),
                                            std::max(ui.available_width(), 1.0f));
  return ui::Label(std::move(job)).ui(ui);
}

ui::Response touch_label(ui::Ui& ui, std::string_view text, bool touch, f32 scale) {
  const Wording w = touch_wording(touch_layout_flag(), text);
  ui::LayoutJob job = ui::LayoutJob::simple(std::string(w.text()), body_font(touch ? 13 * scale : 12),
                                            ui::Color32::from_rgb(196, 204, 222), std::numeric_limits<f32>::infinity());
  return ui::Label(std::move(job)).wrap(true).ui(ui);
}

}  // namespace wq::ui
