#include "core/model/Layout.h"

#include "core/base/OrdaluxJSON.h"
#include "core/model/RecordEquality.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace ordalux {

bool Layout::operator==(const Layout& other) const {
    return RecordEquality::text(configID, other.configID) && RecordEquality::text(name, other.name) &&
           RecordEquality::text(layoutName, other.layoutName) && savedAt == other.savedAt &&
           displays == other.displays && windows == other.windows;
}

bool LayoutFile::operator==(const LayoutFile& other) const {
    return RecordEquality::textMaps(activeLayouts, other.activeLayouts) && layouts == other.layouts;
}

Json JSONCoding<Layout>::encode(const Layout& value) {
    Json object = Json::object();
    object["configID"] = value.configID;
    object["name"] = value.name;
    object["layoutName"] = value.layoutName;
    object["savedAt"] = JSONCoding<Date>::encode(value.savedAt);
    object["displays"] = JSONCoding<std::vector<DisplayInfo>>::encode(value.displays);
    object["windows"] = JSONCoding<std::vector<WindowRecord>>::encode(value.windows);
    return object;
}

// Keys in the order of their bytes, as the encoder sorts them.
void JSONCoding<Layout>::write(JSONWriter& writer, const Layout& value) {
    writer.beginObject();
    writer.member("configID", value.configID);
    writer.member("displays", value.displays);
    writer.member("layoutName", value.layoutName);
    writer.member("name", value.name);
    writer.member("savedAt", value.savedAt);
    writer.member("windows", value.windows);
    writer.endObject();
}

Layout JSONCoding<Layout>::decode(const JSONReader& reader) {
    reader.expectObject();
    Layout value;
    value.configID = reader.required<std::string>("configID");
    value.name = reader.required<std::string>("name");
    value.layoutName = reader.required<std::string>("layoutName");
    value.savedAt = reader.required<Date>("savedAt");
    value.displays = reader.required<std::vector<DisplayInfo>>("displays");
    value.windows = reader.required<std::vector<WindowRecord>>("windows");
    return value;
}

Json JSONCoding<LayoutFile>::encode(const LayoutFile& value) {
    Json object = Json::object();
    object["activeLayouts"] = JSONCoding<std::map<std::string, std::string>>::encode(value.activeLayouts);
    object["layouts"] = JSONCoding<std::vector<Layout>>::encode(value.layouts);
    return object;
}

void JSONCoding<LayoutFile>::write(JSONWriter& writer, const LayoutFile& value) {
    writer.beginObject();
    writer.member("activeLayouts", value.activeLayouts);
    writer.member("layouts", value.layouts);
    writer.endObject();
}

LayoutFile JSONCoding<LayoutFile>::decode(const JSONReader& reader) {
    reader.expectObject();
    LayoutFile value;
    value.activeLayouts = reader.required<std::map<std::string, std::string>>("activeLayouts");
    value.layouts = reader.required<std::vector<Layout>>("layouts");
    return value;
}

namespace {

// Builds a LayoutFile from the parser's events. Every object's keys are noted, so that a
// missing or repeated one gives up; unknown keys are skipped with all they hold.
class LayoutFileSaxReader final : public nlohmann::json_sax<Json> {
  public:
    explicit LayoutFileSaxReader(LayoutFile& file) : file_(file) {}

