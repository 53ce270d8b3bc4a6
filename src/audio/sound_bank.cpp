// Sound synthesis: tones with sweeps and envelopes, filtered noise, and the recipe of each
// clip, including a 32-second music loop of bass, chords, lead, arpeggio and drums in four sections.
#include "src/audio/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/parallel.h"
#include "engine/core/resources.h"

namespace {

// Each recipe adds tones and filtered noise to a Buffer, and Finish scales the sum to the wanted
// peak. Recipes maps clip names to these functions, and SynthesizeClip runs one of them.
// SynthesizeAllClips runs them in parallel in the order of SoundClipNames, and RegisterSoundClips
// depends on that order to pair clips with names by index. RegisterSoundClipsWhenAsked puts the
// work off until a clip is first requested. Noise starts from fixed seeds, so repeated synthesis
// gives the same sounds.
constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

// Truncates, so a fraction of a sample is dropped: 0.05 s gives 2205.
size_t Samples(float seconds) { return static_cast<size_t>(seconds * static_cast<float>(kRate)); }

// Samples to add sounds into. A window [lo, hi) takes only the sounds that reach it, so a long
// piece is made in parts side by side: every sample still sums the same sounds in the same
// order, so the parts put together are the piece made in one go, bit for bit.
struct Buffer {
    // Storage for a buffer that stands alone; it stays empty when `s` refers to a shared vector.
    // It must be declared before `s`, which the first constructor binds to it.
    std::vector<float> own;
    std::vector<float>& s;
    bool wrap = false;  // loops: sound past the end continues from the start
    size_t lo = 0, hi = SIZE_MAX;
    explicit Buffer(float seconds, bool loop = false) : own(Samples(seconds), 0.0f), s(own), wrap(loop) {}
    Buffer(std::vector<float>& shared, bool loop, size_t from, size_t to) : s(shared), wrap(loop), lo(from), hi(to) {}
    // A copy would have its own storage while `s` still referred to the source's, so copying is
    // ruled out.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    // The index is folded before the window test because lo and hi count positions in the piece.
    // In a loop of 1411200 samples, index 1411300 lands on 100; without wrap it is dropped.
    void Add(size_t i, float v) {
        if (i >= s.size()) {
            if (!wrap || s.empty()) return;
            i %= s.size();
        }
        if (i >= lo && i < hi) s[i] += v;
    }
    // Whether samples first .. first + n - 1 land anywhere in the window.
    bool Reaches(size_t first, size_t n) const {
        // A window over the whole piece skips the search; Add still drops what falls outside.
        if (lo == 0 && hi >= s.size()) return true;
        const size_t size = s.size();
        if (size == 0) return false;
        if (!wrap) return first < std::min(hi, size) && first + n > lo && n > 0;
        // A looping sound is checked in stretches split at the end of the piece. With size 100, a
        // sound of 20 samples from 90 covers 90 to 99 and then 0 to 9, so a window [0, 10) is
        // reached by the second stretch.
        for (size_t a = first, left = n; left > 0;) {
            size_t at = a % size, len = std::min(left, size - at);
            if (at < hi && at + len > lo) return true;
            a += len;
            left -= len;
        }
        return false;
    }
};

enum class Wave { Sine, Square, Saw, Triangle };

// The phase counts cycles, not radians, and just its fraction matters. Square and saw swing to
// 0.7, sine and triangle to 1.
float Osc(Wave w, double phase) {
    double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * f));
        case Wave::Square: return f < 0.5 ? 0.7f : -0.7f;
        case Wave::Saw: return static_cast<float>(2.0 * f - 1.0) * 0.7f;
        case Wave::Triangle: return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
    }
    return 0.0f;
}

// Quick attack, then exponential decay, stepped sample by sample (no exp per sample).
struct Envelope {
    float attackStep, decayFactor, value = 0.0f;
    bool attacking;
    // Both times are in seconds. An attack of 0 gives full level on the first sample, and 0.004 s
    // takes 177 steps. The decay is the time to fall to about 37 %; its floor of 0.1 ms prevents a
    // division by zero.
    Envelope(float attack, float decay)
        : attackStep(attack > 0.0f ? 1.0f / (attack * kRate) : 1.0f),
          decayFactor(std::exp(-1.0f / (std::max(decay, 1e-4f) * kRate))),
          attacking(true) {}
    // Returns the level after the step, and clamps the attack at exactly 1 so the decay starts
    // from a known level. Call it once per sample.
    float Next() {
        if (attacking) {
            value += attackStep;
            if (value >= 1.0f) value = 1.0f, attacking = false;
        } else {
            value *= decayFactor;
        }
        return value;
    }
};

