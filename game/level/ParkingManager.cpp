/*
 * Runs a landing attempt from its start to its result. Each frame Update reads the six flags:
 * while all hold, it keeps one finish routine waiting and shows the countdown; when one drops, it
 * stops the routine and resets the display. The routine leads to Finish, which books awards and
 * progress, while a time-out, a fourth collision or a lost aircraft goes through EndAttempt. Every
 * end sets the outcome, and attemptOver() then turns later reports away. Start has to come first,
 * as it creates the audio source for the result clips.
 */
#include "game/level/ParkingManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/level/LevelScene.h"
#include "game/level/LevelText.h"
#include "game/level/TimeLimit.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Rigidbody.h"
#include "host/prefs/Prefs.h"
#include "host/render/MeshRenderer.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Text.h"

namespace vantor::game {

using engine::Prefs;

namespace {

// Used both for the routine's wait and for the displayed end time, so the digits and the actual
// finish stay in step.
constexpr float kHoldSeconds = 4;

// Each call adds again, so callers must have made sure that the attempt is still open.
void AddInt(const char* key, int amount) { Prefs::SetInt(key, Prefs::GetInt(key) + amount); }

}  // namespace

const char* ParkingManager::OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Playing: return "playing";
        case Outcome::Finished: return "finished";
        case Outcome::TimedOut: return "timedOut";
        case Outcome::Failed: return "failed";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "playing";
}

void ParkingManager::Start() {
    SetShown(TimeDownMenu, timeLimit);
    endTime = engine::Time::time() + kHoldSeconds;
    ShowCountdownDigit(3);
    // The source is made at run time and replaces whatever `As` held, so a layout need not supply
    // one.
    engine::AudioSource* source = gameObject()->AddComponent<engine::AudioSource>();
    source->spatialBlend = 0;
    source->playOnAwake = false;
    source->loop = false;
    As = source;
    // Reserved ahead so that the per-frame time text reuses one buffer.
    timeText_.reserve(32);
}

void ParkingManager::Update() {
    // FinisheD is also a reflected field: set in a layout's data, it stops this step although the
    // outcome is still Playing.
    if (FinisheD || attemptOver()) return;
    const float now = engine::Time::time();
    if (allFlagsHeld()) {
        // An empty handle means that no check is waiting. Without this test every frame of a
        // steady landing would start another routine.
        if (!finishCheck_) finishCheck_ = StartCoroutine(CheckTimeToFinisheD());
        isFinish = true;
        SetPadColor(true);
        // This switch affects only the display; with it off, the finish check still runs.
        if (canLoadinnn) {
            SetShown(TimerCountMen, true);
            SetTextShown(CountDownText, true);
        }
        // Truncated toward zero: a steady landing reads 3, 2, 1, 0.
        ShowCountdownDigit(std::max(0, static_cast<int>(endTime - now)));
    } else {
        // One frame without all flags discards the whole hold, and the next one waits the full
        // time again.
        if (finishCheck_) StopCoroutine(finishCheck_);
        finishCheck_ = {};
        isFinish = false;
        SetShown(TimerCountMen, false);
        // Moved on in every frame without a landing and left alone during a hold. At time 10 it
        // becomes 14, so a first held frame at 10.02 has 3.98 s left and shows 3.
        endTime = now + kHoldSeconds;
        ShowCountdownDigit(3);
        SetPadColor(false);
    }
    // Runs after both branches, so the limit keeps counting during a hold and can still end the
    // attempt.
    if (timeLimit) TimeDown();
}

engine::Routine ParkingManager::CheckTimeToFinisheD() {
    co_await engine::WaitForSeconds{kHoldSeconds};
    // Cleared by the routine itself as it ends; a stale handle would keep Update from ever
    // starting another check.
    finishCheck_ = {};
    // A collision or a time-out in the same frame has ended the attempt already.
    if (isFinish && !Score && !attemptOver()) Finish();
}

