#pragma once
// What a game sounds like besides the pickup, with the player's Sounds and Music comforts.
// Contract:
//  - FootstepPacer: a foot falls every kStride units the feet travel across the ground (x and z,
//    while on the ground this frame or the last: a walking body touches it every other frame),
//    the first half a stride after setting off, so steps come faster when sprinting and slower
//    crouching. A move of more than kLongestMove in one frame (R, a loaded game's first frame) is
//    no walk.
//  - MusicSchedule: the tracks one after the other, the first kFirstWait seconds after the music
//    is first wanted (again), each next kPause seconds of quiet after the end of the last, by the
//    tracks' own lengths. update() answers the track to start now, or -1.
//  - GameSounds::update() runs once per running game frame, after the player's update: with Sounds,
//    the dig sound for each frame the player broke a block in and the place sound for each one he
//    built in, and the steps; with Music, the schedule's tracks at the music volume (set by the
//    settings), and a playing track stops when Music is turned off. music() alone runs in paused
//    frames: the music goes on over the pause window. Destroying it stops the track playing.
//  - Every sound is the content registry's (VorrelContent::sounds); without it nothing plays.
#include "engine/math.h"

class Player;

class FootstepPacer {
public:
    static constexpr float kStride = 3.4f;  // 0.45 s at walking speed
    static constexpr float kLongestMove = 3.0f;
    // True when a foot falls this frame.
    bool advance(vec3 feet, bool onGround);

private:
    bool known_ = false;
    bool wasOnGround_ = false;
    vec3 last_{0.0f};
    float walked_ = kStride / 2.0f;
};

class MusicSchedule {
public:
    static constexpr double kFirstWait = 3.0;
    static constexpr double kPause = 40.0;
    // `lengths`: each track's seconds, in playing order.
    int update(double now, bool wanted, const double* lengths, int trackCount);

private:
    bool wanted_ = false;
    double nextAt_ = 0.0;
    int next_ = 0;
};

class GameSounds {
public:
    GameSounds() = default;
    ~GameSounds();
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    void update(const Player& player, bool sounds, bool music, double now);
    void music(bool wanted, double now);

private:
    void stopMusic();

    FootstepPacer pacer_;
    MusicSchedule schedule_;
    int broken_ = 0, built_ = 0;
    int playing_ = -1;  // the content's sound slot of the track started last, -1 none
};
