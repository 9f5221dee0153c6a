#include "cockpit/VantorDisplay.h"

#include <cstdio>

#include "cockpit/CockpitMath.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "environment/KorvaneLumeth.h"
#include "flightcomputer/VantorFlightComputer.h"
#include "ground/VantorGearSystem.h"
#include "host/runtime/Log.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Text.h"
#include "powerplant/VantorPistonEngine.h"
#include "powerplant/VantorTurboShaft.h"
#include "rotor/VantorRotor.h"
#include "weapons/VantorArmament.h"
#include "weapons/VantorMachineGun.h"

namespace vantor {

using engine::Text;

namespace {

void Show(Text* line, bool shown) {
    if (line && line->gameObject()->activeSelf() != shown) line->gameObject()->SetActive(shown);
}

bool Visible(const Text* line) { return line && line->visible(); }

}  // namespace

const char* VantorDisplay::SpeedSuffix() const {
    switch (speedUnit) {
    case SpeedUnit::Knots: return " knots";
    case SpeedUnit::FeetPerSecond: return " ft/s";
    case SpeedUnit::MilesPerHour: return " mph";
    case SpeedUnit::KilometerPerHour: return " kmh";
    case SpeedUnit::MeterPerSecond: break;
    }
    return " m/s";
}

float VantorDisplay::ToSpeedUnit(float v) const {
    switch (speedUnit) {
    case SpeedUnit::Knots: return v * 1.944f;
    case SpeedUnit::FeetPerSecond: return v * 3.2808f;
    case SpeedUnit::MilesPerHour: return v * 2.237f;
    case SpeedUnit::KilometerPerHour: return v * 3.6f;
    case SpeedUnit::MeterPerSecond: break;
    }
    return v;
}

const char* VantorDisplay::AltitudeSuffix() const {
    switch (altitudeUnit) {
    case AltitudeUnit::Feet: return " ft";
    case AltitudeUnit::NauticalMiles: return " NM";
    case AltitudeUnit::Kilometer: return " km";
    case AltitudeUnit::Meter: break;
    }
    return " m";
}

float VantorDisplay::ToAltitudeUnit(float metres) const {
    const float feet = metres * 3.28084f;
    switch (altitudeUnit) {
    case AltitudeUnit::Feet: return feet;
    case AltitudeUnit::NauticalMiles: return metres * 0.00054f;
    case AltitudeUnit::Kilometer: return feet / 3280.8f;
    case AltitudeUnit::Meter: break;
    }
    return feet / 3.2808f;
}

const char* VantorDisplay::TemperatureSuffix() const {
    return temperatureUnit == TemperatureUnit::Fahrenheit ? " \u00B0F" : " \u00B0C";
}

float VantorDisplay::ToTemperatureUnit(float celsius) const {
    return temperatureUnit == TemperatureUnit::Fahrenheit ? celsius * 9 / 5 + 32 : celsius;
}

const char* VantorDisplay::WeightSuffix() const {
    switch (weightUnit) {
    case WeightUnit::Tonne: return " T";
    case WeightUnit::Pound: return " lb";
    case WeightUnit::Ounce: return " Oz";
    case WeightUnit::Stone: return " St";
    case WeightUnit::Kilogram: break;
    }
    return " kg";
}

float VantorDisplay::ToWeightUnit(float kg) const {
    switch (weightUnit) {
    case WeightUnit::Tonne: return kg * 0.001f;
    case WeightUnit::Pound: return kg * 2.20462f;
    case WeightUnit::Ounce: return kg * 35.274f;
    case WeightUnit::Stone: return kg * 0.15747f;
    case WeightUnit::Kilogram: break;
    }
    return kg;
}

void VantorDisplay::WriteWeight(cockpit::NumberLine& writer, Text* line, const char* label, float kilograms) {
    if (line) writer.Write(line, label, ToWeightUnit(kilograms), weightUnit == WeightUnit::Tonne ? 2 : 1, WeightSuffix());
}

void VantorDisplay::WriteWeapons(const VantorController& c) {
    const VantorArmament* arms = c.hardpoints.get();
    if (!arms) {
        if (Visible(weaponCount.get()))
            for (Text* line : {weaponCount.get(), currentWeapon.get(), ammoCount.get()}) Show(line, false);
        return;
    }
    if (weaponCount && !weaponCount->visible())
        for (Text* line : {weaponCount.get(), currentWeapon.get(), ammoCount.get()}) Show(line, true);
    if (Text* line = currentWeapon.get()) {
        composed_.assign("Current Weapon: ");
        composed_.append(arms->currentWeapon);
        line->SetText(composed_);
    }
    // Only guns carry a count the armament keeps; other kinds leave the line as it is.
    if (Text* line = ammoCount.get(); line && arms->currentWeapon == "Gun") {
        int rounds = 0;
        for (const auto& gun : arms->attachedGuns)
            if (const VantorMachineGun* g = gun.get()) rounds += g->currentAmmo;
        char number[16];
        std::snprintf(number, sizeof number, "%d", rounds);
        composed_.assign("Ammo Count: ");
        composed_.append(number);
        line->SetText(composed_);
    }
}

void VantorDisplay::Start() {
    if (!weatherSystem)
        if (engine::Scene* scene = gameObject()->scene()) weatherSystem = scene->FindObjectOfType<KorvaneLumeth>();
    if (m_type == ModelType::Arcade && !reportedArcade_) {
        // The low-fidelity helicopter is not part of this toolkit build; say so once instead of showing
        // a frozen panel.
        engine::Log::Error("Prerequisites not met on Display " + gameObject()->name +
                           "....the low-fidelity controller is not available");
        reportedArcade_ = true;
    }
}

void VantorDisplay::Refresh() {
    if (m_type != ModelType::Realistic) return;
    const VantorController* c = helicopterController.get();
    if (!c || !c->isActiveAndEnabled() || !speed) return;
    const VantorControlModule* core = c->core.get();
    const VantorFlightComputer* fc = c->flightComputer.get();
    const VantorGearSystem* gear = c->gearHelper.get();

    if (Text* line = engineName.get()) line->SetText(c->gameObject()->name);
    shown.brakeOn = gear && gear->brakeState == VantorGearSystem::BrakeState::Engaged;
    if (Text* line = brake.get()) line->SetText(shown.brakeOn ? "Parking Brake = On" : "Parking Brake = Off");
    if (Text* line = Time.get())
        if (const KorvaneLumeth* weather = weatherSystem.get()) line->SetText(weather->CurrentTime);

    if (core) {
        shown.gload = core->gForce;
        if (Text* line = gload.get()) {
            lines_.gload.Write(line, "G-Load = ", shown.gload, 2, "");
            line->color = shown.gload > 4 ? engine::Color::red()
                          : shown.gload < -1 ? engine::Color::yellow()
                                             : engine::Color::white();
        }
        shown.climb = core->verticalSpeed * 196.8504f;
        lines_.climb.Write(climb.get(), "Climb = ", shown.climb, 1, " ft/min");
    }
    shown.weight = ToWeightUnit(c->currentWeight);
    shown.fuel = ToWeightUnit(c->fuelLevel);
    WriteWeight(lines_.weight, weight.get(), "Weight = ", c->currentWeight);
    WriteWeight(lines_.fuel, fuel.get(), "Fuel = ", c->fuelLevel);

    if (core) {
        shown.airspeed = ToSpeedUnit(core->forwardSpeed);
        lines_.speed.Write(speed.get(), "Airspeed = ", shown.airspeed, 1, SpeedSuffix());
    }
    if (fc) {
        shown.throttle = fc->processedThrottle * 100;
        shown.collective = fc->processedCollective * 100;
        lines_.enginePower.Write(enginePower.get(), "Engine Throttle = ", shown.throttle, 1, " %");
        lines_.collective.Write(collective.get(), "Collective = ", shown.collective, 1, " %");
    }
    if (core) {
        shown.altitude = ToAltitudeUnit(core->currentAltitude);
        shown.pressure = core->ambientPressure;
        shown.density = core->airDensity;
        shown.temperature = ToTemperatureUnit(core->ambientTemperature);
        lines_.altitude.Write(altitude.get(), "Altitude = ", shown.altitude, 1, AltitudeSuffix());
        lines_.pressure.Write(pressure.get(), "Pressure = ", shown.pressure, 1, " kpa");
        lines_.density.Write(density.get(), "Air Density = ", shown.density, 3, " kg/m3");
        lines_.temperature.Write(temperature.get(), "Temperature = ", shown.temperature, 1, TemperatureSuffix());
    }

    // Engine speed: the mean of the fuel-burning engines; rotor speed: the first main rotor's.
    float engines = 0;
    int count = 0;
    for (const auto& s : c->shafts)
        if (const VantorTurboShaft* e = s.get()) engines += e->core.coreFactor, ++count;
    for (const auto& p : c->pistons)
        if (const VantorPistonEngine* e = p.get()) engines += e->core.coreFactor, ++count;
    shown.engineSpeed = count ? engines / static_cast<float>(count) * 100 : 0;
    lines_.engineSpeed.Write(engineSpeed.get(), "Engine Speed = ", shown.engineSpeed, 1, " %");
    for (const auto& r : c->rotors)
        if (const VantorRotor* rotor = r.get(); rotor && rotor->rotorType == VantorRotor::RotorType::MainRotor) {
            shown.rotorSpeed = rotor->funcionalRPM > 0 ? rotor->coreRPM / rotor->funcionalRPM * 100 : 0;
            break;
        }
    lines_.rotorSpeed.Write(rotorSpeed.get(), "Rotor Speed = ", shown.rotorSpeed, 1, " %");

    if (!gear && Visible(gearState.get())) {
        Show(gearState.get(), false);
        Show(brake.get(), false);
    }
    if (core && Visible(pitchRate.get())) {
        shown.turnRate = core->turnRate;
        shown.pitchRate = core->pitchRate;
        shown.rollRate = core->rollRate;
        shown.yawRate = core->yawRate;
        lines_.turnRate.Write(turnRate.get(), "", shown.turnRate, 1, " \u00B0/s");
        lines_.pitchRate.Write(pitchRate.get(), "", shown.pitchRate, 1, " \u00B0/s");
        lines_.rollRate.Write(rollRate.get(), "", shown.rollRate, 1, " \u00B0/s");
        lines_.yawRate.Write(yawRate.get(), "", shown.yawRate, 1, " \u00B0/s");
    }
    WriteWeapons(*c);
    ++shown.refreshes;
}

void VantorDisplay::FixedUpdate() { Refresh(); }

void VantorDisplay::Reflect(engine::TypeBuilder<VantorDisplay>& t) {
    t.Field("m_type", &VantorDisplay::m_type);
    t.Field("helicopterController", &VantorDisplay::helicopterController);
    t.Field("weatherSystem", &VantorDisplay::weatherSystem);
    t.Field("speed", &VantorDisplay::speed);
    t.Field("altitude", &VantorDisplay::altitude);
    t.Field("fuel", &VantorDisplay::fuel);
    t.Field("weight", &VantorDisplay::weight);
    t.Field("brake", &VantorDisplay::brake);
    t.Field("density", &VantorDisplay::density);
    t.Field("temperature", &VantorDisplay::temperature);
    t.Field("pressure", &VantorDisplay::pressure);
    t.Field("enginePower", &VantorDisplay::enginePower);
    t.Field("gearState", &VantorDisplay::gearState);
    t.Field("Time", &VantorDisplay::Time);
    t.Field("collective", &VantorDisplay::collective);
    t.Field("engineName", &VantorDisplay::engineName);
    t.Field("currentWeapon", &VantorDisplay::currentWeapon);
    t.Field("weaponCount", &VantorDisplay::weaponCount);
    t.Field("ammoCount", &VantorDisplay::ammoCount);
    t.Field("gload", &VantorDisplay::gload);
    t.Field("pitchRate", &VantorDisplay::pitchRate);
    t.Field("rollRate", &VantorDisplay::rollRate);
    t.Field("yawRate", &VantorDisplay::yawRate);
    t.Field("turnRate", &VantorDisplay::turnRate);
    t.Field("climb", &VantorDisplay::climb);
    t.Field("engineSpeed", &VantorDisplay::engineSpeed);
    t.Field("rotorSpeed", &VantorDisplay::rotorSpeed);
    t.Field("units", &VantorDisplay::units);
    t.Field("speedUnit", &VantorDisplay::speedUnit);
    t.Field("altitudeUnit", &VantorDisplay::altitudeUnit);
    t.Field("temperatureUnit", &VantorDisplay::temperatureUnit);
    t.Field("weightUnit", &VantorDisplay::weightUnit);
    t.Field("forceUnit", &VantorDisplay::forceUnit);
    t.Field("torqueUnit", &VantorDisplay::torqueUnit);
}

VANTOR_REGISTER_COMPONENT(VantorDisplay)

}  // namespace vantor
