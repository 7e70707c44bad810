#include "render/remote_players.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite(const RemoteUpdate& u) {
    return std::isfinite(u.serverSeconds) && std::isfinite(u.position.x) && std::isfinite(u.position.y) &&
           std::isfinite(u.position.z) && std::isfinite(u.yawDegrees) && std::isfinite(u.pitchDegrees);
}

float horizontal(vec3 a, vec3 b) { return std::hypot(b.x - a.x, b.z - a.z); }

// From `a` to `b` degrees the short way round, a share `u` of it.
float turn(float a, float b, float u) {
    const float delta = std::fmod(std::fmod(b - a, 360.0f) + 540.0f, 360.0f) - 180.0f;
    return a + delta * u;
}

}  // namespace

void RemotePlayers::add(uint32_t id, const std::string& name) {
    if (gone_.count(id) != 0) return;
    auto known = players_.find(id);
    if (known == players_.end()) {
        if (players_.size() >= options_.maxPlayers) return;
        known = players_.emplace(id, Player{}).first;
    }
    known->second.name = name;
}

void RemotePlayers::remove(uint32_t id) {
    players_.erase(id);
    gone_.insert(id);
    // A server counts its ids up: the oldest who left are the least likely to send anything late.
    while (gone_.size() > options_.maxGone) gone_.erase(gone_.begin());
    std::erase_if(drawn_, [id](const Drawn& d) { return d.id == id; });
}

void RemotePlayers::clear() {
    players_.clear();
    gone_.clear();
    drawn_.clear();
    haveOffset_ = false;
    drawnAt_ = -1.0;
}

void RemotePlayers::update(uint32_t id, const RemoteUpdate& update, double localSeconds) {
    if (!finite(update) || !std::isfinite(localSeconds) || gone_.count(id) != 0) return;
    // The quickest update tells the server's clock best; a slower one says nothing new, but the
    // estimate may fall back slowly, as two machines' clocks drift apart.
    const double observed = update.serverSeconds - localSeconds;
    if (!haveOffset_) {
        offset_ = observed;
        haveOffset_ = true;
    } else {
        offset_ = std::max(observed, offset_ - options_.driftPerSecond * std::max(0.0, localSeconds - offsetAt_));
    }
    offsetAt_ = localSeconds;

    auto known = players_.find(id);
    if (known == players_.end()) {
        // Moves may come before the join's message, on the other channel.
        if (players_.size() >= options_.maxPlayers) return;
        known = players_.emplace(id, Player{}).first;
    }
    Player& player = known->second;
    std::deque<Sample>& samples = player.samples;
    // Older than the pose last drawn from: the drawing is past it.
    if (player.drawnOnce && !samples.empty() && update.serverSeconds <= samples.front().update.serverSeconds) return;
    auto at = std::lower_bound(samples.begin(), samples.end(), update.serverSeconds,
                               [](const Sample& s, double t) { return s.update.serverSeconds < t; });
    if (at != samples.end() && at->update.serverSeconds == update.serverSeconds) return;  // a repeat
    const size_t index = static_cast<size_t>(at - samples.begin());
    const double firstWalked = samples.empty() ? 0.0 : samples.front().walked;
    samples.insert(at, Sample{update, 0.0});
    // The distance walked, from the inserted sample on (the first sample keeps its count).
    samples.front().walked = index == 0 ? firstWalked : samples.front().walked;
    for (size_t i = std::max<size_t>(index, 1); i < samples.size(); ++i) {
        const RemoteUpdate& a = samples[i - 1].update;
        const RemoteUpdate& b = samples[i].update;
        const double seconds = b.serverSeconds - a.serverSeconds;
        const float distance = horizontal(a.position, b.position);
        const bool jump = glm::length(b.position - a.position) >
                          options_.teleportSpeed * static_cast<float>(moving(seconds));
        samples[i].walked = samples[i - 1].walked + (jump ? 0.0 : distance);
    }
    while (samples.size() > options_.maxSamples) samples.pop_front();
}

double RemotePlayers::moving(double seconds) const {
    return seconds > options_.longestSegment ? options_.stateInterval : seconds;
}

RemotePose RemotePlayers::poseAt(const Player& player, double t) const {
    const std::deque<Sample>& samples = player.samples;
    const auto later = std::upper_bound(samples.begin(), samples.end(), t,
                                        [](double time, const Sample& s) { return time < s.update.serverSeconds; });
    const auto pose = [](const Sample& s) {
        RemotePose p;
        p.position = s.update.position;
        p.yawDegrees = s.update.yawDegrees;
        p.pitchDegrees = s.update.pitchDegrees;
        p.crouch = s.update.crouching ? 1.0f : 0.0f;
        p.walkDistance = s.walked;
        return p;
    };
    // Before the first update the player stands at it; after the newest, at the newest.
    if (later == samples.begin()) return pose(samples.front());
    if (later == samples.end()) return pose(samples.back());
    const Sample& a = *(later - 1);
    const Sample& b = *later;
    const double seconds = b.update.serverSeconds - a.update.serverSeconds;
    // A long gap: the player stood at `a` until one interval before `b`.
    const double moving = this->moving(seconds);
    const double start = b.update.serverSeconds - moving;
    const vec3 delta = b.update.position - a.update.position;
    if (glm::length(delta) > options_.teleportSpeed * static_cast<float>(moving)) return pose(a);
    const float u = static_cast<float>(std::clamp((t - start) / moving, 0.0, 1.0));
    RemotePose p;
    p.position = a.update.position + delta * u;
    p.yawDegrees = turn(a.update.yawDegrees, b.update.yawDegrees, u);
    p.pitchDegrees = a.update.pitchDegrees + (b.update.pitchDegrees - a.update.pitchDegrees) * u;
    p.crouch = (a.update.crouching ? 1.0f : 0.0f) * (1.0f - u) + (b.update.crouching ? 1.0f : 0.0f) * u;
    p.walkDistance = a.walked + (b.walked - a.walked) * u;
    p.walkSpeed = t >= start ? static_cast<float>((b.walked - a.walked) / moving) : 0.0f;
    return p;
}

void RemotePlayers::prune(Player& player, double t) {
    // Keep the latest sample at or before the clock: the pose starts from it.
    std::deque<Sample>& samples = player.samples;
    while (samples.size() > 1 && samples[1].update.serverSeconds <= t) samples.pop_front();
}

void RemotePlayers::advance(double localSeconds) {
    drawn_.clear();
    if (!haveOffset_ || !std::isfinite(localSeconds)) return;
    drawnAt_ = std::max(drawnAt_, localSeconds + offset_ - options_.delay);
    for (auto& [id, player] : players_) {
        if (player.samples.empty()) continue;
        prune(player, drawnAt_);
        player.drawnOnce = true;
        drawn_.push_back(Drawn{id, &player.name, poseAt(player, drawnAt_)});
    }
}