// Runs only from the finish routine, behind its guard. It sets the end state itself and does not
// call EndAttempt, so isFinish stays true after a finish; the outcome set here is what closes the
// other paths.
void ParkingManager::Finish() {
    FinisheD = true;
    Score = true;
    outcome = Outcome::Finished;
    // Four or more collisions end the attempt before this can run; the clamp keeps the table in range.
    const int row = std::clamp(CollisionCount, 0, 3);
    // The row is the number of collisions. With the default scores, none gives 3 points and 3
    // stars, two give 1 and 1, and three give 0 and no star.
    const int awards[4] = {CollisionScore0, CollisionScore1, CollisionScore2, CollisionScore3};
    award = awards[row];
    starsEarned = row < 3 ? 3 - row : 0;
    const int id = Prefs::GetInt(keys::kLevelId);

    AddInt(keys::kCoins, award);
    std::string scoreText = row == 0 ? " " : "";
    scoreText += std::to_string(award);
    SetText(FinishScoreText, scoreText);
    // Ordered by row, best result first: no collision shows star3, two show star1.
    const engine::Handle<engine::GameObject>* starObject[3] = {&star3, &star2, &star1};
    // With three collisions no star object is shown and nothing is written, so an earlier star
    // count stays stored.
    if (row < 3) {
        SetShown(*starObject[row], true);
        Prefs::SetInt(IndexedKey(keys::kStar, id), starsEarned);
    }
    PlayClip(row < 3 ? clipSucces : clipLost);
    // Has to come before ReadBestTime below, which reads the preferences back; otherwise a new
    // record would show the old time.
    UpdateBestTime(id);
    AddInt(keys::kLevelXP, award);
    SetText(bestTime, ReadBestTime());
    SetText(currentTime, ReadCurrentTIme());
    FreezePlayer();

    AddInt(keys::kTotalPassed, 1);
    // Finishing the newest open level (or one beyond it) opens the next, as far as there are levels.
    const int num = Prefs::GetInt(keys::kLevelNum);
    const int count = LevelCount(gameObject()->scene());
    // Without a loader the count is -1 and the next index is not capped. With five layouts, index
    // 4 gives min(5, 4) = 4.
    const int next = count > 0 ? std::min(id + 1, count - 1) : id + 1;
    // The first test keeps a replay of an older level from counting as progress, the second a
    // repeat of the last one. With 2 stored, finishing level 2 of five stores 3; with 4 stored,
    // finishing level 4 changes nothing.
    if (id >= num && next > num) {
        Prefs::SetInt(keys::kLevelNum, next);
        AddInt(keys::kPassedLevels, 1);
    }

    SetShown(FinishMenu, true);
    SetShown(yolcular, true);
    SetShown(TimerCountMen, false);
    SetTextShown(CountDownText, false);
    SetShown(Controller, false);
}

void ParkingManager::UpdateBestTime(int id) {
    const std::string minutesKey = IndexedKey(keys::kMinutes, id);
    const std::string secondsKey = IndexedKey(keys::kSeconds, id);
    // The stored pair is the greatest remaining time in (minutes, seconds) order.
    const float storedMinutes = Prefs::GetFloat(minutesKey);
    // The stored minutes were read before any write, so at most one of the two branches applies.
    // Against a stored 1:20, 1:35 replaces only the seconds; against 1:50, 2:05 replaces both,
    // although 5 is less than 50.
    if (storedMinutes == minutes && Prefs::GetFloat(secondsKey) < seconds) Prefs::SetFloat(secondsKey, seconds);
    if (storedMinutes < minutes) {
        Prefs::SetFloat(minutesKey, minutes);
        Prefs::SetFloat(secondsKey, seconds);
    }
}

// Formats the fields that the time limit works on, so the result is the time left, not the time
// flown.
std::string ParkingManager::ReadCurrentTIme() const {
    std::string out;
    MinutesSecondsText(minutes, seconds, out);
    return out;
}

std::string ParkingManager::ReadBestTime() const {
    // Reads the index anew, so this must be called before levelbasarili moves it on.
    const int id = Prefs::GetInt(keys::kLevelId);
    std::string out;
    MinutesSecondsText(Prefs::GetFloat(IndexedKey(keys::kMinutes, id)), Prefs::GetFloat(IndexedKey(keys::kSeconds, id)),
                       out);
    return out;
}

