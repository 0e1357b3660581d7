#include "wq_app/window/quality/tier.h"

#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/text.h"

namespace wq::app {
namespace {

constexpr std::string_view TIER_LOG = "wq_app::window";

bool holds_any(std::string_view lower_name, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (lower_name.find(w) != std::string_view::npos) return true;
  return false;
}

bool is_mobile_gpu_family(std::string_view lower_name) {
  return holds_any(lower_name, {"adreno", "mali", "immortalis", "powervr", "xclipse"});
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (usize i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

enum class GpuClass : u8 { Recent, Budget, Unlisted };

GpuClass mali_class(std::string_view n) {
  if (holds_any(n, {"mali-g1-", "mali g1-"})) return GpuClass::Recent;
  if (holds_any(n, {"mali-t", "mali t", "mali-4", "mali-8"})) return GpuClass::Budget;
  std::optional<u32> k = number_after(n, "mali");
  if (!k) return GpuClass::Unlisted;
  u32 d = *k;
  while (d >= 10) d /= 10;
  if (d == 3 || d == 5 || d == 6) return GpuClass::Budget;
  if (d >= 7) return GpuClass::Recent;
  return GpuClass::Unlisted;
}

GpuClass gpu_class(std::string_view n) {
  if (holds_any(n, {"immortalis", "xclipse"})) return GpuClass::Recent;
  if (holds_any(n, {"adreno"})) {
    std::optional<u32> k = number_after(n, "adreno");
    if (!k) return GpuClass::Unlisted;
    return *k >= 640 ? GpuClass::Recent : GpuClass::Budget;
  }
  if (holds_any(n, {"mali"})) return mali_class(n);
  if (holds_any(n, {"powervr"}))
    return holds_any(n, {"d-series", "dxt", "c-series", "cxt"}) ? GpuClass::Recent : GpuClass::Budget;
  return GpuClass::Unlisted;
}

}  // namespace

std::string_view tier_name(game::GpuTier tier) {
  switch (tier) {
    case game::GpuTier::Pc:
      return "PC";
    case game::GpuTier::Laptop:
      return "PC (shared graphics)";
    case game::GpuTier::Mobile:
      return "Mobile";
    case game::GpuTier::Budget:
      return "Budget";
  }
  return "PC";
}

std::optional<u32> number_after(std::string_view text, std::string_view word) {
  usize at = text.find(word);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(at + word.size());
  usize start = 0;
  while (start < rest.size() && !(rest[start] >= '0' && rest[start] <= '9')) ++start;
  usize end = start;
  while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') ++end;
  if (end == start) return std::nullopt;
  u32 value = 0;
  auto [ptr, ec] = std::from_chars(rest.data() + start, rest.data() + end, value);
  if (ec != std::errc() || ptr != rest.data() + end) return std::nullopt;
  return value;
}

PhoneGpuClass classify_phone_gpu(std::string_view adapter_name, std::optional<u64> memory_mib) {
  const std::string n = ascii_lower(adapter_name);
  const GpuClass c = gpu_class(n);
  PhoneGpuClass out;
  switch (c) {
    case GpuClass::Budget: out.reasons.push_back(fmt::format("GPU '{}' is a budget phone's", adapter_name)); break;
    case GpuClass::Recent: out.reasons.push_back(fmt::format("GPU '{}' is a recent phone's", adapter_name)); break;
    case GpuClass::Unlisted:
      out.reasons.push_back(fmt::format("GPU '{}' not known: Mobile, the governor watching", adapter_name));
      break;
  }
  if (memory_mib) {
    const f64 gb = static_cast<f64>(*memory_mib) / 1024.0;
    out.reasons.push_back(*memory_mib < 5000 ? fmt::format("{:.1f} GB of memory is under 6 GB", gb)
                                             : fmt::format("{:.1f} GB of memory", gb));
  } else {
    out.reasons.push_back("memory not known");
  }
  // 5000 MiB, not 6144: the reason's "6 GB" rounds the way people speak of phones.
  const bool small_memory = memory_mib && *memory_mib < 5000;
  out.tier = c == GpuClass::Budget || small_memory ? game::GpuTier::Budget : game::GpuTier::Mobile;
  return out;
}

std::string tier_text(game::GpuTier tier, const std::vector<std::string>& reasons) {
  return fmt::format("tier: {} ({})", tier_name(tier), join(reasons, "; "));
}

std::string governor_notice_text(f32 old_scale, u32 old_cap, f32 new_scale, u32 new_cap,
                                 std::optional<GovernorCause> cause) {
  std::string change;
  if (new_cap == old_cap) {
    change = fmt::format("{} {:.0f}%", new_scale > old_scale ? "Map back at" : "Map drawn at",
                         static_cast<f64>(new_scale) * 100.0);
  } else if (new_cap == 0) {
    change = "Frame cap lifted";
  } else {
    const auto rank = [](u32 cap) { return cap == 0 ? std::numeric_limits<u64>::max() : u64{cap}; };
    change = rank(new_cap) > rank(old_cap) ? fmt::format("Frame cap back to {}", new_cap)
                                           : fmt::format("Frame cap {}", new_cap);
  }
  if (!cause) return change;
  return *cause == GovernorCause::FrameRate ? change + " to hold the frame rate" : change + " while the phone cools down";
}

TierChoice machine_tier(std::string_view adapter_name, std::optional<game::GpuTier> machine) {
  if (machine) {
    log::info(TIER_LOG, "tier: {} (--machine)", tier_name(*machine));
    return {*machine, "set with --machine"};
  }
  const std::string n = ascii_lower(adapter_name);
  if (!is_mobile_gpu_family(n)) {
    const bool shared = holds_any(n, {"intel", "iris", "uhd", "vega", "llvmpipe", "microsoft"});
    return {shared ? game::GpuTier::Laptop : game::GpuTier::Pc, ""};
  }
  PhoneGpuClass phone = classify_phone_gpu(adapter_name, std::nullopt);
  if (phone.reasons.empty()) return {phone.tier, ""};
  log::info(TIER_LOG, "{}", tier_text(phone.tier, phone.reasons));
  return {phone.tier, join(phone.reasons, "; ")};
}

}  // namespace wq::app
