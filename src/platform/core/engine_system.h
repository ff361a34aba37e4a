#pragma once
// EngineSystem: a subsystem (physics, navigation, tweens, interface) that the frame loop drives.

namespace platform {

class Engine;

/// Systems are created on first use through Engine::system<T>() and live as long as the engine.
class EngineSystem {
public:
    explicit EngineSystem(Engine& engine) : m_engine(engine) {}
    EngineSystem(const EngineSystem&) = delete;
    EngineSystem& operator=(const EngineSystem&) = delete;
    virtual ~EngineSystem() = default;

    /// Lower values run first within each stage.
    virtual int order() const { return 0; }
    /// Frame step 3, after the fixed updates of the components: physics steps and delivers contacts.
    virtual void fixedStep(float /*dt*/) {}
    /// Frame step 4: input for this frame (touches, pointer events, axes, buttons).
    virtual void input() {}
    /// Frame step 7, before the late updates: agents move, tweens advance.
    virtual void lateStep(float /*dt*/) {}
    /// Frame step 8, before the components' interface hooks.
    virtual void interfacePass() {}
    /// Frame step 9, after destroyed objects are removed.
    virtual void endFrame() {}
    /// After a scene's objects are created and enabled, before their starts run.
    virtual void sceneLoaded() {}

    Engine& engine() const { return m_engine; }

private:
    Engine& m_engine;
};

} // namespace platform
