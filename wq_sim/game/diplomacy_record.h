#pragma once
// The diplomacy's part of the match record, and the records it keeps.
//
// The match (game/match.h) holds it boxed as `diplomacy`: a module that reads or
// writes it includes this header, and a change to it rebuilds only those.

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

struct Alliance {
  u32 since = 0;  // made or last renewed
  u32 until = 0;  // when it ends
  u16 a = 0;
  u16 b = 0;
  friend bool operator==(const Alliance&, const Alliance&) = default;
};

struct AllianceRequest {
  u32 tick = 0;
  u16 asking = 0;
  u16 asked = 0;
  friend bool operator==(const AllianceRequest&, const AllianceRequest&) = default;
};

struct RenewalRequest {
  u16 asking = 0;
  u16 asked = 0;
  u32 tick = 0;
  friend bool operator==(const RenewalRequest&, const RenewalRequest&) = default;
};

struct DeclinedRenewal {
  u16 declining = 0;
  u16 asking = 0;
  u32 tick = 0;  // the `since` of the alliance concerned
  friend bool operator==(const DeclinedRenewal&, const DeclinedRenewal&) = default;
};

// The peace state.
struct Peace {
  u32 start = 0;  // the tick at which it began
  u32 until = 0;  // the tick at which it ends
  bool ended = false;
  std::vector<std::pair<u16, u16>> pairs;
  friend bool operator==(const Peace&, const Peace&) = default;
};

// The match's diplomacy: alliances and their requests and renewals, the peace,
// the embargoes and the realms' opinions of each other.
struct DiplomacyRecord {
  std::vector<Alliance> alliances;
  std::vector<AllianceRequest> alliance_requests;
  std::vector<RenewalRequest> renewal_requests;
  std::vector<DeclinedRenewal> declined_renewals;
  std::optional<Peace> peace;
  std::map<std::pair<u16, u16>, u32> blocked_pairs;  // embargoes
  std::map<std::pair<u16, u16>, f64> opinion;
  friend bool operator==(const DiplomacyRecord&, const DiplomacyRecord&) = default;
};

}  // namespace wq::sim
