#pragma once
// RemotePlayers: the other players of a shared world as this game draws them, moving smoothly
// between the server's updates.
// Contract:
//  - Updates come with the server's clock (serverSeconds, its steady clock when it sent them) and
//    this game's clock when they arrived. The drawing's clock is the server's clock as estimated
//    from the quickest updates, kept a tenth of a second (Options::delay) behind it, so that an
//    update or two may be late or lost and a player is still drawn between two known poses. The
//    estimate follows a clock that drifts by at most driftPerSecond, never faster.
//  - The drawing's clock never goes back (advance), and nothing is extrapolated: past a player's
//    newest update the player stands there until the next one. A player moving at constant speed
//    is therefore drawn on its path at every moment, and its progress along it never goes back,
//    whatever updates are late, lost, repeated or out of order: an update older than the pose the
//    player was last drawn from is of no use and is dropped; one between that pose and the clock
//    only moves the drawing nearer the real path.
//  - The server tells only players who moved: two updates further apart than longestSegment mean
//    the player stood at the first until the usual interval (stateInterval) before the second,
//    then moved. A move faster than teleportSpeed is a jump (the respawn key, a correction): the
//    player is drawn at the first pose until the second's time, then at the second.
//  - Poses carry the crouch as 0 (standing) to 1 (crouched), interpolated like the position, and
//    the horizontal distance walked along the updates (for the limbs' swing) with the speed of the
//    part of the path being drawn. Yaw turns the short way round.
//  - Bounded: at most maxSamples updates a player (the oldest go first), maxPlayers players and
//    maxGone who left (the lowest ids forgotten first);
//    updates with values that are not finite are ignored. An update for a player who left is
//    ignored (ids are never reused by a server). Plain data, no GPU, no clock of its own.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"

struct RemoteUpdate {
    double serverSeconds = 0.0;
    vec3 position{0.0f};  // the feet
    float yawDegrees = 0.0f;
    float pitchDegrees = 0.0f;
    bool crouching = false;
};

struct RemotePose {
    vec3 position{0.0f};
    float yawDegrees = 0.0f;
    float pitchDegrees = 0.0f;
    float crouch = 0.0f;        // 0 standing .. 1 crouched
    double walkDistance = 0.0;  // horizontal units walked along the updates
    float walkSpeed = 0.0f;     // horizontal units per second of the part drawn; 0 standing still
};

class RemotePlayers {
public:
    struct Options {
        double delay = 0.1;             // seconds behind the newest update
        double stateInterval = 0.05;    // how often the server tells a moving player
        double longestSegment = 0.125;  // two updates further apart: the player stood still between
        float teleportSpeed = 100.0f;   // units per second; faster is a jump
        double driftPerSecond = 0.001;  // how fast the clock estimate may fall back
        size_t maxSamples = 64;
        size_t maxPlayers = 256;
        size_t maxGone = 4096;  // players who left, remembered so that a late update brings none back
    };
    struct Drawn {
        uint32_t id = 0;
        const std::string* name = nullptr;
        RemotePose pose;
    };

    RemotePlayers() : RemotePlayers(Options{}) {}
    explicit RemotePlayers(const Options& options) : options_(options) {}

    // A player joined (or is named); drawn once its first update came.
    void add(uint32_t id, const std::string& name);
    void remove(uint32_t id);
    void clear();
    void update(uint32_t id, const RemoteUpdate& update, double localSeconds);
    // Moves the drawing's clock to `localSeconds` of this game's clock (never back) and takes each
    // player's pose there.
    void advance(double localSeconds);
    // The players with a pose, by id, as of the last advance().
    const std::vector<Drawn>& drawn() const { return drawn_; }
    size_t size() const { return players_.size(); }
    // The server time the poses are drawn at; negative before the first update.
    double drawnServerSeconds() const { return drawnAt_; }

private:
    struct Sample {
        RemoteUpdate update;
        double walked = 0.0;  // horizontal distance walked up to it, jumps left out
    };
    struct Player {
        std::string name;
        std::deque<Sample> samples;  // by server time
        bool drawnOnce = false;      // the front sample is what the pose was drawn from
    };

    RemotePose poseAt(const Player& player, double serverSeconds) const;
    // How long a player moved of the time between two updates (the rest it stood still).
    double moving(double seconds) const;
    void prune(Player& player, double serverSeconds);

    Options options_;
    std::map<uint32_t, Player> players_;
    std::set<uint32_t> gone_;
    bool haveOffset_ = false;
    double offset_ = 0.0;  // server clock minus this game's clock, from the quickest updates
    double offsetAt_ = 0.0;
    double drawnAt_ = -1.0;
    std::vector<Drawn> drawn_;
};
