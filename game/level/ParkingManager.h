#pragma once
// The landing and its end. Six landing flags, set and cleared by the pad's trigger volumes, make the
// landing condition. While all six hold the pad turns green and a 4 s countdown runs; an uninterrupted hold
// finishes the level: stars and awards by the number of collisions, best time and progress stored, the
// aircraft frozen and the finish panel shown. A time limit that runs out, the fourth counted collision or
// the loss of the aircraft fails it instead.
//
// An attempt reaches exactly one end (finished, timed out, failed); from then on the per-frame step,
// triggers, obstacles and timers change nothing, so the preferences count each attempt once.
//
//   - type: ParkingManager            # on the layout's object tagged "Manager"
//     FinishMenu: UI/Finish
//     FailedMenu: UI/Failed
//     TimerCountMen: UI/Countdown
//     CountDownText: UI/Countdown/Digits
//     CollistionCountText: UI/HUD/Collisions
//     ParkRenderer: Levels/Level0/Manager/Pad
//     star1: UI/Finish/Stars1
//     star2: UI/Finish/Stars2
//     star3: UI/Finish/Stars3
//     clipSucces: sounds/success.wav
//     clipLost: sounds/failure.wav
//     timeLimit: true
//     minutes: 1
//     seconds: 30
#include <string>

#include "host/assets/Asset.h"
#include "host/reflect/Reflect.h"
#include "host/runtime/Routine.h"
#include "host/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class MeshRenderer;
class Rigidbody;
class Text;
}  // namespace engine

namespace vantor::game {

class ParkingManager : public engine::Component {
public:
    enum class Outcome { Playing = 0, Finished = 1, TimedOut = 2, Failed = 3 };

    bool t1 = false, t2 = false, t3 = false, t0 = false;
    bool tFront = false, tBack = false;
    engine::Handle<engine::GameObject> FinishMenu;
    engine::Handle<engine::GameObject> yolcular;
    engine::Handle<engine::GameObject> TimerCountMen;
    engine::Handle<engine::GameObject> Controller;
    engine::Handle<engine::GameObject> FailedMenu;
    int CollisionScore0 = 3, CollisionScore1 = 2, CollisionScore2 = 1, CollisionScore3 = 0;
    bool isFinish = false;
    bool FinisheD = false;
    bool Score = false;
    bool canLoadinnn = true;
    float endTime = 0;
    engine::Handle<engine::Text> CountDownText;
    engine::Handle<engine::Text> CollistionCountText;
    engine::Handle<engine::Text> FinishScoreText;
    int CollisionCount = 0;
    engine::Handle<engine::MeshRenderer> ParkRenderer;
    engine::Handle<engine::GameObject> Helper;
    engine::Handle<engine::AudioSource> AlarmSound;
    engine::Handle<engine::GameObject> star1, star2, star3;
    engine::AssetRef<engine::AudioClip> clipSucces, clipLost;
    engine::Handle<engine::AudioSource> As;
    bool timeLimit = false;
    engine::Handle<engine::GameObject> TimeDownMenu;
    engine::Handle<engine::Text> bestTime, currentTime;
    engine::Handle<engine::Text> _text;
    float seconds = 59, minutes = 0;

    // How the attempt stands, and what it earned (0 stars until finished; a finish with three collisions
    // earns none).
    Outcome outcome = Outcome::Playing;
    int starsEarned = 0;
    int award = 0;

    // The finish check: waits 4 s of game time, then finishes when the landing still holds.
    engine::Routine CheckTimeToFinisheD();
    // One step of the time limit.
    void TimeDown();
    // Fails the attempt by time-out.
    void TimeFailed();
    std::string ReadBestTime() const;
    std::string ReadCurrentTIme() const;
    // For panel buttons: show the finish panel; advance to the next level and reload.
    void finishx();
    void levelbasarili();

    // What triggers, obstacles and the aircraft report. Each does nothing once the attempt is over.
    // Corner flag by trigger number: 1 -> t0, 2 -> t1, 3 -> t2, 4 -> t3; any other number drives none.
    void SetCornerFlag(int tNum, bool value);
    void SetFrontFlag(bool value);
    void SetBackFlag(bool value);
    // A counted collision (the obstacle has checked its own cooldown); the fourth fails the attempt.
    void CountCollision();
    // The player's aircraft is lost: the attempt fails.
    void AircraftDestroyed();

    bool attemptOver() const { return outcome != Outcome::Playing; }
    bool allFlagsHeld() const { return t0 && t2 && t3 && t1 && tFront && tBack; }
    // The countdown digit on display (3 while the landing does not hold).
    int countdownDigit() const { return countdownDigit_; }
    static const char* OutcomeName(Outcome o);

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<ParkingManager>& t);

private:
    void Finish();
    void UpdateBestTime(int id);
    void EndAttempt(Outcome o);
    void FreezePlayer();
    void SetPadColor(bool landed);
    void ShowCountdownDigit(int digit);
    void PlayClip(const engine::AssetRef<engine::AudioClip>& clip);

    engine::RoutineHandle finishCheck_;
    int countdownDigit_ = 3;
    std::string timeText_;  // reused by the time-limit display
};

}  // namespace vantor::game

VANTOR_ENUM(vantor::game::ParkingManager::Outcome, {"Playing", 0}, {"Finished", 1}, {"TimedOut", 2}, {"Failed", 3});
