// The parked cars of the city's car park carry health: the aircraft dropped onto a car's roof wears it down
// by the energy of the hit, a hard enough hit wrecks it (collider gone, a blast under it), and each hit
// still counts one collision for the level, however the car fares.
#include <gtest/gtest.h>

#include <vector>

#include "game/level/ParkingManager.h"
#include "ground/VantorExplosion.h"
#include "ground/VantorHealth.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/prefs/Prefs.h"
#include "host/scene/GameObject.h"
#include "tests/game/LevelFixture.h"

namespace {

using engine::Prefs;

constexpr int kCarPark = 4;
constexpr float kCarRoof = 1.5f;  // m

struct RoofHit {
    float speed;  // m/s, straight down onto the roof
    float healthLeftMin, healthLeftMax;
    bool wrecked;
};

class CityObstacle : public vantortest::LevelFixture, public ::testing::WithParamInterface<RoofHit> {};

TEST_P(CityObstacle, AHitOnAParkedCarWearsItByItsEnergyAndCountsOnce) {
    const RoofHit hit = GetParam();
    Load(kCarPark, "../../../assets/scenes/city.yaml");
    Frames(2);
    ASSERT_NE(manager(), nullptr);
    engine::GameObject* car = Find("Levels/Level4/Car1");
    ASSERT_NE(car, nullptr);
    auto* health = car->GetComponent<vantor::VantorHealth>();
    ASSERT_NE(health, nullptr);
    EXPECT_FLOAT_EQ(health->healthFraction(), 1.0f);

    // Skids 3 cm above the roof, falling at the hit's speed.
    engine::Vector3 p = car->transform().position();
    Place(p.x, p.z, kCarRoof + 0.03f);
    body()->SetVelocity({0, -hit.speed, 0});
    Seconds(2);

    EXPECT_EQ(health->destroyed, hit.wrecked);
    EXPECT_GE(health->healthFraction(), hit.healthLeftMin);
    EXPECT_LE(health->healthFraction(), hit.healthLeftMax);
    EXPECT_EQ(car->GetComponent<engine::Collider>() == nullptr, hit.wrecked);
    std::vector<vantor::VantorExplosion*> blasts;
    car->GetComponentsInChildren(blasts, false);
    EXPECT_EQ(!blasts.empty(), hit.wrecked) << "a blast burns under a wrecked car only";

    EXPECT_EQ(manager()->CollisionCount, 1);
    EXPECT_EQ(Prefs::GetInt("TotalCollisions"), 1);

    // Well after the cooldown: the aircraft fallen through the wreck to the ground counts nothing more.
    if (!hit.wrecked) return;
    Seconds(4);
    EXPECT_EQ(manager()->CollisionCount, 1);
    EXPECT_EQ(Prefs::GetInt("TotalCollisions"), 1);
}

// Energy above what the bumpers take (2 m/s) against what writes the car off (9 m/s):
// 5 m/s takes (25 - 4) / (81 - 4) = 27 % of the car's health.
INSTANTIATE_TEST_SUITE_P(Speeds, CityObstacle,
                         ::testing::Values(RoofHit{1.5f, 1.0f, 1.0f, false},   // a bump
                                           RoofHit{5.0f, 0.65f, 0.80f, false},  // dented
                                           RoofHit{9.5f, 0.0f, 0.0f, true}));  // written off

}  // namespace