// Recipes fill these fields by position, so reordering them would change the sounds without a
// compile error in many cases. f0 must not be 0, as the sweep divides by it.
struct Tone {
    float start = 0.0f, dur = 0.2f;
    float f0 = 440.0f, f1 = 440.0f;  // frequency sweep (exponential)
    Wave wave = Wave::Sine;
    float vol = 0.5f, attack = 0.004f, decay = 0.1f;
    float vibrato = 0.0f, vibratoRate = 6.0f;  // depth as a fraction of the frequency
};

void AddTone(Buffer& b, const Tone& t) {
    auto n = static_cast<size_t>(t.dur * kRate), first = static_cast<size_t>(t.start * kRate);
    // Skips the whole synthesis when nothing would land in the window. A sound that does reach it
    // is still generated from its first sample, which keeps phase and envelope equal across parts.
    if (!b.Reaches(first, n)) return;
    double phase = 0.0, f = t.f0;
    // The factor per sample that takes f0 to f1 in n steps. From 320 to 960 Hz the midpoint is
    // about 554 Hz, an equal musical distance from both. The floor of 1 covers a tone shorter than
    // one sample.
    const double sweep = std::pow(static_cast<double>(t.f1 / t.f0), 1.0 / static_cast<double>(std::max<size_t>(n, 1)));
    Envelope env(t.attack, t.decay);
    for (size_t i = 0; i < n; ++i) {
        double vib = t.vibrato > 0.0f ? 1.0 + t.vibrato * std::sin(kTwoPi * t.vibratoRate * static_cast<double>(i) / kRate) : 1.0;
        // Summing the phase, instead of computing it from time and frequency, keeps the wave
        // continuous while the pitch moves. Vibrato bends this step alone and leaves the sweep in
        // `f` untouched.
        phase += f * vib / kRate;
        f *= sweep;
        float fadeOut = std::min(1.0f, static_cast<float>(n - i) / (kRate * 0.004f));  // no click at the cut
        b.Add(first + i, Osc(t.wave, phase) * t.vol * env.Next() * fadeOut);
    }
}

// Filled by position, like Tone. The cutoffs must be above 0, since their ratio drives the sweep.
struct Noise {
    float start = 0.0f, dur = 0.2f;
    float vol = 0.5f, attack = 0.002f, decay = 0.1f;
    float cutoff0 = 8000.0f, cutoff1 = 8000.0f;  // low-pass sweep in Hz
    float highpass = 0.0f;                       // Hz; 0 = none
    uint32_t seed = 1;
};

// The share of the remaining distance a low-pass filter moves per sample: about 0.12 at 900 Hz,
// nearing 1 as the frequency rises.
float OnePole(float hz) { return 1.0f - std::exp(-static_cast<float>(kTwoPi) * hz / kRate); }

void AddNoise(Buffer& b, const Noise& nz) {
    auto n = static_cast<size_t>(nz.dur * kRate), first = static_cast<size_t>(nz.start * kRate);
    if (!b.Reaches(first, n)) return;
    // The xorshift below cannot leave a state of 0; adding 1 keeps seed 0 from starting there.
    uint32_t x = nz.seed * 2654435761u + 1u;
    float low = 0.0f, slow = 0.0f, lowA = OnePole(nz.cutoff0);
    const float hpA = nz.highpass > 0.0f ? OnePole(nz.highpass) : 0.0f;
    Envelope env(nz.attack, nz.decay);
    for (size_t i = 0; i < n; ++i) {
        if (i % 64 == 0)  // the sweep moves slowly enough to update the filter per block
            lowA = OnePole(nz.cutoff0 * std::pow(nz.cutoff1 / nz.cutoff0, static_cast<float>(i) / static_cast<float>(n)));
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        // Maps the 32-bit state to the range -1 to 1.
        float white = static_cast<float>(x) / 2147483648.0f - 1.0f;
        low += (white - low) * lowA;
        // A second, slower low-pass follows the first; subtracting it leaves what lies above the
        // high-pass frequency. Without a high-pass, hpA is 0 and `low` is used directly.
        slow += (low - slow) * hpA;
        float v = nz.highpass > 0.0f ? low - slow : low;
        float fadeOut = std::min(1.0f, static_cast<float>(n - i) / (kRate * 0.004f));
        b.Add(first + i, v * nz.vol * env.Next() * fadeOut);
    }
}

