#pragma once
// A level scene loaded in-process (tests/scenes/game/level.yaml by default) with the preferences in memory
// only, and ways to put the aircraft where a test wants it: on its pad, parked clear of everything, or
// against an obstacle for one frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/math/Vector3.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"

namespace engine {
class GameObject;
class Rigidbody;
class Scene;
}  // namespace engine

namespace vantor::game {
class ParkingManager;
}

namespace vantortest {

std::string GameScene(const std::string& file);

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the scene with "TruckLevelID" = level (other preferences as the test set them).
    void Load(int level, const std::string& file = "level.yaml");
    void Frames(int n);
    void Seconds(float s);

    engine::Scene* scene() const;
    vantor::game::ParkingManager* manager() const;
    engine::Rigidbody* body() const;
    engine::GameObject* Find(const std::string& path) const;
    bool Shown(const std::string& path) const;
    std::string TextOf(const std::string& path) const;

    // The aircraft at rest with its skids on the ground at (x, z), heading north.
    void Place(float x, float z, float groundHeight = 0);
    void PlaceOnPad() { Place(0, 0); }
    // Parked on open ground, clear of every pad and obstacle.
    void Park() { Place(40, 40); }
    // Pushed into an obstacle's box for one frame, then parked again.
    void HitObstacle(const std::string& path);

    std::unique_ptr<engine::LogCapture> log = std::make_unique<engine::LogCapture>();
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace vantortest
