#include "core/VantorControlModule.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cockpit/VantorCargo.h"
#include "cockpit/VantorCrew.h"
#include "core/MathBase.h"
#include "core/VantorController.h"
#include "host/physics/Rigidbody.h"
#include "host/reflect/Reflect.h"
#include "host/runtime/Log.h"
#include "host/scene/Scene.h"
#include "powerplant/VantorFuelTank.h"
#include "weapons/VantorArmament.h"
#include "weapons/VantorMunition.h"
#include "weapons/lowfidelity/Munition.h"

namespace vantor {

using namespace engine;
using Taberin::MathBase;

namespace {

constexpr double kDegreesPerRadian = 57.29578;
constexpr float kStandardGravity = -9.81f;
constexpr float kTurnRateFactor = 1091;
// The atmosphere fit holds up to where its pressure stops falling (about 13.4 km); far above, its
// temperature drops below absolute zero and density, viscosity and the speed of sound stop being numbers.
constexpr double kAtmosphereCeilingFt = 0.0351 / (2 * 4e-7);

// Halves go to the even neighbour; a rate of -0 reads as 0.
float RoundTo(float value, int decimals) {
    double scale = std::pow(10.0, decimals);
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * scale) / scale + 0.0);
}

float SignedDegrees(float angle) { return angle > 180.0f ? angle - 360.0f : angle; }

GameObject* CreateMarker(Transform& parent, const char* name) {
    GameObject* marker = parent.gameObject()->scene()->CreateGameObject(name, &parent);
    marker->transform().SetLocalPosition(Vector3::zero());
    marker->transform().SetLocalRotation(Quaternion::identity());
    return marker;
}

}  // namespace

VantorControlModule::Atmosphere VantorControlModule::AtmosphereAt(float altitude) {
    double h = std::min(static_cast<double>(altitude) * MathBase::toFt, kAtmosphereCeilingFt);
    double t = 3e-9 * h * h - 0.0021 * h + 15.443;
    double p = (4e-7 * h * h - 0.0351 * h + 1009.6) / 10.0;
    double tk = t + 273.15;
    Atmosphere a;
    a.temperature = static_cast<float>(t);
    a.pressure = static_cast<float>(p);
    a.density = static_cast<float>(p * 1000.0 / (tk * 287.05));
    a.viscosity = static_cast<float>(1.458e-6 * std::pow(tk, 1.5) / (tk + 110.4));
    // 344.4 rather than gamma*R = 401.9: the toolkit's Mach numbers are tuned on this value.
    a.soundSpeed = static_cast<float>(std::sqrt(344.4 * tk));
    return a;
}

void VantorControlModule::ApplyAtmosphere(float altitude) {
    Atmosphere a = AtmosphereAt(altitude);
    ambientTemperature = a.temperature;
    ambientPressure = a.pressure;
    airDensity = a.density;
    viscocity = a.viscosity;
    soundSpeed = a.soundSpeed;
}

void VantorControlModule::InitializeCore() {
    currentCOM = &CreateMarker(*transform(), "_current_cog")->transform();
    // Without a designer marker a child marker stands at the module's origin, so the module's own object
    // (often the aircraft's root) keeps its name.
    if (Transform* empty = emptyCenterOfMass.get()) empty->gameObject()->name = "_empty_cog";
    else emptyCenterOfMass = &CreateMarker(*transform(), "_empty_cog")->transform();
    if (Rigidbody* body = helicopter.get()) {
        body->maxAngularVelocity = maxAngularSpeed;
        baseInertiaTensor = body->inertiaTensor();
        baseTensorRotation = body->inertiaTensorRotation();
        inertiaTensor = Vector3(xInertia, yInertia, zInertia);
        body->SetInertiaTensor(inertiaTensor);
        body->angularDrag = rotationDrag;
        // Readers that run before the first step (rotor tip Mach numbers) must never see a zero speed of sound.
        ApplyAtmosphere(body->position().y);
    }
    initialized = true;
}

void VantorControlModule::FixedUpdate() {
    if (!initialized) return;
    if (helicopter) ProcessData();
    if (helicopter && controller) ProcessCOG();
}