// Sets the loudest sample to `peak`, so volumes inside a recipe only balance its layers: a sum
// peaking at 1.4 is halved for a peak of 0.7. Silence is left alone to avoid dividing by zero. The
// samples are moved out, so the buffer must not be used afterwards.
std::vector<float> Finish(Buffer& b, float peak) {
    float m = 0.0f;
    for (float v : b.s) m = std::max(m, std::abs(v));
    if (m > 0.0f)
        for (float& v : b.s) v *= peak / m;
    return std::move(b.s);
}

// Twelve semitones double the frequency: 12 gives 880 Hz, 3 about 523 Hz, and negative values go
// below 440 Hz.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// ---- effects ----

std::vector<float> Coin() {
    Buffer b(0.35f);
    AddTone(b, {0.0f, 0.07f, 988, 988, Wave::Square, 0.35f, 0.002f, 0.05f});
    // Starts 10 ms before the first note ends, so there is no gap, and runs to the end of the
    // buffer.
    AddTone(b, {0.06f, 0.29f, 1319, 1319, Wave::Square, 0.35f, 0.002f, 0.1f});
    AddTone(b, {0.06f, 0.29f, 2638, 2638, Wave::Sine, 0.2f, 0.002f, 0.06f});
    return Finish(b, 0.7f);
}

std::vector<float> Jump() {
    Buffer b(0.2f);
    AddTone(b, {0.0f, 0.2f, 320, 960, Wave::Triangle, 0.6f, 0.005f, 0.12f});
    return Finish(b, 0.6f);
}

std::vector<float> Landing() {
    Buffer b(0.18f);
    AddTone(b, {0.0f, 0.16f, 140, 55, Wave::Sine, 0.8f, 0.002f, 0.06f});
    AddNoise(b, {0.0f, 0.08f, 0.4f, 0.001f, 0.025f, 900, 300});
    return Finish(b, 0.7f);
}

std::vector<float> Whoosh(float dur, float from, float to, float vol) {
    Buffer b(dur);
    // The noise swells for 40 % of the length before it dies away. `vol` is not used here, because
    // Finish applies it as the final peak.
    AddNoise(b, {0.0f, dur, 1.0f, dur * 0.4f, dur * 0.35f, from, to, 300.0f, 7});
    return Finish(b, vol);
}

std::vector<float> Crash(float pitch) {
    Buffer b(0.6f);
    // `pitch` moves the starting cutoff and both tones, while the final cutoff stays at 600 Hz. At
    // 1.35 the low thud starts at 121.5 Hz instead of 90.
    AddNoise(b, {0.0f, 0.55f, 1.0f, 0.001f, 0.12f, 6000 * pitch, 600, 0.0f, 3});
    AddTone(b, {0.0f, 0.5f, 90 * pitch, 40 * pitch, Wave::Sine, 1.0f, 0.002f, 0.18f});
    AddTone(b, {0.02f, 0.2f, 420 * pitch, 260 * pitch, Wave::Saw, 0.25f, 0.005f, 0.06f});  // the runner's grunt
    return Finish(b, 0.85f);
}

std::vector<float> Laser() {
    Buffer b(0.18f);
    AddTone(b, {0.0f, 0.18f, 1900, 260, Wave::Square, 0.5f, 0.001f, 0.08f});
    // Both ends of the sweep are doubled, so this layer stays an octave above the first all the
    // way down.
    AddTone(b, {0.0f, 0.18f, 3800, 520, Wave::Sine, 0.2f, 0.001f, 0.05f});
    return Finish(b, 0.6f);
}

