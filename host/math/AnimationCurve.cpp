#include "host/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(float t0, float v0, float t1, float v1) {
    AddKey(t0, v0);
    AddKey(t1, v1);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

bool AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

bool AnimationCurve::AddKey(const Keyframe& key) {
    // A NaN time has no sorted place: it would break the ordering every lookup relies on.
    if (!std::isfinite(key.time)) return false;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return false;
    keys_.insert(it, key);
    return true;
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (std::isnan(t)) return t;  // no place on the curve; callers' guards see the NaN
    if (t <= keys_.front().time || keys_.size() == 1) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // First key whose time is greater than t: the segment is [end-1, end). Keys are strictly increasing,
    // so a remembered end that brackets t is that key.
    const size_t n = keys_.size();
    size_t end = segment_.load(std::memory_order_relaxed);
    if (!(end > 0 && end < n && keys_[end - 1].time <= t && t < keys_[end].time)) {
        end = static_cast<size_t>(std::upper_bound(keys_.begin(), keys_.end(), t,
                                                   [](float v, const Keyframe& k) { return v < k.time; }) -
                                  keys_.begin());
        segment_.store(static_cast<std::uint32_t>(end), std::memory_order_relaxed);
    }
    const Keyframe& k0 = keys_[end - 1];
    const Keyframe& k1 = keys_[end];
    float m0 = k0.outTangent, m1 = k1.inTangent;
    if (std::isinf(m0) || std::isinf(m1)) return k0.value;  // stepped segment holds y0
    float d = k1.time - k0.time;
    float s = (t - k0.time) / d;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * d * m0 + h01 * k1.value + h11 * d * m1;
}

}  // namespace engine
