// Every number the settings hold, at the ends of its range (sensitivity 5, field of view 110, view
// distance 1024, volumes 100, and their lower ends): read without a problem, left alone by Clamp(),
// written and read back the same; beyond an end, read or set, it comes back to that end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/settings_file.h"

namespace {

struct Limit {
    const char* key;
    double (*get)(const Settings&);
    void (*set)(Settings&, double);
    double low, high;
    const char* belowLow;  // as a file would hold it
    const char* aboveHigh;
};

const std::vector<Limit>& Limits() {
    static const std::vector<Limit> limits = {
        {"mouse_sensitivity", [](const Settings& s) { return double(s.mouseSensitivity); },
         [](Settings& s, double v) { s.mouseSensitivity = float(v); }, Settings::kMinSensitivity,
         Settings::kMaxSensitivity, "0.09", "5.01"},
        {"field_of_view", [](const Settings& s) { return double(s.fieldOfView); },
         [](Settings& s, double v) { s.fieldOfView = float(v); }, Settings::kMinFieldOfView, Settings::kMaxFieldOfView,
         "49.9", "110.1"},
        {"view_distance", [](const Settings& s) { return double(s.viewDistance); },
         [](Settings& s, double v) { s.viewDistance = int(v); }, Settings::kMinViewDistance, Settings::kMaxViewDistance,
         "1", "1025"},
        {"volume_master", [](const Settings& s) { return double(s.masterVolume); },
         [](Settings& s, double v) { s.masterVolume = int(v); }, 0, 100, "-1", "101"},
        {"volume_music", [](const Settings& s) { return double(s.musicVolume); },
         [](Settings& s, double v) { s.musicVolume = int(v); }, 0, 100, "-1", "101"},
        {"volume_effects", [](const Settings& s) { return double(s.effectsVolume); },
         [](Settings& s, double v) { s.effectsVolume = int(v); }, 0, 100, "-1", "101"},
    };
    return limits;
}

// "5", "110", "0.1": as a player would type it.
std::string Typed(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

TEST(SettingsLimitsTest, TheEndsOfEveryRangeAreReadClampedAndWrittenBackUnchanged) {
    ASSERT_EQ(Settings::kMaxSensitivity, 5.0f);
    ASSERT_EQ(Settings::kMaxFieldOfView, 110.0f);
    ASSERT_EQ(Settings::kMaxViewDistance, 1024);
    for (const Limit& limit : Limits()) {
        for (const double end : {limit.low, limit.high}) {
            const std::string line = std::string(limit.key) + " = " + Typed(end) + "\n";
            SCOPED_TRACE(line);
            const ParsedSettings parsed = ParseSettings(line);
            EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
            EXPECT_NEAR(limit.get(parsed.settings), end, 1e-6);
            Settings clamped = parsed.settings;
            clamped.Clamp();
            EXPECT_EQ(clamped, parsed.settings);
            const ParsedSettings again = ParseSettings(RewriteSettings({}, Settings{}, parsed.settings));
            EXPECT_EQ(again.settings, parsed.settings);
            EXPECT_TRUE(again.problems.empty()) << again.problems.front();
        }
        for (const char* beyond : {limit.belowLow, limit.aboveHigh}) {
            const double end = beyond == limit.belowLow ? limit.low : limit.high;
            const std::string line = std::string(limit.key) + " = " + beyond + "\n";
            SCOPED_TRACE(line);
            const ParsedSettings parsed = ParseSettings(line);
            EXPECT_EQ(parsed.problems.size(), 1u);
            EXPECT_NEAR(limit.get(parsed.settings), end, 1e-6);
            // The settings window's values go through Clamp() instead.
            Settings set;
            limit.set(set, std::stod(beyond));
            set.Clamp();
            EXPECT_NEAR(limit.get(set), end, 1e-6);
        }
    }
}