std::vector<float> Explosion(float dur, float boom, uint32_t seed) {
    Buffer b(dur);
    // The decay times scale with the length, so short and long blasts keep the same shape.
    AddNoise(b, {0.0f, dur, 1.0f, 0.002f, dur * 0.3f, 7000, 250, 0.0f, seed});
    AddTone(b, {0.0f, dur, boom, boom * 0.45f, Wave::Sine, 0.9f, 0.003f, dur * 0.35f});
    return Finish(b, 0.85f);
}

std::vector<float> Boost() {
    Buffer b(0.5f);
    AddNoise(b, {0.0f, 0.5f, 0.7f, 0.15f, 0.2f, 800, 9000, 400, 11});
    AddTone(b, {0.0f, 0.45f, 400, 1600, Wave::Triangle, 0.4f, 0.05f, 0.3f});
    AddTone(b, {0.3f, 0.2f, 1568, 1568, Wave::Sine, 0.3f, 0.002f, 0.08f});
    return Finish(b, 0.7f);
}

std::vector<float> Click() {
    Buffer b(0.05f);
    AddTone(b, {0.0f, 0.05f, 1500, 1100, Wave::Sine, 0.6f, 0.0005f, 0.012f});
    AddNoise(b, {0.0f, 0.02f, 0.4f, 0.0005f, 0.004f, 9000, 9000, 2000, 5});
    return Finish(b, 0.6f);
}

// Three partials at uneven multiples of `f` sound like struck metal, and the higher ones die
// sooner. The main one lasts four decay times, when about 2 % of its level is left for the
// fade-out to remove.
void Bell(Buffer& b, float start, float f, float vol, float decay) {
    AddTone(b, {start, decay * 4, f, f, Wave::Sine, vol, 0.002f, decay});
    AddTone(b, {start, decay * 3, f * 2.76f, f * 2.76f, Wave::Sine, vol * 0.35f, 0.002f, decay * 0.5f});
    AddTone(b, {start, decay * 2, f * 5.4f, f * 5.4f, Wave::Sine, vol * 0.15f, 0.002f, decay * 0.3f});
}

std::vector<float> ChestOpen() {
    Buffer b(0.7f);
    AddTone(b, {0.0f, 0.22f, 180, 140, Wave::Saw, 0.35f, 0.02f, 0.15f, 0.06f, 23.0f});  // hinge creak
    // Four bells 60 ms apart, each four semitones above the last: C6, E6, G#6 and C7.
    for (int i = 0; i < 4; ++i) Bell(b, 0.2f + 0.06f * static_cast<float>(i), Note(15 + 4 * i), 0.3f, 0.1f);
    return Finish(b, 0.75f);
}

std::vector<float> CardTurn() {
    Buffer b(0.4f);
    AddNoise(b, {0.0f, 0.1f, 0.6f, 0.02f, 0.03f, 4000, 9000, 1500, 13});
    Bell(b, 0.06f, 1568, 0.5f, 0.08f);
    return Finish(b, 0.7f);
}

std::vector<float> Buy() {
    Buffer b(0.6f);
    AddNoise(b, {0.0f, 0.08f, 0.7f, 0.001f, 0.03f, 7000, 3000, 1200, 17});
    Bell(b, 0.05f, 2093, 0.5f, 0.06f);
    Bell(b, 0.14f, 2637, 0.6f, 0.1f);
    return Finish(b, 0.75f);
}

std::vector<float> LevelUp() {
    Buffer b(0.75f);
    const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        // Notes start 80 ms apart but last 100 ms, so they overlap slightly; the last is held and
        // ends at 0.69 s, inside the buffer.
        float start = 0.08f * static_cast<float>(i), len = i == 3 ? 0.45f : 0.1f;
        AddTone(b, {start, len, Note(notes[i]), Note(notes[i]), Wave::Square, 0.3f, 0.003f, i == 3 ? 0.2f : 0.08f});
        AddTone(b, {start, len, Note(notes[i] + 12), Note(notes[i] + 12), Wave::Sine, 0.15f, 0.003f, 0.08f});
    }
    return Finish(b, 0.75f);
}

