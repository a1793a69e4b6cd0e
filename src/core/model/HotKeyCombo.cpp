#include "core/model/HotKeyCombo.h"

#include "core/base/OrdaluxJSON.h"
#include "core/model/KeyNames.h"

namespace ordalux {

const std::map<std::uint32_t, std::string>& HotKeyCombo::keyNames() {
    static const std::map<std::uint32_t, std::string> names{
        {0, "A"},       {1, "S"},       {2, "D"},       {3, "F"},  {4, "H"},  {5, "G"},       {6, "Z"},
        {7, "X"},       {8, "C"},       {9, "V"},       {11, "B"}, {12, "Q"}, {13, "W"},      {14, "E"},
        {15, "R"},      {16, "Y"},      {17, "T"},      {18, "1"}, {19, "2"}, {20, "3"},      {21, "4"},
        {22, "6"},      {23, "5"},      {24, "="},      {25, "9"}, {26, "7"}, {27, "-"},      {28, "8"},
        {29, "0"},      {30, "]"},      {31, "O"},      {32, "U"}, {33, "["}, {34, "I"},      {35, "P"},
        {36, "\u21A9"}, {37, "L"},      {38, "J"},      {39, "'"}, {40, "K"}, {41, ";"},      {42, "\\"},
        {43, ","},      {44, "/"},      {45, "N"},      {46, "M"}, {47, "."}, {48, "\u21E5"}, {49, "Space"},
        {50, "`"},      {51, "\u232B"}, {53, "\u238B"},
    };
    return names;
}

std::string HotKeyCombo::displayString() const { return hotKeyLabel(*this, KeyNameStyle::symbols); }

Json JSONCoding<HotKeyCombo>::encode(const HotKeyCombo& value) {
    Json object = Json::object();
    object["keyCode"] = value.keyCode;
    object["modifiers"] = value.modifiers;
    return object;
}

void JSONCoding<HotKeyCombo>::write(JSONWriter& writer, const HotKeyCombo& value) {
    writer.beginObject();
    writer.member("keyCode", value.keyCode);
    writer.member("modifiers", value.modifiers);
    writer.endObject();
}

HotKeyCombo JSONCoding<HotKeyCombo>::decode(const JSONReader& reader) {
    reader.expectObject();
    HotKeyCombo value;
    value.keyCode = reader.required<std::uint32_t>("keyCode");
    value.modifiers = reader.required<std::uint32_t>("modifiers");
    return value;
}

}  // namespace ordalux
