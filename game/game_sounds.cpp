/*
 * Turns the player's state in a frame into sounds. update() gives the feet to the pacer, compares
 * the broken and built counts with the last frame's, then runs the music, whose schedule picks the
 * track to start. The counts and the pacer move on even with sounds off, so turning them on plays
 * nothing from before.
 */
#include "game/game_sounds.h"

#include <cmath>

#include "content/vorrel_content.h"
#include "engine/sound.h"
#include "player/player.h"

bool FootstepPacer::advance(vec3 feet, bool onGround) {
    const vec2 across(feet.x - last_.x, feet.z - last_.z);
    const float moved = std::sqrt(across.x * across.x + across.y * across.y);
    // A walking player touches the ground every other frame (the next one settles him onto it).
    const bool grounded = onGround || wasOnGround_;
    // On the first call `last_` is not yet a real position, so `known_` keeps it from counting as
    // a move.
    const bool walked = known_ && grounded && moved > 0.0f && moved <= kLongestMove;
    known_ = true;
    last_ = feet;
    wasOnGround_ = onGround;
    if (!walked) {
        // Standing still, in the air or moved by other means: the next walk begins afresh.
        walked_ = kStride / 2.0f;
        return false;
    }
    walked_ += moved;
    if (walked_ < kStride) return false;
    // The remainder is kept: at 0.5 a frame from 1.7, the fourth frame reaches 3.7, a foot falls
    // and 0.3 is left. A move of at most 3.0 cannot finish two strides.
    walked_ -= kStride;
    return true;
}

int MusicSchedule::update(double now, bool wanted, const double* lengths, int trackCount) {
    if (!wanted || trackCount <= 0) {
        // `next_` is kept, so music wanted again goes on with the following track after a new
        // first wait.
        wanted_ = false;
        return -1;
    }
    if (!wanted_) {
        wanted_ = true;
        nextAt_ = now + kFirstWait;
    }
    if (now < nextAt_) return -1;
    const int track = next_;
    next_ = (next_ + 1) % trackCount;
    // A 120-second track started at 10 puts the next at 170.
    nextAt_ = now + lengths[track] + kPause;
    return track;
}

namespace {
PreparedSound* sound(int slot) { return VorrelContent::sounds != nullptr ? &VorrelContent::sounds[slot] : nullptr; }

double lengthOf(int slot) {
    const PreparedSound* s = sound(slot);
    return s != nullptr && s->sampleRate > 0 ? static_cast<double>(s->frames) / s->sampleRate : 0.0;
}
}  // namespace

GameSounds::~GameSounds() { stopMusic(); }

void GameSounds::stopMusic() {
    if (playing_ >= 0) alStopSound(sound(playing_));
    playing_ = -1;
}

void GameSounds::update(const Player& player, bool sounds, bool music, double now) {
    const bool stepped = pacer_.advance(player.position, player.onGround);
    if (sounds) {
        if (player.blocksBroken != broken_) alPlaySound(sound(VorrelContent::kDigSound));
        if (player.blocksBuilt != built_) alPlaySound(sound(VorrelContent::kPlaceSound));
        if (stepped) alPlaySound(sound(VorrelContent::kStepSound));
    }
    broken_ = player.blocksBroken;
    built_ = player.blocksBuilt;
    this->music(music, now);
}

void GameSounds::music(bool wanted, double now) {
    constexpr int kTracks = 2;
    const double lengths[kTracks] = {lengthOf(VorrelContent::kMusicTracks[0]),
                                     lengthOf(VorrelContent::kMusicTracks[1])};
    if (!wanted) stopMusic();
    const int track = schedule_.update(now, wanted, lengths, kTracks);
    if (track < 0) return;
    playing_ = VorrelContent::kMusicTracks[track];
    alPlaySound(sound(playing_));
}