void ParkingManager::TimeDown() {
    if (attemptOver()) return;
    switch (StepTimeLimit(minutes, seconds, engine::Time::deltaTime())) {
        case TimeLimitStep::Counted:
            MinutesSecondsText(minutes, seconds, timeText_);
            SetText(_text, timeText_);
            break;
        case TimeLimitStep::Zeroed: SetText(_text, "0:00"); break;
        // Nothing is redrawn on this step; the previous text stays until a later step writes one.
        case TimeLimitStep::MinuteTaken: break;
    }
    // Checked after every kind of step. TimeFailed then puts its own "00:00" over the text written
    // above.
    if (TimeLimitExpired(minutes, seconds)) TimeFailed();
}

void ParkingManager::TimeFailed() {
    if (attemptOver()) return;
    PlayClip(clipLost);
    SetShown(FailedMenu, true);
    AddInt(keys::kTotalFailed, 1);
    SetShown(TimerCountMen, false);
    SetTextShown(CountDownText, false);
    EndAttempt(Outcome::TimedOut);
    SetText(_text, "00:00");
}

void ParkingManager::CountCollision() {
    if (attemptOver()) return;
    ++CollisionCount;
    // This total spans attempts, while CollisionCount belongs to this one.
    AddInt(keys::kTotalCollisions, 1);
    if (engine::AudioSource* alarm = AlarmSound.get()) alarm->Play();
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, CollisionCount);
    // Sixteen characters hold any 32-bit integer with its sign, so the error code needs no test.
    // No terminator is written, hence the explicit length.
    SetText(CollistionCountText, std::string_view(digits, static_cast<size_t>(end - digits)));
    // The count was raised above, so the fourth report fails the attempt within its own call, and
    // a fifth stops at the guard.
    if (CollisionCount >= 4) {
        SetShown(FailedMenu, true);
        SetShown(Controller, false);
        SetShown(TimerCountMen, false);
        SetTextShown(CountDownText, false);
        FreezePlayer();
        AddInt(keys::kTotalFailed, 1);
        EndAttempt(Outcome::Failed);
    }
}

void ParkingManager::AircraftDestroyed() {
    // If one crash causes both a fourth collision and the loss of the aircraft, the first report
    // books the failure and the second ends here, so it is counted once.
    if (attemptOver()) return;
    PlayClip(clipLost);
    SetShown(FailedMenu, true);
    SetShown(Controller, false);
    SetShown(TimerCountMen, false);
    SetTextShown(CountDownText, false);
    AddInt(keys::kTotalFailed, 1);
    EndAttempt(Outcome::Failed);
}

void ParkingManager::EndAttempt(Outcome o) {
    outcome = o;
    // The manager stays (its result is read by the panels and the summary) but runs nothing more.
    StopAllCoroutines();
    // A stopped routine no longer reaches the line that clears its handle, so that is done here.
    finishCheck_ = {};
    isFinish = false;
}

void ParkingManager::SetCornerFlag(int tNum, bool value) {
    // The flags keep the state they had at the end, which is what the trace summary reports.
    if (attemptOver()) return;
    switch (tNum) {
        case 1: t0 = value; break;
        case 2: t1 = value; break;
        case 3: t2 = value; break;
        case 4: t3 = value; break;
        default: break;
    }
}

void ParkingManager::SetFrontFlag(bool value) {
    if (!attemptOver()) tFront = value;
}

void ParkingManager::SetBackFlag(bool value) {
    if (!attemptOver()) tBack = value;
}

// Repeats only the panel steps of Finish: nothing is awarded or stored and the outcome stays as it
// is.
void ParkingManager::finishx() {
    SetShown(FinishMenu, true);
    SetShown(yolcular, true);
    SetShown(TimerCountMen, false);
    SetTextShown(CountDownText, false);
}

void ParkingManager::levelbasarili() {
    // Never past the last layout: a level index without a layout would load an empty town.
    const int count = LevelCount(gameObject()->scene());
    const int next = Prefs::GetInt(keys::kLevelId) + 1;
    // With three layouts, index 1 stores 2, and index 2 stores min(3, 2) = 2, which plays the last
    // level again.
    Prefs::SetInt(keys::kLevelId, count > 0 ? std::min(next, count - 1) : next);
    // The index must be stored before this, since LevelLoader reads it as the reloaded scene
    // wakes.
    engine::SceneManager::ReloadActiveScene();
}

