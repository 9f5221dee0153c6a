#include "host/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

// Slices of the key range per segment: enough that a slice mostly holds at most one key where the keys
// are closest together on an ordinary table (steps of 1, 2 and 5 degrees on an airfoil's curves).
constexpr size_t kSlicesPerSegment = 4;
// Keys a lookup walks from its slice before it bisects the rest (keys bunched far closer than the slices).
constexpr int kWalkLimit = 4;

size_t UpperBound(const std::vector<Keyframe>& keys, size_t from, float t) {
    return static_cast<size_t>(std::upper_bound(keys.begin() + static_cast<std::ptrdiff_t>(from), keys.end(), t,
                                                [](float v, const Keyframe& k) { return v < k.time; }) -
                               keys.begin());
}

}  // namespace

AnimationCurve::AnimationCurve(float t0, float v0, float t1, float v1) {
    AddKey(t0, v0);
    AddKey(t1, v1);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve& AnimationCurve::operator=(AnimationCurve&& o) noexcept {
    if (this == &o) return *this;
    keys_ = std::move(o.keys_);
    flat_ = o.flat_;
    // The slices describe the keys they came with; whether they were filled goes along with them.
    lookup_ = std::move(o.lookup_);
    lookupScale_ = o.lookupScale_;
    const int state = o.lookupState_.load(std::memory_order_acquire);
    lookupState_.store(state == kReady ? kReady : kStale, std::memory_order_relaxed);
    o.keys_.clear();
    o.lookup_.clear();
    o.flat_ = true;
    o.lookupState_.store(kStale, std::memory_order_relaxed);
    return *this;
}

bool AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

bool AnimationCurve::AddKey(const Keyframe& key) {
    // A NaN time has no sorted place: it would break the ordering every lookup relies on.
    if (!std::isfinite(key.time)) return false;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return false;
    // The spans the new key makes with its neighbours replace one that was already counted (or none).
    const bool finiteSpans = (it == keys_.begin() || std::isfinite(key.time - std::prev(it)->time)) &&
                             (it == keys_.end() || std::isfinite(it->time - key.time));
    flat_ = flat_ && key.inTangent == 0.0f && key.outTangent == 0.0f && finiteSpans;
    keys_.insert(it, key);
    KeysChanged();
    return true;
}

void AnimationCurve::KeysChanged() {
    const size_t n = keys_.size();
    lookup_.resize(n < 2 ? 0 : kSlicesPerSegment * (n - 1));
    lookupScale_ = n < 2 ? 0.0
                         : static_cast<double>(lookup_.size()) /
                               (static_cast<double>(keys_.back().time) - static_cast<double>(keys_.front().time));
    lookupState_.store(kStale, std::memory_order_relaxed);
}

bool AnimationCurve::FillLookup() const {
    int state = kStale;
    if (!lookupState_.compare_exchange_strong(state, kBuilding, std::memory_order_acquire, std::memory_order_relaxed))
        return state == kReady;
    const size_t n = keys_.size();
    const double front = keys_.front().time;
    size_t end = 1;
    for (size_t slice = 0; slice < lookup_.size(); ++slice) {
        const double edge = front + static_cast<double>(slice) / lookupScale_;
        while (end < n - 1 && keys_[end].time <= edge) ++end;
        lookup_[slice] = static_cast<std::uint32_t>(end);
    }
    lookupState_.store(kReady, std::memory_order_release);
    return true;
}

inline size_t AnimationCurve::FindSegment(float t) const {
    const Keyframe& front = keys_.front();
    size_t end;
    if (lookupState_.load(std::memory_order_acquire) == kReady || FillLookup()) {
        // t lies strictly inside the key range, so the position is finite, not negative and below the
        // slice count (the signed conversion needs no range test), and the walks stop at the back key
        // (above t) and the front key (below t) at the latest.
        const double position = (static_cast<double>(t) - static_cast<double>(front.time)) * lookupScale_;
        end = lookup_[std::min(static_cast<size_t>(static_cast<std::ptrdiff_t>(position)), lookup_.size() - 1)];
        for (int step = 0; keys_[end].time <= t; ++step, ++end)
            if (step == kWalkLimit) {
                end = UpperBound(keys_, end, t);
                break;
            }
        // A time that rounds into the slice above its own: back by the key or so it skipped.
        while (keys_[end - 1].time > t) --end;
    } else {
        end = UpperBound(keys_, 0, t);  // another reader is filling the slices
    }
    return end;
}

inline AnimationCurve::HermiteWeights AnimationCurve::Weigh(float t, float time0, float time1) {
    const float d = time1 - time0;
    const float s = (t - time0) / d;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h01 = -2 * s3 + 3 * s2;
    return {d, s, s2, s3, h00, h01};
}

inline bool AnimationCurve::Outside(float t, float& value) const {
    if (keys_.empty()) {
        value = 0.0f;
        return true;
    }
    const Keyframe& front = keys_.front();
    // A NaN fails the comparison too: it has no place on the curve, and callers' guards see it.
    if (!(t > front.time)) {
        value = std::isnan(t) ? t : front.value;
        return true;
    }
    if (t >= keys_.back().time) {  // a single key included
        value = keys_.back().value;
        return true;
    }
    return false;
}

inline bool AnimationCurve::Brackets(size_t end, float t) const {
    // 0 wraps round to fail the first test.
    return end - 1 < keys_.size() - 1 && keys_[end - 1].time <= t && t < keys_[end].time;
}

inline float AnimationCurve::Sum(const HermiteWeights& w, size_t end) const {
    const Keyframe& k0 = keys_[end - 1];
    const Keyframe& k1 = keys_[end];
    float m0 = k0.outTangent, m1 = k1.inTangent;
    if (!flat_ && (std::isinf(m0) || std::isinf(m1))) return k0.value;  // stepped segment holds y0
    if (flat_) {
        // The tangent terms are signed zeros here: added to a sum that is not zero they change nothing.
        const float values = w.h00 * k0.value + w.h01 * k1.value;
        if (values != 0.0f) return values;
    }
    float h10 = w.s3 - 2 * w.s2 + w.s;
    float h11 = w.s3 - w.s2;
    return w.h00 * k0.value + h10 * w.d * m0 + w.h01 * k1.value + h11 * w.d * m1;
}

float AnimationCurve::Evaluate(float t) const {
    float value;
    if (Outside(t, value)) return value;
    // The segment is [end-1, end): keys are strictly increasing, so it is the one that brackets t.
    const size_t end = FindSegment(t);
    return Sum(Weigh(t, keys_[end - 1].time, keys_[end].time), end);
}

float AnimationCurve::Evaluate(float t, std::size_t& segment) const {
    float value;
    if (Outside(t, value)) return value;
    // Keys strictly increasing: a guess whose keys bracket t names t's one segment.
    if (!Brackets(segment, t)) segment = FindSegment(t);
    return Sum(Weigh(t, keys_[segment - 1].time, keys_[segment].time), segment);
}

}  // namespace engine
