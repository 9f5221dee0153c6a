#pragma once
// The aircraft's data hub. Every fixed step it recomputes the flight data record (speeds, altitude,
// heading, attitude rates, g-load, bank, turn rate and a polynomial standard atmosphere) and the mass and
// centre of gravity from the empty mass and every carried load, and applies both to the rigid body.
#include "host/math/EulerReading.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/scene/Component.h"

namespace engine {
class Rigidbody;
template <class T> struct TypeBuilder;
}  // namespace engine

namespace vantor {

class VantorController;

class VantorControlModule : public engine::Component {
public:
    engine::Handle<VantorController> controller;
    engine::Handle<engine::Rigidbody> helicopter;
    engine::Handle<engine::Transform> emptyCenterOfMass;  // "_empty_cog"
    engine::Handle<engine::Transform> currentCOM;         // "_current_cog", created at start-up
    engine::Vector3 centerOfMass;                         // world position
    float currentAltitude = 0;    // m
    float headingDirection = 0;   // degrees
    float driftSpeed = 0;         // m/s
    float forwardSpeed = 0;       // m/s, in the module's horizontal plane
    float maxAngularSpeed = 5;    // rad/s
    float rotationDrag = 2;
    float emptyWeight = 0;        // kg
    float munitionLoad = 0;
    float componentLoad = 0;
    float fuelLoad = 0;
    float totalWeight = 0;
    int munitionCount = 0;
    engine::Vector3 deviation;    // current from empty centre of gravity, module axes
    float ambientTemperature = 0;  // degrees C
    float ambientPressure = 0;     // kPa
    float airDensity = 1.225f;     // kg/m^3
    float viscocity = 0.1f;        // Pa s
    float verticalSpeed = 0;       // m/s
    float pitchRate = 0;           // deg/s
    float rollRate = 0;
    float yawRate = 0;
    float turnRate = 0;
    float gForce = 0;
    float intermediateValueBuf = 0;
    float smoothGSpeed = 0.04f;
    float bankAngle = 0;   // degrees, -180..180
    float soundSpeed = 0;  // m/s
    bool initialized = false;
    float machSpeed = 0;
    float xInertia = 10000, yInertia = 5000, zInertia = 8000;  // kg m^2
    engine::Vector3 baseInertiaTensor;
    engine::Vector3 inertiaTensor;
    engine::Quaternion baseTensorRotation;

    void InitializeCore();
    void ProcessData();
    void ProcessCOG();
    // The Euler angles of an attitude, as rotation.eulerAngles(): the module and the flight computer read the
    // aircraft's attitude in the same step, and the second read of the same rotation reuses the first.
    engine::Vector3 EulerAnglesOf(const engine::Quaternion& rotation) const { return attitudeEuler_.Of(rotation); }
    // Moments of inertia estimated from a mass (an authoring aid).
    void KorvaneMagic(float weight);

    void FixedUpdate() override;

    // The polynomial standard atmosphere at a height in metres.
    struct Atmosphere {
        float temperature;  // degrees C
        float pressure;     // kPa
        float density;      // kg/m^3
        float viscosity;    // Pa s
        float soundSpeed;   // m/s
    };
    static Atmosphere AtmosphereAt(float altitude);

    static void Reflect(engine::TypeBuilder<VantorControlModule>& t);

private:
    void ApplyAtmosphere(float altitude);

    bool reportedBadMass_ = false;
    mutable engine::EulerReading attitudeEuler_;
};

}  // namespace vantor
