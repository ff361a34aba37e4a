/*
 * Wraps an engine so that a test can load a scene from text, step it by fixed frames and look up
 * objects by path.
 */
#include "test_world.h"

#include <gtest/gtest.h>

namespace testing_support {

TestWorld::TestWorld(uint64_t seed) : m_engine(seed) {
#ifdef CASTAWAY_ASSET_DIR
    m_engine.setAssetRoot(CASTAWAY_ASSET_DIR);
#endif
}

bool TestWorld::load(const std::string& sceneJson) {
    platform::Status s = m_engine.loadSceneText(sceneJson, "test scene");
    EXPECT_TRUE(s.ok()) << s.error;
    return s.ok();
}

void TestWorld::frames(int n, float dt) {
    for (int i = 0; i < n; ++i)
        m_engine.frame(dt);
}

void TestWorld::seconds(float seconds, float dt) {
    const float end = m_engine.time() + seconds;
    // The small tolerance keeps rounding in the summed time from adding an extra frame.
    while (m_engine.time() < end - 1e-6f)
        m_engine.frame(dt);
}

platform::GameObject& TestWorld::object(std::string_view path) {
    platform::GameObject* o = m_engine.find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    // A reference cannot be null, so a missing object ends the test here.
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
}

} // namespace testing_support