std::vector<float> Elevator() {
    Buffer b(1.4f);
    // A decay of 2 s is long beside the 0.9 s tone, so the hum sags only gently until the bells
    // take over at 0.85 s.
    AddTone(b, {0.0f, 0.9f, 110, 112, Wave::Triangle, 0.5f, 0.15f, 2.0f, 0.01f, 4.0f});
    AddTone(b, {0.0f, 0.9f, 220, 224, Wave::Sine, 0.25f, 0.15f, 2.0f});
    Bell(b, 0.85f, 1046.5f, 0.6f, 0.14f);
    Bell(b, 0.85f, 1568, 0.35f, 0.12f);
    return Finish(b, 0.7f);
}

std::vector<float> Star(int i) {
    Buffer b(0.7f);
    float base = Note(27 + 4 * i);  // C7, E7, G#7: each star a step higher
    // The multiples are 1, 1.5 and 2: root, fifth and octave, 40 ms apart.
    for (int k = 0; k < 3; ++k) Bell(b, 0.04f * static_cast<float>(k), base * (1.0f + 0.5f * static_cast<float>(k)), 0.35f, 0.12f);
    AddNoise(b, {0.0f, 0.4f, 0.15f, 0.01f, 0.12f, 12000, 12000, 6000, 19u + static_cast<uint32_t>(i)});
    return Finish(b, 0.7f);
}

// ---- music ----

// Sixteen bars in four sections, so ten minutes of running hear a tune, not a loop: the theme
// (bass, chords, lead), the theme answered an octave up with open hats, a half-time bridge on
// another progression with an arpeggio and no lead, and a last section that climbs back into
// the theme with a drum fill. 120 beats a minute: 32 seconds.
struct Bar {
    int root;         // semitones from A4
    int chord[3];
    // Music overwrites this for each bar, so the 0 in its chord constants has no effect.
    int section;      // 0 theme, 1 answer, 2 bridge, 3 return
};

void MusicBass(Buffer& b, float t0, float beat, const Bar& bar) {
    for (int e = 0; e < 8; ++e) {  // eighths, root and octave; the bridge holds long notes
        if (bar.section == 2 && e % 2) continue;
        // The root is dropped an octave and odd eighths return to it: for a C bar about 131 Hz,
        // then 262 Hz.
        float f = Note(bar.root - 12 + (e % 2 ? 12 : 0));
        float len = bar.section == 2 ? beat : beat / 2;
        AddTone(b, {t0 + static_cast<float>(e) * beat / 2, len, f, f, Wave::Saw, 0.26f, 0.005f, bar.section == 2 ? 0.3f : 0.12f});
    }
}

void MusicChords(Buffer& b, float t0, float beat, const Bar& bar) {
    for (int k = 0; k < 3; ++k)
        for (int q = 0; q < 4; ++q) {
            float f = Note(bar.chord[k]);
            // The half beat of offset puts the chords between the bass's on-beat notes.
            AddTone(b, {t0 + (static_cast<float>(q) + 0.5f) * beat, beat * 0.45f, f, f, Wave::Triangle, 0.09f, 0.01f, 0.15f});
        }
}

// Lead motifs as chord-tone steps (index into the chord, +3 = an octave up; -1 rests).
void MusicLead(Buffer& b, float t0, float beat, const Bar& bar, int barInSection) {
    // One row per bar of the section and one column per eighth, so barInSection must be 0 to 3.
    static const int kTheme[4][8] = {{0, 1, 2, 1, 3, 2, 1, -1}, {2, 1, 0, 1, 2, -1, 2, 3},
                                     {0, 2, 1, 2, 3, 2, 4, -1}, {3, 2, 1, 0, 1, -1, 0, -1}};
    static const int kAnswer[4][8] = {{3, -1, 4, 3, 2, -1, 3, 5}, {4, 3, 2, -1, 2, 3, 4, -1},
                                      {5, 4, 3, 4, 5, -1, 4, 3}, {2, 3, 4, 3, 2, 1, 0, -1}};
    const int (*motif)[8] = bar.section == 1 ? kAnswer : kTheme;
    for (int s = 0; s < 8; ++s) {
        int step = motif[barInSection][s];
        if (step < 0) continue;
        // The rest was skipped above, since a negative step would index before the chord. In C,
        // step 4 takes chord tone 1, which is 7, adds 12 for the octave and 12 for the lead's
        // register: 31, or E7.
        int note = bar.chord[step % 3] + 12 * (step / 3) + 12;
        float f = Note(note);
        AddTone(b, {t0 + static_cast<float>(s) * beat / 2, beat / 2, f, f, Wave::Square, 0.065f, 0.003f, 0.1f, 0.004f, 5.0f});
    }
}

