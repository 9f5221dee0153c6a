/*
 * Takes the engines' fuel from the tanks step by step, with all amounts in kilograms.
 * InitializeDistributor has to succeed first: it sorts the tanks into groups and sets ready_,
 * without which UpdateFuel does nothing. UpdateFuel then measures the level, switches the alert,
 * runs a requested dump or refill and lets DepleteTanks turn the engines' consumption into a mass
 * to draw. The tanks' CurrentAmount is the shared state; the level on the controller is measured
 * before draining, so it shows a step's draining one step later.
 */
#include "powerplant/VantorFuelSystem.h"

#include <algorithm>

#include "core/Handler.h"
#include "core/VantorController.h"
#include "host/audio/AudioSource.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "powerplant/VantorFuelTank.h"
#include "powerplant/VantorPistonEngine.h"
#include "powerplant/VantorTurboShaft.h"

namespace vantor {

using TankList = std::vector<engine::Handle<VantorFuelTank>>;

namespace {

float Contents(const TankList& tanks) {
    float sum = 0;
    for (const auto& h : tanks)
        if (const VantorFuelTank* tank = h.get()) sum += tank->CurrentAmount;
    return sum;
}

int Holding(const TankList& tanks) {
    int n = 0;
    for (const auto& h : tanks)
        if (const VantorFuelTank* tank = h.get(); tank && tank->CurrentAmount > 0) ++n;
    return n;
}

// Takes `share` from every tank of the list that still holds fuel.
void TakeFromHolding(const TankList& tanks, float share) {
    // The share is not capped by what a tank holds: 0.1 kg less a share of 0.3 kg leaves -0.2 kg
    // until the amount is clamped to zero.
    for (const auto& h : tanks)
        if (VantorFuelTank* tank = h.get(); tank && tank->CurrentAmount > 0) tank->CurrentAmount -= share;
}

// Shares `amount` among the tanks of a group that hold fuel; false when none does.
bool DrainGroup(const TankList& tanks, float amount) {
    // Counted before taking, since taking can empty a tank. With 0.6 kg due and two of three tanks
    // holding fuel, each of the two gives 0.3 kg; a count of zero returns before the division.
    const int holding = Holding(tanks);
    if (holding == 0) return false;
    TakeFromHolding(tanks, amount / holding);
    return true;
}

void ClampEmpty(const TankList& tanks) {
    for (const auto& h : tanks)
        if (VantorFuelTank* tank = h.get(); tank && tank->CurrentAmount < 0) tank->CurrentAmount = 0;
}

// Adds to totalConsumptionRate without clearing it, so the caller zeroes it first. The first
// engine alone decides isRunning, which keeps its old value when the list is empty or that handle
// does not resolve.
template <class Engines, class Flow>
void SumEngines(VantorController& c, const Engines& engines, Flow flow) {
    if (!engines.empty())
        if (const auto* first = engines.front().get()) c.isRunning = first->core.active;
    for (const auto& h : engines)
        if (const auto* e = h.get()) c.totalConsumptionRate += flow(*e);
}

}  // namespace

void VantorFuelSystem::InitializeDistributor() {
    // Cleared first, so each early return below leaves UpdateFuel inert even after an earlier
    // successful start.
    ready_ = false;
    VantorController* c = controller.get();
    const VantorFuelTank* first = fuelTanks.empty() ? nullptr : fuelTanks.front().get();
    if (!c || !first) {
        engine::Log::Error("No fuel tank is assigned to aircraft!!");
        return;
    }
    c->TotalFuelCapacity = 0;
    c->fuelLevel = 0;
    for (TankList* list : {&internalFuelTanks, &auxilaryTanks, &LeftTanks, &RightTanks, &CentralTanks}) {
        list->clear();
        list->reserve(fuelTanks.size());
    }
    fuelType = engine::EnumName(first->fuelType);
    // A second start-up reuses the alert rather than leaving a copy behind.
    if (fuelAlert && !FuelAlert) {
        Taberin::Handler::SetupSoundSource(*first->transform(), fuelAlert, "Alert Point", 50, true, false, FuelAlert);
        if (engine::AudioSource* alert = FuelAlert.get()) alert->volume = 1;
    }
    for (const auto& h : fuelTanks) {
        VantorFuelTank* tank = h.get();
        if (!tank) continue;
        // Both amounts are ready only once the tank has run Awake; before that the capacity is 0
        // and the amount may be NaN.
        c->TotalFuelCapacity += tank->actualAmount;
        c->fuelLevel += tank->CurrentAmount;
        (tank->tankType == VantorFuelTank::TankType::Main ? internalFuelTanks : auxilaryTanks).push_back(tank);
        // A mismatch stops here with ready_ still false, so the position groups stay empty and the
        // totals cover just the tanks reached so far.
        if (engine::EnumName(tank->fuelType) != fuelType) {
            engine::Log::Error("Fuel Type Selection not uniform");
            return;
        }
    }
    // Auxiliary tanks get no side group, so their tankPosition plays no part in feeding. The
    // handles need no null test because the loop above stored only tanks that resolved.
    for (const auto& h : internalFuelTanks) {
        VantorFuelTank* tank = h.get();
        switch (tank->tankPosition) {
            case VantorFuelTank::TankPosition::Center: CentralTanks.push_back(tank); break;
            case VantorFuelTank::TankPosition::Left: LeftTanks.push_back(tank); break;
            case VantorFuelTank::TankPosition::Right: RightTanks.push_back(tank); break;
        }
    }
    ready_ = true;
}

void VantorFuelSystem::UpdateFuel() {
    VantorController* c = controller.get();
    // DumpFuel and DepleteTanks dereference the controller untested and rely on this check.
    if (!ready_ || !c) return;
    c->fuelLevel = Contents(fuelTanks);
    // Sharing may have overdrawn a tank in the last step; resetting it here keeps the deficit out
    // of the group sums taken later in this step.
    ClampEmpty(fuelTanks);

    // The alert starts as the level reaches the threshold and runs until it rises above it again.
    if (c->fuelLevel <= minimumFuelAmount) {
        c->lowFuel = true;
        if (!fuelAlertActivated) {
            fuelAlertActivated = true;
            LowFuelAction();
        }
    }
    // With a threshold of 50 kg, a level of 50 starts the alert and 50.1 ends it. Leaving the low
    // state also lifts the silencing, so the next drop can sound again.
    if (c->fuelLevel > minimumFuelAmount && fuelAlertActivated) {
        fuelAlertActivated = false;
        alertSilenced_ = false;
        c->lowFuel = false;
        if (engine::AudioSource* alert = FuelAlert.get()) alert->Stop();
    }
    if (dumpFuel) DumpFuel();
    if (refillTank) RefuelTank();
    // Inside the fixed step the frame's duration is the fixed step, so both time bases agree.
    timeFactor = usageFactor == FuelFactor::FixedDeltaTime ? engine::Time::fixedDeltaTime : engine::Time::deltaTime();
    DepleteTanks();
}

void VantorFuelSystem::LowFuelAction() {
    engine::AudioSource* alert = FuelAlert.get();
    if (alert && !alertSilenced_ && !alert->isPlaying()) alert->Play();
}

void VantorFuelSystem::StopAlertSound() {
    // Ignored while no alert is raised, so a later one cannot be silenced in advance.
    if (!fuelAlertActivated) return;
    alertSilenced_ = true;
    if (engine::AudioSource* alert = FuelAlert.get()) alert->Stop();
}

void VantorFuelSystem::ActivateFuelDump() {
    if (!refillTank) dumpFuel = !dumpFuel;
}

void VantorFuelSystem::ActivateTankRefill() {
    if (!dumpFuel) refillTank = !refillTank;
}

void VantorFuelSystem::DumpFuel() {
    VantorController& c = *controller;
    const float dt = engine::Time::deltaTime();
    actualFlowRate = fuelDumpRate * dt;
    const size_t mains = internalFuelTanks.size();
    if (mains == 0 || c.fuelLevel <= 0) {
        dumpFuel = false;
        return;
    }
    // The divisor is the number of main tanks, empty ones included: at 1 kg/s, a 0.02 s step and
    // two tanks, each loses 0.01 kg, and once one is dry only 0.01 kg leaves per step.
    for (const auto& h : internalFuelTanks)
        if (VantorFuelTank* tank = h.get()) tank->CurrentAmount -= actualFlowRate / mains;
    ClampEmpty(fuelTanks);
    // Dumping empties the main tanks only, so it ends when they are dry, whatever the auxiliary tanks hold.
    if (Holding(internalFuelTanks) == 0) dumpFuel = false;
}

void VantorFuelSystem::RefuelTank() {
    const float dt = engine::Time::deltaTime();
    actualrefuelRate = refuelRate * dt;
    const size_t mains = internalFuelTanks.size();
    // Refilling fills the main tanks only, so it ends when they are full, whatever the auxiliary tanks hold.
    bool full = true;
    // Each tank gets an equal share capped at its capacity, and a full tank's share is not passed
    // on. Without main tanks the loop is skipped, so full stays true and the refill ends without a
    // division by zero.
    for (const auto& h : internalFuelTanks)
        if (VantorFuelTank* tank = h.get()) {
            tank->CurrentAmount = std::min(tank->CurrentAmount + actualrefuelRate / mains, tank->actualAmount);
            if (tank->CurrentAmount < tank->actualAmount) full = false;
        }
    if (full) refillTank = false;
}

void VantorFuelSystem::DepleteTanks() {
    VantorController& c = *controller;
    c.totalConsumptionRate = 0;
    if (c.engineType == VantorController::EngineType::Turboshaft)
        SumEngines(c, c.shafts, [](const VantorTurboShaft& e) { return e.mf; });
    else if (c.engineType == VantorController::EngineType::Piston)
        SumEngines(c, c.pistons, [](const VantorPistonEngine& e) { return e.Mf; });
    engineConsumption = c.totalConsumptionRate;
    fuelFlow = engineConsumption * timeFactor;

    LeftFuelAmount = Contents(LeftTanks);
    RightFuelAmount = Contents(RightTanks);
    CenterFuelAmount = Contents(CentralTanks);
    ExternalFuelAmount = Contents(auxilaryTanks);

    // A selected group drains only while it holds fuel; the step that finds it empty feeds automatically,
    // so the flow is taken exactly once.
    auto selected = [&](const TankList& group, float contents) {
        if (group.empty() || contents <= 0 || !DrainGroup(group, fuelFlow)) {
            fuelSelector = FuelSelector::Automatic;
            return false;
        }
        return true;
    };
    switch (fuelSelector) {
        case FuelSelector::External:
            if (selected(auxilaryTanks, ExternalFuelAmount)) return;
            break;
        case FuelSelector::Left:
            if (selected(LeftTanks, LeftFuelAmount)) return;
            break;
        case FuelSelector::Right:
            if (selected(RightTanks, RightFuelAmount)) return;
            break;
        case FuelSelector::Automatic: break;
    }
    if (CenterFuelAmount > 0 && DrainGroup(CentralTanks, fuelFlow)) return;
    if (ExternalFuelAmount > 0 && DrainGroup(auxilaryTanks, fuelFlow)) return;
    // Both sides are counted before either is drained, and the flow is split by tank, not by side:
    // 0.6 kg over two left tanks and one right is 0.2 kg each, so the left side gives 0.4 kg.
    const int sides = Holding(LeftTanks) + Holding(RightTanks);
    if (sides == 0) return;
    TakeFromHolding(LeftTanks, fuelFlow / sides);
    TakeFromHolding(RightTanks, fuelFlow / sides);
}

// The strings are the keys used in scene files, so they must stay when a member is renamed. The
// alert source and the private flags are not registered.
void VantorFuelSystem::Reflect(engine::TypeBuilder<VantorFuelSystem>& t) {
    t.Field("fuelSelector", &VantorFuelSystem::fuelSelector);
    t.Field("usageFactor", &VantorFuelSystem::usageFactor);
    t.Field("controller", &VantorFuelSystem::controller);
    t.Field("fuelTanks", &VantorFuelSystem::fuelTanks);
    t.Field("internalFuelTanks", &VantorFuelSystem::internalFuelTanks);
    t.Field("auxilaryTanks", &VantorFuelSystem::auxilaryTanks);
    t.Field("RightTanks", &VantorFuelSystem::RightTanks);
    t.Field("LeftTanks", &VantorFuelSystem::LeftTanks);
    t.Field("CentralTanks", &VantorFuelSystem::CentralTanks);
    t.Field("dumpFuel", &VantorFuelSystem::dumpFuel);
    t.Field("fuelDumpRate", &VantorFuelSystem::fuelDumpRate);
    t.Field("actualFlowRate", &VantorFuelSystem::actualFlowRate);
    t.Field("refillTank", &VantorFuelSystem::refillTank);
    t.Field("refuelRate", &VantorFuelSystem::refuelRate);
    t.Field("actualrefuelRate", &VantorFuelSystem::actualrefuelRate);
    t.Field("fuelAlert", &VantorFuelSystem::fuelAlert);
    t.Field("minimumFuelAmount", &VantorFuelSystem::minimumFuelAmount);
    t.Field("RightFuelAmount", &VantorFuelSystem::RightFuelAmount);
    t.Field("LeftFuelAmount", &VantorFuelSystem::LeftFuelAmount);
    t.Field("CenterFuelAmount", &VantorFuelSystem::CenterFuelAmount);
    t.Field("ExternalFuelAmount", &VantorFuelSystem::ExternalFuelAmount);
    t.Field("engineConsumption", &VantorFuelSystem::engineConsumption);
    t.Field("fuelType", &VantorFuelSystem::fuelType);
    t.Field("timeFactor", &VantorFuelSystem::timeFactor);
    t.Field("fuelFlow", &VantorFuelSystem::fuelFlow);
}

}  // namespace vantor
