#include "app/hotkeys/HotKeyRecording.h"

#include "engine/automation/HotKeyCenter.h"

namespace ordalux {

namespace {

class CenterListening final : public HotKeyListening {
  public:
    explicit CenterListening(HotKeyCenter& center) : center_(center) {}
    void suspend() override { center_.suspend(); }
    void resume() override { center_.resume(); }
    std::optional<std::uint32_t> keyCodeOfNativeKey(std::uint32_t nativeKey) const override {
        return center_.keyCodeOfNativeKey(nativeKey);
    }

  private:
    HotKeyCenter& center_;
};

}  // namespace

std::unique_ptr<HotKeyListening> listeningThrough(HotKeyCenter& center) {
    return std::make_unique<CenterListening>(center);
}

std::uint32_t HotKeyRecording::carbonMask(Modifiers modifiers) {
    std::uint32_t mask = 0;
    if (modifiers.command) mask |= HotKeyCombo::commandBit;
    if (modifiers.shift) mask |= HotKeyCombo::shiftBit;
    if (modifiers.option) mask |= HotKeyCombo::optionBit;
    if (modifiers.control) mask |= HotKeyCombo::controlBit;
    return mask;
}

HotKeyRecording::KeyOutcome HotKeyRecording::keyDown(std::uint32_t keyCode, Modifiers modifiers) {
    if (keyCode == escapeKey) return {KeyOutcome::Kind::cancel, std::nullopt};
    if (keyCode == deleteKey) return {KeyOutcome::Kind::clear, std::nullopt};
    const std::uint32_t mask = carbonMask(modifiers);
    if (mask == 0) return {KeyOutcome::Kind::ignore, std::nullopt};
    return {KeyOutcome::Kind::set, HotKeyCombo{keyCode, mask}};
}

HotKeyRecording::ClickOutcome HotKeyRecording::click(Duration now) const {
    if (recording_) return ClickOutcome::stop;
    if (lastStop_ && now - *lastStop_ <= restartGuard) return ClickOutcome::nothing;
    return ClickOutcome::start;
}

}  // namespace ordalux
