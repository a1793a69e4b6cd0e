#pragma once

// The layout's half of the readers that take a store's text straight into its records: the files
// that hold layouts (layouts.json, scenes.json) read each one through it. Brings in the JSON
// library's whole header.
#include "core/base/JSONSaxReader.h"
#include "core/model/Layout.h"

namespace ordalux {

// Reads layout objects and all they hold. A file's reader opens one with enterLayout when its
// object starts, numbers its own contexts from firstFileContext and its fields from
// firstFileField, and hands the hooks' events at the layout's places on to this class.
class LayoutSaxReader : public JSONSaxReader {
  protected:
    enum : Context {
        layoutContext = firstContext,
        displaysContext,
        displayContext,
        windowsContext,
        windowContext,
        firstFileContext
    };
    enum : Field {
        configIDField = 1,
        nameField,
        layoutNameField,
        savedAtField,
        displaysField,
        windowsField,
        uuidField,
        edidUUIDField,
        isBuiltinField,
        frameField,
        visibleFrameField,
        appNameField,
        bundleIDField,
        titleField,
        displayUUIDField,
        zOrderField,
        unitCellField,
        cellDisplayIndexField,
        firstFileField
    };

    bool enterLayout(Layout& layout);

    Field fieldNamed(Context context, std::string_view key) const override;
    std::uint64_t requiredFields(Context context) const override;
    bool text(std::string& value) override;
    bool flag(bool value) override;
    bool integer(std::int64_t value) override;
    bool nullValue() override;
    bool object() override;
    bool array() override;

  private:
    DisplayInfo& display() { return layout_->displays.back(); }
    WindowRecord& window() { return layout_->windows.back(); }

    Layout* layout_ = nullptr;
};

}  // namespace ordalux