void ParkingManager::FreezePlayer() {
    // Forces no longer move a kinematic body, so the aircraft stays where it is.
    if (engine::Rigidbody* body = PlayerBody(gameObject()->scene())) body->isKinematic = true;
}

void ParkingManager::SetPadColor(bool landed) {
    if (engine::MeshRenderer* pad = ParkRenderer.get())
        pad->material.color = landed ? engine::Color{0, 1, 0, 1} : engine::Color{1, 1, 1, 1};
}

void ParkingManager::ShowCountdownDigit(int digit) {
    // Kept apart from the text, so the trace reads the right digit even in a layout without the
    // widget.
    countdownDigit_ = digit;
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, digit);
    SetText(CountDownText, std::string_view(digits, static_cast<size_t>(end - digits)));
}

void ParkingManager::PlayClip(const engine::AssetRef<engine::AudioClip>& clip) {
    engine::AudioSource* source = As.get();
    // A layout without this clip simply stays silent.
    if (!source || !clip) return;
    source->clip = clip;
    source->Play();
}

// The strings are the names by which layout data refers to the fields, so renaming one breaks
// layouts that use it. Run state such as the outcome is exposed along with the settings.
void ParkingManager::Reflect(engine::TypeBuilder<ParkingManager>& t) {
    t.Field("t1", &ParkingManager::t1);
    t.Field("t2", &ParkingManager::t2);
    t.Field("t3", &ParkingManager::t3);
    t.Field("t0", &ParkingManager::t0);
    t.Field("tFront", &ParkingManager::tFront);
    t.Field("tBack", &ParkingManager::tBack);
    t.Field("FinishMenu", &ParkingManager::FinishMenu);
    t.Field("yolcular", &ParkingManager::yolcular);
    t.Field("TimerCountMen", &ParkingManager::TimerCountMen);
    t.Field("Controller", &ParkingManager::Controller);
    t.Field("FailedMenu", &ParkingManager::FailedMenu);
    t.Field("CollisionScore0", &ParkingManager::CollisionScore0);
    t.Field("CollisionScore1", &ParkingManager::CollisionScore1);
    t.Field("CollisionScore2", &ParkingManager::CollisionScore2);
    t.Field("CollisionScore3", &ParkingManager::CollisionScore3);
    t.Field("isFinish", &ParkingManager::isFinish);
    t.Field("FinisheD", &ParkingManager::FinisheD);
    t.Field("Score", &ParkingManager::Score);
    t.Field("canLoadinnn", &ParkingManager::canLoadinnn);
    t.Field("endTime", &ParkingManager::endTime);
    t.Field("CountDownText", &ParkingManager::CountDownText);
    t.Field("CollistionCountText", &ParkingManager::CollistionCountText);
    t.Field("FinishScoreText", &ParkingManager::FinishScoreText);
    t.Field("CollisionCount", &ParkingManager::CollisionCount);
    t.Field("ParkRenderer", &ParkingManager::ParkRenderer);
    t.Field("Helper", &ParkingManager::Helper);
    t.Field("AlarmSound", &ParkingManager::AlarmSound);
    t.Field("star1", &ParkingManager::star1);
    t.Field("star2", &ParkingManager::star2);
    t.Field("star3", &ParkingManager::star3);
    t.Field("clipSucces", &ParkingManager::clipSucces);
    t.Field("clipLost", &ParkingManager::clipLost);
    t.Field("As", &ParkingManager::As);
    t.Field("timeLimit", &ParkingManager::timeLimit);
    t.Field("TimeDownMenu", &ParkingManager::TimeDownMenu);
    t.Field("bestTime", &ParkingManager::bestTime);
    t.Field("currentTime", &ParkingManager::currentTime);
    t.Field("_text", &ParkingManager::_text);
    t.Field("seconds", &ParkingManager::seconds);
    t.Field("minutes", &ParkingManager::minutes);
    t.Field("outcome", &ParkingManager::outcome);
    t.Field("starsEarned", &ParkingManager::starsEarned);
    t.Field("award", &ParkingManager::award);
    t.Operation("finishx", &ParkingManager::finishx);
    t.Operation("levelbasarili", &ParkingManager::levelbasarili);
}

VANTOR_REGISTER_COMPONENT(ParkingManager)

}  // namespace vantor::game
