// The sound manager's choices and emitters: volumes by speed and size, the variants, where an
// emitter goes and how long it lives.
#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "presentation/script_sfx_manager.h"
#include "presentation/sound_effects.h"
#include "screens/play_type_selection_state.h"

namespace {

using M = scriptSFXManager;

class SFXManagerTest : public ::testing::Test {
protected:
    // The settings are statics shared by all tests, so each test sets them afresh. The device is
    // handed to the engine before the manager is created.
    SFXManagerTest() {
        M::sm_sfxVolume = 0.5f;
        M::sm_lightweightMode = false;
        PlayTypeSelectionState::sm_localPlayerCount = 1;
        e.provideService(device);
        manager = &M::Create(e);
    }
    // Some tests end with a setting changed, such as the player count of 2 in the emitter test,
    // and would pass it on to whatever runs next in this process.
    ~SFXManagerTest() override {
        M::sm_sfxVolume = 0.5f;
        M::sm_lightweightMode = false;
        PlayTypeSelectionState::sm_localPlayerCount = 1;
    }

    // Declared before the engine, so it is built first and destroyed last: the engine that was
    // given the device never outlives it.
    engine::AudioDevice device{{.forceNull = true}};
    engine::Engine e;
    M* manager = nullptr;
};

TEST_F(SFXManagerTest, CollisionsBySpeed) {
    EXPECT_EQ(M::PlayCollision(9.0f, 0, 0, 0), nullptr) << "too slow to be heard";
    engine::AudioSource* s = M::PlayCollision(150.0f, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    // An emitter's object is named after its effect id, which is how the tests tell what was
    // played. Speed 150 falls in the band of SFX_COLLISION_2.
    EXPECT_EQ(s->gameObject().name(), "SFX = 12");
    EXPECT_FLOAT_EQ(s->volume(), 0.1875f);  // 0.5 x min(1, 37.5 / 100)
    EXPECT_FALSE(s->loop());
    EXPECT_TRUE(s->isPlaying());

    struct Row {
        float speed;
        int id;
    };
    // The rows sit on both sides of the band limits: 9.9 is silent and 10 is not, 99 and 100
    // differ, 299 and 300 differ. A limit belongs to the band above it, and the top band has no
    // upper end, as 5000 shows.
    for (Row r :
         {Row{9.9f, M::SFX_NONE}, Row{10.0f, M::SFX_COLLISION_1}, Row{99.0f, M::SFX_COLLISION_1},
          Row{100.0f, M::SFX_COLLISION_2}, Row{299.0f, M::SFX_COLLISION_3}, Row{300.0f, M::SFX_COLLISION_4},
          Row{400.0f, M::SFX_COLLISION_5}, Row{5000.0f, M::SFX_COLLISION_5}})
        EXPECT_EQ(M::CollisionID(r.speed), r.id) << r.speed;
}

TEST_F(SFXManagerTest, ExplosionsBySizeAndVariant) {
    EXPECT_EQ(M::PlayExplosion(4.0f, 0, 0, 0), nullptr);
    engine::AudioSource* s = M::PlayExplosion(50.0f, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    const std::string name = s->gameObject().name();
    // The variant is drawn at random, so any of the three medium explosions will do. The volume
    // does not depend on the draw: 0.5 x 50 / 100 = 0.25.
    EXPECT_TRUE(name == "SFX = 19" || name == "SFX = 20" || name == "SFX = 21") << name;
    EXPECT_FLOAT_EQ(s->volume(), 0.25f);

    struct Row {
        float size, r;
        int id;
    };
    // Size picks the group, with limits at 5, 35 and 70, and r picks the variant within it. The
    // draw is split as ThreeWayEven does it: 0.33 already gives the second variant, where ThreeWay
    // still gives the first at 0.332.
    for (Row row : {Row{4.9f, 0.5f, M::SFX_NONE}, Row{5.0f, 0.0f, M::SFX_EXPLOSION_SMALL_1},
                    Row{34.0f, 0.5f, M::SFX_EXPLOSION_SMALL_2}, Row{35.0f, 0.66f, M::SFX_EXPLOSION_MEDIUM_3},
                    Row{69.0f, 0.329f, M::SFX_EXPLOSION_MEDIUM_1}, Row{70.0f, 0.33f, M::SFX_EXPLOSION_BIG_2},
                    Row{500.0f, 0.99f, M::SFX_EXPLOSION_BIG_3}})
        EXPECT_EQ(M::ExplosionID(row.size, row.r), row.id) << row.size << " " << row.r;
    // The two ways of splitting the draw in three.
    EXPECT_EQ(M::ThreeWay(0.332f, 1, 2, 3), 1);
    EXPECT_EQ(M::ThreeWay(0.333f, 1, 2, 3), 2);
    EXPECT_EQ(M::ThreeWay(0.666f, 1, 2, 3), 3);
    // Here the limits are 0.33 and 0.66 instead of 0.333 and 0.666. Swapping the two functions
    // would change the variant for draws that fall between.
    EXPECT_EQ(M::ThreeWayEven(0.33f, 1, 2, 3), 2);
    EXPECT_EQ(M::ThreeWayEven(0.66f, 1, 2, 3), 3);
}

TEST_F(SFXManagerTest, VolumesAndSilence) {
    EXPECT_FLOAT_EQ(M::ScaledVolume(1.0f, 400.0f), 0.5f) << "scaling never makes it louder";
    EXPECT_FLOAT_EQ(M::PlayRicochet(0, 0, 0)->volume(), 0.5f);
    // 0.5 x 30 / 100 = 0.15.
    EXPECT_FLOAT_EQ(M::PlayMachineGunHit(30.0f, 0, 0, 0)->volume(), 0.15f);
    EXPECT_EQ(M::PlayWaterSplash(0.05f, 0, 0, 0), nullptr) << "below 0.01 is not played";
    // At volume zero no emitter is made at all, so callers get null and not a silent source.
    M::SetVolume(0.0f);
    EXPECT_EQ(M::Play(M::SFX_DOCK, 0, 0, 0, false), nullptr);
    M::SetVolume(0.5f);
    M::sm_lightweightMode = true;
    EXPECT_EQ(M::PlayBalloonPop(0, 0, 0), nullptr);
    M::sm_lightweightMode = false;
    EXPECT_EQ(M::Play(57, 0, 0, 0, false), nullptr);
    EXPECT_EQ(M::Play(M::SFX_NONE, 0, 0, 0, false), nullptr);
    // The same call as the one refused at volume zero now plays, so that null came from the
    // setting and not from the effect.
    ASSERT_NE(M::Play(M::SFX_DOCK, 0, 0, 0, false), nullptr);
    // The order matters: a clip is made at its first play, and SFX_DOCK has just been played.
    // Emptied after that, the entry is not filled again.
    manager->m_sfxTable[M::SFX_DOCK] = {};  // an id without a clip plays silence
    EXPECT_EQ(M::Play(M::SFX_DOCK, 0, 0, 0, false), nullptr);
}

TEST_F(SFXManagerTest, EmittersFollowTheirObjectOrStayAtTheirPointAndOneShotsGo) {
    EXPECT_TRUE(manager->m_sfxTable[M::SFX_BOING_1].empty())
        << "on the null device a clip is made when first played";
    engine::GameObject& ship = e.createObject("ship");
    ship.transform().setPosition({100, 200, 0});
    engine::AudioSource* attached = M::Play(M::SFX_THRUST, &ship, true, 0.8f, 1.5f);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->gameObject().parent(), &ship);
    EXPECT_TRUE(attached->loop());
    // The volume passed in is multiplied by the manager's own: 0.8 x 0.5 = 0.4. The pitch is taken
    // as it is.
    EXPECT_FLOAT_EQ(attached->volume(), 0.4f);
    EXPECT_FLOAT_EQ(attached->pitch(), 1.5f);
    EXPECT_TRUE(attached->spatial()) << "a lone player hears effects fade with distance";
    // Moving the ship after the sound has started shows that the emitter hangs on it as a child
    // and does not keep the position it started at.
    ship.transform().setPosition({-50, 0, 0});
    EXPECT_FLOAT_EQ(attached->transform().position().x, -50.0f);

    engine::AudioSource* point = M::Play(M::SFX_DOCK, 10, 20, 0, false);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->gameObject().parent(), nullptr);
    EXPECT_FLOAT_EQ(point->transform().position().y, 20.0f);
    // Read only after the play above, since the entry may be empty until then. The length is in
    // seconds, so a clip of 0.5 s would run 30 + 10 frames; the extra ten cover the fraction cut
    // off by the cast and the removal itself. The emitter behind point is gone afterwards, so
    // point must not be used again.
    const float life = static_cast<float>(manager->m_sfxTable[M::SFX_DOCK].length());
    e.runFrames(static_cast<int>(life * 60.0f) + 10);
    EXPECT_EQ(e.find("SFX = 37"), nullptr) << "a one-shot is gone after its clip";
    EXPECT_NE(e.find("SFX = 36"), nullptr) << "a loop lives until its owner ends it";

    // Must be set before the play: the sound started with one player was spatial, this one is not.
    PlayTypeSelectionState::sm_localPlayerCount = 2;
    engine::AudioSource* split = M::Play(M::SFX_DOCK, 10, 20, 0, false);
    ASSERT_NE(split, nullptr);
    EXPECT_FALSE(split->spatial()) << "split screen has no single listener";
}

}  // namespace

namespace {

// Sounds differ between devices; the match's random sequence must not.
TEST_F(SFXManagerTest, VariantsLeaveTheSharedRandomSequenceAlone) {
    // A second engine that starts from the same random state and plays nothing. A single draw by
    // the sounds from the first engine's sequence would shift it, and the next numbers would
    // differ.
    engine::Engine untouched;
    for (int k = 0; k < 5; ++k) {
        M::PlayExplosion(50.0f, 0, 0, 0);
        M::PlayBounce(200.0f, 0, 0, 0);
        M::PlayRicochet(0, 0, 0);
    }
    EXPECT_EQ(e.random().nextU32(), untouched.random().nextU32());
}

}  // namespace
