#pragma once
// A drum counter on the on-screen overlay: rolling digit strips, with an optional needle, for the
// airspeed (knots) or the altitude (feet), refreshed every fixed step.
//
// Each strip is a widget holding a column of digits behind a clipping window; it slides down by
// digit x its translation (anchoredPosition = (0, y)), so a strip reads, from its top: a wrap cell, then
// 9 down to 0. The units strip turns continuously and the next strip rolls with it through the last unit
// before a carry (airspeed: the last knot; altitude: the last 10 ft, the units strip counting 20-ft
// cells 00-80); the higher strips step by whole digits. Negative speeds and heights read as 0.
//
// A scene file writes one as
//   - name: AltitudeDrum
//     components:
//       - type: VantorReadout
//         dialType: Altitude
//         altimeterType: FourDigit
//         controller: .
//         digitOneContainer: Overlay/AltitudeDrum/Window1/Strip
//         digitOneTranslation: 22
//         digitTwoContainer: Overlay/AltitudeDrum/Window2/Strip
//         digitTwoTranslation: 22
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class Widget;
}

namespace vantor {

class VantorController;

class VantorReadout : public engine::Component {
public:
    enum class DialType { Airspeed = 0, Altitude = 1 };
    enum class AltimeterType { FourDigit = 0, ThreeDigit = 1 };

    DialType dialType = DialType::Airspeed;
    AltimeterType altimeterType = AltimeterType::ThreeDigit;
    engine::Handle<VantorController> controller;
    engine::Handle<engine::Widget> needle;
    engine::Handle<engine::Widget> digitOneContainer, digitTwoContainer, digitThreeContainer, digitFourContainer;
    float digitOne = 0, digitTwo = 0, digitThree = 0, digitFour = 0;
    float digitOneTranslation = 0, digitTwoTranslation = 0, digitThreeTranslation = 0, digitFourTranslation = 0;
    float needleRotation = 0;
    float smoothRotation = 0;
    float maximumValue = 0;  // the needle's full turn; the altimeter sets 10 000 ft itself
    float dialValue = 0;

    // One refresh with the given step time (the fixed step does this).
    void Refresh(float stepTime);
    // Strip offsets (overlay units, y) for the current digits.
    float StripOffset(int strip) const;

    void Start() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<VantorReadout>& t);

private:
    void CountAirspeed(float knots);
    void CountAltitude(float feet);

    float tensRoll_ = 0;  // extra travel of the second strip while the first rolls into a carry
    bool usable_ = true;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorReadout::DialType, {"Airspeed", 0}, {"Altitude", 1});
VANTOR_ENUM(vantor::VantorReadout::AltimeterType, {"FourDigit", 0}, {"ThreeDigit", 1});
