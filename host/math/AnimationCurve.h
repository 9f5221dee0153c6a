#pragma once
// Keyed curve: keys sorted by time, evaluated by cubic Hermite interpolation and clamped to the end
// values outside the key range (never extrapolated). Keys added from code have zero tangents.
// Evaluating at NaN gives NaN (an empty curve still gives 0).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Two-key envelope, both tangents zero.
    AnimationCurve(float t0, float v0, float t1, float v1);
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(const AnimationCurve& o) : keys_(o.keys_) {}
    AnimationCurve(AnimationCurve&& o) noexcept : keys_(std::move(o.keys_)) {}
    AnimationCurve& operator=(const AnimationCurve& o) {
        keys_ = o.keys_;
        return *this;
    }
    AnimationCurve& operator=(AnimationCurve&& o) noexcept {
        keys_ = std::move(o.keys_);
        return *this;
    }

    // Inserts a zero-tangent key at its sorted place; returns false (and changes nothing) when a key with
    // exactly that time exists or the time is not finite.
    bool AddKey(float time, float value);
    bool AddKey(const Keyframe& key);

    float Evaluate(float t) const;

    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int i) const { return keys_[static_cast<size_t>(i)]; }
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool operator==(const AnimationCurve& o) const { return keys_ == o.keys_; }

private:
    std::vector<Keyframe> keys_;
    // The segment the last lookup found (the index of its end key), tried first by the next: one curve is
    // mostly read at nearby times. Only ever a guess, checked against the keys; atomic, since a loaded
    // curve may be shared by simulations on several threads.
    mutable std::atomic<std::uint32_t> segment_{0};
};

}  // namespace engine
