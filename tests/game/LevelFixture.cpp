/*
 * Runs a level scene in-process for the tests. Set-up isolates preferences and input, a load
 * builds a fresh runtime, and the tests then step it in frames of 0.02 s and look objects up by
 * path. A load has to come first, because there is no scene before it. Moving the aircraft only
 * sets its body's state, so a frame must run before the level can react.
 */
#include "tests/game/LevelFixture.h"

#include "game/level/LevelScene.h"
#include "game/level/ParkingManager.h"
#include "host/input/Input.h"
#include "host/physics/Rigidbody.h"
#include "host/prefs/Prefs.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Text.h"

namespace vantortest {

using engine::Prefs;

std::string GameScene(const std::string& file) { return std::string(VANTOR_SOURCE_DIR) + "/tests/scenes/game/" + file; }

void LevelFixture::SetUp() {
    Prefs::SetVolatile(true);
    Prefs::DeleteAll();
    engine::Input::Reset();
}

void LevelFixture::TearDown() {
    // The runtime goes first, while preferences are still in memory only, so anything written as
    // the scene ends is wiped too.
    runtime.reset();
    Prefs::DeleteAll();
    Prefs::SetVolatile(false);
    Prefs::Reload();
    engine::Input::Reset();
}

void LevelFixture::Load(int level, const std::string& file) {
    Prefs::SetInt("TruckLevelID", level);
    // Assigning alone would build the new runtime while the old one, with its global instances,
    // still lived.
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>();
    ASSERT_TRUE(runtime->LoadSceneFile(GameScene(file)));
}

void LevelFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) runtime->Frame(0.02f);
}

// Adding 0.5 rounds to the nearest frame, so a quotient of 154.999 gives 155 frames and not 154.
void LevelFixture::Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }

engine::Scene* LevelFixture::scene() const { return runtime ? runtime->scene() : nullptr; }
vantor::game::ParkingManager* LevelFixture::manager() const { return vantor::game::FindManager(scene()); }
engine::Rigidbody* LevelFixture::body() const { return vantor::game::PlayerBody(scene()); }
engine::GameObject* LevelFixture::Find(const std::string& path) const { return scene()->Find(path); }

bool LevelFixture::Shown(const std::string& path) const {
    const engine::GameObject* g = Find(path);
    return g && g->activeInHierarchy();
}

// A missing object or text gives a message with the path, so a failed comparison shows what was
// not found.
std::string LevelFixture::TextOf(const std::string& path) const {
    const engine::GameObject* g = Find(path);
    const engine::Text* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "(no text at " + path + ")";
}

void LevelFixture::Place(float x, float z, float groundHeight) {
    engine::Rigidbody* b = body();
    ASSERT_NE(b, nullptr);
    b->transform()->SetPositionAndRotation({x, groundHeight + 1.2f, z}, engine::Quaternion::identity());
    b->SetVelocity({0, 0, 0});
    b->SetAngularVelocity({0, 0, 0});
}

void LevelFixture::HitObstacle(const std::string& path) {
    engine::GameObject* obstacle = Find(path);
    ASSERT_NE(obstacle, nullptr) << path;
    engine::Vector3 p = obstacle->transform().position();
    Place(p.x, p.z);
    Frames(1);
    Park();
    Frames(1);
}

}  // namespace vantortest