void MusicArpeggio(Buffer& b, float t0, float beat, const Bar& bar) {
    for (int s = 0; s < 16; ++s) {  // sixteenths up and down the chord, soft
        static const int kOrder[4] = {0, 1, 2, 1};
        // The second half of the bar repeats the figure an octave higher.
        float f = Note(bar.chord[kOrder[s % 4]] + 12 + (s >= 8 ? 12 : 0));
        AddTone(b, {t0 + static_cast<float>(s) * beat / 4, beat / 4, f, f, Wave::Sine, 0.06f, 0.002f, 0.06f});
    }
}

void MusicDrums(Buffer& b, float t0, float beat, const Bar& bar, int index, bool fill) {
    for (int q = 0; q < 4; ++q) {
        float t = t0 + static_cast<float>(q) * beat;
        // Eight numbers are set aside per bar and four used, so the snares on different beats get
        // different noise: bar 2, beat 1 gives 48.
        uint32_t seed = static_cast<uint32_t>(31 + index * 8 + q);
        bool halfTime = bar.section == 2;
        // The kick falls on the first and third beats, the snare below on the second and fourth.
        // In half time one kick opens the bar and one snare takes the third beat.
        if (q == 0 || (!halfTime && q == 2)) AddTone(b, {t, 0.25f, 150, 45, Wave::Sine, 0.7f, 0.001f, 0.09f});
        if ((!halfTime && q % 2 == 1) || (halfTime && q == 2))
            AddNoise(b, {t, 0.2f, 0.42f, 0.001f, 0.06f, 6000, 3000, 600, seed});
        int hats = bar.section == 1 ? 4 : 2;
        for (int h = 0; h < hats; ++h)
            AddNoise(b, {t + static_cast<float>(h) * beat / static_cast<float>(hats), 0.05f, bar.section == 1 ? 0.08f : 0.11f,
                         0.0005f, bar.section == 1 && h % 2 ? 0.04f : 0.015f, 12000, 12000, 7000, seed * 3u + static_cast<uint32_t>(h)});
    }
    // Eight sixteenths fill the last two beats, rising in volume from 0.18 to 0.46.
    if (fill)  // a snare roll into the top of the tune
        for (int r = 0; r < 8; ++r)
            AddNoise(b, {t0 + 2 * beat + static_cast<float>(r) * beat / 4, 0.12f, 0.18f + 0.04f * static_cast<float>(r), 0.001f,
                         0.04f, 6000, 3500, 600, static_cast<uint32_t>(301 + r)});
}

std::vector<float> Music() {
    const float beat = 0.5f;
    const Bar C{-9, {3, 7, 10}, 0}, Am{-12, {0, 3, 7}, 0}, F{-16, {-4, 0, 3}, 0}, G{-14, {-2, 2, 5}, 0},
        Em{-17, {-5, -2, 2}, 0}, Dm{-19, {-7, -4, 0}, 0};
    const Bar sections[4][4] = {{C, Am, F, G}, {C, Am, F, G}, {Am, F, C, G}, {F, G, Em, Am}};
    const Bar bridgeTail[4] = {Am, F, Dm, G};
    std::vector<float> samples(Samples(64 * beat), 0.0f);
    auto compose = [&](Buffer& b) {
        for (int i = 0; i < 16; ++i) {
            int section = i / 4, inSection = i % 4;
            // The bridge's last two bars come from bridgeTail, so it runs Am, F, Dm, G.
            Bar bar = section == 2 && inSection >= 2 ? bridgeTail[inSection] : sections[section][inSection];
            bar.section = section;
            float t0 = static_cast<float>(i) * 4 * beat;
            MusicBass(b, t0, beat, bar);
            MusicChords(b, t0, beat, bar);
            if (section == 2) MusicArpeggio(b, t0, beat, bar);
            else MusicLead(b, t0, beat, bar, inSection);
            MusicDrums(b, t0, beat, bar, i, i == 15);
        }
    };
    constexpr size_t kParts = 8;  // the longest sound: made in parts of the tune side by side
    eng::ParallelFor(kParts, [&](size_t k) {
        // Neighbouring windows share a boundary, so together they cover the piece once and no two
        // tasks write the same sample. Here each is 176400 samples, or two bars.
        Buffer part(samples, true, samples.size() * k / kParts, samples.size() * (k + 1) / kParts);
        compose(part);
    });
    // Scaling waits for the whole piece; done per part, it would give the parts different gains.
    Buffer b(samples, true, 0, samples.size());
    return Finish(b, 0.5f);
}

