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
    AnimationCurve(const AnimationCurve& o) : keys_(o.keys_), flat_(o.flat_) { KeysChanged(); }
    AnimationCurve(AnimationCurve&& o) noexcept { *this = std::move(o); }
    AnimationCurve& operator=(const AnimationCurve& o) {
        if (this != &o) {
            keys_ = o.keys_;
            flat_ = o.flat_;
            KeysChanged();
        }
        return *this;
    }
    AnimationCurve& operator=(AnimationCurve&& o) noexcept;

    // Inserts a zero-tangent key at its sorted place; returns false (and changes nothing) when a key with
    // exactly that time exists or the time is not finite.
    bool AddKey(float time, float value);
    bool AddKey(const Keyframe& key);

    float Evaluate(float t) const;
    // The same value, with `segment` the index of the key that ends t's segment: a guess on entry (any
    // number; a wrong one costs the lookup) and the one read on return (unchanged where t lies outside
    // the keys). Curves whose keys stand at the same times, and a reading that moves little from one step
    // to the next, share one guess and skip the lookup.
    float Evaluate(float t, std::size_t& segment) const;

    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int i) const { return keys_[static_cast<size_t>(i)]; }
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool operator==(const AnimationCurve& o) const { return keys_ == o.keys_; }

private:
    enum LookupState : int { kStale, kBuilding, kReady };

    void KeysChanged();
    // The clamped value where t is not strictly inside the key range (t itself for a NaN); false inside.
    bool Outside(float t, float& value) const;
    // Whether the segment ending at key `end` brackets t (any number may be asked).
    bool Brackets(size_t end, float t) const;
    // The index of the key that ends the segment bracketing t, for a t strictly inside the key range.
    size_t FindSegment(float t) const;
    // The Hermite basis at a time within a segment, from the segment's key times alone.
    struct HermiteWeights {
        float d, s, s2, s3, h00, h01;
    };
    static HermiteWeights Weigh(float t, float time0, float time1);
    // The Hermite sum over the segment ending at `end`, with the weights of t there.
    float Sum(const HermiteWeights& w, size_t end) const;
    // Fills the slices unless another reader is at it; true when they are ready.
    bool FillLookup() const;

    std::vector<Keyframe> keys_;
    // Every tangent is zero and every span between keys finite: the tangent terms of the Hermite sum are
    // then zeros, and a sum of the value terms that is not zero is the whole sum, to the bit.
    bool flat_ = true;
    // Equal slices of the key range, each with the first segment end at or after its lower edge, so a
    // lookup starts within a key or two of its segment. Sized when the keys change and filled by the first
    // lookup after that (a loader adds keys one at a time); the state makes the filling safe when a loaded
    // curve is shared by simulations on several threads, which read by bisection until it is ready.
    mutable std::vector<std::uint32_t> lookup_;
    double lookupScale_ = 0;  // slices per unit of time
    mutable std::atomic<int> lookupState_{kStale};
};

}  // namespace engine