    bool null() override {
        if (skipping()) return true;
        if (stack_.empty()) return false;
        if (top() == Context::window && (field_ == Field::unitCell || field_ == Field::cellDisplayIndex))
            return true;  // as if missing
        return field_ == Field::unknown && isObject(top());
    }
    bool boolean(bool value) override {
        if (skipping()) return true;
        if (stack_.empty()) return false;
        if (top() == Context::display && field_ == Field::isBuiltin) {
            display().isBuiltin = value;
            return true;
        }
        return unknownMember();
    }
    bool number_integer(number_integer_t value) override { return integer(value); }
    bool number_unsigned(number_unsigned_t value) override {
        if (skipping()) return true;
        if (stack_.empty()) return false;
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return top() == Context::framePair ? real(static_cast<double>(value)) : unknownMember();
        return integer(static_cast<std::int64_t>(value));
    }
    bool number_float(number_float_t value, const string_t&) override {
        if (skipping()) return true;
        if (stack_.empty()) return false;
        // Integer fields leave reals to the tree, which tells a whole one from a rounded one.
        if (top() == Context::framePair) return std::isfinite(value) && real(value);
        return unknownMember();
    }
    bool string(string_t& value) override {
        if (skipping()) return true;
        if (stack_.empty()) return false;
        switch (top()) {
            case Context::activeLayouts:
                file_.activeLayouts.insert_or_assign(std::move(mapKey_), std::move(value));
                return true;
            case Context::layout:
                switch (field_) {
                    case Field::configID:
                        layout().configID = std::move(value);
                        return true;
                    case Field::name:
                        layout().name = std::move(value);
                        return true;
                    case Field::layoutName:
                        layout().layoutName = std::move(value);
                        return true;
                    case Field::savedAt: {
                        const auto date = OrdaluxJSON::iso.date(value);
                        if (date) layout().savedAt = *date;
                        return date.has_value();
                    }
                    default:
                        return unknownMember();
                }
            case Context::display:
                switch (field_) {
                    case Field::uuid:
                        display().uuid = std::move(value);
                        return true;
                    case Field::edidUUID:
                        display().edidUUID = std::move(value);
                        return true;
                    case Field::name:
                        display().name = std::move(value);
                        return true;
                    default:
                        return unknownMember();
                }
            case Context::window:
                switch (field_) {
                    case Field::appName:
                        window().appName = std::move(value);
                        return true;
                    case Field::bundleID:
                        window().bundleID = std::move(value);
                        return true;
                    case Field::title:
                        window().title = std::move(value);
                        return true;
                    case Field::displayUUID:
                        window().displayUUID = std::move(value);
                        return true;
                    default:
                        return unknownMember();
                }
            default:
                return unknownMember();
        }
    }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override {
        if (skipping()) return enterSkip();
        if (startsSkip()) return true;
        if (stack_.empty()) return push(Context::root);
        switch (top()) {
            case Context::root:
                return field_ == Field::activeLayouts && push(Context::activeLayouts);
            case Context::layouts:
                file_.layouts.emplace_back();
                return push(Context::layout);
            case Context::displays:
                layout().displays.emplace_back();
                return push(Context::display);
            case Context::windows:
                layout().windows.emplace_back();
                return push(Context::window);
            default:
                return false;
        }
    }
    bool end_object() override {
        if (skipping()) return endSkip();
        const std::uint32_t required = [&] {
            switch (top()) {
                case Context::root:
                    return bit(Field::activeLayouts) | bit(Field::layouts);
                case Context::layout:
                    return bit(Field::configID) | bit(Field::name) | bit(Field::layoutName) |
                           bit(Field::savedAt) | bit(Field::displays) | bit(Field::windows);
                case Context::display:
                    return bit(Field::uuid) | bit(Field::edidUUID) | bit(Field::name) |
                           bit(Field::isBuiltin) | bit(Field::frame) | bit(Field::visibleFrame);
                case Context::window:
                    return bit(Field::appName) | bit(Field::bundleID) | bit(Field::title) |
                           bit(Field::displayUUID) | bit(Field::frame) | bit(Field::zOrder);
                default:
                    return std::uint32_t{0};
            }
        }();
        if ((seen_.back() & required) != required) return false;
        pop();
        return true;
    }
    bool start_array(std::size_t) override {
        if (skipping()) return enterSkip();
        if (startsSkip()) return true;
        if (stack_.empty()) return false;
        switch (top()) {
            case Context::root:
                return field_ == Field::layouts && push(Context::layouts);
            case Context::layout:
                if (field_ == Field::displays) return push(Context::displays);
                return field_ == Field::windows && push(Context::windows);
            case Context::display:
                if (field_ == Field::frame) return startFrame(&display().frame);
                return field_ == Field::visibleFrame && startFrame(&display().visibleFrame);
            case Context::window:
                if (field_ == Field::frame) return startFrame(&window().frame);
                if (field_ != Field::unitCell) return false;
                window().unitCell.emplace();
                return startFrame(&*window().unitCell);
            case Context::frame:
                if (frameCount_ >= 4) return false;
                pairStart_ = frameCount_;
                return push(Context::framePair);
            default:
                return false;
        }
    }
    bool end_array() override {
        if (skipping()) return endSkip();
        switch (top()) {
            case Context::frame:
                if (frameCount_ != 4) return false;
                *frameTarget_ =
                    Rect::make(frameValues_[0], frameValues_[1], frameValues_[2], frameValues_[3]);
                break;
            case Context::framePair:
                if (frameCount_ - pairStart_ != 2) return false;
                break;
            default:
                break;
        }
        pop();
        return true;
    }
    bool key(string_t& key) override {
        if (skipping()) return true;
        if (top() == Context::activeLayouts) {
            mapKey_ = std::move(key);
            return true;
        }
        field_ = fieldNamed(top(), key);
        if (field_ == Field::unknown) return true;
        if (seen_.back() & bit(field_)) return false;  // a repeated key: the tree keeps the last
        seen_.back() |= bit(field_);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool complete() const { return stack_.empty(); }

  private:
    enum class Context {
        root,
        activeLayouts,
        layouts,
        layout,
        displays,
        display,
        windows,
        window,
        frame,
        framePair
    };
    enum class Field {
        unknown,
        activeLayouts,
        layouts,
        configID,
        name,
        layoutName,
        savedAt,
        displays,
        windows,
        uuid,
        edidUUID,
        isBuiltin,
        frame,
        visibleFrame,
        appName,
        bundleID,
        title,
        displayUUID,
        zOrder,
        unitCell,
        cellDisplayIndex,
    };

    static std::uint32_t bit(Field field) { return std::uint32_t{1} << static_cast<unsigned>(field); }
    static bool isObject(Context context) {
        return context == Context::root || context == Context::layout || context == Context::display ||
               context == Context::window;
    }
    static Field fieldNamed(Context context, std::string_view key) {
        static const std::map<std::string_view, Field, std::less<>> root{
            {"activeLayouts", Field::activeLayouts}, {"layouts", Field::layouts}};
        static const std::map<std::string_view, Field, std::less<>> layout{
            {"configID", Field::configID}, {"name", Field::name},         {"layoutName", Field::layoutName},
            {"savedAt", Field::savedAt},   {"displays", Field::displays}, {"windows", Field::windows}};
        static const std::map<std::string_view, Field, std::less<>> display{
            {"uuid", Field::uuid},   {"edidUUID", Field::edidUUID},
            {"name", Field::name},   {"isBuiltin", Field::isBuiltin},
            {"frame", Field::frame}, {"visibleFrame", Field::visibleFrame}};
        static const std::map<std::string_view, Field, std::less<>> window{
            {"appName", Field::appName},   {"bundleID", Field::bundleID},
            {"title", Field::title},       {"displayUUID", Field::displayUUID},
            {"frame", Field::frame},       {"zOrder", Field::zOrder},
            {"unitCell", Field::unitCell}, {"cellDisplayIndex", Field::cellDisplayIndex}};
        const auto& names = context == Context::root      ? root
                            : context == Context::layout  ? layout
                            : context == Context::display ? display
                                                          : window;
        auto found = names.find(key);
        return found == names.end() ? Field::unknown : found->second;
    }

    Context top() const { return stack_.back(); }
    bool push(Context context) {
        stack_.push_back(context);
        seen_.push_back(0);
        field_ = Field::unknown;
        return true;
    }
    void pop() {
        stack_.pop_back();
        seen_.pop_back();
    }
    Layout& layout() { return file_.layouts.back(); }
    DisplayInfo& display() { return layout().displays.back(); }
    WindowRecord& window() { return layout().windows.back(); }

    bool skipping() const { return skipDepth_ > 0; }
    // A container under a key nothing reads: skipped whole.
    bool startsSkip() {
        if (stack_.empty() || !isObject(top()) || field_ != Field::unknown) return false;
        skipDepth_ = 1;
        return true;
    }
    bool enterSkip() {
        ++skipDepth_;
        return true;
    }
    bool endSkip() {
        --skipDepth_;
        return true;
    }
    // A scalar value: fine under a key nothing reads, a fault anywhere else.
    bool unknownMember() const { return !stack_.empty() && isObject(top()) && field_ == Field::unknown; }

    bool integer(std::int64_t value) {
        if (skipping()) return true;
        if (stack_.empty()) return false;
        switch (top()) {
            case Context::window:
                if (field_ == Field::zOrder) {
                    window().zOrder = value;
                    return true;
                }
                if (field_ == Field::cellDisplayIndex) {
                    window().cellDisplayIndex = value;
                    return true;
                }
                return unknownMember();
            case Context::framePair:
                return real(static_cast<double>(value));
            default:
                return unknownMember();
        }
    }
    bool real(double value) {
        if (top() != Context::framePair || frameCount_ - pairStart_ >= 2) return false;
        frameValues_[frameCount_++] = value;
        return true;
    }
    bool startFrame(Rect* target) {
        frameTarget_ = target;
        frameCount_ = 0;
        return push(Context::frame);
    }

    LayoutFile& file_;
    std::vector<Context> stack_;
    std::vector<std::uint32_t> seen_;
    Field field_ = Field::unknown;
    std::string mapKey_;
    int skipDepth_ = 0;
    Rect* frameTarget_ = nullptr;
    double frameValues_[4] = {0, 0, 0, 0};
    int frameCount_ = 0;
    int pairStart_ = 0;
};

}  // namespace

bool JSONCoding<LayoutFile>::read(std::string_view bytes, LayoutFile& value) {
    LayoutFileSaxReader reader(value);
    return Json::sax_parse(bytes.begin(), bytes.end(), &reader) && reader.complete();
}

}  // namespace ordalux
