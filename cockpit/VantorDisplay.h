#pragma once
// The on-screen flight data display: every fixed step it writes a panel of text lines from the flight
// data record in the units the designers choose (airspeed, altitude, climb, weight, fuel, air pressure,
// density and temperature, g-load coloured by range, throttle and collective in percent, engine and
// rotor speed, body rates, parking brake, selected weapon). Lines left unset are skipped. `shown` keeps
// the numbers of the last refresh in the display's units, as the texts show them, for readers that want
// numbers rather than text (tests, recorders). A number line is formatted again only when the number it
// prints changes (or its text was changed by someone else); the texts always read as a full refresh left them.
//
// Unit factors, as the lines use them:
//   speed     m/s; knots x 1.944; ft/s x 3.2808; mph x 2.237; km/h x 3.6
//   altitude  f = m x 3.28084: ft f; NM m x 0.00054; km f / 3280.8; m f / 3.2808
//   weight    kg; t x 0.001 (two decimals); lb x 2.20462; oz x 35.274; st x 0.15747
//   climb     ft/min x 196.8504, whatever the units
// The g-load reads red above 4, yellow below -1, white otherwise. `Time` shows the weather's clock text; an
// aircraft prefab cannot name the scene's weather, so an unset `weatherSystem` is the scene's, if it has one.
//
// A scene file writes one as
//   - name: FlightDisplay
//     components:
//       - type: VantorDisplay
//         helicopterController: .
//         speedUnit: Knots
//         altitudeUnit: Feet
//         speed: FlightDisplay/Panel/Speed
//         altitude: FlightDisplay/Panel/Altitude
#include <string>

#include "cockpit/NumberLine.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class Text;
}

namespace vantor {

class KorvaneLumeth;
class VantorController;

class VantorDisplay : public engine::Component {
public:
    enum class ModelType { Realistic = 0, Arcade = 1 };
    enum class UnitsSetup { Metric = 0, Imperial = 1, Custom = 2 };
    enum class SpeedUnit { MeterPerSecond = 0, Knots = 1, FeetPerSecond = 2, MilesPerHour = 3, KilometerPerHour = 4 };
    enum class AltitudeUnit { Meter = 0, Feet = 1, NauticalMiles = 2, Kilometer = 3 };
    enum class TemperatureUnit { Celsius = 0, Fahrenheit = 1 };
    enum class WeightUnit { Tonne = 0, Pound = 1, Ounce = 2, Stone = 3, Kilogram = 4 };
    enum class ForceUnit { Newton = 0, KilogramForce = 1, PoundForce = 2 };
    enum class TorqueUnit { NewtonMeter = 0, PoundForceFeet = 1 };

    ModelType m_type = ModelType::Realistic;
    engine::Handle<VantorController> helicopterController;
    engine::Handle<KorvaneLumeth> weatherSystem;
    engine::Handle<engine::Text> speed, altitude, fuel, weight, brake, density, temperature, pressure, enginePower,
        gearState, Time, collective, engineName, currentWeapon, weaponCount, ammoCount, gload, pitchRate, rollRate,
        yawRate, turnRate, climb;
    // Engine speed (mean of the engines, % of rated) and main-rotor speed (% of rated).
    engine::Handle<engine::Text> engineSpeed, rotorSpeed;
    UnitsSetup units = UnitsSetup::Metric;  // no effect: the four unit choices below decide
    SpeedUnit speedUnit = SpeedUnit::MeterPerSecond;
    AltitudeUnit altitudeUnit = AltitudeUnit::Meter;
    TemperatureUnit temperatureUnit = TemperatureUnit::Celsius;
    WeightUnit weightUnit = WeightUnit::Kilogram;
    ForceUnit forceUnit = ForceUnit::Newton;
    TorqueUnit torqueUnit = TorqueUnit::NewtonMeter;

    // The numbers behind the texts of the last refresh, in the display's units.
    struct Values {
        float airspeed = 0, altitude = 0, climb = 0, gload = 0, weight = 0, fuel = 0;
        float pressure = 0, density = 0, temperature = 0, throttle = 0, collective = 0;
        float engineSpeed = 0, rotorSpeed = 0;
        float pitchRate = 0, rollRate = 0, yawRate = 0, turnRate = 0;
        bool brakeOn = false;
        int refreshes = 0;  // how many steps have written them
    };
    Values shown;

    // Suffixes of the display's units, as the lines end.
    const char* SpeedSuffix() const;
    const char* AltitudeSuffix() const;
    const char* TemperatureSuffix() const;
    const char* WeightSuffix() const;
    // Conversions from SI (m/s, m, degrees C, kg) into the display's units.
    float ToSpeedUnit(float metresPerSecond) const;
    float ToAltitudeUnit(float metres) const;
    float ToTemperatureUnit(float celsius) const;
    float ToWeightUnit(float kilograms) const;

    // One refresh of every line (the fixed step does this).
    void Refresh();

    void Start() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<VantorDisplay>& t);

private:
    void WriteWeight(cockpit::NumberLine& writer, engine::Text* line, const char* label, float kilograms);
    void WriteWeapons(const VantorController& c);

    bool reportedArcade_ = false;
    std::string composed_;  // a weapon line put together before it is set, kept so that it allocates once
    // One writer per number line: each formats its text again only when the printed number changes.
    struct NumberLines {
        cockpit::NumberLine gload, climb, weight, fuel, speed, enginePower, collective, altitude, pressure, density,
            temperature, engineSpeed, rotorSpeed, turnRate, pitchRate, rollRate, yawRate;
    };
    NumberLines lines_;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorDisplay::ModelType, {"Realistic", 0}, {"Arcade", 1});
VANTOR_ENUM(vantor::VantorDisplay::UnitsSetup, {"Metric", 0}, {"Imperial", 1}, {"Custom", 2});
VANTOR_ENUM(vantor::VantorDisplay::SpeedUnit, {"MeterPerSecond", 0}, {"Knots", 1}, {"FeetPerSecond", 2},
            {"MilesPerHour", 3}, {"KilometerPerHour", 4});
VANTOR_ENUM(vantor::VantorDisplay::AltitudeUnit, {"Meter", 0}, {"Feet", 1}, {"NauticalMiles", 2}, {"Kilometer", 3});
VANTOR_ENUM(vantor::VantorDisplay::TemperatureUnit, {"Celsius", 0}, {"Fahrenheit", 1});
VANTOR_ENUM(vantor::VantorDisplay::WeightUnit, {"Tonne", 0}, {"Pound", 1}, {"Ounce", 2}, {"Stone", 3},
            {"Kilogram", 4});
VANTOR_ENUM(vantor::VantorDisplay::ForceUnit, {"Newton", 0}, {"KilogramForce", 1}, {"PoundForce", 2});
VANTOR_ENUM(vantor::VantorDisplay::TorqueUnit, {"NewtonMeter", 0}, {"PoundForceFeet", 1});
