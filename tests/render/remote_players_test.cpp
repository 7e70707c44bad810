// Other players drawn between the server's updates: on their path, never back along it, a tenth
// of a second behind, whatever the network does to the updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "render/remote_players.h"

namespace {

constexpr uint32_t kBob = 7;

RemoteUpdate at(double serverSeconds, vec3 position, float yaw = 0.0f, bool crouching = false) {
    RemoteUpdate u;
    u.serverSeconds = serverSeconds;
    u.position = position;
    u.yawDegrees = yaw;
    u.crouching = crouching;
    return u;
}

const RemotePose* poseOf(const RemotePlayers& players, uint32_t id) {
    for (const RemotePlayers::Drawn& d : players.drawn())
        if (d.id == id) return &d.pose;
    return nullptr;
}

// A player walking at a constant speed along a line; the updates the server sends every 0.05 s,
// each delayed by a random time (now and then by up to half a second), some lost, some sent twice,
// so they arrive out of order.
TEST(RemotePlayers, APlayerAtConstantSpeedIsDrawnOnItsPathAndNeverGoesBack) {
    const vec3 start(-40.0f, 50.0f, 12.0f);
    const vec3 velocity(7.5f * 0.6f, 0.0f, -7.5f * 0.8f);  // walking speed
    const auto path = [&](double t) { return start + velocity * static_cast<float>(t); };
    const vec3 direction = glm::normalize(velocity);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> delay(0.0, 0.09), unit(0.0, 1.0);
        struct InFlight {
            double arrives;
            RemoteUpdate update;
        };
        std::vector<InFlight> flying;
        const double serverAhead = 1000.0 + 50.0 * seed;  // the server's clock is not ours
        for (double t = 0.0; t <= 6.0; t += 0.05) {
            if (unit(random) < 0.2) continue;  // lost
            const int copies = unit(random) < 0.1 ? 2 : 1;
            for (int c = 0; c < copies; ++c) {
                const double late = unit(random) < 0.05 ? 0.2 + 0.3 * unit(random) : delay(random);
                flying.push_back({t + late, at(serverAhead + t, path(t), 0.0f)});
            }
        }
        RemotePlayers players;
        players.add(kBob, "bob");
        float lastProgress = -1.0f;
        double newestArrived = -1.0, earliestArrived = 1e9;
        double firstShown = -1.0;  // the earliest update there was when the player was first drawn
        int framesDrawn = 0;
        for (double now = 0.0; now <= 6.5; now += 1.0 / 60.0) {
            for (const InFlight& f : flying)
                if (f.arrives > now - 1.0 / 60.0 && f.arrives <= now) {
                    players.update(kBob, f.update, f.arrives);
                    newestArrived = std::max(newestArrived, f.update.serverSeconds - serverAhead);
                    earliestArrived = std::min(earliestArrived, f.update.serverSeconds - serverAhead);
                }
            players.advance(now);
            const RemotePose* pose = poseOf(players, kBob);
            if (newestArrived < 0.0) {
                ASSERT_EQ(pose, nullptr);
                continue;
            }
            ASSERT_NE(pose, nullptr);
            ++framesDrawn;
            if (firstShown < 0.0) firstShown = earliestArrived;
            const vec3 off = pose->position - start;
            const float progress = glm::dot(off, direction);
            const float sideways = glm::length(off - direction * progress);
            ASSERT_LT(sideways, 1e-3f) << "seed " << seed << " at " << now;
            ASSERT_GE(progress, lastProgress - 1e-4f) << "went back, seed " << seed << " at " << now;
            // Nothing drawn beyond what an update said, nor beyond the server's true place at the
            // drawing's time (or at the first update drawn, where the player stands until then).
            const double drawnTime = players.drawnServerSeconds() - serverAhead;
            const float speed = glm::length(velocity);
            ASSERT_LE(progress, speed * static_cast<float>(newestArrived) + 1e-3f) << "seed " << seed << " at " << now;
            ASSERT_LE(progress, speed * static_cast<float>(std::max(drawnTime, firstShown)) + 1e-3f)
                << "seed " << seed << " at " << now;
            lastProgress = progress;
        }
        EXPECT_GT(framesDrawn, 300);
        // At the end it stands at the last update's place (6.0 s, or the last one not lost).
        EXPECT_NEAR(lastProgress, glm::length(velocity) * static_cast<float>(newestArrived), 1e-3f) << seed;
    }
}

TEST(RemotePlayers, DrawnATenthOfASecondBehindTheNewestUpdate) {
    RemotePlayers players;
    players.add(kBob, "bob");
    // Updates every 0.05 s arriving at once, the server's clock 500 s ahead of ours.
    for (int i = 0; i <= 40; ++i) {
        const double t = i * 0.05;
        players.update(kBob, at(500.0 + t, vec3(static_cast<float>(t) * 10.0f, 0.0f, 0.0f)), t);
        players.advance(t);
        ASSERT_NEAR(players.drawnServerSeconds(), 500.0 + t - 0.1, 1e-9);
        if (t >= 0.1) {
            ASSERT_NEAR(poseOf(players, kBob)->position.x, (t - 0.1) * 10.0, 1e-3);
            ASSERT_NEAR(poseOf(players, kBob)->walkSpeed, 10.0f, 1e-3f) << t;
        }
    }
    // A slower update does not pull the clock back.
    players.update(kBob, at(500.0 + 2.05, vec3(20.5f, 0.0f, 0.0f)), 2.5);
    players.advance(2.0);
    EXPECT_NEAR(players.drawnServerSeconds(), 500.0 + 2.0 - 0.1, 1e-6) << "and never backwards";
    players.advance(2.5);
    EXPECT_NEAR(players.drawnServerSeconds(), 500.0 + 2.4, 1e-3);
}

