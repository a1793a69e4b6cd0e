#include "core/model/AppRule.h"

#include "core/base/JSONSaxReader.h"
#include "core/base/OrdaluxJSON.h"
#include "core/model/RecordEquality.h"

namespace ordalux {

bool AppRule::operator==(const AppRule& other) const {
    return RecordEquality::text(bundleID, other.bundleID) && ignored == other.ignored &&
           restoreSize == other.restoreSize;
}

Json JSONCoding<AppRule>::encode(const AppRule& value) {
    Json object = Json::object();
    object["bundleID"] = value.bundleID;
    object["ignored"] = value.ignored;
    object["restoreSize"] = value.restoreSize;
    return object;
}

void JSONCoding<AppRule>::write(JSONWriter& writer, const AppRule& value) {
    writer.beginObject();
    writer.member("bundleID", value.bundleID);
    writer.member("ignored", value.ignored);
    writer.member("restoreSize", value.restoreSize);
    writer.endObject();
}

AppRule JSONCoding<AppRule>::decode(const JSONReader& reader) {
    reader.expectObject();
    AppRule value;
    value.bundleID = reader.required<std::string>("bundleID");
    value.ignored = reader.required<bool>("ignored");
    value.restoreSize = reader.required<bool>("restoreSize");
    return value;
}

namespace {

class AppRulesSaxReader final : public JSONSaxReader {
  public:
    explicit AppRulesSaxReader(std::vector<AppRule>& rules) : rules_(rules) {}

  private:
    enum : Context { rulesContext = firstContext, ruleContext };
    enum : Field { bundleIDField = 1, ignoredField, restoreSizeField };

    Context rootContext() const override { return rulesContext; }
    bool rootIsArray() const override { return true; }
    Field fieldNamed(Context context, std::string_view key) const override {
        static const FieldNames rule{
            {"bundleID", bundleIDField}, {"ignored", ignoredField}, {"restoreSize", restoreSizeField}};
        return context == ruleContext ? lookUp(rule, key) : unknownField;
    }
    std::uint64_t requiredFields(Context) const override {
        return bit(bundleIDField) | bit(ignoredField) | bit(restoreSizeField);
    }
    bool text(std::string& value) override {
        if (top() != ruleContext || field() != bundleIDField) return false;
        rules_.back().bundleID = std::move(value);
        return true;
    }
    bool flag(bool value) override {
        if (top() != ruleContext) return false;
        if (field() == ignoredField) {
            rules_.back().ignored = value;
            return true;
        }
        if (field() != restoreSizeField) return false;
        rules_.back().restoreSize = value;
        return true;
    }
    bool object() override {
        if (top() != rulesContext) return false;
        rules_.emplace_back();
        return push(ruleContext);
    }
    bool array() override { return false; }

    std::vector<AppRule>& rules_;
};

}  // namespace

bool JSONCoding<AppRule>::readArray(std::string_view bytes, std::vector<AppRule>& rules) {
    AppRulesSaxReader reader(rules);
    return reader.parse(bytes);
}

}  // namespace ordalux
