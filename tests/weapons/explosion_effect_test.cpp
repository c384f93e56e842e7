// An explosion's light: it brightens the terrain around the blast for a moment, fades, and
// then leaves the views' few light places to others.
#include "weapons/explosion_effect.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/light.h"

namespace {

TEST(ExplosionLight, ReachesFourRadiiFadesAndThenSwitchesOff) {
    engine::Engine e;
    engine::GameObject* blast = ExplosionEffect::Spawn(e, {100, 50, 0}, 60.0f, false);
    ASSERT_NE(blast, nullptr);
    engine::Light* light = blast->getComponent<engine::Light>();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->enabled());
    EXPECT_FLOAT_EQ(light->range(), 60.0f * scriptExplosionFlash::LIGHT_RANGE);
    e.runFrames(15, 1.0f / 60.0f);  // a quarter of a second
    const float half = light->intensity();
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, scriptExplosionFlash::LIGHT_INTENSITY * 0.5f);
    e.runFrames(20, 1.0f / 60.0f);  // past LIGHT_S, while the debris still flies
    EXPECT_FALSE(light->enabled());
    EXPECT_FALSE(blast->isDestroyed());

    EXPECT_EQ(ExplosionEffect::Spawn(e, {}, 0.0f, false), nullptr);
}

}  // namespace
