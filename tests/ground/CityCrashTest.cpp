// A crash in the level scene "city": the default aircraft meeting the ground at 15 m/s is destroyed and
// the level attempt fails exactly once, however much more the wreck is hit afterwards.
#include <gtest/gtest.h>

#include "game/level/ParkingManager.h"
#include "ground/VantorHealth.h"
#include "host/physics/Rigidbody.h"
#include "host/prefs/Prefs.h"
#include "host/scene/GameObject.h"
#include "tests/game/LevelFixture.h"

namespace {

using engine::Prefs;
using Outcome = vantor::game::ParkingManager::Outcome;

class CityCrash : public vantortest::LevelFixture {};

TEST_F(CityCrash, A15MetrePerSecondImpactFailsTheAttemptOnce) {
    Load(0, "../../../assets/scenes/city.yaml");
    Frames(2);
    ASSERT_NE(manager(), nullptr);
    engine::Rigidbody* aircraft = body();
    ASSERT_NE(aircraft, nullptr);
    auto* health = aircraft->gameObject()->GetComponent<vantor::VantorHealth>();
    ASSERT_NE(health, nullptr);

    // From its start spot on the ground, lifted clear and sent down at 15 m/s.
    aircraft->transform()->SetPosition(aircraft->transform()->position() + engine::Vector3{0, 0.03f, 0});
    aircraft->SetVelocity({0, -15, 0});
    Seconds(1);
    EXPECT_TRUE(health->destroyed);
    EXPECT_EQ(manager()->outcome, Outcome::Failed);
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 1);

    // The wreck's own blast, more hits and the rest of the level's time change nothing.
    aircraft->gameObject()->SendMessageUpwards("VantorDamage", -500.0f);
    Seconds(6);
    EXPECT_EQ(manager()->outcome, Outcome::Failed);
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 1);
    EXPECT_EQ(Prefs::GetInt("TotalPassed"), 0);
}

}  // namespace
