// The pace of the steps and the order and pauses of the music.
#include <gtest/gtest.h>

#include "game/game_sounds.h"
#include "player/movement.h"

// Steps come at the pace of the feet: by the distance walked, so faster running, slower crouching.
TEST(GameSoundsTest, AFootFallsEveryStrideWalkedOnTheGround) {
    // The player touches the ground every other frame while he walks.
    const auto stepsIn = [](float speed, float seconds, float dt = 1.0f / 60.0f) {
        FootstepPacer pacer;
        vec3 feet(0.0f, 51.0f, 0.0f);
        int steps = 0, frame = 0;
        for (float t = 0.0f; t < seconds; t += dt) {
            feet.x += speed * dt;
            steps += pacer.advance(feet, ++frame % 2 == 0);
        }
        return steps;
    };
    // Ten seconds: 75 units walking is 22 strides, the first one half a stride in.
    EXPECT_EQ(stepsIn(PlayerMovement::kWalkSpeed, 10.0f), 22);
    EXPECT_EQ(stepsIn(PlayerMovement::kSprintSpeed, 10.0f), 29);
    EXPECT_EQ(stepsIn(PlayerMovement::kCrouchSpeed, 10.0f), 12);
    EXPECT_EQ(stepsIn(PlayerMovement::kWalkSpeed, 10.0f, 0.1f), 22) << "the frame rate does not change the pace";

    FootstepPacer pacer;
    EXPECT_FALSE(pacer.advance(vec3(0.0f, 60.0f, 0.0f), false));
    for (int i = 1; i <= 50; ++i) EXPECT_FALSE(pacer.advance(vec3(i * 0.5f, 60.0f, 0.0f), false)) << "in the air";
    EXPECT_FALSE(pacer.advance(vec3(1000.0f, 100.0f, 40.0f), true)) << "R is no walk";
    EXPECT_FALSE(pacer.advance(vec3(1001.0f, 100.0f, 40.0f), true));
    EXPECT_TRUE(pacer.advance(vec3(1001.8f, 100.0f, 40.0f), true)) << "half a stride after setting off";
}

TEST(GameSoundsTest, TheTracksPlayOneAfterTheOtherWithAQuietPauseBetween) {
    const double lengths[2] = {9.0, 7.2};
    MusicSchedule music;
    std::vector<std::pair<double, int>> started;
    for (double t = 100.0; t < 300.0; t += 0.5) {
        const int track = music.update(t, true, lengths, 2);
        if (track >= 0) started.emplace_back(t, track);
    }
    const double first = 100.0 + MusicSchedule::kFirstWait;
    ASSERT_GE(started.size(), 3u);
    EXPECT_EQ(started[0], (std::pair<double, int>{first, 0}));
    EXPECT_EQ(started[1].second, 1);
    EXPECT_NEAR(started[1].first, first + 9.0 + MusicSchedule::kPause, 0.5);
    EXPECT_EQ(started[2].second, 0);
    EXPECT_NEAR(started[2].first, started[1].first + 7.2 + MusicSchedule::kPause, 0.5);

    // Turned off, nothing starts; turned on again, the next track comes after the first wait.
    EXPECT_EQ(music.update(400.0, false, lengths, 2), -1);
    EXPECT_EQ(music.update(500.0, false, lengths, 2), -1);
    EXPECT_EQ(music.update(600.0, true, lengths, 2), -1);
    EXPECT_EQ(music.update(600.0 + MusicSchedule::kFirstWait, true, lengths, 2), 1);
}