void VantorControlModule::ProcessData() {
    Rigidbody& body = *helicopter;
    const Transform& axes = *transform();
    // The module's axes are read once for the three directions below (each read walks the parent chain).
    const Quaternion axesRotation = axes.rotation();
    const Quaternion toAxes = Quaternion::Inverse(axesRotation);
    Vector3 velocity = body.velocity();
    Vector3 v = toAxes * velocity;
    driftSpeed = v.x;
    forwardSpeed = std::sqrt(v.x * v.x + v.z * v.z);

    currentAltitude = body.position().y;
    Vector3 euler = EulerAnglesOf(body.rotation());
    headingDirection = euler.y;

    ApplyAtmosphere(currentAltitude);

    Vector3 w = toAxes * body.angularVelocity();
    pitchRate = RoundTo(static_cast<float>(-w.x * kDegreesPerRadian), 2);
    yawRate = RoundTo(static_cast<float>(w.y * kDegreesPerRadian), 2);
    rollRate = RoundTo(static_cast<float>(-w.z * kDegreesPerRadian), 2);
    verticalSpeed = RoundTo(velocity.y, 2);

    float vz = v.z;
    float r = w.x != 0.0f ? vz / w.x : FLT_MAX;
    float a = r != 0.0f ? vz * vz / r : 0.0f;
    float up = (axesRotation * Vector3::up()).y;
    float gravityY = gameObject()->scene()->gravity.y;
    float n = up * (gravityY / kStandardGravity) + a / kStandardGravity;
    intermediateValueBuf = intermediateValueBuf * (1.0f - smoothGSpeed) + smoothGSpeed * n;
    gForce = RoundTo(intermediateValueBuf, 1);

    bankAngle = SignedDegrees(euler.z);
    turnRate = std::tan(bankAngle * static_cast<float>(1.0 / kDegreesPerRadian)) * kTurnRateFactor /
               ((forwardSpeed + 1.0f) * MathBase::toKnots);
    machSpeed = forwardSpeed / soundSpeed;
}

void VantorControlModule::ProcessCOG() {
    VantorController& c = *controller;
    Rigidbody& body = *helicopter;
    emptyWeight = c.emptyWeight;
    totalWeight = emptyWeight;
    fuelLoad = componentLoad = munitionLoad = 0;
    munitionCount = 0;

    const Transform* empty = emptyCenterOfMass.get();
    if (!empty) empty = transform();
    Vector3 moment = empty->position() * emptyWeight;
    for (const auto& h : c.fuelTanks)
        if (const VantorFuelTank* tank = h.get()) {
            fuelLoad += tank->CurrentAmount;
            totalWeight += tank->CurrentAmount;
            moment += tank->transform()->position() * tank->CurrentAmount;
        }
    auto addComponent = [&](const Component& item, float weight) {
        componentLoad += weight;
        totalWeight += weight;
        moment += item.transform()->position() * weight;
    };
    for (const auto& h : c.crew)
        if (const VantorCrew* member = h.get()) addComponent(*member, member->weight);
    for (const auto& h : c.cargo)
        if (const VantorCargo* item = h.get()) addComponent(*item, item->weight);
    if (const VantorArmament* armament = c.hardpoints.get()) {
        auto addMunition = [&](const Component& munition, float weight) {
            munitionLoad += weight;
            totalWeight += weight;
            moment += munition.transform()->position() * weight;
            ++munitionCount;
        };
        for (const auto& h : armament->munitions)
            if (const VantorMunition* m = h.get()) addMunition(*m, m->munitionWeight);
        munitionLoad += armament->bulletLoad;  // carried, but not part of the body's mass
        for (const auto& h : armament->lowMunition)
            if (const Taberin::Rotary::LowFidelity::Munition* m = h.get()) addMunition(*m, m->munitionWeight);
    }

    float divisor = totalWeight > 0 ? totalWeight : emptyWeight;
    Vector3 mean = moment / divisor;
    bool massUsable = totalWeight > 0 && std::isfinite(totalWeight);
    bool centreUsable = divisor > 0 && mean.IsFinite();
    if (centreUsable) {
        centerOfMass = mean;
        if (Transform* marker = currentCOM.get()) marker->SetPosition(centerOfMass);
        // The body's centre of mass lives in the body's own frame, wherever the module sits in the tree, and
        // is measured in unscaled metres along the body's axes.
        body.SetCenterOfMass(Quaternion::Inverse(body.rotation()) * (centerOfMass - body.position()));
    }
    const Transform& axes = *transform();
    deviation = axes.InverseTransformPoint(centerOfMass) - axes.InverseTransformPoint(empty->position());
    c.currentWeight = totalWeight;
    if (massUsable) body.mass = totalWeight;
    if ((!massUsable || !centreUsable) && !reportedBadMass_) {
        reportedBadMass_ = true;
        Log::Error("Control module on " + gameObject()->name + ": the aircraft's total mass (" +
                   std::to_string(totalWeight) +
                   " kg) is not positive; the body keeps its last mass and centre of mass");
    }
}

