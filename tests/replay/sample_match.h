/*
 * Builds one fixed match in memory from plain assignments. One level is filled with a roster,
 * events and two frames and copied into the match, then copied again and altered to make the
 * second level. Nothing is shared between calls: each returns a fresh Match by value.
 */
#pragma once
// A small recorded match with every kind of event, negative places, a turn across the zero
// angle and a pilot that appears late: the fixture of the format tests and the fuzz seeds.
#include "replay/replay_data.h"

inline replay::Match SampleReplayMatch() {
    using namespace replay;
    Match m;
    m.recordedBy = RecordedBy::Host;
    m.seed = 0xC0FFEEull;
    m.matchName = "Friday duel";
    m.timeLimitM = 5;
    m.scoreTarget = 10;
    m.matchEnded = true;
    Level l;
    l.slot = 0;
    l.levelId = 2;
    l.levelName = "Caves";
    l.levelString = "1;2;3;0,0;100,0;100,100";
    l.roster = {{"Ann", "FI", "0", 0, 0xFF0000},
                {"Bot", "", "0", 11, 0x00FF00},
                {"Cy", "DE", "1", 0, 0x0000FF, false}};
    l.steps = 500;
    Event boom;
    boom.step = 10;
    boom.kind = EventKind::Explosion;
    boom.text = "1";
    boom.index = 0;
    boom.x = -123.456f;
    boom.y = 0.1f;
    boom.radius = 44.0f;
    boom.destroyLand = true;
    boom.bulletType = 1;
    Event kill;
    // Shares step 10 with the explosion, so the order of the two rests on their place in the list.
    kill.step = 10;
    kill.kind = EventKind::Kill;
    kill.text = "0";
    kill.index = 11;
    kill.other = "1";
    kill.otherIndex = 0;
    Event pieces;
    pieces.step = 200;
    pieces.kind = EventKind::TerrainPieces;
    pieces.bytes = {1, 2, 3, 250};
    Event ended;
    ended.step = 400;
    ended.kind = EventKind::LevelEnded;
    Event left = ended;
    left.step = 500;
    left.kind = EventKind::LevelLeft;
    l.events = {boom, kill, pieces, ended, left};
    Frame a;
    a.step = 3;
    a.ships = {{0, 1, -1600, 32000, 65500, 1}, {1, 3, 5, -7, 0, 0}};
    a.shots = {{2, 100, -100, 0}, {5, -3000, 4000, 200}};
    using Kind = ObjectChange::Kind;
    a.objects = {{0, Kind::Appears, 7, 2.5f, 1600, -800, 100}, {3, Kind::Appears, 15, 1.0f, -50, 60, 0}};
    // Ship 0 turns from 65500 to 20 and object 0 from 100 to 65500, so zero is crossed in both
    // directions.
    Frame b;
    b.step = 6;
    b.objects = {{0, Kind::Moves, 7, 2.5f, 1620, -790, 65500}, {3, Kind::Goes}};
    b.ships = {{0, 1, -1610, 32016, 20, 0}, {2, 0, POSITION_LIMIT, -POSITION_LIMIT, 32768, 255}};
    l.frames = {a, b};
    m.levels.push_back(l);
    Level second = l;
    second.slot = 2;
    second.levelId = -101;
    // Drops the LevelLeft event: this level's last event is LevelEnded at step 400, while steps
    // still says 500.
    second.events.pop_back();
    m.levels.push_back(second);
    return m;
}
