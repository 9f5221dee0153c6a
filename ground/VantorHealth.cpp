#include "ground/VantorHealth.h"

#include <cmath>

#include "airframe/VantorAerofoil.h"
#include "cockpit/VantorBulb.h"
#include "cockpit/VantorCamera.h"
#include "cockpit/VantorDial.h"
#include "cockpit/VantorLever.h"
#include "core/LevelFlow.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "ground/VantorGearSystem.h"
#include "host/audio/AudioSource.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/WheelCollider.h"
#include "host/render/Camera.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "host/scene/Scene.h"
#include "rotor/VantorRotor.h"
#include "weapons/VantorMunition.h"
#include "weapons/VantorRadar.h"

namespace vantor {

using namespace engine;

namespace {

constexpr float kWreckMass = 200;  // kg

GameObject* TreeRoot(const Component& c) { return c.transform()->root()->gameObject(); }

// Destroys an object, or only the component when the object holds the whole aircraft: removing the root
// (or an ancestor of it) would take the wreck, its blast and its falling parts with it.
void DestroyPartObject(Component* part, const GameObject& aircraft) {
    if (!part) return;
    GameObject* object = part->gameObject();
    Scene* scene = object->scene();
    if (!scene) return;
    bool holdsAircraft = aircraft.transform().IsChildOf(&object->transform()) || object == &aircraft;
    scene->Destroy(holdsAircraft ? static_cast<Object*>(part) : object);
}

void DestroyComponentOf(Component* c) {
    if (c && c->gameObject()->scene()) c->gameObject()->scene()->Destroy(c);
}

}  // namespace

void VantorHealth::Model::Reflect(TypeBuilder<Model>& t) {
    t.Field("model", &Model::model);
    t.Field("weight", &Model::weight);
}

float VantorHealth::healthFraction() const {
    if (destroyed) return 0;
    if (!(maximumHealth > 0)) return 1;
    return currentHealth / maximumHealth;
}

void VantorHealth::Start() { Begin(); }

void VantorHealth::Begin() {
    if (begun) return;
    begun = true;
    currentHealth = maximumHealth;
    if (!std::isfinite(maximumHealth) || maximumHealth < 0) {
        Log::Error("Prerequisites not met on VantorHealth " + gameObject()->path() +
                   "....maximumHealth must be a finite number of at least 0");
        enabled = false;
        return;
    }
    impactsOn = fatalImpactSpeed != 0;
    if (impactsOn && !(std::isfinite(fatalImpactSpeed) && harmlessImpactSpeed >= 0 &&
                       fatalImpactSpeed > harmlessImpactSpeed)) {
        Log::Error("Prerequisites not met on VantorHealth " + gameObject()->path() +
                   "....fatalImpactSpeed must be above harmlessImpactSpeed (at least 0); impacts take no health");
        impactsOn = false;
    }
    if (Rigidbody* body = GetComponent<Rigidbody>()) stepStartVelocity = body->velocity();
}

void VantorHealth::FixedUpdate() {
    if (Rigidbody* body = GetComponent<Rigidbody>()) stepStartVelocity = body->velocity();
}

float VantorHealth::ImpactDamage(float speed) const {
    if (!impactsOn || !(speed > harmlessImpactSpeed)) return 0;
    float v0 = harmlessImpactSpeed * harmlessImpactSpeed;
    return maximumHealth * (speed * speed - v0) / (fatalImpactSpeed * fatalImpactSpeed - v0);
}

void VantorHealth::VantorDamage(float input) {
    // A wreck stays a wreck; a damage that is not a number would leave the health NaN for good.
    Begin();
    if (destroyed || !enabled || !std::isfinite(input)) return;
    currentHealth = std::fmax(currentHealth - std::fabs(input), 0.0f);
    if (currentHealth == 0) DestroyComponent();
}

void VantorHealth::OnCollisionEnter(const Collision& collision) {
    if (destroyed) return;
    if (GameObject* other = collision.gameObject(); other && other->GetComponent<VantorMunition>()) return;
    if (GetComponent<Rigidbody>()) {
        float limit = componentType == ComponentType::Helicopter ? kHelicopterBreakSpeed : kPartBreakSpeed;
        if (stepStartVelocity.magnitude() > limit) {
            DestroyComponent();
            return;
        }
    }
    if (!impactsOn || collision.contactCount() == 0) return;
    float speed = std::fabs(Vector3::Dot(collision.relativeVelocity, collision.GetContact(0).normal));
    float damage = ImpactDamage(speed);
    // Each skid or boom touching in the same step reports the same landing: count the hardest one.
    long long step = Time::fixedStepCount();
    if (step != impactStep) {
        impactStep = step;
        impactStepDamage = 0;
    }
    if (damage <= impactStepDamage) return;
    float extra = damage - impactStepDamage;
    impactStepDamage = damage;
    VantorDamage(extra);
}

void VantorHealth::DestroyComponent() {
    if (destroyed) return;
    // Set before anything else: the blast and the children's destruction may come back here.
    destroyed = true;
    currentHealth = 0;
    GameObject& self = *gameObject();
    Scene* scene = self.scene();

    switch (componentType) {
        case ComponentType::Munition:
            // The munition's own blast is not built yet; the level still learns of the loss.
            if (LevelFlowHandler* flow = GetLevelFlowHandler()) flow->ShowFailurePanel();
            else Log::Info("Munition " + self.name + " destroyed: no level to fail");
            break;
        case ComponentType::Wing:
            DestroyComponentOf(GetComponent<VantorAerofoil>());
            break;
        case ComponentType::Rotor:
            if (VantorRotor* rotor = GetComponent<VantorRotor>()) {
                if (AudioSource* sound = rotor->soundPoint.get()) {
                    GameObject* soundObject = sound->gameObject();
                    if (soundObject == TreeRoot(*this)) sound->enabled = false;
                    else soundObject->SetActive(false);
                }
                DestroyComponentOf(rotor);
            }
            break;
        case ComponentType::Helicopter: StripHelicopter(); break;
        case ComponentType::Engine: self.SendMessageUpwards("ShutDownEngine"); break;
        default: break;
    }

    Rigidbody* rootBody = TreeRoot(*this)->GetComponent<Rigidbody>();
    if (rootBody) dropVelocity = rootBody->velocity();
    ReleaseAttachments();

    if (Collider* collider = GetComponent<Collider>()) {
        if (Rigidbody* body = GetComponent<Rigidbody>()) {
            body->isKinematic = false;
            body->mass = kWreckMass;
            body->SetVelocity(dropVelocity);
        } else if (scene) {
            scene->Destroy(collider);
        }
    }
    if (componentType == ComponentType::GroundVehicle && scene)
        if (Rigidbody* body = GetComponent<Rigidbody>()) {
            scene->Destroy(body);
            if (Collider* collider = GetComponent<Collider>()) scene->Destroy(collider);
        }
    if (componentType != ComponentType::Munition) SpawnExplosion();

    // Switched off rather than removed: the wreck keeps its record (see the header).
    enabled = false;
    if (componentType == ComponentType::Helicopter) EndLevelAttempt();
}

void VantorHealth::StripHelicopter() {
    GameObject& self = *gameObject();
    childenHealth.clear();
    std::vector<VantorHealth*> found;
    self.GetComponentsInChildren(found, true);
    childenHealth.assign(found.begin(), found.end());
    for (const auto& h : childenHealth) {
        VantorHealth* child = h.get();
        if (child && child != this && child->componentType != ComponentType::Helicopter) child->DestroyComponent();
    }

    VantorController* controller = GetComponent<VantorController>();
    if (!controller) return;
    Scene* scene = self.scene();
    if (!scene) return;
    for (const auto& dial : controller->dials) DestroyPartObject(dial.get(), self);
    for (const auto& lever : controller->levers) DestroyPartObject(lever.get(), self);
    std::vector<WheelCollider*> wheels;
    self.GetComponentsInChildren(wheels, true);
    for (WheelCollider* wheel : wheels) DestroyPartObject(wheel, self);
    DestroyComponentOf(controller->gearHelper.get());
    for (const auto& foil : controller->foils) DestroyComponentOf(foil.get());
    if (VantorCamera* rig = controller->view.get())
        if (Camera* interior = rig->normalInterior.get()) {
            rig->ActivateExteriorCamera();
            interior->gameObject()->SetActive(false);
        }
    DestroyPartObject(controller->core.get(), self);
    for (const auto& bulb : controller->lightBulbs) DestroyPartObject(bulb.get(), self);
    DestroyPartObject(controller->radar.get(), self);
    scene->Destroy(controller);
}

void VantorHealth::ReleaseAttachments() {
    for (const Model& attachment : attachments) {
        GameObject* model = attachment.model.get();
        if (!model || model->destroyRequested()) continue;
        // Out of the aircraft's tree, so that it falls as a body of its own.
        model->transform().SetParent(nullptr, true);
        if (!model->GetComponent<BoxCollider>()) model->AddComponent<BoxCollider>();
        Rigidbody* body = model->GetComponent<Rigidbody>();
        if (!body) body = model->AddComponent<Rigidbody>();
        body->mass = attachment.weight;
        body->SetVelocity(dropVelocity);
    }
}

void VantorHealth::SpawnExplosion() {
    GameObject* prefab = explosionPrefab.get();
    Scene* scene = gameObject()->scene();
    if (!prefab || exploded || !scene) return;
    exploded = true;
    GameObject* blast = scene->Instantiate(*prefab, transform()->position(), Quaternion::identity(), transform());
    blast->transform().SetLocalPosition(Vector3::zero());
    blast->SetActive(true);
    if (AudioSource* sound = blast->GetComponentInChildren<AudioSource>()) sound->Play();
}

void VantorHealth::EndLevelAttempt() {
    const GameObject& self = *gameObject();
    if (!self.CompareTag("Player") && !TreeRoot(*this)->CompareTag("Player")) return;
    if (LevelFlowHandler* flow = GetLevelFlowHandler()) flow->AircraftDestroyed();
    else Log::Info("Aircraft " + self.name + " destroyed: no level attempt to end");
}

void VantorHealth::Reflect(TypeBuilder<VantorHealth>& t) {
    t.Field("componentType", &VantorHealth::componentType);
    t.Field("maximumHealth", &VantorHealth::maximumHealth);
    t.Field("currentHealth", &VantorHealth::currentHealth);
    t.Field("explosionPrefab", &VantorHealth::explosionPrefab);
    t.Field("childenHealth", &VantorHealth::childenHealth);
    t.Field("attachments", &VantorHealth::attachments);
    t.Field("harmlessImpactSpeed", &VantorHealth::harmlessImpactSpeed);
    t.Field("fatalImpactSpeed", &VantorHealth::fatalImpactSpeed);
    t.Field("destroyed", &VantorHealth::destroyed);
    t.Message("VantorDamage", &VantorHealth::VantorDamage);
    t.Operation("VantorDamage", &VantorHealth::VantorDamage);
    t.Operation("DestroyComponent", &VantorHealth::DestroyComponent);
}

VANTOR_REGISTER_COMPONENT(VantorHealth)

}  // namespace vantor
