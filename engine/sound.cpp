#include "engine/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/asset_file.h"

namespace {
ALCdevice* device = nullptr;
ALCcontext* context = nullptr;
// Every source and buffer made, so that stopping sound releases them before the context goes.
std::vector<ALuint> preparedSources, preparedBuffers;
std::vector<ALuint> musicSources;  // of preparedSources, those that play at the music gain
float effectsGain = 1.0f;          // OpenAL's own default: every effect plays at full volume
float musicGain = 1.0f;

bool isMusic(ALuint source) {
    return std::find(musicSources.begin(), musicSources.end(), source) != musicSources.end();
}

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
    // No effect slots are ever used: without auxiliary sends every one of the mixer's 256 prepared
    // voices is smaller (0.8 MB less in all).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    context = alcCreateContext(device, attributes);
    if (context == nullptr || !alcMakeContextCurrent(context)) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        return false;
    }
    return true;
}

namespace {
// libsndfile reads from the bytes in memory, never from the path itself.
struct MemoryFile {
    const unsigned char* data;
    sf_count_t size, position;
};
sf_count_t memoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.position : f.size;
    if (offset < -base || offset > f.size - base) return -1;
    f.position = base + offset;
    return f.position;
}
sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    const sf_count_t n = count < 0 ? 0 : std::min(count, f.size - f.position);
    std::memcpy(out, f.data + f.position, static_cast<size_t>(n));
    f.position += n;
    return n;
}
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Ten minutes of 48 kHz sound is more than any effect or piece of music the game has.
constexpr sf_count_t kMaxFrames = 48000 * 600;
constexpr size_t kMaxSoundBytes = size_t{1} << 27;

bool isWaveContainer(const unsigned char* data, size_t size) {
    if (size < 12 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    return std::memcmp(data, "RIFF", 4) == 0 || std::memcmp(data, "RIFX", 4) == 0 || std::memcmp(data, "RF64", 4) == 0;
}
}  // namespace

bool decodeWavSound(const unsigned char* data, size_t size, DecodedSound& out) {
    out = DecodedSound{};
    // Only the WAV readers of libsndfile ever see the bytes: the other formats it knows are
    // nothing the game ships, and each is more parser to trust.
    if (data == nullptr || size > kMaxSoundBytes || !isWaveContainer(data, size)) return false;
    MemoryFile memory{data, static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (file == nullptr) return false;
    // Short effects and music only: refuse anything absurd rather than allocating for it.
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1000 || info.samplerate > 384000) {
        sf_close(file);
        return false;
    }
    // Read in blocks rather than trusting the header's frame count, which a damaged file inflates.
    constexpr sf_count_t kBlock = 4096;
    std::vector<short> samples;
    sf_count_t frames = 0;
    while (frames < kMaxFrames) {
        samples.resize(static_cast<size_t>(frames + kBlock) * info.channels);
        const sf_count_t got = sf_readf_short(file, samples.data() + frames * info.channels, kBlock);
        if (got <= 0) break;
        frames += got;
    }
    sf_close(file);
    if (frames <= 0) return false;
    samples.resize(static_cast<size_t>(std::min(frames, kMaxFrames)) * info.channels);
    out.sampleRate = info.samplerate;
    out.channels = info.channels;
    out.samples = std::move(samples);
    return true;
}

PreparedSound alPrepareWavSound(const std::string& path) {
    PreparedSound sound;
    if (context == nullptr) return sound;
    std::vector<unsigned char> bytes;
    DecodedSound decoded;
    if (!readAssetFile(path, bytes, kMaxSoundBytes) || !decodeWavSound(bytes.data(), bytes.size(), decoded))
        return sound;
    const sf_count_t read = decoded.frames();
    ALuint buffer = 0, source = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, decoded.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, decoded.samples.data(),
                 static_cast<ALsizei>(decoded.samples.size() * sizeof(short)), decoded.sampleRate);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        return sound;
    }
    if (effectsGain != 1.0f) alSourcef(source, AL_GAIN, effectsGain);
    preparedSources.push_back(source);
    preparedBuffers.push_back(buffer);
    sound.buffer = buffer;
    sound.source = source;
    sound.sampleRate = decoded.sampleRate;
    sound.channels = decoded.channels;
    sound.frames = read;
    return sound;
}

void alPlaySound(PreparedSound* sound) {
    if (context == nullptr || sound == nullptr || sound->source == 0) return;
    alSourceStop(sound->source);
    alSourcePlay(sound->source);
}

void alSetEffectsGain(float gain) {
    effectsGain = gain;
    if (context == nullptr) return;
    for (ALuint source : preparedSources)
        if (!isMusic(source)) alSourcef(source, AL_GAIN, gain);
}

void alMarkMusic(PreparedSound* sound) {
    if (context == nullptr || sound == nullptr || sound->source == 0 || isMusic(sound->source)) return;
    musicSources.push_back(sound->source);
    alSourcef(sound->source, AL_GAIN, musicGain);
}

void alSetMusicGain(float gain) {
    musicGain = gain;
    if (context == nullptr) return;
    for (ALuint source : musicSources) alSourcef(source, AL_GAIN, gain);
}

void alStopSound(PreparedSound* sound) {
    if (context == nullptr || sound == nullptr || sound->source == 0) return;
    alSourceStop(sound->source);
}

bool alSoundPlaying(const PreparedSound* sound) {
    if (context == nullptr || sound == nullptr || sound->source == 0) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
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
    musicSources.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}
