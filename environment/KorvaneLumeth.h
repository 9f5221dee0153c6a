#pragma once
// The scene's weather: a time-of-day clock at an adjustable speed, a sun light that follows it, a solar
// intensity, a temperature from a daily curve and a wind whose speed follows a daily curve scaled by a
// Beaufort force and whose heading turns smoothly to a new random one at intervals that shorten as the
// wind strengthens. It only publishes fields (the flight model does not read them); the flight display
// shows `CurrentTime`.
//
//   - name: Weather
//     components:
//       - type: KorvaneLumeth
//         sun: Sun                    # a directional light (required)
//         fullDaySeconds: 600         # real seconds per simulated day at multiplier 1
//         startHour: 9
//         windScale: GentleBreeze
//         windCurve: [[0, 13.8], [12, 8.1], [24, 10.5]]         # base speed (mph) by hour (required)
//         temperatureCurve: [[0, 23], [13, 29], [23, 21.85]]  # degrees C by hour
//
// Every rendered frame, in this order:
//   1. sun and clock from currentTime t (fraction of a day): currentHour = 24 t, shown on a dial that reads
//      "h:mm AM" up to 12:59 and 1 to 11 "PM" from 13:00 (noon reads 12:xx AM, midnight 0:xx AM);
//      sun at world Euler angles (360 t - 90, sunClimateAngle, 180); sunAngle = its read-back pitch;
//      elevation factor e = 1 - cos(sunAngle) for 0 < sunAngle < 180, else 0; daylight g rises from 0 at
//      t = 0.23 to 1 at 0.25 and falls from 1 at 0.73 to 0 at 0.75;
//      sun intensity = g * sunMaximumIntensity, currentSolarIntensity = g * maximumSolarIntensity * e;
//   2. t += frame time / fullDaySeconds * multiplier, back to exactly 0 on reaching 1;
//   3. headingDirection = the pointer's yaw; localTemperature = temperatureCurve(24 t) when it has keys;
//   4. step and speedFactor from windScale; changeTime = (24 + 1.9 (1 - step)) / 12 s and
//      directionChangeSpeed = (60 + 95 (step - 1)) / 12 degrees/s (2 s and 5 deg/s Calm, 0.1 s and
//      100 deg/s Hurricane);
//   5. magnitude = windCurve(24 t) * 0.4472 (mph to m/s) * speedFactor; knotWind = 1.946 magnitude;
//      airVelocity = pointer forward * magnitude;
//   6. after changeTime seconds the wind picks a new random horizontal heading (ChangeDirection(zero)).
// Turning: the pointer rotates towards the goal heading by at most directionChangeSpeed * frame time a
// frame, starting the frame the change is asked for, and holds the goal once there; a new change replaces
// the turn under way.
//
// Refusals. A missing sun, an empty windCurve, a fullDaySeconds that is not a positive number, a
// negative or non-finite multiplier or a startHour outside [0, 24) leave the weather inert, logged once.
#include <random>
#include <string>

#include "host/math/AnimationCurve.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class Light;
}

namespace vantor {

enum class BeaufortScale {
    Calm = 0,
    LightAir = 1,
    LightBreeze = 2,
    GentleBreeze = 3,
    ModerateBreeze = 4,
    FreshBreeze = 5,
    StrongBreeze = 6,
    ModerateGale = 7,
    FreshGale = 8,
    StrongGale = 9,
    Storm = 10,
    ViolentStorm = 11,
    Hurricane = 12,
};

class KorvaneLumeth : public engine::Component {
public:
    engine::Handle<engine::Light> sun;
    float fullDaySeconds = 100;  // s
    float startHour = 9;         // h
    float multiplier = 1;

    float currentTime = 0;  // fraction of a day, [0, 1)
    float currentHour = 0, currentMinute = 0, currentSeconds = 0;
    int hour = 0, minute = 0;
    std::string CurrentTime;

    float sunMaximumIntensity = 1.3f;
    float sunClimateAngle = 107;  // degrees
    float sunAngle = 0;           // degrees
    float maximumSolarIntensity = 1000;
    float currentSolarIntensity = 0;

    engine::AnimationCurve temperatureCurve;  // degrees C by hour
    float localTemperature = 0;               // degrees C
    engine::AnimationCurve windCurve;         // base wind speed by hour
    BeaufortScale windScale = BeaufortScale::Calm;
    float speedFactor = 0, step = 0;
    float magnitude = 0;  // m/s
    float knotWind = 0;   // knots
    engine::Vector3 airVelocity;
    float headingDirection = 0;       // degrees
    float changeTime = 0;             // s
    float directionChangeSpeed = 5;   // degrees/s
    engine::Handle<engine::Transform> directionPointer;

    bool allOk = false;

    engine::Vector3 direction() const { return _direction; }
    // Starts turning the wind towards `newDirection`; a zero vector asks for a random horizontal one.
    void ChangeDirection(engine::Vector3 newDirection);
    // The default daily curves (51 wind keys, 24 temperature keys, zero tangents).
    void PlotWindSpeeds();
    void PlotTemperature();
    void UpdateSun();

    // The Beaufort table: false (outputs untouched) for a value outside it.
    static bool BeaufortFactors(BeaufortScale scale, float& step, float& speedFactor);

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<KorvaneLumeth>& t);

private:
    bool CheckPrerequisites();
    engine::Vector3 RandomHorizontalDirection();
    void TurnStep();

    engine::Vector3 _direction;
    double clock = 0;  // currentTime, accumulated without float rounding
    float timer = 0;
    bool turning = false;
    engine::Quaternion goalRotation;
    int lastTurnFrame = -1;
    std::minstd_rand random{20241225u};
    // What UpdateSun last printed into CurrentTime, and from which clock reading.
    std::string shownTime_;
    int shownHour_ = -1, shownMinute_ = -1;
    const char* shownSuffix_ = nullptr;
    // The last turn step: what it started from and gave the pointer, its parent's rotation, goal and
    // step. A turn that has arrived gives the pointer the rotation it already holds; while nothing it
    // was made from has changed, the next step would do the same again.
    struct TurnMemo {
        engine::Quaternion from, to, parent, goal;
        float degrees = 0;
        bool valid = false;
    };
    TurnMemo lastTurn_;
    // The pointer's world rotation the heading was last read back from, and that heading.
    engine::Quaternion headingOf_;
    float heading_ = 0;
    bool headingValid_ = false;
};

}  // namespace vantor

VANTOR_ENUM(vantor::BeaufortScale, {"Calm", 0}, {"LightAir", 1}, {"LightBreeze", 2}, {"GentleBreeze", 3},
            {"ModerateBreeze", 4}, {"FreshBreeze", 5}, {"StrongBreeze", 6}, {"ModerateGale", 7}, {"FreshGale", 8},
            {"StrongGale", 9}, {"Storm", 10}, {"ViolentStorm", 11}, {"Hurricane", 12});
