#pragma once
// One fixed lifting surface of the airframe: a sponson, a horizontal stabiliser or a vertical fin. The panel
// is sized by its object's scale (x span, z chord; the span lies along the object's right axis, the chord
// along its forward axis, and lift acts along forward x right), cut into `foilSubdivisions` strips; every
// fixed step each strip's lift, drag and pitching moment come from the local airflow and the root and tip
// airfoils and go into the aircraft's rigid body. An elevator, elevon or rudder turns the rear part of
// every strip by the control deflection.
//
// A scene file writes it on a child of the aircraft (a fin stands with its right axis pointing up):
//
//   - name: HorizontalStabiliser
//     position: [0, 0.55, -5.0]
//     scale: [2.4, 0.05, 0.55]
//     components:
//       - type: VantorAerofoil
//         aerofoilType: Stabilator
//         rootAirfoil: airfoils/naca0012.yaml
//         tipAirfoil: airfoils/naca0012.yaml
//         foilSubdivisions: 5
//
// Set up by the aircraft's controller (references, then InitializeFoil). Choices where the plain reading
// would fail: the geometry is measured from the object before the start-up dimensions are derived (a
// surface needs no authoring tool), a span of 0 means no sweep correction, an unset `foil` means the
// surface itself, and the airflow at a strip is the point velocity plus the wind, the rotation counted once.
#include <cstddef>
#include <string>
#include <vector>

#include "host/assets/Asset.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"
#include "rotor/KorvaneAirfoil.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace vantor {

class VantorController;
class VantorControlModule;

class VantorAerofoil : public engine::Component {
public:
    enum class AerofoilType { Sponson = 0, Stabilator = 1, Fin = 2 };
    enum class StabilatorType { Plain = 0, Elevator = 1, Elevon = 2 };
    enum class FinType { Plain = 0, Rudder = 1 };
    enum class SweepDirection { Unswept = 0, Forward = 1, Backward = 2 };
    enum class RotationAxis { X = 0, Y = 1, Z = 2 };
    enum class DeflectionDirection { CW = 0, CCW = 1 };

    // Designer data.
    AerofoilType aerofoilType = AerofoilType::Sponson;
    StabilatorType stabType = StabilatorType::Plain;
    FinType finType = FinType::Plain;
    SweepDirection sweepDirection = SweepDirection::Unswept;
    RotationAxis deflectionAxis = RotationAxis::X;
    DeflectionDirection deflectionDirection = DeflectionDirection::CW;
    engine::Handle<engine::Transform> controlSurfaceModel;
    engine::AssetRef<KorvaneAirfoil> rootAirfoil;
    engine::AssetRef<KorvaneAirfoil> tipAirfoil;
    engine::Handle<VantorAerofoil> foil;  // whose type settings decide control-surface handling
    int foilSubdivisions = 5;
    float aerofoilSweepAngle = 0;  // degrees
    float taperPercentage = 0;
    float foilTipLeadingExtension = 0, foilTipTrailingExtension = 0;  // m
    float controlRootChord = 10, controlTipChord = 10;                 // % of the local chord
    float positiveLimit = 30, negativeLimit = 20;                      // degrees
    float actuationSpeed = 50;  // the deflection moves at most actuationSpeed x 0.025 degrees per step

    // Set by the controller at start-up.
    engine::Handle<VantorController> controller;
    engine::Handle<engine::Rigidbody> helicopter;
    engine::Handle<VantorControlModule> coreSystem;

    // Written every fixed step by the pilot input collector.
    float pitchInput = 0;
    float rollInput = 0;
    float yawInput = 0;

    // Geometry, rebuilt every step (world positions, m).
    float foilLength = 0, foilWidth = 0, taperRatio = 1, sweepAngle = 0;
    std::string sweepString;
    engine::Vector3 rootChordCenter, tipChordCenter, RootChordLeading, RootChordTrailing, baseTipLeading,
        baseTipTrailing, TipChordLeading, TipChordTrailing, baseTip;
    // Derived at start-up.
    float quaterSweep = 0, leadingEdgeSweep = 0, foilRootChord = 0, foilTipChord = 0, foilMeanChord = 0,
          foilArea = 0, foilSpan = 0;
    float sweepCorrectionFactor = 1;

    // Control state.
    float baseInput = 0;
    float controlActuatorDeflection = 0;  // target, degrees
    float controlDeflection = 0;          // current, degrees (read by its gauge)
    engine::Vector3 controlAxis;
    engine::Quaternion baseModelRotation;

    // Flow of the last strip and this step's totals.
    engine::Vector3 panelWorldFlow, panelLocalFlow;
    float TotalLift = 0, TotalDrag = 0, TotalMoment = 0;
    bool allOk = false;

    void InitializeFoil();
    void AnalyseStructure();
    void AnalyseControl();
    void AnalyseForces();
    bool HasControlSurface() const;

    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<VantorAerofoil>& t);

private:
    // The surface's world pose as one step reads it, so the structure and force passes walk the parent
    // chain once between them.
    struct Frame {
        engine::Vector3 position, right, forward, scale;
    };
    Frame ReadFrame() const;
    void AnalyseStructure(const Frame& frame);
    void AnalyseForces(const Frame& frame);

    SweepDirection appliedSweep = SweepDirection::Unswept;  // the direction sweepString names
    // Per strip, the airfoil curves' segment at its last angle of attack: a guess that is checked at each
    // reading, sized when the strip count changes.
    std::vector<std::size_t> curveSegments_;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorAerofoil::AerofoilType, {"Sponson", 0}, {"Stabilator", 1}, {"Fin", 2});
VANTOR_ENUM(vantor::VantorAerofoil::StabilatorType, {"Plain", 0}, {"Elevator", 1}, {"Elevon", 2});
VANTOR_ENUM(vantor::VantorAerofoil::FinType, {"Plain", 0}, {"Rudder", 1});
VANTOR_ENUM(vantor::VantorAerofoil::SweepDirection, {"Unswept", 0}, {"Forward", 1}, {"Backward", 2});
VANTOR_ENUM(vantor::VantorAerofoil::RotationAxis, {"X", 0}, {"Y", 1}, {"Z", 2});
VANTOR_ENUM(vantor::VantorAerofoil::DeflectionDirection, {"CW", 0}, {"CCW", 1});
