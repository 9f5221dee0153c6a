/*
 * Builds indexed preference keys and time texts. The minute and second formatters let PlainNumber
 * overwrite the caller's string with the minutes, then append the seconds from a stack buffer.
 * They and SplitElapsed turn negative or non-finite input into 0 first.
 */
#include "game/level/LevelText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vantor::game {

std::string IndexedKey(std::string_view prefix, int index) {
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}

void PlainNumber(float value, std::string& out) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // A failed conversion yields an empty range and so an empty text.
    out.assign(buf, ec == std::errc() ? end : buf);
}

namespace {

// Whole part of a non-negative count, for display.
long long WholePart(float v) { return std::isfinite(v) && v > 0 ? static_cast<long long>(std::floor(v)) : 0; }

}  // namespace

void MinutesSecondsText(float minutes, float seconds, std::string& out) {
    minutes = std::isfinite(minutes) && minutes > 0 ? minutes : 0.0f;
    seconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
    PlainNumber(minutes, out);
    // The test is on the number, not on its length: 2.5 minutes become "02.5".
    if (minutes < 10) out.insert(out.begin(), '0');
    char buf[32];
    // Seconds are not carried into the minutes: 75 gives ":75", and 9.9 gives ":09".
    std::snprintf(buf, sizeof buf, ":%s%lld", seconds < 10 ? "0" : "", WholePart(seconds));
    out += buf;
}

void UnpaddedMinutesSecondsText(float minutes, float seconds, std::string& out) {
    PlainNumber(std::isfinite(minutes) && minutes > 0 ? minutes : 0.0f, out);
    char buf[32];
    std::snprintf(buf, sizeof buf, ":%lld", WholePart(seconds));
    out += buf;
}

ElapsedParts SplitElapsed(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    ElapsedParts p;
    p.minutes = static_cast<int>(std::floor(seconds / 60));
    p.seconds = static_cast<int>(std::floor(std::fmod(seconds, 60.0)));
    // Scaling comes before the remainder: 125.5 s is 12550 hundredths, which leaves 50, beside 2
    // minutes and 5 seconds.
    p.fraction = static_cast<int>(std::floor(std::fmod(seconds * 100, 100.0)));
    return p;
}

void ElapsedText(const ElapsedParts& parts, std::string& out) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d : %02d : %02d", parts.minutes, parts.seconds, parts.fraction);
    out = buf;
}

}  // namespace vantor::game
