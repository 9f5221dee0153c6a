#include "powerplant/VantorEngineCore.h"

#include <algorithm>
#include <cmath>

#include "cockpit/VantorCamera.h"
#include "core/Handler.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "flightcomputer/VantorFlightComputer.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/math/Mathf.h"
#include "host/physics/Rigidbody.h"
#include "host/reflect/Reflect.h"
#include "host/render/ParticleSystem.h"
#include "host/runtime/Log.h"
#include "host/runtime/Routine.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Transform.h"
#include "powerplant/VantorElectricMotor.h"
#include "powerplant/VantorPistonEngine.h"
#include "powerplant/VantorTurboShaft.h"

namespace vantor {

namespace {

using engine::AudioSource;

void StopIfPlaying(AudioSource* s) {
    if (s && s->isPlaying()) s->Stop();
}

void PlayClip(AudioSource* s, const engine::AssetRef<engine::AudioClip>& clip) {
    if (!s) return;
    s->clip = clip;
    s->Play();
}

}  // namespace

std::string VantorEngineCore::EngineName() const {
    const engine::Transform* t = engine.get();
    return t ? t->gameObject()->name : engineIdentifier;
}

void VantorEngineCore::InitializeEngineCore() {
    initialized_ = false;
    engine::Transform* owner = engine.get();
    VantorController* c = controller.get();
    const std::string prefix = "Prerequisites not met on Engine " + EngineName();
    if (!owner) {
        engine::Log::Error(prefix + "....engine object not connected");
        return;
    }
    if (!c) {
        engine::Log::Error(prefix + "....Controller not connected");
        return;
    }
    // Values that the speed, load and pitch formulas divide by.
    if (!(functionalRPM > 0)) {
        engine::Log::Error(prefix + "....functionalRPM must be above 0");
        return;
    }
    if (!(idlePercentage >= 0 && idlePercentage < 100)) {
        engine::Log::Error(prefix + "....idlePercentage must lie in [0, 100)");
        return;
    }
    if (!(engineLoad >= 0)) {
        engine::Log::Error(prefix + "....engineLoad must not be negative");
        return;
    }

    engine::Scene* scene = owner->gameObject()->scene();
    engine::GameObject* sources = scene ? scene->CreateGameObject("Sources", owner) : nullptr;
    if (sources) sources->transform().SetLocalPosition(engine::Vector3{});
    auto make = [&](const engine::AssetRef<engine::AudioClip>& clip, const char* name, float fallOff, bool loop,
                    bool playOnCreate, engine::Handle<AudioSource>& out) {
        out.reset();
        if (!clip || !sources) return;
        Taberin::Handler::SetupSoundSource(sources->transform(), clip, name, fallOff, loop, playOnCreate, out);
    };
    if (soundMode == SoundMode::Advanced) {
        make(frontIdle, "Front Sound Point", 150, true, true, frontSource);
        make(sideIdle, "Side Sound Point", 150, true, true, sideSource);
    }
    make(backIdle, "Rear Sound Point", 150, true, true, backSource);
    if (interiorMode == InteriorMode::Active) {
        make(interiorIdle, "Interior Base Point", 80, true, true, interiorBase);
        make(ignitionInterior, "Interior Sound Point", 50, false, false, interiorSource);
    }
    make(ignitionExterior, "Exterior Sound Point", 150, false, false, exteriorSource);

    if (c->startMode == VantorController::StartMode::Hot) trueCoreAcceleration = 10;
    initialized_ = true;
}

void VantorEngineCore::EvaluateRPMLimits() {
    minimumRPM = functionalRPM * (1 - overspeedAllowance / 100);
    maximumRPM = functionalRPM * (1 + overspeedAllowance / 100);
}

void VantorEngineCore::StartEngine() {
    VantorController* c = controller.get();
    if (!c || !c->isControllable) return;
    if (!backIdle || !ignitionExterior || !shutdownExterior) {
        engine::Log::Info("Engine " + EngineName() + " cannot start due to incorrect Audio configuration");
        return;
    }
    if (c->fuelLevel > 1) {
        // A stop request left over from while the engine was off must not end the new run.
        if (!active) shutdown = false;
        if (c->startMode == VantorController::StartMode::Cold) {
            start = true;
        } else {
            active = true;
            StateActive();
            clutching = false;
            CurrentEngineState = EngineState::Active;
        }
        return;
    }
    engine::Log::Info("Engine " + EngineName() + " cannot start due to low fuel");
}

void VantorEngineCore::ShutDownEngine() { shutdown = true; }

void VantorEngineCore::Halt() {
    bool wasRunning = active || CurrentEngineState != EngineState::Off;
    for (AudioSource* s : {frontSource.get(), sideSource.get(), backSource.get(), interiorBase.get(),
                           interiorSource.get(), exteriorSource.get()})
        StopIfPlaying(s);
    if (wasRunning) PlayClip(exteriorSource.get(), shutdownExterior);
    CurrentEngineState = EngineState::Off;
    active = start = shutdown = clutching = false;
    corePower = factorRPM = norminalRPM = coreRPM = coreFactor = 0;
    AnalyseEffects();
}

void VantorEngineCore::ReturnIgnition() {
    // Only a request the core has acted on is spent. Still Off, the request is a new one made after a
    // stop (pressed in the frame this runs, before the next step could see it) and must still light it.
    if (CurrentEngineState != EngineState::Off) start = false;
}

engine::Routine VantorEngineCore::IgnitionReturnRoutine(VantorEngineCore& core) {
    co_await engine::WaitForSeconds{0.5f};
    core.ReturnIgnition();
}

void VantorEngineCore::RequestIgnitionReturn() {
    switch (engineType) {
    case EngineType::TurboShaft:
        if (VantorTurboShaft* t = turboshaft.get()) t->ReturnIgnitionCall();
        break;
    case EngineType::Piston:
        if (VantorPistonEngine* p = piston.get()) p->StartCoroutine(IgnitionReturnRoutine(*this));
        break;
    case EngineType::Motor:
        break;
    }
}

void VantorEngineCore::UpdateCore() {
    if (!initialized_ || !controller) return;
    AnalyseSound();
    AnalyseCore();
    AnalyseEffects();
}

void VantorEngineCore::AnalyseCore() {
    VantorController* c = controller.get();
    if (!c) return;
    const float dt = engine::Time::fixedDeltaTime;

    // 1. Spool rate.
    if (c->startMode != VantorController::StartMode::Hot) {
        VantorFlightComputer* fc = c->flightComputer.get();
        VantorControlModule* module = c->core.get();
        const float altitude = module ? module->currentAltitude : 0;
        if (!fc || corePower <= 0.95f || CurrentEngineState != EngineState::Active || altitude <= 15) {
            trueCoreAcceleration = baseCoreAcceleration;
        } else if (fc->autoThrottle == VantorFlightComputer::ControlState::Active) {
            trueCoreAcceleration = 10;
        }
    }

    // 2. Spool.
    if (active) {
        if (c->fuelLevel < 5) shutdown = true;
        if (!c->isControllable) shutdown = true;
        if (corePower < 1) corePower += dt * trueCoreAcceleration;
    } else if (corePower > 0) {
        corePower -= dt * trueCoreAcceleration;
    }

    // 3. Throttle within its range: below 0 it would ask for less than idle and a negative fuel flow.
    controlInput = std::isnan(controlInput) ? 0.0f : std::clamp(controlInput, 0.0f, 1.0f);
    if (corePower > 1) corePower = 1;

    // 4. Fuel factor.
    if (active) {
        if (c->fuelExhausted) shutdown = true;
        fuelFactor = 1;
        if (c->lowFuel) fuelFactor = 0.325f * std::sin(3 * engine::Time::time()) + 0.525f;
    } else {
        if (corePower < 0) corePower = 0;
        fuelFactor = 1;
    }

    // 5. State routine.
    switch (CurrentEngineState) {
    case EngineState::Active: StateActive(); break;
    case EngineState::Starting: StateStart(); break;
    case EngineState::Off: StateOff(); break;
    }

    // 6. Load balance: kW over N m is rad/s x 1000; x 30/pi gives rev/min.
    totalLoad = engineLoad + inputLoad + 0.0001f;
    shaftRPM = powerInput * 30 * 1000 / (totalLoad * 3.142f);
    if (std::isnan(shaftRPM)) shaftRPM = 0;
    shaftRPM = std::clamp(shaftRPM, 0.0f, maximumRPM);

    // 7. Speed.
    const float target = active ? norminalRPM : 0;
    factorRPM = engine::Mathf::Lerp(factorRPM, target, std::clamp(trueCoreAcceleration * dt * 2, 0.0f, 1.0f));
    const float limit = functionalRPM * (overspeedAllowance + 100) / 100;
    if (factorRPM > limit) factorRPM = limit;

    // 8. Output speed.
    coreRPM = factorRPM * corePower * fuelFactor;
    coreFactor = coreRPM / functionalRPM;

    // 9. Running-sound master volumes.
    if (c->cameraState == VantorCamera::CameraState::Exterior) {
        overideInteriorVolume = 0;
        overideExteriorVolume = 0.6f * corePower;
    } else {
        overideInteriorVolume = corePower;
        overideExteriorVolume = 0;
    }
}

void VantorEngineCore::StateOff() {
    if (corePower < 0.01f) {
        StopIfPlaying(exteriorSource.get());
        StopIfPlaying(interiorSource.get());
    }
    if (start) {
        PlayClip(exteriorSource.get(), ignitionExterior);
        if (AudioSource* s = interiorSource.get()) PlayClip(s, ignitionInterior);
        CurrentEngineState = EngineState::Starting;
        clutching = true;
        active = true;
        RequestIgnitionReturn();
    }
    norminalRPM = 0;
}

void VantorEngineCore::StateStart() {
    if (!clutching) {
        if (AudioSource* s = exteriorSource.get()) s->Stop();
        if (AudioSource* s = interiorSource.get()) s->Stop();
        CurrentEngineState = EngineState::Off;
    } else {
        AudioSource* s = exteriorSource.get();
        if (!s || !s->isPlaying()) {
            CurrentEngineState = EngineState::Active;
            clutching = false;
            StateActive();
        }
    }
    norminalRPM = functionalRPM * idlePercentage / 100;
}

void VantorEngineCore::StateActive() {
    StopIfPlaying(exteriorSource.get());
    StopIfPlaying(interiorSource.get());
    if (shutdown) {
        PlayClip(exteriorSource.get(), shutdownExterior);
        if (AudioSource* s = interiorSource.get()) PlayClip(s, shutdownInterior);
        CurrentEngineState = EngineState::Off;
        active = false;
        // The request is acted on; clearing it here rather than on a timer means a stop made during the
        // ignition is never wiped before the core reaches this point.
        shutdown = false;
        RequestIgnitionReturn();
    }
    const float idle = functionalRPM * idlePercentage / 100;
    const float top = torqueEngaged ? shaftRPM : maximumRPM;
    norminalRPM = idle + (top - idle) * controlInput;
}

void VantorEngineCore::AnalyseSound() {
    VantorController* c = controller.get();
    if (!c) return;
    const float dt = engine::Time::fixedDeltaTime;

    // 1. Mix weights.
    if (c->cameraState == VantorCamera::CameraState::Exterior) {
        interiorVolume = 0;
        exteriorVolume = 1;
        if (soundMode == SoundMode::Advanced && c->view) {
            const float s = cameraSector;
            if (s > 0 && s < 90) {
                sideVolume = 1 - s / 90;
                frontVolume = s / 90;
                backVolume = 0;
            } else if (s >= 90 && s < 180) {
                backVolume = 0;
                sideVolume = (s - 90) / 90;
                frontVolume = 1 - (s - 90) / 90;
            } else if (s >= 180 && s < 270) {
                frontVolume = 0;
                backVolume = (s - 180) / 90;
                sideVolume = 1 - (s - 180) / 90;
            } else if (s >= 270 && s < 360) {
                frontVolume = 0;
                sideVolume = (s - 270) / 90;
                backVolume = 1 - (s - 270) / 90;
            }
        } else {
            backVolume = 1;
        }
    } else {
        exteriorVolume = 0;
        sideVolume = frontVolume = backVolume = 0;
        interiorVolume = 1;
    }

    // 2. Pitch.
    if (engine::Rigidbody* body = c->helicopter.get()) {
        const float idle = functionalRPM * idlePercentage / 100;
        const float v = body->velocity().magnitude();
        const float raw = ((coreRPM + v * 1.943f + 10 - idle) / (functionalRPM - idle)) * 0.7f + 0.35f;
        if (fuelFactor < 1) overidePitch = raw;
        else overidePitch = fuelFactor * engine::Mathf::Lerp(overidePitch, raw, dt * 0.5f);
        pitchTarget = raw * fuelFactor;
    }

    // 3. Pitch onto the sources.
    if (AudioSource* s = backSource.get()) s->pitch = overidePitch;
    if (interiorMode == InteriorMode::Active)
        if (AudioSource* s = interiorBase.get()) s->pitch = overidePitch;
    if (soundMode == SoundMode::Advanced) {
        if (AudioSource* s = frontSource.get()) s->pitch = pitchTarget;
        if (AudioSource* s = sideSource.get()) s->pitch = pitchTarget;
    }

    // 4. Volumes.
    if (AudioSource* s = backSource.get()) s->volume = backVolume * overideExteriorVolume;
    if (soundMode == SoundMode::Advanced) {
        if (AudioSource* s = frontSource.get()) s->volume = frontVolume * overideExteriorVolume;
        if (AudioSource* s = sideSource.get()) s->volume = sideVolume * overideExteriorVolume;
    }
    if (AudioSource* s = exteriorSource.get()) s->volume = exteriorVolume;
    if (interiorMode == InteriorMode::Active) {
        AudioSource* base = interiorBase.get();
        AudioSource* inner = interiorSource.get();
        if (base && inner) {
            inner->volume = interiorVolume;
            const VantorCamera* view = c->view.get();
            base->volume = view ? overideInteriorVolume * view->maximumInteriorVolume : overideInteriorVolume;
        }
    }
}

void VantorEngineCore::AnalyseEffects() {
    if (engine::ParticleSystem* smoke = exhaustSmoke.get(); smoke && smoke->emissionEnabled)
        smoke->emissionRate = smokeEmissionLimit * coreFactor;
    if (engine::ParticleSystem* haze = exhaustDistortion.get(); haze && haze->emissionEnabled)
        haze->emissionRate = distortionEmissionLimit * coreFactor;
}

void VantorEngineCore::Reflect(engine::TypeBuilder<VantorEngineCore>& t) {
    t.Field("engineIdentifier", &VantorEngineCore::engineIdentifier);
    t.Field("cameraSector", &VantorEngineCore::cameraSector);
    t.Field("engine", &VantorEngineCore::engine);
    t.Field("intakePoint", &VantorEngineCore::intakePoint);
    t.Field("exitPoint", &VantorEngineCore::exitPoint);
    t.Field("engineNumber", &VantorEngineCore::engineNumber);
    t.Field("engineType", &VantorEngineCore::engineType);
    t.Field("enginePosition", &VantorEngineCore::enginePosition);
    t.Field("soundMode", &VantorEngineCore::soundMode);
    t.Field("interiorMode", &VantorEngineCore::interiorMode);
    t.Field("sideVolume", &VantorEngineCore::sideVolume);
    t.Field("frontVolume", &VantorEngineCore::frontVolume);
    t.Field("backVolume", &VantorEngineCore::backVolume);
    t.Field("interiorVolume", &VantorEngineCore::interiorVolume);
    t.Field("exteriorVolume", &VantorEngineCore::exteriorVolume);
    t.Field("overideExteriorVolume", &VantorEngineCore::overideExteriorVolume);
    t.Field("overideInteriorVolume", &VantorEngineCore::overideInteriorVolume);
    t.Field("overidePitch", &VantorEngineCore::overidePitch);
    t.Field("basePitch", &VantorEngineCore::basePitch);
    t.Field("frontSource", &VantorEngineCore::frontSource);
    t.Field("sideSource", &VantorEngineCore::sideSource);
    t.Field("backSource", &VantorEngineCore::backSource);
    t.Field("interiorSource", &VantorEngineCore::interiorSource);
    t.Field("exteriorSource", &VantorEngineCore::exteriorSource);
    t.Field("interiorBase", &VantorEngineCore::interiorBase);
    t.Field("frontIdle", &VantorEngineCore::frontIdle);
    t.Field("sideIdle", &VantorEngineCore::sideIdle);
    t.Field("backIdle", &VantorEngineCore::backIdle);
    t.Field("interiorIdle", &VantorEngineCore::interiorIdle);
    t.Field("ignitionInterior", &VantorEngineCore::ignitionInterior);
    t.Field("ignitionExterior", &VantorEngineCore::ignitionExterior);
    t.Field("shutdownInterior", &VantorEngineCore::shutdownInterior);
    t.Field("shutdownExterior", &VantorEngineCore::shutdownExterior);
    t.Field("controller", &VantorEngineCore::controller);
    t.Field("turboshaft", &VantorEngineCore::turboshaft);
    t.Field("piston", &VantorEngineCore::piston);
    t.Field("motor", &VantorEngineCore::motor);
    t.Field("CurrentEngineState", &VantorEngineCore::CurrentEngineState);
    t.Field("baseCoreAcceleration", &VantorEngineCore::baseCoreAcceleration);
    t.Field("corePower", &VantorEngineCore::corePower);
    t.Field("trueCoreAcceleration", &VantorEngineCore::trueCoreAcceleration);
    t.Field("start", &VantorEngineCore::start);
    t.Field("shutdown", &VantorEngineCore::shutdown);
    t.Field("clutching", &VantorEngineCore::clutching);
    t.Field("active", &VantorEngineCore::active);
    t.Field("coreRPM", &VantorEngineCore::coreRPM);
    t.Field("factorRPM", &VantorEngineCore::factorRPM);
    t.Field("norminalRPM", &VantorEngineCore::norminalRPM);
    t.Field("functionalRPM", &VantorEngineCore::functionalRPM);
    t.Field("controlInput", &VantorEngineCore::controlInput);
    t.Field("idlePercentage", &VantorEngineCore::idlePercentage);
    t.Field("coreFactor", &VantorEngineCore::coreFactor);
    t.Field("fuelFactor", &VantorEngineCore::fuelFactor);
    t.Field("overspeedAllowance", &VantorEngineCore::overspeedAllowance);
    t.Field("pitchTarget", &VantorEngineCore::pitchTarget);
    t.Field("pitchFactor", &VantorEngineCore::pitchFactor);
    t.Field("totalLoad", &VantorEngineCore::totalLoad);
    t.Field("engineLoad", &VantorEngineCore::engineLoad);
    t.Field("inputLoad", &VantorEngineCore::inputLoad);
    t.Field("shaftRPM", &VantorEngineCore::shaftRPM);
    t.Field("powerInput", &VantorEngineCore::powerInput);
    t.Field("torqueEngaged", &VantorEngineCore::torqueEngaged);
    t.Field("minimumRPM", &VantorEngineCore::minimumRPM);
    t.Field("maximumRPM", &VantorEngineCore::maximumRPM);
    t.Field("inertia", &VantorEngineCore::inertia);
    t.Field("exhaustSmoke", &VantorEngineCore::exhaustSmoke);
    t.Field("exhaustDistortion", &VantorEngineCore::exhaustDistortion);
    t.Field("smokeEmissionLimit", &VantorEngineCore::smokeEmissionLimit);
    t.Field("distortionEmissionLimit", &VantorEngineCore::distortionEmissionLimit);
}

}  // namespace vantor
