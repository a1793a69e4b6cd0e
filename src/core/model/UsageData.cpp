#include "core/model/UsageData.h"

#include "core/base/JSONSaxReader.h"
#include "core/base/OrdaluxJSON.h"
#include "core/model/RecordEquality.h"

namespace ordalux {

bool UsageData::operator==(const UsageData& other) const {
    return RecordEquality::texts(deskIDs, other.deskIDs) && firstRecordedAt == other.firstRecordedAt &&
           restores == other.restores && sceneSwitches == other.sceneSwitches &&
           stashUses == other.stashUses && undoUses == other.undoUses &&
           windowsPutBack == other.windowsPutBack;
}

Json JSONCoding<UsageData>::encode(const UsageData& value) {
    Json object = Json::object();
    object["deskIDs"] = JSONCoding<std::vector<std::string>>::encode(value.deskIDs);
    object["firstRecordedAt"] = JSONCoding<Date>::encode(value.firstRecordedAt);
    object["restores"] = value.restores;
    object["sceneSwitches"] = value.sceneSwitches;
    object["stashUses"] = value.stashUses;
    object["undoUses"] = value.undoUses;
    object["windowsPutBack"] = value.windowsPutBack;
    return object;
}

// Keys in the order of their bytes, as the encoder sorts them.
void JSONCoding<UsageData>::write(JSONWriter& writer, const UsageData& value) {
    writer.beginObject();
    writer.member("deskIDs", value.deskIDs);
    writer.member("firstRecordedAt", value.firstRecordedAt);
    writer.member("restores", value.restores);
    writer.member("sceneSwitches", value.sceneSwitches);
    writer.member("stashUses", value.stashUses);
    writer.member("undoUses", value.undoUses);
    writer.member("windowsPutBack", value.windowsPutBack);
    writer.endObject();
}

UsageData JSONCoding<UsageData>::decode(const JSONReader& reader) {
    reader.expectObject();
    UsageData value;
    value.deskIDs = reader.required<std::vector<std::string>>("deskIDs");
    value.firstRecordedAt = reader.required<Date>("firstRecordedAt");
    value.restores = reader.required<std::int64_t>("restores");
    value.sceneSwitches = reader.required<std::int64_t>("sceneSwitches");
    value.stashUses = reader.required<std::int64_t>("stashUses");
    value.undoUses = reader.required<std::int64_t>("undoUses");
    value.windowsPutBack = reader.required<std::int64_t>("windowsPutBack");
    return value;
}

namespace {

class UsageDataSaxReader final : public JSONSaxReader {
  public:
    explicit UsageDataSaxReader(UsageData& data) : data_(data) {}

  private:
    enum : Context { rootContext_ = firstContext };
    enum : Field {
        deskIDsField = 1,
        firstRecordedAtField,
        restoresField,
        sceneSwitchesField,
        stashUsesField,
        undoUsesField,
        windowsPutBackField,
        endField
    };

    Context rootContext() const override { return rootContext_; }
    Field fieldNamed(Context context, std::string_view key) const override {
        static const FieldNames root{{"deskIDs", deskIDsField},
                                     {"firstRecordedAt", firstRecordedAtField},
                                     {"restores", restoresField},
                                     {"sceneSwitches", sceneSwitchesField},
                                     {"stashUses", stashUsesField},
                                     {"undoUses", undoUsesField},
                                     {"windowsPutBack", windowsPutBackField}};
        return context == rootContext_ ? lookUp(root, key) : unknownField;
    }
    std::uint64_t requiredFields(Context) const override { return bit(endField) - bit(deskIDsField); }
    bool text(std::string& value) override {
        return top() == rootContext_ && field() == firstRecordedAtField && date(value, data_.firstRecordedAt);
    }
    bool integer(std::int64_t value) override {
        if (top() != rootContext_) return false;
        switch (field()) {
            case restoresField:
                data_.restores = value;
                return true;
            case sceneSwitchesField:
                data_.sceneSwitches = value;
                return true;
            case stashUsesField:
                data_.stashUses = value;
                return true;
            case undoUsesField:
                data_.undoUses = value;
                return true;
            case windowsPutBackField:
                data_.windowsPutBack = value;
                return true;
            default:
                return false;
        }
    }
    bool object() override { return false; }
    bool array() override {
        return top() == rootContext_ && field() == deskIDsField && startTextList(data_.deskIDs);
    }

    UsageData& data_;
};

}  // namespace

bool JSONCoding<UsageData>::read(std::string_view bytes, UsageData& value) {
    UsageDataSaxReader reader(value);
    return reader.parse(bytes);
}

}  // namespace ordalux
