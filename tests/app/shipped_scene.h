#pragma once
// ShippedScene: a fixture with every game type registered on the checked-in assets, for tests that play
// the scenes a player gets (Game, Menu), stepped at 1/60 s a frame.

#include "app/register_types.h"
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

class ShippedScene : public testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        engine.setAssetRoot(CASTAWAY_ASSET_DIR);
    }
    /// Loads `scene` and runs its first two frames.
    void load(const char* scene = "Game") {
        const platform::Status s = engine.loadSceneNow(scene);
        ASSERT_TRUE(s.ok()) << s.error;
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(1.0f / 60);
    }
    /// The object at `path`; a test that names a missing one stops there.
    platform::GameObject& object(const std::string& path) {
        platform::GameObject* o = engine.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    platform::Engine engine{1};
};
