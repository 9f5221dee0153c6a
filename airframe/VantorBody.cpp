/*
 * Works out the drag of a bluff body and applies it at the aircraft's centre of mass, so it slows
 * the aircraft without turning it. InitializeBody must succeed before FixedUpdate does anything.
 * Each step AnalyseDrag takes the speed through EstimateSkinDragCoefficient, which gets a Reynolds
 * number from EstimateRe and reads the friction curve, and then adds the drags along the body's
 * axes. The section list is authoring data beside that path: AddElement and AddSupplimentElement
 * extend it, and ProcessBodyShape sizes it.
 */
#include "airframe/VantorBody.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/MathBase.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Transform.h"

namespace vantor {

using engine::Vector3;

namespace {

// Axis drags: 0.5 x 1.225 x 0.42 on the side and top areas, 0.5 x 1.225 x 0.04 on the frontal area.
constexpr float kCrossFlowFactor = 0.25725f;
constexpr float kFrontalFactor = 0.0245f;

void BuildFrictionCurve(engine::AnimationCurve& curve) {
    // Starting from an empty curve keeps a second call from doubling the keys. Values are a
    // thousand times the coefficient: 2.85 at a Reynolds number of 1e7 stands for 0.00285.
    curve = engine::AnimationCurve();
    for (auto [re, c] : {std::pair{1e9f, 1.5f}, {1e8f, 2.0f}, {1e7f, 2.85f}, {1e6f, 4.1f}, {1e5f, 7.0f}})
        curve.AddKey(re, c);
}

}  // namespace

void VantorBody::Start() {
    // A controller above sets the references and starts the body itself; reporting them missing before
    // then would be a failure that is none.
    if (!helicopter && GetComponentInParent<VantorController>()) return;
    InitializeBody();
}

// Can be called again once the references are set. Only the first missing one is reported, and
// allOk stays false until a call succeeds.
void VantorBody::InitializeBody() {
    const char* reason = nullptr;
    if (!helicopter) reason = "....Aircraft rigidbody not assigned";
    else if (!controller) reason = "....controller not assigned";
    if (reason) {
        engine::Log::Error("Prerequisites not met on " + gameObject()->name + reason);
        allOk = false;
        return;
    }
    allOk = true;
    // Read here only, so a later change of surfaceFinish needs another InitializeBody to count.
    k = VantorRotor::SurfaceRoughness(surfaceFinish);
    if (frictionDragCurve.length() == 0) BuildFrictionCurve(frictionDragCurve);
}

// Also leaves its result in RE. Without a control module it falls back on fixed air values, so the
// drag can still be worked out.
float VantorBody::EstimateRe(float inputSpeed) {
    const VantorController* c = controller.get();
    const VantorControlModule* module = c ? c->core.get() : nullptr;
    const float rho = module ? module->airDensity : 1.225f;
    const float mu = module ? module->viscocity : 0.1f;
    const float mach = module ? module->machSpeed : 0.0f;
    RE = Taberin::MathBase::EstimateRe(inputSpeed, aircraftLength, rho, mu, mach, k);
    return RE;
}

float VantorBody::EstimateSkinDragCoefficient(float velocity) {
    const float re = EstimateRe(velocity);
    const float c = frictionDragCurve.Evaluate(re) / 1000;
    const float L = aircraftLength, D = maximumDiameter;
    // Comparing bits lets an unchanged NaN count as unchanged, where a float comparison would redo
    // the powers every step.
    const std::uint32_t lengthBits = std::bit_cast<std::uint32_t>(L), diameterBits = std::bit_cast<std::uint32_t>(D);
    ShapeTerms& shape = shapeTerms_;
    if (!shape.worked || shape.length != lengthBits || shape.diameter != diameterBits) {
        // With a length of 9.5 and a diameter of 1.8 the terms are about 0.0132, 0.0825 and
        // 0.0476. Both values are divided by, so neither may be zero; AnalyseDrag checks the
        // length before calling.
        shape = {lengthBits, diameterBits, true, (L / D) * 0.0025f, std::pow(D / L, 1.5f), 7 * std::pow(D / L, 3.0f)};
    }
    // Only the slenderness term depends on the Reynolds number. For that same body at 1e7 the
    // bracket is about 1.131, which turns a curve value of 0.00285 into roughly 0.0033.
    return 1.03f * c * (1 + shape.slenderness * std::pow(re, -0.2f) + shape.bluntness + shape.cubedBluntness);
}

void VantorBody::FixedUpdate() {
    if (allOk) AnalyseDrag();
}

void VantorBody::AnalyseDrag() {
    engine::Rigidbody* body = helicopter.get();
    const VantorController* c = controller.get();
    if (!body || !c) return;
    const VantorControlModule* module = c->core.get();
    const float rho = module ? module->airDensity : 1.225f;
    const Vector3 velocity = body->velocity();
    airspeed = velocity.magnitude();
    knotSpeed = airspeed * 1.944f;
    const Vector3 away = (-velocity).normalized();
    if (airspeed > 0 && aircraftLength > 0) {
        skinDragCoefficient = EstimateSkinDragCoefficient(airspeed);
        // A coefficient of 0.0033 on 35 square metres at density 1.225 and 50 m/s gives about 177
        // N.
        totalDrag = skinDragCoefficient * totalArea * 0.5f * rho * airspeed * airspeed;
    }
    // Both drag forces act at the centre of mass. Each is applied as AddForceAtPosition applies it, with the
    // arm from the centre read once (it is zero, but its zeros are summed as that call sums them).
    const Vector3 centre = body->worldCenterOfMass();
    const Vector3 arm = centre - centre;
    auto applyAtCentre = [&](Vector3 force) {
        body->AddForce(force);
        body->AddTorque(Vector3::Cross(arm, force));
    };
    // An infinite or NaN drag, such as a zero diameter can produce, must not reach the body.
    if (totalDrag > 0 && std::isfinite(totalDrag)) applyAtCentre(away * totalDrag);

    // The body's axes are read once for the four directions below (each read walks the parent chain).
    const engine::Quaternion axes = transform()->rotation();
    // Turns the motion into the body's own axes: x sideways, y up, z forward. The wind enters here
    // but not in the skin drag above.
    const Vector3 u = engine::Quaternion::Inverse(axes) * (velocity + c->baseWind);
    // Moving at 40 forward and 2 to the right with a rightArea of 9 gives 40 x 2 x 9 x 0.25725,
    // about 185 N toward the left. The factor has its density built in, so these three drags don't
    // follow the module's airDensity.
    lateralDrag = u.z * u.x * rightArea * kCrossFlowFactor;
    longitudinalDrag = u.z * u.z * frontalArea * kFrontalFactor;
    verticalDrag = u.z * u.y * topArea * kCrossFlowFactor;
    const Vector3 force =
        -(axes * Vector3::forward()) * longitudinalDrag - (axes * Vector3::right()) * lateralDrag -
        (axes * Vector3::up()) * verticalDrag;
    // The three drags go in as one force, so a single non-finite part drops them all for this
    // step.
    if (force.IsFinite()) applyAtCentre(force);
}

void VantorBody::ProcessBodyShape() {
    BuildFrictionCurve(frictionDragCurve);
    // Entries whose transform is gone are removed before any index is taken, so layer refers to
    // the cleaned list.
    sectionPoints.erase(std::remove_if(sectionPoints.begin(), sectionPoints.end(),
                                       [](const SectionPoint& p) { return !p.sectionTransform; }),
                        sectionPoints.end());
    // The half sizes first, so the areas below read this shape rather than the last one.
    for (SectionPoint& p : sectionPoints) {
        // The last 0.5 makes it a half size: a diameter of 1.8 at 50 percent gives 0.45.
        p.height = maximumDiameter * p.sectionHeightPercentage * 0.01f * 0.5f;
        p.width = maximumDiameter * p.sectionDiameterPercentage * 0.01f * 0.5f;
    }
    sectionAreas.clear();
    maximumCrossArea = 0;
    layer = 0;
    // Writing i + 1 on the left keeps an empty list from wrapping the unsigned size. There is one
    // area for each section except the last, so a single section yields none.
    for (size_t i = 0; i + 1 < sectionPoints.size(); ++i) {
        // Area of an ellipse from its two half axes.
        sectionAreas.push_back(sectionPoints[i].width * sectionPoints[i].height * 3.142f);
        // Areas are pushed in section order, so the position of the largest is also its section's
        // index. Among equals the first wins.
        auto largest = std::max_element(sectionAreas.begin(), sectionAreas.end());
        maximumCrossArea = *largest;
        layer = static_cast<int>(largest - sectionAreas.begin());
    }
    maximumSectionDiameter = 0;
    if (!sectionAreas.empty()) {
        const float w = sectionPoints[static_cast<size_t>(layer)].width;
        const float h = sectionPoints[static_cast<size_t>(layer)].height;
        // The root mean square of the half axes stands in for a radius in the ellipse's perimeter.
        const float r = std::sqrt((w * w + h * h) / 2);
        // Gives the diameter of a comparable round section. For a circle with half sizes of 1 the
        // area is 3.142 and the perimeter 6.284, and the result is about 2.0. A zero radius would
        // divide by zero, so the size stays 0.
        if (r > 0) maximumSectionDiameter = 1.55f * std::pow(maximumCrossArea, 0.625f) / std::pow(r * 6.284f, 0.25f);
    }
    frontalArea = rearArea = topArea = bottomArea = leftArea = rightArea = 0;
}

// The parent is set before the position, which is relative to it. The new point has the default 10
// percent sizes, and its height and width stay 0 until ProcessBodyShape runs.
void VantorBody::AddSection(Vector3 localPosition) {
    engine::GameObject* section =
        gameObject()->scene()->CreateGameObject("Section " + std::to_string(sectionPoints.size() + 1));
    section->transform().SetParent(transform(), false);
    section->transform().SetLocalPosition(localPosition);
    SectionPoint point;
    point.sectionTransform = &section->transform();
    sectionPoints.push_back(point);
}

// Puts the new section 0.5 behind the last one, so z 1.0 is followed by 0.5. With no sections, or
// when the last one's transform is gone, the default position is used.
void VantorBody::AddElement() {
    Vector3 position;
    if (!sectionPoints.empty())
        if (const engine::Transform* last = sectionPoints.back().sectionTransform.get())
            position = last->localPosition() - Vector3::forward() * 0.5f;
    AddSection(position);
}

void VantorBody::AddSupplimentElement(float zFloat) { AddSection({0, 0, zFloat}); }

void VantorBody::SectionPoint::Reflect(engine::TypeBuilder<SectionPoint>& t) {
    t.Field("sectionTransform", &SectionPoint::sectionTransform);
    t.Field("sectionDiameterPercentage", &SectionPoint::sectionDiameterPercentage);
    t.Field("sectionHeightPercentage", &SectionPoint::sectionHeightPercentage);
    t.Field("sectionPointList", &SectionPoint::sectionPointList);
    t.Field("height", &SectionPoint::height);
    t.Field("width", &SectionPoint::width);
}

// These strings are the scene file's keys. shapeTerms_ is left out because it is worked out again
// from the length and diameter.
void VantorBody::Reflect(engine::TypeBuilder<VantorBody>& t) {
    t.Field("maximumDiameter", &VantorBody::maximumDiameter);
    t.Field("resolution", &VantorBody::resolution);
    t.Field("sectionPoints", &VantorBody::sectionPoints);
    t.Field("sectionAreas", &VantorBody::sectionAreas);
    t.Field("totalArea", &VantorBody::totalArea);
    t.Field("aircraftLength", &VantorBody::aircraftLength);
    t.Field("frontalArea", &VantorBody::frontalArea);
    t.Field("rearArea", &VantorBody::rearArea);
    t.Field("topArea", &VantorBody::topArea);
    t.Field("bottomArea", &VantorBody::bottomArea);
    t.Field("leftArea", &VantorBody::leftArea);
    t.Field("rightArea", &VantorBody::rightArea);
    t.Field("surfaceFinish", &VantorBody::surfaceFinish);
    t.Field("frictionDragCurve", &VantorBody::frictionDragCurve);
    t.Field("maximumCrossArea", &VantorBody::maximumCrossArea);
    t.Field("maximumSectionDiameter", &VantorBody::maximumSectionDiameter);
    t.Field("layer", &VantorBody::layer);
    t.Field("controller", &VantorBody::controller);
    t.Field("helicopter", &VantorBody::helicopter);
    t.Field("airspeed", &VantorBody::airspeed);
    t.Field("knotSpeed", &VantorBody::knotSpeed);
    t.Field("RE", &VantorBody::RE);
    t.Field("skinDragCoefficient", &VantorBody::skinDragCoefficient);
    t.Field("totalDrag", &VantorBody::totalDrag);
    t.Field("longitudinalDrag", &VantorBody::longitudinalDrag);
    t.Field("lateralDrag", &VantorBody::lateralDrag);
    t.Field("verticalDrag", &VantorBody::verticalDrag);
    t.Field("k", &VantorBody::k);
    t.Field("allOk", &VantorBody::allOk);
}

VANTOR_REGISTER_COMPONENT(VantorBody)

}  // namespace vantor
