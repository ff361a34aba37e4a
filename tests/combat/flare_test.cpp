/*
 * Fires the flare gun and follows what a shot creates: a flare with a body and a light, and a
 * short muzzle effect. The gun is reached through its static instance, which the fixture checks
 * after one frame, and the flare by its clone name. The first test looks at the launch itself, the
 * second at the flare's life of burning, fading and removal.
 */
#include "combat/flarebullet.h"
#include "combat/flaregun.h"

#include "creature_fixture.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"

namespace creature_test {
namespace {

using game::flaregun;

// The gun pointing up and a little ahead, with the game's flare and muzzle effect.
constexpr const char* kGun = R"({"name": "Gun", "position": [0, 2, 0], "components": [
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "flaregun", "fields": {"flareBullet": "templates/Flare:Rigidbody", "barrelEnd": "Gun/Barrel:Transform",
      "muzzleParticles": "templates/MuzzleFlash", "flareShotSound": "sounds/flare-shot"}}],
  "children": [{"name": "Barrel", "position": [0, 0, 0.5], "eulerAngles": [-60, 0, 0]}]})";

class FlareTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        ASSERT_TRUE(load(kGun));
        frames(1);
        ASSERT_NE(flaregun::Instance.get(), nullptr);
    }
    // Looks the flare up afresh on each call and gives null once it is gone, which is what ends
    // the last loop of the burning test.
    GameObject* flare() { return engine().find("Flare(Clone)"); }
};

TEST_F(FlareTest, AShotFiresOneFlareAlongTheBarrelAndOneMuzzleEffectThatGoesAway) {
    flaregun::Instance->Shoot();
    ASSERT_NE(flare(), nullptr);
    ASSERT_NE(engine().find("MuzzleFlash(Clone)"), nullptr);
    EXPECT_EQ(engine().findObjectsWithTag("FlareBullet").size(), 1u);
    const Transform& barrel = world.object("Gun/Barrel").transform();
    // No frame has run since the shot, so the flare must still be at the barrel's end.
    EXPECT_LT(glm::distance(flare()->transform().position(), barrel.position()), 1e-4f);
    frames(2);
    const Vec3 v = flare()->getComponent<physics::Rigidbody>()->velocity();
    // 2000 N for one fixed step of 0.02 s on 1 kg: about 40 units per second along the barrel.
    EXPECT_GT(glm::dot(v, barrel.forward()), 35);
    EXPECT_EQ(engine().system<audio::AudioSystem>().recording()->playsOf("Gun").size(), 1u);
    seconds(2);
    EXPECT_EQ(engine().find("MuzzleFlash(Clone)"), nullptr);
    EXPECT_NE(flare(), nullptr);
}

TEST_F(FlareTest, AFlareBurnsNineSecondsFadesOneAndIsGoneAtTen) {
    flaregun::Instance->Shoot();
    flare()->getComponent<physics::Rigidbody>()->useGravity = false;
    const float fired = engine().time();
    const float dt = 0.1f; // ten frames a second
    // The pointer is good only while the flare exists, so the light is read while it burns and for
    // five fading frames, and not in the final loop.
    auto* light = flare()->getComponent<render::Light>();
    frames(1, dt);
    while (flare()->getComponent<game::flarebullet>()->burning()) {
        ASSERT_TRUE(light->intensity >= 0.5f && light->intensity <= 1) << light->intensity;
        frames(1, dt);
    }
    // Nine seconds plus one frame of 0.1, with room for one frame more.
    EXPECT_NEAR(engine().time() - fired, 9.1f, 0.15f);
    float before = light->intensity;
    for (int i = 0; i < 5; ++i) {
        frames(1, dt);
        // Each fading frame keeps 76 percent of the light, so five of them leave about a quarter.
        EXPECT_NEAR(light->intensity / before, 0.76f, 1e-4f) << "fading frame " << i;
        before = light->intensity;
    }
    while (flare())
        frames(1, dt);
    EXPECT_NEAR(engine().time() - fired, 10.1f, 0.15f);
}

} // namespace
} // namespace creature_test
