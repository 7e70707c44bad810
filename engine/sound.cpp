#include "engine/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <vector>

namespace {
ALCdevice* device = nullptr;
ALCcontext* context = nullptr;
// Every source and buffer made, so that stopping sound releases them before the context goes.
std::vector<ALuint> preparedSources, preparedBuffers;

// Some ways out of the game end the process without stopping sound (the menu's Exit, a shader
// that fails to build). Releasing the device as the process ends keeps OpenAL from finding it
// still open, without running any of the game's own shutdown. Declared after the lists above,
// so it is destroyed before them.
struct ReleaseAtExit {
    ~ReleaseAtExit() { alTerminate(); }
} releaseAtExit;
}  // namespace

bool alInitializeContext() {
    if (context != nullptr) return true;
    device = alcOpenDevice(nullptr);
    if (device == nullptr) return false;  // no audio device: the game runs on silently
    context = alcCreateContext(device, nullptr);
    if (context == nullptr || !alcMakeContextCurrent(context)) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        return false;
    }
    return true;
}

PreparedSound alPrepareWavSound(const std::string& path) {
    PreparedSound sound;
    if (context == nullptr) return sound;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return sound;
    // Short effects only: refuse anything absurd rather than allocating for it.
    if (info.channels < 1 || info.channels > 2 || info.frames <= 0 || info.frames > 48000 * 600 ||
        info.samplerate <= 0) {
        sf_close(file);
        return sound;
    }
    std::vector<short> samples(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    if (read <= 0) return sound;
    ALuint buffer = 0, source = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(read * info.channels * sizeof(short)), info.samplerate);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        return sound;
    }
    preparedSources.push_back(source);
    preparedBuffers.push_back(buffer);
    sound.buffer = buffer;
    sound.source = source;
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    sound.frames = read;
    return sound;
}

void alPlaySound(PreparedSound* sound) {
    if (context == nullptr || sound == nullptr || sound->source == 0) return;
    alSourceStop(sound->source);
    alSourcePlay(sound->source);
}

void alTerminate() {
    if (context == nullptr) return;
    if (!preparedSources.empty()) {
        alSourceStopv(static_cast<ALsizei>(preparedSources.size()), preparedSources.data());
        alDeleteSources(static_cast<ALsizei>(preparedSources.size()), preparedSources.data());
        alDeleteBuffers(static_cast<ALsizei>(preparedBuffers.size()), preparedBuffers.data());
    }
    preparedSources.clear();
    preparedBuffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}