using Recipe = std::function<std::vector<float>()>;

// Built once on first use and only read after that, so parallel synthesis can share it. The
// transparent comparison lets a string_view be looked up without building a string.
const std::map<std::string, Recipe, std::less<>>& Recipes() {
    static const std::map<std::string, Recipe, std::less<>> r = {
        {"ButtonClick", Click},
        {"GetCoin", Coin},
        {"JumpUp", Jump},
        {"JumpDown", Landing},
        {"MoveRound", [] { return Whoosh(0.22f, 1500, 5000, 0.5f); }},
        {"ManCollider", [] { return Crash(1.0f); }},
        {"WomanCollider", [] { return Crash(1.35f); }},
        {"Shoot", Laser},
        {"BlastTarget", [] { return Explosion(0.35f, 110, 41); }},
        {"Blast", [] { return Explosion(0.9f, 60, 43); }},
        {"GetBoost", Boost},
        {"Elevator", Elevator},
        {"OpenBox", ChestOpen},
        {"GetBoxItem", CardTurn},
        {"buy", Buy},
        {"LevelUp", LevelUp},
        {"Star0", [] { return Star(0); }},
        {"Star1", [] { return Star(1); }},
        {"Star2", [] { return Star(2); }},
        {"Music", Music},
    };
    return r;
}

}  // namespace

// The names come in the map's sorted order, with upper case before lower, so "buy" is last. Clip
// lists are matched to this order by index.
const std::vector<std::string>& SoundClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [name, recipe] : Recipes()) n.push_back(name);
        return n;
    }();
    return names;
}

// Returns null for an unknown name. Nothing is cached: another call synthesises the clip again.
std::shared_ptr<eng::AudioClip> SynthesizeClip(std::string_view name) {
    auto it = Recipes().find(name);
    if (it == Recipes().end()) return nullptr;
    return std::make_shared<eng::AudioClip>(std::string(name), it->second(), kRate);
}

std::vector<std::shared_ptr<eng::AudioClip>> SynthesizeAllClips() {
    const auto& names = SoundClipNames();
    // Sized beforehand so that each task fills its own slot. The Music recipe calls ParallelFor
    // from within such a task, so nested calls have to work.
    std::vector<std::shared_ptr<eng::AudioClip>> clips(names.size());
    // The recipes share nothing, so they are synthesised side by side.
    eng::ParallelFor(names.size(), [&](size_t i) { clips[i] = SynthesizeClip(names[i]); });
    return clips;
}

void RegisterSoundClipsWhenAsked(std::function<std::vector<std::shared_ptr<eng::AudioClip>>()> pending) {
    auto& registry = eng::AssetRegistry<eng::AudioClip>::Get();
    registry.RegisterFactory("AudioClip/", [pending = std::move(pending)](const std::string& path) mutable {
        if (!pending) return std::shared_ptr<eng::AudioClip>();  // registered already: not one of the bank's
        RegisterSoundClips(pending());
        // Marks the work as done and releases whatever the callback holds.
        pending = nullptr;
        return eng::AssetRegistry<eng::AudioClip>::Get().Find(path);
    });
}

// The first call alone registers; later lists are dropped. A list of the wrong length, such as an
// empty one, is replaced by fresh synthesis. Just the length is checked, so the caller must keep
// the order of SoundClipNames.
void RegisterSoundClips(std::vector<std::shared_ptr<eng::AudioClip>> clips) {
    static bool done = false;
    if (done) return;
    done = true;
    const auto& names = SoundClipNames();
    if (clips.size() != names.size()) clips = SynthesizeAllClips();
    for (size_t i = 0; i < names.size(); ++i) eng::AudioClip::Register("AudioClip/" + names[i], std::move(clips[i]));
}
