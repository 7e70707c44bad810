// Notices: shown for a while, a few at a time, never the same text twice.
#include <gtest/gtest.h>

#include "ui/notice.h"
#include "ui/settings.h"

namespace {
std::vector<std::string> Texts(const Notices& notices) {
    std::vector<std::string> out;
    for (const Notices::Notice& n : notices.shown()) out.push_back(n.text);
    return out;
}
}  // namespace

namespace {
// The frames of a game running at `fps` from `from` to `to` seconds.
void Frames(Notices& notices, double from, double to, double fps) {
    for (double t = from; t < to; t += 1.0 / fps) notices.expire(t);
}
}  // namespace

TEST(Notices, EachIsShownForItsTimeFromTheFirstFrameThatShowsItThenDropped) {
    Notices notices;
    notices.push("a");
    Frames(notices, 10.0, 12.0, 60.0);  // a start-up notice waits for the first frame, however late
    notices.push("b");
    Frames(notices, 12.0, 10.0 + Notices::kShownSeconds - 0.01, 60.0);
    EXPECT_EQ(Texts(notices), (std::vector<std::string>{"a", "b"}));
    notices.expire(10.0 + Notices::kShownSeconds);
    EXPECT_EQ(Texts(notices), (std::vector<std::string>{"b"}));
    notices.expire(12.0 + Notices::kShownSeconds);
    EXPECT_TRUE(notices.empty());
}

TEST(Notices, ASlowGameStillShowsEachForItsFrames) {
    Notices notices;
    notices.push("slow");
    Frames(notices, 0.0, Notices::kShownFrames, 1.0);  // a frame a second: well past the seconds
    EXPECT_EQ(Texts(notices), (std::vector<std::string>{"slow"}));
    notices.expire(Notices::kShownFrames + 1.0);
    EXPECT_TRUE(notices.empty());
}

TEST(Notices, TheOldestGoesBeyondTheLimitAndARepeatRestartsItsTime) {
    Notices notices;
    for (size_t i = 0; i <= Notices::kMaxShown; ++i) notices.push(std::to_string(i));
    Frames(notices, 0.0, 1.0, 60.0);
    ASSERT_EQ(notices.shown().size(), Notices::kMaxShown);
    EXPECT_EQ(notices.shown().front().text, "1");
    notices.push("2");
    Frames(notices, 5.0, 6.0, 60.0);
    EXPECT_EQ(notices.shown().size(), Notices::kMaxShown);
    EXPECT_EQ(notices.shown().back().text, "2");
    notices.expire(Notices::kShownSeconds + 1.0);
    EXPECT_EQ(Texts(notices), (std::vector<std::string>{"2"}));
}

TEST(VolumeGain, IsTheProductOfMasterAndPartAndOneAtFullVolume) {
    struct Case {
        int master, part;
        float gain;
    } cases[] = {{100, 100, 1.0f}, {0, 100, 0.0f}, {100, 0, 0.0f}, {50, 50, 0.25f}, {80, 25, 0.2f}, {150, -3, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(VolumeGain(c.master, c.part), c.gain) << c.master << " " << c.part;
    EXPECT_EQ(VolumeGain(100, 100), 1.0f) << "exactly 1: full volume plays as before";
}
