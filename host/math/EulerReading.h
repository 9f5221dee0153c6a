#pragma once
// A rotation's Euler read-back, kept for the rotation it was read from: readers of one unchanged pose share
// the trigonometry. Keyed by the rotation's bits, not its value: +0 and -0 compare equal but may read back
// differently, and a NaN rotation (never equal to itself) still reads back the same from the same bits.
#include "host/math/Quaternion.h"
#include "host/math/SameBits.h"
#include "host/math/Vector3.h"

namespace engine {

class EulerReading {
public:
    // The same as rotation.eulerAngles().
    Vector3 Of(const Quaternion& rotation) {
        if (!valid_ || !SameBits(of_, rotation)) {
            euler_ = rotation.eulerAngles();
            of_ = rotation;
            valid_ = true;
        }
        return euler_;
    }

private:
    Quaternion of_{};
    Vector3 euler_{};
    bool valid_ = false;
};

}  // namespace engine
