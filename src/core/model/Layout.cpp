#include "core/model/Layout.h"

#include "core/base/OrdaluxJSON.h"
#include "core/model/LayoutSaxReader.h"
#include "core/model/RecordEquality.h"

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

// Reads layouts.json: the layouts through LayoutSaxReader, the rest here.
class LayoutFileSaxReader final : public LayoutSaxReader {
  public:
    explicit LayoutFileSaxReader(LayoutFile& file) : file_(file) {}

  private:
    enum : Context { rootContext_ = firstFileContext, layoutsContext };
    enum : Field { activeLayoutsField = firstFileField, layoutsField };

    Context rootContext() const override { return rootContext_; }
    Field fieldNamed(Context context, std::string_view key) const override {
        static const FieldNames root{{"activeLayouts", activeLayoutsField}, {"layouts", layoutsField}};
        return context == rootContext_ ? lookUp(root, key) : LayoutSaxReader::fieldNamed(context, key);
    }
    std::uint64_t requiredFields(Context context) const override {
        return context == rootContext_ ? bit(activeLayoutsField) | bit(layoutsField)
                                       : LayoutSaxReader::requiredFields(context);
    }
    bool object() override {
        if (top() == rootContext_) return field() == activeLayoutsField && startTextMap(file_.activeLayouts);
        if (top() != layoutsContext) return LayoutSaxReader::object();
        return enterLayout(file_.layouts.emplace_back());
    }
    bool array() override {
        if (top() == rootContext_) return field() == layoutsField && push(layoutsContext);
        return LayoutSaxReader::array();
    }

    LayoutFile& file_;
};

}  // namespace

bool JSONCoding<LayoutFile>::read(std::string_view bytes, LayoutFile& value) {
    LayoutFileSaxReader reader(value);
    return reader.parse(bytes);
}

}  // namespace ordalux
