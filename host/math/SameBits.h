#pragma once
// Equality of two values' bits. Caches keyed by floating-point inputs compare this way: +0 and -0 compare
// equal but may give different results, and a NaN, never equal to itself, still gives the same result from
// the same bits. For trivially copyable types without padding (floats, vectors, quaternions).
#include <cstring>
#include <type_traits>

namespace engine {

template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace engine
