#include "cockpit/VantorReadout.h"

#include <algorithm>
#include <cmath>

#include "cockpit/CockpitMath.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/math/Mathf.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/ui/Widget.h"

namespace vantor {

void VantorReadout::Start() {
    // The needle turns by dialValue / maximumValue; the airspeed drum has no full scale of its own.
    if (needle && dialType == DialType::Airspeed && !(maximumValue > 0)) {
        engine::Log::Error("Prerequisites not met on Readout " + gameObject()->name +
                           "....maximumValue must be above 0 for its needle");
        usable_ = false;
    }
}

void VantorReadout::CountAirspeed(float knots) {
    digitOne = std::fmod(knots, 10.0f);
    digitTwo = std::floor(std::fmod(knots, 100.0f) / 10);
    digitThree = std::floor(std::fmod(knots, 1000.0f) / 100);
    tensRoll_ = digitOne > 9 ? digitOne - 9 : 0;
}

void VantorReadout::CountAltitude(float feet) {
    const float units = std::fmod(feet, 100.0f);
    digitOne = units / 20;
    digitTwo = std::floor(std::fmod(feet, 1000.0f) / 100);
    digitThree = std::floor(std::fmod(feet, 10000.0f) / 1000);
    digitFour = std::floor(std::fmod(feet, 100000.0f) / 10000);
    tensRoll_ = units > 90 ? (units - 90) / 10 : 0;
}

float VantorReadout::StripOffset(int strip) const {
    switch (strip) {
    case 1: return -digitOne * digitOneTranslation;
    case 2: return -digitTwo * digitTwoTranslation - tensRoll_ * digitTwoTranslation;
    case 3: return -digitThree * digitThreeTranslation;
    case 4: return -digitFour * digitFourTranslation;
    default: return 0;
    }
}

void VantorReadout::Refresh(float stepTime) {
    const VantorController* c = controller.get();
    if (!usable_ || !c || !c->gameObject()->activeInHierarchy()) return;
    const VantorControlModule* data = c->core.get();
    if (!data) return;
    // A drum has no minus sign: reverse flight and heights below the datum read 0.
    if (dialType == DialType::Airspeed) {
        dialValue = std::max(0.0f, data->forwardSpeed * 1.94384f);
        CountAirspeed(dialValue);
    } else {
        maximumValue = 10000;
        dialValue = std::max(0.0f, data->currentAltitude * 3.28084f);
        CountAltitude(dialValue);
    }
    engine::Widget* strips[] = {digitOneContainer.get(), digitTwoContainer.get(), digitThreeContainer.get(),
                                digitFourContainer.get()};
    const int moved = dialType == DialType::Altitude && altimeterType == AltimeterType::FourDigit ? 4 : 3;
    for (int i = 0; i < moved; ++i)
        if (engine::Widget* strip = strips[i]) strip->anchoredPosition = {0, StripOffset(i + 1)};
    if (engine::Widget* n = needle.get()) {
        needleRotation = engine::Mathf::Lerp(0, 360, dialValue / maximumValue);
        smoothRotation = cockpit::Smooth(smoothRotation, needleRotation, stepTime);
        n->SetScreenAngle(-smoothRotation);
    }
}

void VantorReadout::FixedUpdate() { Refresh(engine::Time::fixedDeltaTime); }

void VantorReadout::Reflect(engine::TypeBuilder<VantorReadout>& t) {
    t.Field("dialType", &VantorReadout::dialType);
    t.Field("altimeterType", &VantorReadout::altimeterType);
    t.Field("controller", &VantorReadout::controller);
    t.Field("needle", &VantorReadout::needle);
    t.Field("digitOneContainer", &VantorReadout::digitOneContainer);
    t.Field("digitTwoContainer", &VantorReadout::digitTwoContainer);
    t.Field("digitThreeContainer", &VantorReadout::digitThreeContainer);
    t.Field("digitFourContainer", &VantorReadout::digitFourContainer);
    t.Field("digitOne", &VantorReadout::digitOne);
    t.Field("digitTwo", &VantorReadout::digitTwo);
    t.Field("digitThree", &VantorReadout::digitThree);
    t.Field("digitFour", &VantorReadout::digitFour);
    t.Field("digitOneTranslation", &VantorReadout::digitOneTranslation);
    t.Field("digitTwoTranslation", &VantorReadout::digitTwoTranslation);
    t.Field("digitThreeTranslation", &VantorReadout::digitThreeTranslation);
    t.Field("digitFourTranslation", &VantorReadout::digitFourTranslation);
    t.Field("needleRotation", &VantorReadout::needleRotation);
    t.Field("smoothRotation", &VantorReadout::smoothRotation);
    t.Field("maximumValue", &VantorReadout::maximumValue);
    t.Field("dialValue", &VantorReadout::dialValue);
}

VANTOR_REGISTER_COMPONENT(VantorReadout)

}  // namespace vantor
