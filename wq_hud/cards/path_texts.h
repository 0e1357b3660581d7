#pragma once
// The words of the building paths: display names, goal lines, the full
// description a realm reads (with its culture and research variants), the plain
// description, prices, the per-post price line, the replacement notes of the
// heritage paths, the per-realm limits and the fitting and tarp labels. Every
// text is built on demand from the match; nothing is kept.
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/labels/message_texts.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

inline constexpr u8 NO_PATH = 255;
inline constexpr u8 PATH_KIND_COUNT = 30;

// The name the player reads; "Plain" for no path. A kind past 29 stops the process.
std::string path_display_name(u8 kind);
// "Hold ground", ...; empty for the six heritage paths.
std::string_view path_goal_line(u8 kind);
// The price in every description: thousands for a USA realm's Defense Post path while cultures are on, else compact.
std::string path_price_text(const sim::Match& match, u16 realm, u8 kind);
// "Per post: {} (x1.5)" for a USA realm's Defense Post path; none otherwise.
std::optional<std::string> per_post_price_line(const sim::Match& match, u16 realm, u8 kind);
// The full description for the realm.
std::string path_description(u8 kind, const sim::Match& match, u16 realm);
// The plain description, the same for every realm.
std::string path_catalogue_text(u8 kind, std::string_view price);

std::string battery_path_text(std::string_view price, std::string_view fit, bool fortified, std::string_view extra);
std::string hardened_hangars_text(std::string_view price, std::string_view fit, f64 factor);
std::string harbour_battery_text(std::string_view price, std::string_view fit);
std::string atom_fuse_sentence();
std::string path_replacement_note(u8 kind);
std::string heritage_limit_text(u8 kind);
// "FITTING {} s" and "TARP {} s" with the ticks rounded up to seconds.
std::string fitting_label(u32 ticks);
std::string tarp_label(u32 ticks);
// "0.55%", "2.5%", "2%": as many decimals (0 to 2) as the value needs.
std::string fine_percent(f64 value);

}  // namespace wq::hud
