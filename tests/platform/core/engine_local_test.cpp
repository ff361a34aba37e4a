#include "platform/core/engine.h"
#include "platform/core/engine_local.h"
#include "platform/core/type_registry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// A component class-wide state would belong to: a counter and an Instance.
class Counted : public Component {
public:
    static inline EngineLocal<int> made{-1};
    static inline EngineRef<Counted> Instance;
    void awake() override {
        ++made.in(engine());
        Instance = this;
    }
};

} // namespace

TEST(EngineLocal, EachEngineHasItsOwnCopyMadeAfreshAndTheCurrentOneFollowsTheFrames) {
    TypeRegistry::global().add<Counted>("EngineLocalCounted");
    auto a = std::make_unique<Engine>();
    a->createObject("x").addComponent<Counted>();
    a->createObject("y").addComponent<Counted>();
    EXPECT_EQ(Counted::made.value(), 1);

    Engine b; // newest, so current until `a` runs a frame
    EXPECT_EQ(Counted::made.value(), -1);
    EXPECT_EQ(Counted::Instance.get(), nullptr);
    Counted& inA = *a->find("y")->getComponent<Counted>();
    Counted& inB = b.createObject("z").addComponent<Counted>();
    EXPECT_EQ(Counted::made.value(), 0);
    EXPECT_EQ(Counted::Instance.get(), &inB);
    a->frame(0.01f);
    EXPECT_EQ(Counted::made.value(), 1);
    EXPECT_EQ(Counted::Instance.get(), &inA); // written by the component's own engine, read here

    a.reset(); // `b` is the one left
    EXPECT_EQ(Counted::made.value(), 0);
    Engine c;
    EXPECT_EQ(Counted::made.value(), -1) << "a new engine starts afresh";
}
