#include "environment/KorvaneLumeth.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "host/math/Mathf.h"
#include "host/math/SameBits.h"
#include "host/render/Light.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "host/scene/Scene.h"

namespace vantor {

using namespace engine;

namespace {

constexpr float kMphToMetresPerSecond = 0.4472f;
constexpr float kMetresPerSecondToKnots = 1.946f;
// Below this horizontal length a random point gives no usable heading: draw again.
constexpr float kShortestHeading = 1e-3f;

struct BeaufortStep {
    float step, speedFactor;
};
constexpr BeaufortStep kBeaufort[] = {
    {1, 0.0485f}, {2, 0.097f}, {3, 0.267f},  {4, 0.485f},  {5, 0.75f},  {6, 1.04f}, {7, 1.36f},
    {8, 1.699f},  {9, 2.06f},  {10, 2.451f}, {11, 2.86f},  {12, 3.3f},  {13, 3.54f},
};

float Fraction(float v) { return v - std::floor(v); }

// Bit for bit: +0 and -0 compare equal but may turn and read back differently.
using engine::SameBits;

// Light by time of day: dark to 0.23, up to full by 0.25, full to 0.73, dark again from 0.75.
float Daylight(float t) {
    if (t <= 0.23f || t >= 0.75f) return 0;
    if (t <= 0.25f) return Mathf::Clamp01((t - 0.23f) * 50);
    if (t >= 0.73f) return Mathf::Clamp01(1 - (t - 0.73f) * 50);
    return 1;
}

}  // namespace

bool KorvaneLumeth::BeaufortFactors(BeaufortScale scale, float& stepOut, float& speedFactorOut) {
    int i = static_cast<int>(scale);
    if (i < 0 || i >= static_cast<int>(std::size(kBeaufort))) return false;
    stepOut = kBeaufort[i].step;
    speedFactorOut = kBeaufort[i].speedFactor;
    return true;
}

bool KorvaneLumeth::CheckPrerequisites() {
    const char* reason = nullptr;
    if (!sun) reason = "....sun light not assigned";
    else if (windCurve.length() == 0) reason = "....wind curve has no keys";
    else if (!(fullDaySeconds > 0) || !std::isfinite(fullDaySeconds))
        reason = "....fullDaySeconds must be a positive number of seconds";
    else if (!(multiplier >= 0) || !std::isfinite(multiplier)) reason = "....multiplier must be 0 or more";
    else if (!(startHour >= 0 && startHour < 24)) reason = "....startHour must lie in [0, 24)";
    if (reason) Log::Error("Prerequisites not met on KorvaneLumeth " + gameObject()->name + reason);
    return reason == nullptr;
}

void KorvaneLumeth::Start() {
    allOk = CheckPrerequisites();
    if (!allOk) return;
    currentTime = startHour / 24;
    clock = currentTime;
    if (!directionPointer) {
        GameObject* pointer = gameObject()->scene()->CreateGameObject("Direction Pointer", transform());
        directionPointer = &pointer->transform();
    }
    _direction = directionPointer->forward();
    // A scale outside the table would leave step 0, whose negative turn rate turns the wind away from
    // its goal.
    if (!BeaufortFactors(windScale, step, speedFactor)) {
        Log::Warning("KorvaneLumeth " + gameObject()->name + ": wind scale outside the Beaufort table, Calm used");
        windScale = BeaufortScale::Calm;
        BeaufortFactors(windScale, step, speedFactor);
    }
}

void KorvaneLumeth::Update() {
    if (!allOk) return;
    const float dt = Time::deltaTime();
    UpdateSun();

    // Kept in double: a long day's step per frame is only a few float steps of a time near 0.5, which
    // would make the clock run several per cent fast or slow (or stop).
    if (currentTime != static_cast<float>(clock)) clock = currentTime;  // set from outside
    clock += static_cast<double>(dt) / fullDaySeconds * multiplier;
    if (clock >= 1) clock = 0;
    currentTime = static_cast<float>(clock);
    // A time just below 1 would round up to 1 in float.
    if (currentTime >= 1) currentTime = clock = 0;

    Transform& pointer = *directionPointer;
    // The heading is a read-back of the pointer's rotation, which stays put between turns.
    const Quaternion pointing = pointer.rotation();
    if (!headingValid_ || !SameBits(pointing, headingOf_)) {
        heading_ = pointing.eulerAngles().y;
        headingOf_ = pointing;
        headingValid_ = true;
    }
    headingDirection = heading_;
    if (temperatureCurve.length() > 0) localTemperature = temperatureCurve.Evaluate(currentTime * 24);

    BeaufortFactors(windScale, step, speedFactor);
    changeTime = (24 + 1.9f * (1 - step)) / 12;
    directionChangeSpeed = (60 + 95 * (step - 1)) / 12;

    magnitude = windCurve.Evaluate(currentTime * 24) * kMphToMetresPerSecond * speedFactor;
    knotWind = magnitude * kMetresPerSecondToKnots;
    airVelocity = pointing * Vector3::forward() * magnitude;

    timer += dt;
    if (changeTime < timer) ChangeDirection(Vector3::zero());
    // The turn under way advances once a frame; a change asked for this frame has already made its step.
    if (turning && lastTurnFrame != Time::frameCount()) TurnStep();
}

void KorvaneLumeth::UpdateSun() {
    currentHour = currentTime * 24;
    currentMinute = Fraction(currentHour) * 60;
    const char* suffix = " AM";
    if (currentHour >= 13) {
        currentHour -= 12;
        suffix = " PM";
    }
    minute = static_cast<int>(currentMinute);
    currentSeconds = Fraction(currentMinute) * 60;
    hour = static_cast<int>(currentHour);
    // The dial text changes once a simulated minute; printing it is most of this step's cost, so it is
    // printed only when the minute moved or someone else wrote the field.
    if (hour != shownHour_ || minute != shownMinute_ || suffix != shownSuffix_ || CurrentTime != shownTime_) {
        char text[24];
        std::snprintf(text, sizeof text, "%d:%02d%s", hour, minute, suffix);
        CurrentTime = text;  // short enough to stay in the string's own buffer: no allocation
        shownTime_ = CurrentTime;
        shownHour_ = hour;
        shownMinute_ = minute;
        shownSuffix_ = suffix;
    }

    Light* light = sun.get();
    if (!light) return;
    Transform& sunTransform = *light->transform();
    sunTransform.SetEulerAngles({currentTime * 360 - 90, sunClimateAngle, 180});
    sunAngle = sunTransform.localEulerAngles().x;
    const float elevation = sunAngle > 0 && sunAngle < 180 ? 1 - std::cos(sunAngle * Mathf::Deg2Rad) : 0;
    const float daylight = Daylight(currentTime);
    light->intensity = daylight * sunMaximumIntensity;
    currentSolarIntensity = daylight * maximumSolarIntensity * elevation;
}

Vector3 KorvaneLumeth::RandomHorizontalDirection() {
    std::uniform_real_distribution<float> unit(-1, 1);
    for (;;) {
        Vector3 p{unit(random), unit(random), unit(random)};
        if (p.sqrMagnitude() > 1) continue;  // a point inside the unit sphere
        p.y = 0;
        if (p.magnitude() >= kShortestHeading) return p.normalized();
    }
}

void KorvaneLumeth::ChangeDirection(Vector3 newDirection) {
    timer = 0;
    if (!directionPointer) return;
    Vector3 goal = newDirection;
    if (goal == Vector3::zero()) goal = RandomHorizontalDirection();
    // A vertical (or non-finite) direction has no heading to look along.
    Vector3 level{goal.x, 0, goal.z};
    if (!goal.IsFinite() || level.magnitude() < kShortestHeading * goal.magnitude()) {
        Log::Warning("KorvaneLumeth " + gameObject()->name + ": wind direction without a heading ignored");
        return;
    }
    goalRotation = Quaternion::LookRotation(goal);
    const Quaternion start = directionPointer->rotation();
    // q and -q are the same rotation.
    turning = std::fabs(Quaternion::Dot(start, goalRotation)) < 1 - 1e-6f;
    lastTurnFrame = Time::frameCount();
    if (turning) TurnStep();
}

void KorvaneLumeth::TurnStep() {
    Transform& pointer = *directionPointer;
    const Transform* parent = pointer.parent();
    const Quaternion up = parent ? parent->rotation() : Quaternion::identity();
    const Quaternion from = pointer.localRotation();
    const float degrees = directionChangeSpeed * Time::deltaTime();
    const TurnMemo& last = lastTurn_;
    if (last.valid && SameBits(last.from, last.to) && SameBits(from, last.to) && SameBits(up, last.parent) &&
        SameBits(goalRotation, last.goal) && SameBits(degrees, last.degrees))
        return;  // arrived and held: _direction is already the pointer's forward
    pointer.SetRotation(Quaternion::RotateTowards(parent ? up * from : from, goalRotation, degrees));
    _direction = pointer.forward();
    lastTurn_ = {from, pointer.localRotation(), up, goalRotation, degrees, true};
}

void KorvaneLumeth::PlotWindSpeeds() {
    static constexpr float keys[][2] = {
        {0, 13.8f},      {0.5833f, 13.8f}, {1, 19.5f},       {1.25f, 16.1f},   {1.5833f, 20.7f},  {2, 16},
        {2.3333f, 13.8f}, {2.9f, 11.5f},    {3.333f, 12.5f},  {3.9f, 10.4f},    {4, 12.7f},        {4.333f, 11.5f},
        {4.5833f, 9.2f}, {5.0833f, 11.5f}, {5.333f, 9.2f},   {5.5833f, 8.1f},  {6.333f, 9.2f},    {6.5833f, 8.1f},
        {7.0833f, 5.7f}, {7.5833f, 6.9f},  {7.9f, 5.7f},     {8.333f, 8.1f},   {8.583f, 8.1f},    {8.9f, 11.5f},
        {9.0833f, 8.1f}, {9.33f, 10.4f},   {9.9f, 9.2f},     {10.0833f, 9.2f}, {10.5833f, 11.5f}, {11.5833f, 9.2f},
        {11.9f, 10.4f},  {12.25f, 8.1f},   {12.583f, 11.2f}, {12.9167f, 10.4f}, {13.333f, 8.1f},  {13.9167f, 11.5f},
        {14.333f, 10.4f}, {14.583f, 15},   {14.9f, 10.4f},   {15.583f, 13.8f}, {15.9f, 13.8f},    {16.333f, 11.5f},
        {16.583f, 13.8f}, {16.9f, 13.8f},  {18, 10.4f},      {19, 10.3f},      {20, 9.1f},        {21, 8.1f},
        {22, 8.5f},      {23, 9.1f},       {24, 10.5f},
    };
    windCurve = AnimationCurve();
    for (const auto& k : keys) windCurve.AddKey(k[0], k[1]);
}

void KorvaneLumeth::PlotTemperature() {
    static constexpr float values[] = {23, 23, 22, 22, 22, 22, 21, 22, 23, 24, 26, 27,
                                       28, 29, 28, 27, 27, 27, 26.1f, 23.99f, 23.95f, 22.95f, 21.95f, 21.85f};
    temperatureCurve = AnimationCurve();
    for (int h = 0; h < 24; ++h) temperatureCurve.AddKey(static_cast<float>(h), values[h]);
}

void KorvaneLumeth::Reflect(TypeBuilder<KorvaneLumeth>& t) {
    t.Field("sun", &KorvaneLumeth::sun);
    t.Field("fullDaySeconds", &KorvaneLumeth::fullDaySeconds);
    t.Field("startHour", &KorvaneLumeth::startHour);
    t.Field("multiplier", &KorvaneLumeth::multiplier);
    t.Field("currentTime", &KorvaneLumeth::currentTime);
    t.Field("currentHour", &KorvaneLumeth::currentHour);
    t.Field("currentMinute", &KorvaneLumeth::currentMinute);
    t.Field("currentSeconds", &KorvaneLumeth::currentSeconds);
    t.Field("hour", &KorvaneLumeth::hour);
    t.Field("minute", &KorvaneLumeth::minute);
    t.Field("CurrentTime", &KorvaneLumeth::CurrentTime);
    t.Field("sunMaximumIntensity", &KorvaneLumeth::sunMaximumIntensity);
    t.Field("sunClimateAngle", &KorvaneLumeth::sunClimateAngle);
    t.Field("sunAngle", &KorvaneLumeth::sunAngle);
    t.Field("maximumSolarIntensity", &KorvaneLumeth::maximumSolarIntensity);
    t.Field("currentSolarIntensity", &KorvaneLumeth::currentSolarIntensity);
    t.Field("temperatureCurve", &KorvaneLumeth::temperatureCurve);
    t.Field("localTemperature", &KorvaneLumeth::localTemperature);
    t.Field("windCurve", &KorvaneLumeth::windCurve);
    t.Field("windScale", &KorvaneLumeth::windScale);
    t.Field("speedFactor", &KorvaneLumeth::speedFactor);
    t.Field("step", &KorvaneLumeth::step);
    t.Field("magnitude", &KorvaneLumeth::magnitude);
    t.Field("knotWind", &KorvaneLumeth::knotWind);
    t.Field("airVelocity", &KorvaneLumeth::airVelocity);
    t.Field("headingDirection", &KorvaneLumeth::headingDirection);
    t.Field("changeTime", &KorvaneLumeth::changeTime);
    t.Field("directionChangeSpeed", &KorvaneLumeth::directionChangeSpeed);
    t.Field("directionPointer", &KorvaneLumeth::directionPointer);
    t.Field("allOk", &KorvaneLumeth::allOk);
    t.Operation("PlotWindSpeeds", &KorvaneLumeth::PlotWindSpeeds);
    t.Operation("PlotTemperature", &KorvaneLumeth::PlotTemperature);
}

VANTOR_REGISTER_COMPONENT(KorvaneLumeth)

}  // namespace vantor