TEST(RemotePlayers, APlayerWhoStoodStillStartsMovingOnlyWhenItsNextUpdateSaysSo) {
    RemotePlayers players;
    players.add(kBob, "bob");
    players.update(kBob, at(10.0, vec3(0.0f)), 0.0);
    // Nothing for five seconds: the server tells only players who moved.
    players.update(kBob, at(15.0, vec3(0.375f, 0.0f, 0.0f)), 5.0);
    for (double now = 0.0; now < 4.95 + 0.1 - 1e-9; now += 0.25) {
        players.advance(now);
        ASSERT_EQ(poseOf(players, kBob)->position.x, 0.0f) << now;
        ASSERT_EQ(poseOf(players, kBob)->walkSpeed, 0.0f) << now;
    }
    players.advance(5.075);  // halfway through the last interval before the update
    EXPECT_NEAR(poseOf(players, kBob)->position.x, 0.1875f, 1e-4f);
    EXPECT_NEAR(poseOf(players, kBob)->walkSpeed, 7.5f, 1e-3f);
    players.advance(5.1);
    EXPECT_EQ(poseOf(players, kBob)->position.x, 0.375f);
    EXPECT_NEAR(poseOf(players, kBob)->walkDistance, 0.375, 1e-6);
}

TEST(RemotePlayers, AJumpIsDrawnWithoutTheWayBetween) {
    RemotePlayers players;
    players.update(kBob, at(1.0, vec3(0.0f)), 1.0);
    players.update(kBob, at(1.05, vec3(1000.0f, 200.0f, 40.0f)), 1.05);  // the respawn key
    for (double now = 1.0; now <= 1.3; now += 0.005) {
        players.advance(now);
        const vec3 p = poseOf(players, kBob)->position;
        ASSERT_TRUE(p == vec3(0.0f) || p == vec3(1000.0f, 200.0f, 40.0f)) << now << " " << p.x;
    }
    EXPECT_EQ(poseOf(players, kBob)->position, vec3(1000.0f, 200.0f, 40.0f));
    EXPECT_EQ(poseOf(players, kBob)->walkDistance, 0.0) << "a jump is no walk";
}

TEST(RemotePlayers, ViewTurnsTheShortWayAndCrouchingBlends) {
    RemotePlayers players;
    players.update(kBob, at(1.0, vec3(0.0f), 350.0f), 1.0);
    RemoteUpdate second = at(1.05, vec3(0.0f), 10.0f, true);
    second.pitchDegrees = -30.0f;
    players.update(kBob, second, 1.05);
    players.advance(1.025 + 0.1);
    const RemotePose* pose = poseOf(players, kBob);
    EXPECT_NEAR(std::fmod(pose->yawDegrees + 360.0f, 360.0f), 0.0f, 1e-3f) << "through 0, not 180";
    EXPECT_NEAR(pose->pitchDegrees, -15.0f, 1e-3f);
    EXPECT_NEAR(pose->crouch, 0.5f, 1e-4f);
}

TEST(RemotePlayers, StaleNonsenseAndLeftPlayersChangeNothing) {
    RemotePlayers::Options options;
    options.maxSamples = 8;
    options.maxPlayers = 3;
    RemotePlayers players(options);
    players.add(kBob, "bob");
    for (int i = 0; i < 20; ++i) players.update(kBob, at(i * 0.05, vec3(static_cast<float>(i), 0.0f, 0.0f)), i * 0.05);
    players.advance(0.95);
    const float drawn = poseOf(players, kBob)->position.x;
    EXPECT_NEAR(drawn, 17.0f, 1e-3f);
    // An update older than the pose drawn, and values that are not finite: nothing moves.
    players.update(kBob, at(0.1, vec3(-50.0f)), 0.96);
    players.update(kBob, at(NAN, vec3(0.0f)), 0.96);
    players.update(kBob, at(0.97, vec3(INFINITY, 0.0f, 0.0f)), 0.96);
    players.advance(0.95);
    EXPECT_EQ(poseOf(players, kBob)->position.x, drawn);
    // No more players than the most, and a player who left does not come back with a late update.
    for (uint32_t id = 100; id < 110; ++id) players.update(id, at(0.9, vec3(0.0f)), 0.96);
    EXPECT_EQ(players.size(), 3u);
    players.remove(kBob);
    players.update(kBob, at(2.0, vec3(0.0f)), 2.0);
    players.add(kBob, "bob");
    players.advance(2.0);
    EXPECT_EQ(poseOf(players, kBob), nullptr);
    EXPECT_EQ(players.drawn().size(), 2u);
    for (const RemotePlayers::Drawn& d : players.drawn()) EXPECT_EQ(*d.name, "");
}

}  // namespace
