#pragma once
// Hit points for an aircraft or one of its parts. Damage arrives as the "VantorDamage" message (its sign is
// ignored: blasts send negative values) and from hard contacts; when the points run out the object is
// destroyed by its kind: a wing loses its aerofoil, a rotor stops, an engine shuts down, a munition fails
// the level, and a helicopter is stripped of its controls and systems and left as a falling wreck. The
// player's aircraft ends the level attempt as it is destroyed.
//
//   - type: VantorHealth
//     componentType: Helicopter
//     maximumHealth: 100
//     explosionPrefab: Explosion        # an inactive blast object to copy
//     harmlessImpactSpeed: 3            # m/s into the surface: the gear takes it
//     fatalImpactSpeed: 12              # m/s into the surface: all hit points at once
//     attachments: [{model: TailBoom, weight: 120}]
//
// Contacts. The rule every kind keeps: a contact while the object's own rigid body moves faster than
// 20 m/s (a helicopter) or 5 m/s (anything else) destroys it outright; contacts with munitions are
// ignored. The speed is the body's at the start of the step, before the contact slowed it.
// Impacts wear health down only when `fatalImpactSpeed` is set (0: contacts never take hit points). The
// damage follows the impact's kinetic energy per unit mass above what the structure absorbs unharmed:
//   v = |relative velocity . contact normal|   (the speed into the surface)
//   damage = maximumHealth * (v^2 - v0^2) / (v1^2 - v0^2)   for v > v0,
// with v0 = `harmlessImpactSpeed` and v1 = `fatalImpactSpeed`. Several colliders of one body touching in
// the same step are one impact: the step takes the largest of their damages, not their sum.
//
// Destruction runs once. Later damage, contacts and blasts (even this object's own) change nothing; the
// component then stays on its object switched off, with `destroyed` set and no hit points, so the game and
// the summaries can tell a wreck from an aircraft that never had health.
#include <vector>

#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor {

class VantorHealth : public engine::Component {
public:
    enum class ComponentType : int {
        Unspecified = 0,
        Wing = 1,
        Helicopter = 2,
        FuelTank = 3,
        Munition = 4,
        Engine = 5,
        Blade = 6,
        GroundVehicle = 7,
        Rotor = 8,
    };

    // A part that falls off the wreck: it leaves the aircraft's tree with a box collider and a rigid body
    // of its own.
    struct Model {
        engine::Handle<engine::GameObject> model;
        float weight = 100;  // kg
        static void Reflect(engine::TypeBuilder<Model>& t);
    };

    ComponentType componentType = ComponentType::Unspecified;
    float maximumHealth = 100;
    float currentHealth = 0;
    engine::Handle<engine::GameObject> explosionPrefab;
    std::vector<engine::Handle<VantorHealth>> childenHealth;
    std::vector<Model> attachments;
    float harmlessImpactSpeed = 0;  // m/s
    float fatalImpactSpeed = 0;     // m/s; 0: impacts take no hit points
    bool destroyed = false;

    // Health left as a fraction of the maximum (0 when destroyed, 1 for a maximum of 0 or less).
    float healthFraction() const;

    void VantorDamage(float input);
    void DestroyComponent();
    // Hit points an impact at `speed` m/s into a surface takes (0 when impacts are off).
    float ImpactDamage(float speed) const;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<VantorHealth>& t);

private:
    void StripHelicopter();
    void ReleaseAttachments();
    void SpawnExplosion();
    void EndLevelAttempt();
    // Start-up, also run by the first hit when one comes before Start.
    void Begin();
    // Contact speeds of a helicopter and of anything else above which a contact destroys at once.
    static constexpr float kHelicopterBreakSpeed = 20;  // m/s
    static constexpr float kPartBreakSpeed = 5;         // m/s

    bool exploded = false;
    bool begun = false;
    bool impactsOn = false;
    engine::Vector3 dropVelocity;
    engine::Vector3 stepStartVelocity;  // own body's, read before each physics step
    long long impactStep = -1;          // fixed step of the last impact that took hit points
    float impactStepDamage = 0;         // the largest damage taken in that step
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorHealth::ComponentType, {"Unspecified", 0}, {"Wing", 1}, {"Helicopter", 2},
            {"FuelTank", 3}, {"Munition", 4}, {"Engine", 5}, {"Blade", 6}, {"GroundVehicle", 7}, {"Rotor", 8});
