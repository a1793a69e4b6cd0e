#include "core/model/LayoutSaxReader.h"

namespace ordalux {

bool LayoutSaxReader::enterLayout(Layout& layout) {
    layout_ = &layout;
    return push(layoutContext);
}

JSONSaxReader::Field LayoutSaxReader::fieldNamed(Context context, std::string_view key) const {
    static const FieldNames layout{{"configID", configIDField},     {"name", nameField},
                                   {"layoutName", layoutNameField}, {"savedAt", savedAtField},
                                   {"displays", displaysField},     {"windows", windowsField}};
    static const FieldNames display{{"uuid", uuidField},   {"edidUUID", edidUUIDField},
                                    {"name", nameField},   {"isBuiltin", isBuiltinField},
                                    {"frame", frameField}, {"visibleFrame", visibleFrameField}};
    static const FieldNames window{{"appName", appNameField},   {"bundleID", bundleIDField},
                                   {"title", titleField},       {"displayUUID", displayUUIDField},
                                   {"frame", frameField},       {"zOrder", zOrderField},
                                   {"unitCell", unitCellField}, {"cellDisplayIndex", cellDisplayIndexField}};
    switch (context) {
        case layoutContext:
            return lookUp(layout, key);
        case displayContext:
            return lookUp(display, key);
        case windowContext:
            return lookUp(window, key);
        default:
            return unknownField;
    }
}

std::uint64_t LayoutSaxReader::requiredFields(Context context) const {
    switch (context) {
        case layoutContext:
            return bit(configIDField) | bit(nameField) | bit(layoutNameField) | bit(savedAtField) |
                   bit(displaysField) | bit(windowsField);
        case displayContext:
            return bit(uuidField) | bit(edidUUIDField) | bit(nameField) | bit(isBuiltinField) |
                   bit(frameField) | bit(visibleFrameField);
        case windowContext:
            return bit(appNameField) | bit(bundleIDField) | bit(titleField) | bit(displayUUIDField) |
                   bit(frameField) | bit(zOrderField);
        default:
            return 0;
    }
}

bool LayoutSaxReader::text(std::string& value) {
    switch (top()) {
        case layoutContext:
            switch (field()) {
                case configIDField:
                    layout_->configID = std::move(value);
                    return true;
                case nameField:
                    layout_->name = std::move(value);
                    return true;
                case layoutNameField:
                    layout_->layoutName = std::move(value);
                    return true;
                case savedAtField:
                    return date(value, layout_->savedAt);
                default:
                    return false;
            }
        case displayContext:
            switch (field()) {
                case uuidField:
                    display().uuid = std::move(value);
                    return true;
                case edidUUIDField:
                    display().edidUUID = std::move(value);
                    return true;
                case nameField:
                    display().name = std::move(value);
                    return true;
                default:
                    return false;
            }
        case windowContext:
            switch (field()) {
                case appNameField:
                    window().appName = std::move(value);
                    return true;
                case bundleIDField:
                    window().bundleID = std::move(value);
                    return true;
                case titleField:
                    window().title = std::move(value);
                    return true;
                case displayUUIDField:
                    window().displayUUID = std::move(value);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

bool LayoutSaxReader::flag(bool value) {
    if (top() != displayContext || field() != isBuiltinField) return false;
    display().isBuiltin = value;
    return true;
}

bool LayoutSaxReader::integer(std::int64_t value) {
    if (top() != windowContext) return false;
    switch (field()) {
        case zOrderField:
            window().zOrder = value;
            return true;
        case cellDisplayIndexField:
            window().cellDisplayIndex = value;
            return true;
        default:
            return false;
    }
}

// The window's optional members read null as missing.
bool LayoutSaxReader::nullValue() {
    return top() == windowContext && (field() == unitCellField || field() == cellDisplayIndexField);
}

bool LayoutSaxReader::object() {
    switch (top()) {
        case displaysContext:
            layout_->displays.emplace_back();
            return push(displayContext);
        case windowsContext:
            layout_->windows.emplace_back();
            return push(windowContext);
        default:
            return false;
    }
}

bool LayoutSaxReader::array() {
    switch (top()) {
        case layoutContext:
            if (field() == displaysField) return push(displaysContext);
            return field() == windowsField && push(windowsContext);
        case displayContext:
            if (field() == frameField) return startFrame(display().frame);
            return field() == visibleFrameField && startFrame(display().visibleFrame);
        case windowContext:
            if (field() == frameField) return startFrame(window().frame);
            if (field() != unitCellField) return false;
            window().unitCell.emplace();
            return startFrame(*window().unitCell);
        default:
            return false;
    }
}

}  // namespace ordalux
