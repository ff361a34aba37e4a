#include "inventory/message_manager.h"

#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"

namespace game {

namespace {

/// The "music" preference value that means sound is switched off.
constexpr int kMusicOff = -2;

} // namespace

void Msg::describe(platform::Descriptor<Msg>& d) {
    d.field("timer", &Msg::timer).field("text", &Msg::text).field("itemSprite", &Msg::itemSprite);
}

void MessageManager::describe(platform::Descriptor<MessageManager>& d) {
    using Self = MessageManager;
    // Naming the base lets button bindings and Ref<Component> fields accept this type.
    d.field("messeges", &Self::messeges)
        .field("msgPanel", &Self::msgPanel)
        .field("msgText", &Self::msgText)
        .field("msgTextPlus", &Self::msgTextPlus)
        .field("itemImage", &Self::itemImage)
        .field("canShowMsg", &Self::canShowMsg)
        .field("source", &Self::source)
        .method("Add", &Self::Add)
        .method("ShowMessege", &Self::ShowMessege);
}

void MessageManager::awake() { Instance = this; }

void MessageManager::start() {
    source = gameObject().getComponent<platform::audio::AudioSource>();
    if (source && engine().system<platform::prefs::Preferences>().getInt("music") == kMusicOff) source->mute = true;
}

void MessageManager::update() {
    if (!messeges.empty() && canShowMsg) startRoutine(Show());
}

void MessageManager::onDisable() {
    // Deactivating the object stops the routine; without this the queue would never show again.
    if (canShowMsg || gameObject().activeInHierarchy()) return;
    canShowMsg = true;
    if (msgPanel) msgPanel->setActive(false);
}

void MessageManager::Add(Msg msg) { messeges.push_back(std::move(msg)); }

void MessageManager::ShowMessege(Msg msg) { Add(std::move(msg)); }

void MessageManager::setAlpha(const platform::Ref<platform::ui::Image>& background, float t) {
    if (itemImage) itemImage->color = {1, 1, 1, t};
    if (background) background->color = {0.1f, 0.1f, 0.1f, t};
    if (msgText) msgText->color = {1, 1, 1, t};
    if (msgTextPlus) msgTextPlus->color = {1, 1, 1, t};
}

platform::Routine MessageManager::Show() {
    // The queue is only read at index 0 and never held by reference: Add may grow it while we wait.
    canShowMsg = false;
    platform::Ref<platform::ui::Image> background;
    if (msgPanel) {
        msgPanel->setActive(true);
        background = msgPanel->getComponent<platform::ui::Image>();
    }
    if (!messeges.empty()) {
        if (msgText) msgText->text = messeges.front().text;
        if (itemImage) itemImage->sprite = messeges.front().itemSprite;
    }

    float t = 0;
    while (t < 1) {
        setAlpha(background, t);
        co_await platform::nextFrame();
        t += 2 * engine().deltaTime();
    }
    setAlpha(background, 1);
    co_await platform::wait(messeges.empty() ? 0.0f : messeges.front().timer);

    t = 1;
    while (t > 0) {
        setAlpha(background, t);
        co_await platform::nextFrame();
        t -= 2 * engine().deltaTime();
    }
    setAlpha(background, 0);
    if (msgPanel) msgPanel->setActive(false);
    canShowMsg = true;
    if (!messeges.empty()) messeges.erase(messeges.begin());
}

} // namespace game
