/*
 * Makes the game's sound clips from code instead of loading recordings. A table indexed by effect
 * id names a recipe, its variant and its length; the recipe layers tones and noise into a Synth,
 * and the result is then looped or softened, levelled and wrapped as a clip. Silent clips take
 * their lengths from the same table, so playback timing matches with or without real sound. The
 * recipes keep no state of their own, so an effect depends only on its table row and its id, which
 * seeds the Synth.
 */
#include "presentation/sound_effects.h"

#include <array>
#include <cmath>

#include "common/identifiers/sound_effect_ids.h"
#include "presentation/sound_synth.h"

namespace sfx {

namespace {

using Ids = SoundEffectIds;

// v is the variant, 0..2 (0 for effects without variants); seed makes every effect's noise its own.
using Recipe = void (*)(Synth&, int v);

// One row of the effect table. The variant is passed to the recipe as it stands, and its range is
// the recipe's own: collision takes 0..4 and explosion 0..8. A loop's playing length is seconds
// minus loopFade, so heal runs 1.25 s.
struct Effect {
    const char* name;
    float seconds;  // made this long...
    Recipe recipe;
    int variant;
    float loopFade;  // ...then, for a loop, this much of the end is blended into the start and cut
    bool loops() const { return loopFade > 0.0f; }
};

// ---- loops

// A soft, shimmering major chord that breathes twice a second.
void heal(Synth& s, int) {
    // C, E, G and the C above. Every layer lasts the full 1.5 s, so there is still sound in the
    // last 0.25 s that gets blended into the start.
    for (float f : {523.25f, 659.25f, 783.99f, 1046.5f})
        s.tone({Wave::Sine, 0, 1.5f, f, f, 0.18f, {0.0f, 1.5f, 0.0f}, 0.0f, 0.0f, 2.0f, 0.6f});
    s.tone({Wave::Triangle, 0, 1.5f, 1568.0f, 1568.0f, 0.06f, {0.0f, 1.5f, 0.0f}, 6.0f, 0.01f, 4.0f, 1.0f});
}

// A hollow roar with a flickering edge.
void flamer(Synth& s, int) {
    s.noise({0, 1.6f, 900.0f, 900.0f, 120.0f, 0.9f, {0.0f, 1.6f, 0.0f}, 11.0f, 0.45f, 0.3f});
    s.noise({0, 1.6f, 3200.0f, 3200.0f, 1500.0f, 0.25f, {0.0f, 1.6f, 0.0f}, 23.0f, 0.7f, 0.0f});
    // Called last, as in each recipe that uses drive(), once the layers are in place.
    s.drive(1.6f);
}

// Rapid fire: twelve sharp cracks a second with a low punch under each.
void machineGun(Synth& s, int) {
    constexpr float kRate = 12.0f;
    // Six shots at twelve a second fill exactly 0.5 s. The table makes 0.504 s and cuts 0.004 s
    // for the blend, so the next round's first shot falls on the beat; changing the rate or the
    // count means changing that row too.
    for (int i = 0; i < 6; ++i) {
        const float t = static_cast<float>(i) / kRate;
        s.noise({t, 0.06f, 6000.0f, 1500.0f, 300.0f, 0.9f, {0.0008f, 0.004f, 5.0f}});
        s.tone({Wave::Sine, t, 0.05f, 180.0f, 70.0f, 0.7f, {0.001f, 0.0f, 4.0f}});
    }
}

// The engine: a low rumble with a steady hum.
void thrust(Synth& s, int) {
    s.noise({0, 1.6f, 420.0f, 420.0f, 40.0f, 1.0f, {0.0f, 1.6f, 0.0f}, 7.0f, 0.2f, 0.4f});
    s.tone({Wave::Saw, 0, 1.6f, 55.0f, 55.0f, 0.18f, {0.0f, 1.6f, 0.0f}, 0.5f, 0.02f});
    s.drive(1.6f);
}

// An empty engine: thin coughs and sputters with silence between.
void thrustNoFuel(Synth& s, int) {
    s.bursts(0, 1.2f, 7.0f, 0.07f, 900.0f, 0.9f, 1.0f);
    s.noise({0, 1.2f, 2500.0f, 2500.0f, 800.0f, 0.06f, {0.0f, 1.2f, 0.0f}});
}

// Two-tone alarm, high and urgent.
void warningHealth(Synth& s, int) {
    // Four tones of 0.25 s fill the one second left after the table's 0.002 s blend, so the
    // alternation carries on evenly across the loop point.
    s.tone({Wave::Square, 0.0f, 0.25f, 988.0f, 988.0f, 0.35f, {0.005f, 0.22f, 0.0f}});
    s.tone({Wave::Square, 0.25f, 0.25f, 740.0f, 740.0f, 0.35f, {0.005f, 0.22f, 0.0f}});
    s.tone({Wave::Square, 0.5f, 0.25f, 988.0f, 988.0f, 0.35f, {0.005f, 0.22f, 0.0f}});
    s.tone({Wave::Square, 0.75f, 0.25f, 740.0f, 740.0f, 0.35f, {0.005f, 0.22f, 0.0f}});
}

// A slow, lower beep-beep and a pause: the tank is nearly dry.
void warningFuel(Synth& s, int) {
    // The beeps end at 0.34 s and the loop lasts 0.9 s, so the pause is simply the 0.56 s with
    // nothing in it. The row's length sets how often the warning repeats.
    s.tone({Wave::Triangle, 0.0f, 0.14f, 523.0f, 523.0f, 0.5f, {0.005f, 0.1f, 0.0f}});
    s.tone({Wave::Triangle, 0.2f, 0.14f, 523.0f, 523.0f, 0.5f, {0.005f, 0.1f, 0.0f}});
}

// ---- firing

void bigRocket(Synth& s, int) {
    s.noise({0, 0.9f, 5000.0f, 500.0f, 60.0f, 0.9f, {0.01f, 0.1f, 3.0f}, 0, 0, 0.5f});
    s.tone({Wave::Sine, 0, 0.35f, 110.0f, 45.0f, 0.8f, {0.002f, 0.0f, 3.0f}});
    s.drive(1.5f);
}

void clusterBomb(Synth& s, int) {
    s.tone({Wave::Sine, 0, 0.3f, 260.0f, 95.0f, 0.8f, {0.002f, 0.0f, 4.0f}});
    s.tone({Wave::Square, 0, 0.08f, 520.0f, 300.0f, 0.2f, {0.001f, 0.0f, 5.0f}});
    s.noise({0, 0.2f, 2500.0f, 600.0f, 200.0f, 0.4f, {0.001f, 0.0f, 5.0f}});
}

// Electric zaps: a buzzing square wobbling fast, crackle on top; the variants shift the buzz.
void electrifier(Synth& s, int v) {
    // The base is 620, 756.4 or 892.8 for variants 0 to 2. Both tones are multiples of it, so they
    // shift together; the first falls from 992 to 434 in variant 0.
    const float base = 620.0f * (1.0f + 0.22f * static_cast<float>(v));
    s.tone({Wave::Square,
            0,
            0.32f,
            base * 1.6f,
            base * 0.7f,
            0.35f,
            {0.002f, 0.05f, 3.0f},
            55.0f + 17.0f * v,
            0.35f});
    s.tone({Wave::Saw, 0, 0.32f, base * 0.5f, base * 0.45f, 0.2f, {0.002f, 0.05f, 3.0f}, 0, 0, 90.0f, 0.9f});
    s.noise({0, 0.32f, 9000.0f, 3000.0f, 2500.0f, 0.3f, {0.001f, 0.0f, 3.0f}, 37.0f + 11.0f * v, 1.0f});
}

void impulseGun(Synth& s, int) {
    s.tone({Wave::Sine, 0, 0.45f, 160.0f, 1300.0f, 0.7f, {0.01f, 0.1f, 2.5f}, 18.0f, 0.08f});
    // Runs an octave below the sine for the whole sweep: 80 to 650 under 160 to 1300.
    s.tone({Wave::Triangle, 0, 0.45f, 80.0f, 650.0f, 0.3f, {0.01f, 0.1f, 2.5f}});
}

void megathrust(Synth& s, int) {
    // Sweeps upwards, from 300 to 3500, where the rocket noises sweep down; the tone below climbs
    // with it.
    s.noise({0, 1.2f, 300.0f, 3500.0f, 40.0f, 1.0f, {0.15f, 0.4f, 3.0f}, 0, 0, 0.6f});
    s.tone({Wave::Saw, 0, 1.2f, 60.0f, 180.0f, 0.3f, {0.15f, 0.4f, 3.0f}});
    s.drive(1.8f);
}

void miniRocket(Synth& s, int) {
    s.noise({0, 0.35f, 9000.0f, 2200.0f, 900.0f, 0.8f, {0.004f, 0.02f, 4.0f}, 0, 0, 0.3f});
    s.tone({Wave::Sine, 0, 0.2f, 1400.0f, 600.0f, 0.15f, {0.002f, 0.0f, 4.0f}});
}

// Seeker: a bright double blip, then its motor hiss.
void seeker(Synth& s, int) {
    s.tone({Wave::Square, 0.0f, 0.06f, 1760.0f, 1760.0f, 0.3f, {0.002f, 0.04f, 2.0f}});
    s.tone({Wave::Square, 0.08f, 0.06f, 2349.0f, 2349.0f, 0.3f, {0.002f, 0.04f, 2.0f}});
    // Starts at 0.06 s, as the first blip ends, so the hiss already runs under the second one. It
    // ends at 0.56 s, inside the 0.6 s of the table row.
    s.noise({0.06f, 0.5f, 7000.0f, 1800.0f, 500.0f, 0.5f, {0.02f, 0.05f, 3.0f}});
}

void mine(Synth& s, int) {
    s.noise({0, 0.05f, 3000.0f, 1200.0f, 400.0f, 0.6f, {0.001f, 0.0f, 5.0f}, 0, 0, 0.8f});
    s.tone({Wave::Triangle, 0.0f, 0.12f, 330.0f, 300.0f, 0.5f, {0.001f, 0.0f, 4.0f}});
    // Begins just as the low tone ends at 0.12 s, so the two are heard one after the other.
    s.tone({Wave::Sine, 0.12f, 0.18f, 1320.0f, 1320.0f, 0.3f, {0.002f, 0.05f, 3.0f}});
}

void rubberBall(Synth& s, int) {
    s.tone({Wave::Sine, 0, 0.22f, 260.0f, 620.0f, 0.8f, {0.003f, 0.02f, 3.0f}});
    s.tone({Wave::Triangle, 0, 0.1f, 130.0f, 200.0f, 0.3f, {0.002f, 0.0f, 4.0f}});
}

// A denied buzzer: two short low squawks.
void weaponFail(Synth& s, int) {
    s.tone({Wave::Square, 0.0f, 0.11f, 130.0f, 125.0f, 0.45f, {0.003f, 0.08f, 1.0f}});
    s.tone({Wave::Square, 0.14f, 0.14f, 110.0f, 100.0f, 0.45f, {0.003f, 0.1f, 1.0f}});
    // Spans both squawks, which end at 0.11 s and 0.28 s, and fills the short gap between them.
    s.tone({Wave::Saw, 0.0f, 0.28f, 65.0f, 60.0f, 0.2f, {0.003f, 0.2f, 1.0f}});
}

void turretGun(Synth& s, int) {
    s.noise({0, 0.22f, 3500.0f, 400.0f, 120.0f, 0.8f, {0.001f, 0.01f, 4.0f}, 0, 0, 0.6f});
    s.tone({Wave::Square, 0, 0.12f, 240.0f, 90.0f, 0.35f, {0.001f, 0.0f, 4.0f}});
    s.drive(2.0f);
}

// ---- impacts

// Knocks on the hull: from a light tap (1) to a heavy crunch (5), lower, longer and rougher.
void collision(Synth& s, int v) {
    // Variants 0 to 4 map to 0, 0.25, 0.5, 0.75 and 1, and nearly every figure below is a straight
    // line in w. A wider variant range would push w past 1 and, before long, the frequencies below
    // zero.
    const float w = static_cast<float>(v) / 4.0f;  // 0..1
    // Runs from 0.12 s to 0.57 s. The table rows (0.14 to 0.6 s) are each a little longer, so a
    // change here needs the matching change there.
    const float len = 0.12f + 0.45f * w;
    s.tone({Wave::Sine, 0, len, 420.0f - 330.0f * w, 140.0f - 100.0f * w, 0.8f, {0.001f, 0.0f, 5.0f}});
    s.noise(
        {0, len, 5000.0f - 3800.0f * w, 300.0f, 80.0f, 0.3f + 0.5f * w, {0.001f, 0.0f, 4.0f}, 0, 0, 0.4f});
    if (v >= 2)  // metal rattles in the bigger knocks
        s.tone({Wave::Square,
                0.02f,
                len * 0.7f,
                780.0f - 90.0f * v,
                700.0f - 90.0f * v,
                0.08f * w,
                {0.001f, 0.0f, 6.0f},
                31.0f,
                0.05f});
    s.drive(1.0f + 2.0f * w);
}

// Explosions: rumbling low noise with a thump; size sets length and depth, the variant its
// grain and colour.
void explosion(Synth& s, int sizeAndVariant) {
    // One number carries both choices: 7 is size 2, variant 1. That gives a length of 1.6 x 0.9 =
    // 1.44 s, a colour of 1.28 and noise starting at 2000 x 1.28 = 2560.
    const int size = sizeAndVariant / 3;  // 0 small, 1 medium, 2 big
    const int v = sizeAndVariant % 3;
    // Each variant rings out a little longer than the one before.
    const float len = (0.5f + 0.55f * static_cast<float>(size)) * (0.8f + 0.1f * static_cast<float>(v));
    const float colour = 1.0f + 0.28f * static_cast<float>(v);
    s.noise({0,
             len,
             (4200.0f - 1100.0f * size) * colour,
             120.0f + 20.0f * v,
             25.0f,
             1.0f,
             {0.002f, 0.03f, 3.5f - 0.5f * size},
             0,
             0,
             0.3f + 0.15f * v});
    s.tone({Wave::Sine, 0, len * 0.6f, (120.0f - 25.0f * size) * colour, 35.0f, 0.9f, {0.002f, 0.0f, 3.0f}});
    // The crackle starts 0.08 s in, after the thump has begun, and comes faster with the variant:
    // 14, 20 or 26.
    if (size >= 1)  // debris crackle
        s.bursts(0.08f, len * 0.6f, 14.0f + 6.0f * v, 0.02f, 2500.0f * colour, 0.12f, 1.0f);
    s.drive(2.0f + static_cast<float>(size));
}

// Impulse explosions: a deep sine "whoomp" that swells and rings, no noise roar.
void impulseExplosion(Synth& s, int v) {
    // Gives 95, 114 or 133. Both tones are multiples of it and fall: in variant 0 the sine goes
    // from 190 to 38 and the triangle from 380 to 114.
    const float f = 95.0f * (1.0f + 0.2f * static_cast<float>(v));
    s.tone({Wave::Sine, 0, 0.9f, f * 2.0f, f * 0.4f, 0.9f, {0.03f, 0.05f, 3.0f}, 9.0f + 3.0f * v, 0.12f});
    s.tone({Wave::Triangle,
            0,
            0.9f,
            f * 4.0f,
            f * 1.2f,
            0.25f,
            {0.03f, 0.0f, 4.0f},
            0,
            0,
            13.0f + 4.0f * v,
            0.6f});
    s.noise({0, 0.3f, 800.0f, 200.0f, 40.0f, 0.2f, {0.01f, 0.0f, 4.0f}});
}

void machineGunHit(Synth& s, int v) {
    // Gives 2500, 4000 or 5500; the noise falls to half of that, so the variants keep the same
    // shape at different heights.
    const float c = 2500.0f * (1.0f + 0.6f * static_cast<float>(v));
    s.noise({0, 0.09f, c, c * 0.5f, 700.0f, 0.8f, {0.0005f, 0.0f, 5.0f}, 0, 0, 0.75f});
    s.tone(
        {Wave::Triangle, 0, 0.06f, 900.0f + 400.0f * v, 700.0f + 300.0f * v, 0.25f, {0.0005f, 0.0f, 5.0f}});
}

// Pops: a bright slap of noise and a tiny rubbery squeak.
void balloonPop(Synth& s, int v) {
    // The first figure drops with the variant (11000, 9000, 7000) while the last one rises (900,
    // 1200, 1500), so the pops differ in colour but not in length.
    s.noise({0, 0.12f, 11000.0f - 2000.0f * v, 3000.0f, 900.0f + 300.0f * v, 1.0f, {0.0003f, 0.003f, 6.0f}});
    s.tone({Wave::Sine, 0, 0.05f, 1900.0f + 500.0f * v, 900.0f, 0.3f, {0.0005f, 0.0f, 4.0f}});
}

// Splashes: a wash of noise that rises then sinks, with a few bubble chirps.
void waterSplash(Synth& s, int v) {
    s.noise(
        {0, 0.7f, 900.0f + 500.0f * v, 2600.0f - 500.0f * v, 150.0f, 0.8f, {0.02f, 0.05f, 3.0f}, 0, 0, 0.5f});
    s.noise({0.05f, 0.6f, 5000.0f, 1500.0f, 1200.0f, 0.3f, {0.05f, 0.0f, 3.0f}});
    for (int b = 0; b < 4; ++b) {
        // The chirps are 0.11 s apart, and each variant starts them 0.03 s later. The last one
        // possible begins at 0.51 s and is over by 0.57 s, within the 0.75 s row.
        const float t = 0.12f + 0.11f * static_cast<float>(b) + 0.03f * v;
        // The remainder rotates the order of the four pitches, so the variants differ in melody as
        // well as height: 500, 660, 820, 980 for variant 0, but 810, 970, 1130, 650 for variant 1.
        const float f = 500.0f + 160.0f * static_cast<float>((b + v) % 4) + 150.0f * static_cast<float>(v);
        s.tone({Wave::Sine, t, 0.06f, f, f * 2.2f, 0.2f, {0.003f, 0.0f, 3.0f}});
    }
}

// Springs: a wobbling sine that bounces up and settles.
void boing(Synth& s, int v) {
    // Gives 170, 212.5 or 255. Both tones share the same wobble figures, so they waver together
    // instead of against each other.
    const float f = 170.0f * (1.0f + 0.25f * static_cast<float>(v));
    s.tone({Wave::Sine, 0, 0.6f, f, f * 1.9f, 0.8f, {0.003f, 0.02f, 2.5f}, 11.0f + 2.0f * v, 0.18f});
    s.tone(
        {Wave::Triangle, 0, 0.3f, f * 2.0f, f * 3.0f, 0.2f, {0.003f, 0.0f, 4.0f}, 11.0f + 2.0f * v, 0.18f});
}

// Ricochets: a thin whine falling from high, after a click.
void ricochet(Synth& s, int v) {
    // Starts at 3200, 2750 or 2300. The end factor grows with the variant, so all three whines
    // finish close together, between 1120 and about 1183.
    const float f = 3200.0f - 450.0f * static_cast<float>(v);
    s.noise({0, 0.03f, 8000.0f, 8000.0f, 2000.0f, 0.6f, {0.0005f, 0.0f, 5.0f}});
    s.tone({Wave::Sine,
            0.01f,
            0.5f + 0.08f * v,
            f,
            f * (0.35f + 0.08f * v),
            0.5f,
            {0.005f, 0.03f, 3.0f},
            40.0f,
            0.02f});
    s.tone({Wave::Triangle, 0.01f, 0.3f, f * 1.5f, f * 0.9f, 0.1f, {0.005f, 0.0f, 4.0f}});
}

// ---- states

void dock(Synth& s, int) {
    s.tone({Wave::Sine, 0.0f, 0.5f, 880.0f, 880.0f, 0.45f, {0.002f, 0.0f, 4.0f}});
    s.tone({Wave::Sine, 0.0f, 0.5f, 1760.0f, 1760.0f, 0.12f, {0.002f, 0.0f, 6.0f}});
    // A second bell a fifth above the first, struck while that one still rings. It ends at 0.71 s,
    // just inside the 0.75 s row.
    s.tone({Wave::Sine, 0.16f, 0.55f, 1318.5f, 1318.5f, 0.45f, {0.002f, 0.0f, 4.0f}});
    s.noise({0, 0.05f, 1200.0f, 400.0f, 80.0f, 0.3f, {0.001f, 0.0f, 5.0f}});  // the clunk of the pads
}

void warpStart(Synth& s, int) {
    s.tone({Wave::Saw, 0, 0.8f, 120.0f, 2400.0f, 0.35f, {0.05f, 0.2f, 2.0f}, 7.0f, 0.04f});
    // Twice the frequency of the saw at both ends, so it follows the sweep an octave above.
    s.tone({Wave::Sine, 0, 0.8f, 240.0f, 4800.0f, 0.3f, {0.05f, 0.2f, 2.0f}, 0, 0, 16.0f, 0.8f});
}

// Nearly the start sound backwards: the same two layers sweep down over 0.7 s, with a short burst
// of noise where the sweep begins.
void warpEnd(Synth& s, int) {
    s.tone({Wave::Saw, 0, 0.7f, 2400.0f, 110.0f, 0.35f, {0.005f, 0.1f, 2.5f}, 7.0f, 0.04f});
    s.tone({Wave::Sine, 0, 0.7f, 4800.0f, 220.0f, 0.3f, {0.005f, 0.1f, 2.5f}, 0, 0, 16.0f, 0.8f});
    s.noise({0, 0.1f, 3000.0f, 300.0f, 100.0f, 0.3f, {0.001f, 0.0f, 4.0f}});
}

// Cloaking: a glassy arpeggio falling away; uncloaking the same rising back.
void camouflage(Synth& s, int rising) {
    static constexpr float kNotes[] = {1567.98f, 1318.51f, 1046.5f, 783.99f, 659.25f};
    for (int i = 0; i < 5; ++i) {
        // The notes are stored falling; a rising call reads them from the far end, so one table
        // serves both directions. The last note starts at 0.28 s and ends at 0.63 s, within the
        // 0.7 s rows.
        const float f = kNotes[rising ? 4 - i : i];
        s.tone({Wave::Triangle,
                0.07f * static_cast<float>(i),
                0.35f,
                f,
                f,
                0.3f,
                {0.003f, 0.0f, 4.0f},
                5.0f,
                0.01f});
    }
    s.noise(
        {0, 0.6f, rising ? 800.0f : 6000.0f, rising ? 6000.0f : 800.0f, 2000.0f, 0.08f, {0.1f, 0.0f, 0.0f}});
}

// Indexed directly by effect id, so the rows must stay in the order of SoundEffectIds; a swapped
// pair would play the wrong sound without any error. Too many rows do not compile, but a missing
// one leaves a last row with a null recipe, which would crash when called. Each length should
// cover the last layer of its recipe.
const std::array<Effect, Ids::SFX_MAX> kEffects = {{
    {"heal", 1.5f, heal, 0, 0.25f},
    {"fire big rocket", 0.9f, bigRocket, 0, 0.0f},
    {"fire cluster bomb", 0.35f, clusterBomb, 0, 0.0f},
    {"fire electrifier 1", 0.34f, electrifier, 0, 0.0f},
    {"fire electrifier 2", 0.34f, electrifier, 1, 0.0f},
    {"fire electrifier 3", 0.34f, electrifier, 2, 0.0f},
    {"fire flamer", 1.6f, flamer, 0, 0.3f},
    {"fire impulse gun", 0.5f, impulseGun, 0, 0.0f},
    {"fire machine gun", 0.504f, machineGun, 0, 0.004f},
    {"fire megathrust", 1.25f, megathrust, 0, 0.0f},
    {"fire mini rocket", 0.38f, miniRocket, 0, 0.0f},
    {"collision 1", 0.14f, collision, 0, 0.0f},
    {"collision 2", 0.26f, collision, 1, 0.0f},
    {"collision 3", 0.37f, collision, 2, 0.0f},
    {"collision 4", 0.49f, collision, 3, 0.0f},
    {"collision 5", 0.6f, collision, 4, 0.0f},
    {"explosion big 1", 1.65f, explosion, 6, 0.0f},
    {"explosion big 2", 1.65f, explosion, 7, 0.0f},
    {"explosion big 3", 1.65f, explosion, 8, 0.0f},
    {"explosion medium 1", 1.1f, explosion, 3, 0.0f},
    {"explosion medium 2", 1.1f, explosion, 4, 0.0f},
    {"explosion medium 3", 1.1f, explosion, 5, 0.0f},
    {"explosion small 1", 0.55f, explosion, 0, 0.0f},
    {"explosion small 2", 0.55f, explosion, 1, 0.0f},
    {"explosion small 3", 0.55f, explosion, 2, 0.0f},
    {"fire seeker missile", 0.6f, seeker, 0, 0.0f},
    {"warp start", 0.85f, warpStart, 0, 0.0f},
    {"warp end", 0.75f, warpEnd, 0, 0.0f},
    {"camouflage start", 0.7f, camouflage, 0, 0.0f},
    {"camouflage end", 0.7f, camouflage, 1, 0.0f},
    {"impulse explosion 1", 0.95f, impulseExplosion, 0, 0.0f},
    {"impulse explosion 2", 0.95f, impulseExplosion, 1, 0.0f},
    {"impulse explosion 3", 0.95f, impulseExplosion, 2, 0.0f},
    {"fire mine", 0.32f, mine, 0, 0.0f},
    {"fire rubber ball", 0.25f, rubberBall, 0, 0.0f},
    {"weapon fail", 0.3f, weaponFail, 0, 0.0f},
    {"thrust", 1.6f, thrust, 0, 0.3f},
    {"dock", 0.75f, dock, 0, 0.0f},
    {"thrust no fuel", 1.2f, thrustNoFuel, 0, 0.2f},
    {"machine gun hit 1", 0.1f, machineGunHit, 0, 0.0f},
    {"machine gun hit 2", 0.1f, machineGunHit, 1, 0.0f},
    {"machine gun hit 3", 0.1f, machineGunHit, 2, 0.0f},
    {"balloon pop 1", 0.13f, balloonPop, 0, 0.0f},
    {"balloon pop 2", 0.13f, balloonPop, 1, 0.0f},
    {"balloon pop 3", 0.13f, balloonPop, 2, 0.0f},
    {"water splash 1", 0.75f, waterSplash, 0, 0.0f},
    {"water splash 2", 0.75f, waterSplash, 1, 0.0f},
    {"water splash 3", 0.75f, waterSplash, 2, 0.0f},
    {"boing 1", 0.62f, boing, 0, 0.0f},
    {"boing 2", 0.62f, boing, 1, 0.0f},
    {"boing 3", 0.62f, boing, 2, 0.0f},
    {"warning health low", 1.002f, warningHealth, 0, 0.002f},
    {"warning fuel low", 0.902f, warningFuel, 0, 0.002f},
    {"fire turret gun", 0.25f, turretGun, 0, 0.0f},
    {"ricochet 1", 0.55f, ricochet, 0, 0.0f},
    {"ricochet 2", 0.63f, ricochet, 1, 0.0f},
    {"ricochet 3", 0.71f, ricochet, 2, 0.0f},
}};

}  // namespace

bool EffectLoops(int id) {
    // The id is checked first, because the array access has no bounds check of its own.
    return Ids::isValid(id) && kEffects[static_cast<size_t>(id)].loops();
}

// Gives the finished samples, or an empty vector for an id out of range. The same id gets the same
// seed, recipe and variant on every call.
std::vector<float> SynthesiseEffect(int id) {
    if (!Ids::isValid(id))
        return {};
    const Effect& e = kEffects[static_cast<size_t>(id)];
    // The added 1 keeps the seed of id 0 from being zero.
    Synth s(e.seconds, static_cast<uint32_t>(id) + 1u);
    e.recipe(s, e.variant);
    // The ends are treated before the level is set, since blending the tail into the start can
    // change the peak. One-shots get soft edges instead, as they have no start to run into.
    if (e.loops())
        s.makeLoop(e.loopFade);
    else
        s.softEdges();
    // Loops are set lower than one-shots, 0.6 against 0.85.
    s.normalize(e.loops() ? 0.6f : 0.85f);
    // s ends with this function, so its buffer can be handed over instead of copied.
    return std::move(s.samples());
}

engine::AudioClip SynthesiseEffectClip(int id) {
    if (!Ids::isValid(id))
        return {};
    return engine::AudioClip::fromFloat(SynthesiseEffect(id), {1, kSampleRate},
                                        kEffects[static_cast<size_t>(id)].name);
}

engine::AudioClip SilentEffectClip(int id) {
    if (!Ids::isValid(id))
        return {};
    const Effect& e = kEffects[static_cast<size_t>(id)];
    // Subtracts the blended part so that a silent loop lasts as long as the real one: the machine
    // gun gives 0.504 - 0.004 = 0.5 s. For one-shots loopFade is zero and the full length stays.
    const std::vector<float> silence(static_cast<size_t>((e.seconds - e.loopFade) * kSampleRate), 0.0f);
    return engine::AudioClip::fromFloat(silence, {1, kSampleRate}, e.name);
}

// Clips are added in id order, so a clip's position in the result is its id; scriptSFXManager uses
// the vector as its table and depends on that. Every recipe runs during this one call.
std::vector<engine::AudioClip> SynthesiseAllEffects() {
    std::vector<engine::AudioClip> clips;
    clips.reserve(Ids::SFX_MAX);
    for (int id = 0; id < Ids::SFX_MAX; ++id)
        clips.push_back(SynthesiseEffectClip(id));
    return clips;
}

}  // namespace sfx
