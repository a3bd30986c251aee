/*
 * Turns progression, ad and impression events into sink records, folding runs of identical ad
 * events into a count. The sink and this class call each other: Append first asks for the pending
 * repeats through WritePending, which appends a record of its own. The state in last_ therefore
 * has to be consistent before each Append.
 */
#include "sdk/ProgressionAnalyticsSdk.h"

namespace sdk {

const char* Name(GAProgressionStatus s) {
    switch (s) {
        case GAProgressionStatus::Start:
            return "start";
        case GAProgressionStatus::Complete:
            return "complete";
        case GAProgressionStatus::Fail:
            return "fail";
    }
    return "?";
}

const char* Name(GAAdAction a) {
    // Indexed by the enumerator's value, so this order must follow GAAdAction; the table for
    // GAAdType below works the same way.
    static constexpr const char* names[] = {"clicked",         "show",    "failed_show",
                                            "reward_received", "request", "loaded"};
    return names[static_cast<int>(a)];
}

const char* Name(GAAdType t) {
    static constexpr const char* names[] = {"video",        "rewarded_video", "playable",
                                            "interstitial", "offer_wall",     "banner"};
    return names[static_cast<int>(t)];
}

void ProgressionAnalyticsSdk::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    sink_.Append({{"sdk", "progression"}, {"event", "initialize"}});
}

void ProgressionAnalyticsSdk::SubscribeImpressions(AdMediationSdk& ads) {
    // The mediation SDK keeps a single listener, so this replaces one set earlier.
    ads.SetImpressionListener(this);
    sink_.Append({{"sdk", "progression"}, {"event", "subscribe_impressions"}});
}

void ProgressionAnalyticsSdk::NewProgressionEvent(GAProgressionStatus status, const std::string& p1,
                                                  const std::string& p2, const std::string& p3,
                                                  std::optional<int> score) {
    // Empty p2 and p3 are left out rather than kept as blanks: "a", "", "c" gives ["a", "c"], so a
    // position in the array does not tell which argument it came from.
    nlohmann::json progression = nlohmann::json::array({p1});
    if (!p2.empty()) progression.push_back(p2);
    if (!p3.empty()) progression.push_back(p3);
    nlohmann::json r = {{"sdk", "progression"},
                        {"event", "progression"},
                        {"status", Name(status)},
                        {"progression", progression}};
    if (score) r["score"] = *score;
    sink_.Append(std::move(r));
}

ProgressionAnalyticsSdk::~ProgressionAnalyticsSdk() {
    // Repeats still counted are written while the sink can be used, so the sink must outlive this
    // object. The pointer is cleared afterwards, or a later Append would call a destroyed object.
    WritePending();
    sink_.SetPending(nullptr);
}

void ProgressionAnalyticsSdk::NewAdEvent(GAAdAction action, GAAdType type,
                                         const std::string& sdkName, const std::string& placement) {
    LastAd& l = last_;
    // Another kind of record in between writes the repeats but leaves last_ valid, so the same ad
    // event after it is still counted, not written at once.
    if (l.valid && l.action == action && l.type == type && l.sdkName == sdkName &&
        l.placement == placement) {
        if (l.repeats == 0) l.first = now_;
        ++l.repeats;
        l.last = now_;
        // The window runs from the first repeat, not from the event written in full. With repeats
        // from 10.5 on, the one at 70.5 reaches 60 seconds and writes the count; the next
        // identical event starts a new one.
        if (l.last - l.first >= kRepeatWindow) WritePending();
        return;
    }
    // Appending writes what the previous event's repeats came to first.
    sink_.Append({{"sdk", "progression"},
                  {"event", "ad"},
                  {"action", Name(action)},
                  {"ad_type", Name(type)},
                  {"sdk_name", sdkName},
                  {"placement", placement}});
    // Updated only after Append, which may still write the previous event's repeats from these
    // fields.
    l.valid = true;
    l.action = action;
    l.type = type;
    l.sdkName = sdkName;
    l.placement = placement;
    l.repeats = 0;
}

void ProgressionAnalyticsSdk::WritePending() {
    LastAd& l = last_;
    if (!l.valid || l.repeats == 0) return;
    const std::int64_t repeats = l.repeats;
    // Zeroed before Append, because the sink calls back into WritePending when this was not called
    // by the sink itself; the zero makes that inner call return instead of writing the repeats
    // twice.
    l.repeats = 0;
    sink_.Append({{"sdk", "progression"},
                  {"event", "ad"},
                  {"action", Name(l.action)},
                  {"ad_type", Name(l.type)},
                  {"sdk_name", l.sdkName},
                  {"placement", l.placement},
                  {"repeats", repeats},
                  {"first", l.first},
                  {"last", l.last}});
}

void ProgressionAnalyticsSdk::OnImpression(const AdInfo& info) {
    sink_.Append({{"sdk", "progression"},
                  {"event", "impression"},
                  {"network", info.NetworkName},
                  {"ad_format", info.AdFormat},
                  {"revenue", info.Revenue}});
}

}  // namespace sdk
