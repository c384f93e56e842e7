/*
 * Builds the pieces as Song values from short strings of chords, drum hits and notes. Each piece
 * function creates its tracks, lets the helpers append notes to them at absolute beats, then
 * copies the tracks into the song and sets its length; composeAll pairs the results with file
 * names. Bars are four beats long, and the five longer pieces are 64 beats made of two 32-beat
 * halves, which is why so many calls start at 0 and 32. The helpers append without sorting, since
 * the MIDI writer orders the events later. Malformed note text throws, and nothing here catches
 * it.
 */
#include "music_score.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace music {

namespace {

// The result -1 marks a character that is no drum letter, "." included. drums treats it as a rest,
// and keyOf uses it to tell drum words from notes.
int drumKey(char c) {
    switch (c) {
        case 'K':
            return 36;
        case 'S':
            return 38;
        case 'H':
            return 42;
        case 'O':
            return 46;
        case 'C':
            return 49;
        case 'T':
            return 45;
        case 'P':
            return 39;
        default:
            return -1;
    }
}

// Semitones above C, with the table starting at A. The letter indexes it unchecked, so it must be
// A to G: keyOf tests that beforehand, while chord names have to be written correctly.
int pitchClass(char letter) {
    static constexpr int kClasses[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    return kClasses[letter - 'A'];
}

// "C#4", "Eb3", or a drum letter.
int keyOf(const std::string& name) {
    // Drum letters are tried first, so a bare "C" is drum key 49, while "C4" is longer than one
    // character and goes on to be read as a note.
    if (name.size() == 1 && drumKey(name[0]) >= 0)
        return drumKey(name[0]);
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        throw std::invalid_argument("not a note: " + name);
    int pc = pitchClass(name[0]);
    size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b'))
        pc += name[i++] == '#' ? 1 : -1;
    if (i >= name.size())
        throw std::invalid_argument("a note without an octave: " + name);
    const int octave = std::stoi(name.substr(i));
    // C4 is 60 and Eb3 is 12 * 4 + 3 = 51. An accidental that leaves the octave is deliberately
    // not wrapped here: Cb4 gives 60 - 1 = 59, the same key as B3.
    return 12 * (octave + 1) + pc;
}

struct Chord {
    int root;  // pitch class
    bool minor;
};

Chord chordOf(const std::string& name) {
    int pc = pitchClass(name[0]);
    size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b'))
        pc += name[i++] == '#' ? 1 : -1;
    // The root is wrapped into 0 to 11, so Cb turns from -1 into 11. Only an "m" straight after
    // the letter and accidental makes the chord minor; other text is ignored and leaves it major.
    return {(pc + 12) % 12, i < name.size() && name[i] == 'm'};
}

std::vector<Chord> chords(const std::string& line) {
    std::vector<Chord> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(chordOf(w));
    return out;
}

// Triad keys of a chord with its root in the given octave.
std::vector<int> triad(Chord c, int octave) {
    // Uses the octave numbering of keyOf: Am in octave 4 gives 69, 72 and 76, that is A4, C5 and
    // E5.
    const int root = 12 * (octave + 1) + c.root;
    return {root, root + (c.minor ? 3 : 4), root + 7};
}

// One chord per bar of four beats: the bass plays the pattern (digits are chord tones: 0 root,
// 1 third, 2 fifth, 3 octave; "." rests) on an eighth-note grid.
void bassLine(Track& t, const std::vector<Chord>& prog, double start, const std::string& pattern, int vel) {
    for (size_t bar = 0; bar < prog.size(); ++bar) {
        const std::vector<int> k = triad(prog[bar], 2);
        for (size_t s = 0; s < pattern.size(); ++s) {
            if (pattern[s] == '.')
                continue;
            // Digits must be 0 to 3. The triad holds three keys, so 3 is worked out as the root
            // plus 12: for Am the digits 0 to 3 give 45, 48, 52 and 57. Eight characters fill a
            // bar, and a longer pattern would run into the next one.
            const int d = pattern[s] - '0';
            const int key = d == 3 ? k[0] + 12 : k[static_cast<size_t>(d)];
            t.notes.push_back(
                {start + 4.0 * static_cast<double>(bar) + 0.5 * static_cast<double>(s), 0.45, key, vel});
        }
    }
}

// Broken chords on a sixteenth grid, up and down the triad an octave wide.
void arpeggio(Track& t, const std::vector<Chord>& prog, double start, int octave, double step, int vel) {
    // Indexes the five keys built below, the triad plus its root and third an octave up. For Am in
    // octave 4 they are 69, 72, 76, 81 and 84.
    static constexpr int kOrder[] = {0, 1, 2, 3, 4, 3, 2, 1};
    const int perBar = static_cast<int>(4.0 / step);
    for (size_t bar = 0; bar < prog.size(); ++bar) {
        std::vector<int> k = triad(prog[bar], octave);
        k.push_back(k[0] + 12);
        k.push_back(k[1] + 12);
        // The figure restarts with each bar, so every chord begins on its root. A step of 0.25
        // gives 16 notes and plays the figure twice, 0.5 gives 8 and plays it once. Every fourth
        // note keeps the full velocity and the others are 12 softer.
        for (int s = 0; s < perBar; ++s)
            t.notes.push_back({start + 4.0 * static_cast<double>(bar) + step * s, step * 0.9,
                               k[static_cast<size_t>(kOrder[s % 8])], vel - (s % 4 ? 12 : 0)});
    }
}

// Chords last the full bar and so touch the next one. A key shared by both still sounds again,
// because the writer puts note-offs before note-ons on the same tick.
void pad(Track& t, const std::vector<Chord>& prog, double start, int octave, int vel) {
    for (size_t bar = 0; bar < prog.size(); ++bar)
        for (int key : triad(prog[bar], octave))
            t.notes.push_back({start + 4.0 * static_cast<double>(bar), 4.0, key, vel});
}

// One bar of drums on a sixteenth grid per line: "K...S...K.K.S..." (letters hit, "." rests).
void drums(Track& t, const std::vector<std::string>& bars, double start, int repeats, int vel) {
    // Runs on through all repeats: two bars played 7 times cover 14 bars, or 56 beats, which is
    // where a closing fill can start. Time moves by four beats per string, whatever its length.
    double at = start;
    for (int r = 0; r < repeats; ++r)
        for (const std::string& bar : bars) {
            for (size_t s = 0; s < bar.size(); ++s) {
                const int key = drumKey(bar[s]);
                if (key >= 0)
                    t.notes.push_back({at + 0.25 * static_cast<double>(s), 0.2, key, s % 4 ? vel - 20 : vel});
            }
            at += 4.0;
        }
}

// Drops the length that parseNotes returns, so nothing checks that a line fills its section.
// Whoever edits the text must keep the beats adding up.
void melody(Track& t, const std::string& line, double start, int vel) {
    parseNotes(line, start, vel, t.notes);
}

Track track(std::string name, int channel, int program, int volume, int pan = 64) {
    Track t;
    t.name = std::move(name);
    t.channel = channel;
    t.program = program;
    t.volume = volume;
    t.pan = pan;
    return t;
}

// GM programs used below.
enum Program {
    kAcousticGrand = 0,
    kElectricPiano = 4,
    kVibraphone = 11,
    kMarimba = 12,
    kDrawbarOrgan = 16,
    kOverdrivenGuitar = 29,
    kDistortionGuitar = 30,
    kFingerBass = 33,
    kPickBass = 34,
    kSynthBass1 = 38,
    kSynthBass2 = 39,
    kStrings = 48,
    kSynthStrings = 50,
    kTrumpet = 56,
    kBrass = 61,
    kSynthBrass = 62,
    kSquareLead = 80,
    kSawLead = 81,
    kWarmPad = 89,
    kHaloPad = 94,
    kTimpani = 47,
};

// Track 1 "Cave Run": driving A minor, square lead over a pumping synth bass.
Song caveRun() {
    Song s;
    s.beatsPerMinute = 132;
    // Eight chords make 32 beats, so the second progression starts at beat 32. Adding or removing
    // a chord means moving those start values and the song length too.
    const auto a = chords("Am F C G Am F G E");
    const auto b = chords("F G Am Am F G E E");
    Track bass = track("bass", 0, kSynthBass1, 100);
    bassLine(bass, a, 0, "00300030", 100);
    bassLine(bass, b, 32, "00200020", 100);
    Track lead = track("lead", 1, kSquareLead, 78, 54);
    melody(lead,
           "A4:1 C5:.5 E5:1 D5:.5 C5:1 | C5:1.5 A4:.5 F4:2 | G4:1 C5:1 E5:1.5 D5:.5 | D5:1 B4:1 G4:2 |"
           " A4:1 C5:.5 E5:1 G5:.5 A5:1 | F5:1 E5:1 C5:2 | D5:1 B4:1 G4:.5 B4:.5 D5:1 | E5:4",
           0, 100);
    melody(lead,
           "F5:1.5 E5:.5 D5:1 C5:1 | D5:1.5 C5:.5 B4:2 | C5:1 E5:1 A5:2 | G5:.5 E5:.5 C5:1 A4:2 |"
           " F5:1.5 E5:.5 D5:1 C5:1 | D5:1 E5:1 G5:2 | G#5:1 E5:1 B4:2 | E5:2 r:2",
           32, 100);
    Track arp = track("arp", 2, kSawLead, 52, 84);
    arpeggio(arp, a, 0, 4, 0.25, 80);
    arpeggio(arp, b, 32, 4, 0.25, 80);
    Track drum = track("drums", 9, 0, 100);
    // Fourteen bars of groove end at beat 56, and the next call fills the last two bars with a
    // different ending.
    drums(drum, {"K.H.S.H.K.KHS.HH", "K.H.S.H.K.H.S.HO"}, 0, 7, 110);
    drums(drum, {"K.H.S.H.K.KHS.HH", "K.S.S.SSK.SSSSSS"}, 56, 1, 110);
    // The braces copy the tracks, so notes added to the local variables after this line would not
    // reach the song.
    s.tracks = {bass, lead, arp, drum};
    s.lengthBeats = 64;
    return s;
}

// Track 2 "Deep Water": slow D minor, electric piano and strings, a walking finger bass.
Song deepWater() {
    Song s;
    s.beatsPerMinute = 96;
    const auto a = chords("Dm Bb Gm A Dm Bb C A");
    Track bass = track("bass", 0, kFingerBass, 100);
    // For the first chord, Dm, this plays 38 at beat 0, 45 at 1.5, 38 at 2.5 and 41 at 3.5.
    bassLine(bass, a, 0, "0..2.0.1", 96);
    bassLine(bass, a, 32, "0.02.32.", 96);
    Track keys = track("keys", 1, kElectricPiano, 80, 50);
    arpeggio(keys, a, 0, 4, 0.5, 76);
    arpeggio(keys, a, 32, 4, 0.5, 76);
    Track strings = track("strings", 2, kStrings, 62, 78);
    pad(strings, a, 0, 3, 58);
    pad(strings, a, 32, 3, 58);
    Track lead = track("lead", 3, kVibraphone, 90, 70);
    // A rest adds no notes. The lead enters at beat 32 because of the start value of the next
    // call, not because of this one.
    melody(lead, "r:32", 0, 90);
    melody(lead,
           "A5:2 F5:1 D5:1 | D5:2 F5:1 Bb5:1 | G5:3 D5:1 | E5:2 C#5:2 |"
           " A5:2 F5:1 A5:1 | Bb5:2 D6:2 | C6:1.5 Bb5:.5 A5:1 G5:1 | A5:4",
           32, 92);
    Track drum = track("drums", 9, 0, 80);
    drums(drum, {"K.....H.S.....H.", "K.....H.S...K.HH"}, 0, 8, 90);
    s.tracks = {bass, keys, strings, lead, drum};
    s.lengthBeats = 64;
    return s;
}

// Track 3 "Alien Signal": fast E minor with a flat second, saw arpeggios and a synth brass line.
Song alienSignal() {
    Song s;
    s.beatsPerMinute = 144;
    const auto a = chords("Em F Em D Em F G F");
    const auto b = chords("C D Em Em C D F E");
    Track bass = track("bass", 0, kSynthBass2, 104);
    bassLine(bass, a, 0, "03030303", 100);
    bassLine(bass, b, 32, "03030303", 100);
    Track arp = track("arp", 1, kSawLead, 58, 40);
    arpeggio(arp, a, 0, 4, 0.25, 84);
    // One octave higher than in the first half, and slightly softer.
    arpeggio(arp, b, 32, 5, 0.25, 80);
    Track brass = track("brass", 2, kSynthBrass, 82, 88);
    melody(brass,
           "E5:3 F5:1 | E5:2 B4:2 | E5:1 G5:1 B5:2 | A5:2 F#5:2 |"
           " E5:3 F5:1 | A5:2 F5:2 | G5:1 B5:1 D6:2 | C6:2 A5:2",
           0, 96);
    // The last bar sits on E major rather than Em, hence the G#5, which is the third of that
    // chord.
    melody(brass,
           "G5:2 E5:2 | A5:2 F#5:2 | B5:3 G5:1 | E5:4 |"
           " G5:2 C6:2 | D6:2 A5:2 | C6:2 A5:1 F5:1 | E5:2 G#5:2",
           32, 96);
    Track drum = track("drums", 9, 0, 100);
    drums(drum, {"K.HHP.HHK.HHP.HH", "K.HHP.HHKKHHP.HO"}, 0, 8, 110);
    s.tracks = {bass, arp, brass, drum};
    s.lengthBeats = 64;
    return s;
}

// Track 4 "Lava Drive": G minor rock, distorted power chords, pick bass, full kit.
Song lavaDrive() {
    Song s;
    s.beatsPerMinute = 156;
    const auto a = chords("Gm Gm Eb F Gm Gm Bb F");
    const auto b = chords("Eb F Gm Gm Eb F D D");
    Track bass = track("bass", 0, kPickBass, 104);
    bassLine(bass, a, 0, "00000303", 104);
    bassLine(bass, b, 32, "00002020", 104);
    Track guitar = track("guitar", 1, kDistortionGuitar, 74, 44);
    for (const auto& [prog, start] : {std::pair{a, 0.0}, std::pair{b, 32.0}})
        for (size_t bar = 0; bar < prog.size(); ++bar) {
            // The third is left out, so the minor flag of the chord plays no part here. Gm gives
            // keys 55 and 62.
            const int root = 12 * 4 + prog[bar].root;  // power chords: root and fifth
            // Strikes at beats 0, 1.5 and 3 of the bar. The first two last 1.4 beats and the third
            // 0.9, so each stops 0.1 beat before the next strike or bar.
            for (double off : {0.0, 1.5, 3.0})
                for (int k : {root, root + 7})
                    guitar.notes.push_back(
                        {start + 4.0 * static_cast<double>(bar) + off, off < 3.0 ? 1.4 : 0.9, k, 100});
        }
    Track lead = track("lead", 2, kOverdrivenGuitar, 84, 84);
    melody(lead,
           "G5:1 Bb5:1 D6:2 | C6:1 Bb5:1 A5:2 | G5:1.5 F5:.5 Eb5:2 | F5:2 A5:2 |"
           " G5:1 Bb5:1 D6:2 | F6:1 D6:1 C6:2 | Bb5:1 C6:1 D6:1.5 Bb5:.5 | A5:4",
           0, 104);
    melody(lead,
           "G5:2 Bb5:2 | A5:2 C6:2 | D6:1 C6:1 Bb5:1 A5:1 | G5:4 |"
           " Eb6:2 D6:2 | C6:2 A5:2 | F#5:1 A5:1 D6:2 | D5:2 F#5:2",
           32, 104);
    Track drum = track("drums", 9, 0, 110);
    drums(drum, {"K.H.S.H.KKH.S.H.", "K.H.S.H.KKH.S.TT"}, 0, 7, 116);
    drums(drum, {"C.H.S.H.KKH.S.H.", "K.SSS.SSTTTTSSSS"}, 56, 1, 116);
    s.tracks = {bass, guitar, lead, drum};
    s.lengthBeats = 64;
    return s;
}

// Menu "Hangar": easy C major, vibraphone and warm pad, a soft marimba figure.
Song hangar() {
    Song s;
    s.beatsPerMinute = 108;
    const auto a = chords("C Am F G C Am Dm G");
    // A variable called pad would hide the helper function pad, and the two calls below would not
    // compile.
    Track padT = track("pad", 0, kWarmPad, 70);
    pad(padT, a, 0, 3, 64);
    pad(padT, a, 32, 3, 64);
    Track bass = track("bass", 1, kFingerBass, 90);
    bassLine(bass, a, 0, "0...2...", 90);
    bassLine(bass, a, 32, "0..02.3.", 90);
    Track marimba = track("marimba", 2, kMarimba, 70, 40);
    arpeggio(marimba, a, 0, 5, 0.5, 80);
    arpeggio(marimba, a, 32, 5, 0.5, 80);
    Track lead = track("vibes", 3, kVibraphone, 92, 86);
    melody(lead,
           "E5:1.5 D5:.5 C5:1 G5:1 | A5:2 E5:2 | F5:1 A5:1 C6:1 A5:1 | G5:4 |"
           " E5:1.5 D5:.5 C5:1 G5:1 | A5:2 C6:2 | D6:1 C6:1 A5:1 F5:1 | G5:4",
           0, 92);
    melody(lead,
           "C6:2 B5:1 G5:1 | A5:2 E5:2 | F5:1.5 G5:.5 A5:2 | B5:2 D6:2 |"
           " C6:2 G5:2 | E6:2 C6:2 | D6:1 A5:1 F5:1 D5:1 | G5:2 B5:2",
           32, 92);
    Track drum = track("drums", 9, 0, 64);
    drums(drum, {"K.......P.......", "K.....K.P.....H."}, 0, 8, 80);
    s.tracks = {padT, bass, marimba, lead, drum};
    s.lengthBeats = 64;
    return s;
}

// Match start: a rising brass call over timpani, ending on a held major chord (about 3 s).
Song jingleStart() {
    Song s;
    s.beatsPerMinute = 132;
    Track brass = track("brass", 0, kBrass, 110);
    // Keys joined by "+" sound together and take up time once, so this line adds up to 6.5 beats,
    // the length of the song.
    melody(brass, "C4+G4:.5 C4+G4:.25 C4+G4:.25 E4+C5:.5 G4+E5:.5 C5+G5:1 A4+F5:.5 B4+G5:.5 C5+E5+G5+C6:2.5",
           0, 110);
    Track trumpet = track("trumpet", 1, kTrumpet, 100, 80);
    melody(trumpet, "G5:.5 G5:.25 G5:.25 C6:.5 E6:.5 G6:1 F6:.5 D6:.5 E6:2.5", 0, 104);
    Track timp = track("timpani", 2, kTimpani, 110, 50);
    melody(timp, "C3:.5 C3:.25 C3:.25 G2:.5 G2:.5 C3:1 G2:1 C3:2.5", 0, 110);
    Track drum = track("drums", 9, 0, 100);
    // Goes through melody instead of drums because keyOf accepts drum letters too, which lets
    // every hit have a length of its own.
    melody(drum, "S:.25 S:.25 S:.25 S:.25 S:.25 S:.25 S:.25 S:.25 S:.25 S:.25 S:.25 S:.25 C:2.5", 0, 100);
    s.tracks = {brass, trumpet, timp, drum};
    s.lengthBeats = 6.5;
    return s;
}

// Match end: a slower falling line into a plagal close, held (about 4 s).
Song jingleEnd() {
    Song s;
    s.beatsPerMinute = 100;
    Track brass = track("brass", 0, kBrass, 104);
    melody(brass, "E4+C5:1 D4+B4:1 C4+A4:1 F4+A4+C5:1 E4+G4+C5:3", 0, 100);
    Track strings = track("strings", 1, kSynthStrings, 90, 40);
    melody(strings, "C4+E4+G4:1 G3+B3+D4:1 A3+C4+E4:1 F3+A3+C4:1 C3+G3+C4+E4:3", 0, 90);
    Track vibes = track("vibes", 2, kVibraphone, 100, 88);
    melody(vibes, "G5:.5 E5:.5 D5:.5 B4:.5 C5:.5 A4:.5 F5:.5 A5:.5 C6:3", 0, 96);
    Track timp = track("timpani", 3, kTimpani, 100, 64);
    melody(timp, "C3:1 G2:1 A2:1 F2:1 C3:3", 0, 100);
    s.tracks = {brass, strings, vibes, timp};
    // Each of the four parts adds up to 7 beats, about 4.2 seconds at 100 bpm. The writer cuts
    // notes at this length, so a longer final chord needs a larger value here.
    s.lengthBeats = 7;
    return s;
}

}  // namespace

// Reads words of the form keys:beats and returns the beats covered, rests included, so a caller
// could place the next phrase after this one. If a word is malformed it throws, and notes from the
// words before it stay in out.
double parseNotes(const std::string& line, double startBeat, int velocity, std::vector<Note>& out) {
    std::istringstream in(line);
    double at = startBeat;
    for (std::string word; in >> word;) {
        if (word == "|")
            continue;  // bar line, for the reader
        const size_t colon = word.find(':');
        if (colon == std::string::npos)
            throw std::invalid_argument("a note without a length: " + word);
        const double beats = std::stod(word.substr(colon + 1));
        const std::string keys = word.substr(0, colon);
        if (keys != "r") {
            std::istringstream stack(keys);
            // Each key of a stack starts at the same beat. Notes sound for 95% of their length, so
            // a one-beat note lasts 456 of 480 ticks and repeated keys stay apart; the position
            // below moves by the full length, so the gaps never shift the rhythm.
            for (std::string k; std::getline(stack, k, '+');)
                out.push_back({at, beats * 0.95, keyOf(k), velocity});
        }
        at += beats;
    }
    return at - startBeat;
}

// Composes everything anew on each call. File names must stay distinct, because the tool writes
// them into one directory and a repeated name would overwrite the earlier piece.
std::vector<Piece> composeAll() {
    return {
        {"in_game_1.mid", caveRun()},
        {"in_game_2.mid", deepWater()},
        {"in_game_3.mid", alienSignal()},
        {"in_game_4.mid", lavaDrive()},
        {"menu.mid", hangar()},
        {"jingle_match_start.mid", jingleStart()},
        {"jingle_match_end.mid", jingleEnd()},
    };
}

}  // namespace music