void VantorControlModule::KorvaneMagic(float weight) {
    xInertia = 8.84f * weight;
    yInertia = 3.315f * weight;
    zInertia = 5.525f * weight;
}

void VantorControlModule::Reflect(TypeBuilder<VantorControlModule>& t) {
    t.Field("controller", &VantorControlModule::controller);
    t.Field("helicopter", &VantorControlModule::helicopter);
    t.Field("emptyCenterOfMass", &VantorControlModule::emptyCenterOfMass);
    t.Field("currentCOM", &VantorControlModule::currentCOM);
    t.Field("centerOfMass", &VantorControlModule::centerOfMass);
    t.Field("currentAltitude", &VantorControlModule::currentAltitude);
    t.Field("headingDirection", &VantorControlModule::headingDirection);
    t.Field("driftSpeed", &VantorControlModule::driftSpeed);
    t.Field("forwardSpeed", &VantorControlModule::forwardSpeed);
    t.Field("maxAngularSpeed", &VantorControlModule::maxAngularSpeed);
    t.Field("rotationDrag", &VantorControlModule::rotationDrag);
    t.Field("emptyWeight", &VantorControlModule::emptyWeight);
    t.Field("munitionLoad", &VantorControlModule::munitionLoad);
    t.Field("componentLoad", &VantorControlModule::componentLoad);
    t.Field("fuelLoad", &VantorControlModule::fuelLoad);
    t.Field("totalWeight", &VantorControlModule::totalWeight);
    t.Field("munitionCount", &VantorControlModule::munitionCount);
    t.Field("deviation", &VantorControlModule::deviation);
    t.Field("ambientTemperature", &VantorControlModule::ambientTemperature);
    t.Field("ambientPressure", &VantorControlModule::ambientPressure);
    t.Field("airDensity", &VantorControlModule::airDensity);
    t.Field("viscocity", &VantorControlModule::viscocity);
    t.Field("verticalSpeed", &VantorControlModule::verticalSpeed);
    t.Field("pitchRate", &VantorControlModule::pitchRate);
    t.Field("rollRate", &VantorControlModule::rollRate);
    t.Field("yawRate", &VantorControlModule::yawRate);
    t.Field("turnRate", &VantorControlModule::turnRate);
    t.Field("gForce", &VantorControlModule::gForce);
    t.Field("intermediateValueBuf", &VantorControlModule::intermediateValueBuf);
    t.Field("smoothGSpeed", &VantorControlModule::smoothGSpeed);
    t.Field("bankAngle", &VantorControlModule::bankAngle);
    t.Field("soundSpeed", &VantorControlModule::soundSpeed);
    t.Field("initialized", &VantorControlModule::initialized);
    t.Field("machSpeed", &VantorControlModule::machSpeed);
    t.Field("xInertia", &VantorControlModule::xInertia);
    t.Field("yInertia", &VantorControlModule::yInertia);
    t.Field("zInertia", &VantorControlModule::zInertia);
    t.Field("baseInertiaTensor", &VantorControlModule::baseInertiaTensor);
    t.Field("inertiaTensor", &VantorControlModule::inertiaTensor);
    t.Field("baseTensorRotation", &VantorControlModule::baseTensorRotation);
    t.Operation("KorvaneMagic", &VantorControlModule::KorvaneMagic);
}

VANTOR_REGISTER_COMPONENT(VantorControlModule)

}  // namespace vantor
