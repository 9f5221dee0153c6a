#pragma once
// Drag of the fuselage or another bluff body of the aircraft. Every fixed step it adds a skin-friction drag
// along the flight path (a Reynolds-number friction curve x form factor x wetted area) and three drags along
// the body's own axes from its frontal, side and top areas, all three scaled by the forward airflow (so a
// hover meets none of them). Forces act at the centre of mass.
//
// A scene file writes it on a child of the aircraft, with the areas and length of the airframe:
//
//   - name: FuselageDrag
//     components:
//       - type: VantorBody
//         aircraftLength: 9.5
//         maximumDiameter: 1.8
//         totalArea: 35
//         frontalArea: 2.5
//         rightArea: 9
//         topArea: 11
//
// Set up by the aircraft's controller. Choices where the plain reading would fail: the body steps only
// once its start-up succeeded; its own start stays silent when a controller above it will set it up; the
// friction curve is built at start-up when the file gives none; a length of 0 adds no skin drag.
#include <cstdint>
#include <string>
#include <vector>

#include "host/math/AnimationCurve.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"
#include "rotor/VantorRotor.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace vantor {

class VantorController;

class VantorBody : public engine::Component {
public:
    using SurfaceFinish = VantorRotor::SurfaceFinish;

    // One cross-section of the body (authoring data).
    struct SectionPoint {
        engine::Handle<engine::Transform> sectionTransform;
        float sectionDiameterPercentage = 10;
        float sectionHeightPercentage = 10;
        std::vector<engine::Vector3> sectionPointList;
        float height = 0, width = 0;  // m, half sizes
        static void Reflect(engine::TypeBuilder<SectionPoint>& t);
    };

    float maximumDiameter = 20;  // m
    int resolution = 10;
    std::vector<SectionPoint> sectionPoints;
    std::vector<float> sectionAreas;
    float totalArea = 0;  // wetted, m^2
    float aircraftLength = 0;  // m
    float frontalArea = 0, rearArea = 0, topArea = 0, bottomArea = 0, leftArea = 0, rightArea = 0;
    SurfaceFinish surfaceFinish = SurfaceFinish::PaintedAluminium;
    engine::AnimationCurve frictionDragCurve;  // coefficient x 1000 against Reynolds number
    float maximumCrossArea = 0, maximumSectionDiameter = 0;
    int layer = 0;

    engine::Handle<VantorController> controller;
    engine::Handle<engine::Rigidbody> helicopter;

    // Per step.
    float airspeed = 10, knotSpeed = 0, RE = 0, skinDragCoefficient = 0, totalDrag = 0;
    float longitudinalDrag = 0, lateralDrag = 0, verticalDrag = 0;
    float k = 0;  // roughness, 1e-5 ft
    bool allOk = false;

    void InitializeBody();
    float EstimateRe(float inputSpeed);
    float EstimateSkinDragCoefficient(float velocity);
    // The drags of one step.
    void AnalyseDrag();

    // Authoring: section areas and sizes from the section list, and new sections.
    void ProcessBodyShape();
    void AddElement();
    void AddSupplimentElement(float zFloat);

    void Start() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<VantorBody>& t);

private:
    void AddSection(engine::Vector3 localPosition);

    // The skin drag's form-factor terms that follow from the length and the diameter alone (three powers),
    // kept for the pair of values, bit for bit, that they were worked out from.
    struct ShapeTerms {
        std::uint32_t length = 0, diameter = 0;
        bool worked = false;
        float slenderness = 0, bluntness = 0, cubedBluntness = 0;
    };
    ShapeTerms shapeTerms_;
};

}  // namespace vantor
