#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/base/OrdaluxJSON.h"
#include "core/presets/PresetCatalog.h"
#include "core/presets/PresetFile.h"

using namespace ordalux;

namespace {

// Decodes and returns the refusal, failing the test when the file was accepted.
template <class Failure>
Failure refusal(const std::string& text) {
    try {
        PresetFile::decode(text);
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "other failure: " << other.what() << "\n" << text;
        throw;
    }
    ADD_FAILURE() << "accepted: " << text;
    throw std::runtime_error("accepted");
}

ScenePreset catalogPresetWithEveryOption() {
    ScenePreset preset = PresetCatalog::all()[7];  // dev-desk-dual: optional slots, display 1, a fallback
    preset.hidesOtherApps = true;
    preset.closesOtherApps = true;
    preset.blurb = "Quotes \" and back\\slashes / slashes, ünïcödé";
    preset.slots[0].unitRect = Rect::make(-0.125, 1e-9, 1.5, 0.1 + 0.2);
    return preset;
}

}  // namespace

TEST(PresetFile, EveryPresetRoundTrips) {
    std::vector<ScenePreset> presets = PresetCatalog::all();
    for (PresetGutter gutter : allPresetGutters) {
        ScenePreset preset = catalogPresetWithEveryOption();
        preset.gutter = gutter;
        presets.push_back(preset);
    }
    for (const ScenePreset& preset : presets) {
        SCOPED_TRACE(preset.id);
        const std::string text = PresetFile::encode(preset);
        EXPECT_EQ(PresetFile::decode(text), preset);
        // The same preset always gives the same bytes.
        EXPECT_EQ(PresetFile::encode(PresetFile::decode(text)), text);
    }
}

TEST(PresetFile, WritesEveryKeyButAnAbsentFallback) {
    const Json file = Json::parse(PresetFile::encode(PresetCatalog::all()[7]));
    EXPECT_EQ(file["version"], 1);
    const Json& preset = file["preset"];
    std::vector<std::string> keys;
    for (const auto& [key, value] : preset.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"blurb", "closesOtherApps", "gutter", "hidesOtherApps", "id",
                                              "name", "slots", "symbol"}));
    EXPECT_EQ(preset["gutter"], "minimal");
    EXPECT_EQ(preset["slots"][0].size(), 5u);
    EXPECT_FALSE(preset["slots"][0].contains("fallbackUnitRect"));
    EXPECT_EQ(preset["slots"][2]["fallbackUnitRect"],
              Json::parse(R"({"x": 0.65, "y": 0.65, "width": 0.35, "height": 0.35})"));
    EXPECT_EQ(preset["slots"][2]["displayIndex"], 1);
    EXPECT_EQ(preset["slots"][3]["isOptional"], true);
    // Pretty-printed with sorted keys: "preset" comes before "version".
    const std::string text = PresetFile::encode(PresetCatalog::all()[7]);
    EXPECT_NE(text.find('\n'), std::string::npos);
    EXPECT_LT(text.find("\"preset\""), text.find("\"version\""));
}

TEST(PresetFile, NumbersThatAreNotFiniteCannotBeWritten) {
    ScenePreset preset = PresetCatalog::all()[0];
    preset.slots[1].unitRect.size.width = std::numeric_limits<double>::infinity();
    EXPECT_THROW(PresetFile::encode(preset), EncodingError);
    preset = PresetCatalog::all()[7];
    preset.slots[2].fallbackUnitRect->origin.x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(PresetFile::encode(preset), EncodingError);
}

TEST(PresetFile, OnlyVersionOneIsRead) {
    // Another version is refused without looking at the preset, even a broken one.
    for (const char* text : {R"({"version": 2, "preset": "not a preset"})", R"({"version": 0})",
                             R"({"version": -1, "preset": {}})"}) {
        const auto error = refusal<PresetFile::Error>(text);
        EXPECT_EQ(error.kind(), PresetFile::Error::Kind::unsupportedVersion);
        EXPECT_EQ(error.version(), Json::parse(text)["version"].get<std::int64_t>());
    }
    EXPECT_EQ(refusal<PresetFile::Error>(R"({"version": 2})"), PresetFile::Error::unsupportedVersion(2));

    // A version that is missing or not an integer is a decoding error.
    for (const char* text : {R"({"preset": {}})", R"({"version": "1", "preset": {}})", R"({"version": 1.5})",
                             R"({"version": null})", R"([1])", "not json", ""}) {
        SCOPED_TRACE(text);
        refusal<DecodingError>(text);
    }
}

TEST(PresetFile, MissingOptionalKeysTakeTheirDefaults) {
    const ScenePreset decoded = PresetFile::decode(R"({
        "version": 1,
        "preset": {
            "id": "mine", "name": "Mine",
            "slots": [{"role": "Editor", "candidates": ["a.b"], "unitRect": {"x": 0, "y": 0, "width": 1, "height": 1}}]
        }})");
    const ScenePreset expected{
        "mine",
        "Mine",
        "",
        "square.grid.2x2",
        false,
        false,
        {PresetSlot{"Editor", {"a.b"}, Rect::make(0, 0, 1, 1), false, 0, std::nullopt}},
        PresetGutter::minimal};
    EXPECT_EQ(decoded, expected);

    // Null reads like a missing key for the keys that have a default.
    const ScenePreset withNulls = PresetFile::decode(R"({
        "version": 1.0,
        "preset": {
            "id": "mine", "name": "Mine", "blurb": null, "symbol": null, "hidesOtherApps": null,
            "closesOtherApps": null, "gutter": null,
            "slots": [{"role": "Editor", "candidates": ["a.b"], "unitRect": {"x": 0, "y": 0, "width": 1, "height": 1},
                       "isOptional": null, "displayIndex": null, "fallbackUnitRect": null}]
        }})");
    EXPECT_EQ(withNulls, expected);
}

TEST(PresetFile, MalformedPresetsAreDecodingErrors) {
    const std::string slot =
        R"({"role": "R", "candidates": [], "unitRect": {"x": 0, "y": 0, "width": 1, "height": 1}})";
    auto file = [](const std::string& preset) { return R"({"version": 1, "preset": )" + preset + "}"; };
    auto withSlot = [&](const std::string& slotText) {
        return file(R"({"id": "i", "name": "N", "slots": [)" + slotText + "]}");
    };
    ASSERT_NO_THROW(PresetFile::decode(withSlot(slot)));

    const std::vector<std::string> broken{
        file("[]"),
        file(R"({"name": "N", "slots": []})"),  // no id
        file(R"({"id": "i", "slots": []})"),    // no name
        file(R"({"id": "i", "name": "N"})"),    // no slots
        file(R"({"id": "i", "name": "N", "slots": [], "gutter": "Big"})"),
        file(R"({"id": "i", "name": "N", "slots": [], "hidesOtherApps": "yes"})"),
        file(R"({"id": "i", "name": "N", "slots": [], "symbol": 3})"),
        withSlot(R"({"candidates": [], "unitRect": {"x": 0, "y": 0, "width": 1, "height": 1}})"),
        withSlot(R"({"role": "R", "unitRect": {"x": 0, "y": 0, "width": 1, "height": 1}})"),
        withSlot(
            R"({"role": "R", "candidates": ["a", 2], "unitRect": {"x": 0, "y": 0, "width": 1, "height": 1}})"),
        withSlot(R"({"role": "R", "candidates": []})"),
        withSlot(R"({"role": "R", "candidates": [], "unitRect": {"x": 0, "y": 0, "width": 1}})"),
        withSlot(R"({"role": "R", "candidates": [], "unitRect": [[0, 0], [1, 1]]})"),
        withSlot(
            R"({"role": "R", "candidates": [], "unitRect": {"x": 0, "y": 0, "width": "1", "height": 1}})"),
        withSlot(
            R"({"role": "R", "candidates": [], "unitRect": {"x": 1e999, "y": 0, "width": 1, "height": 1}})"),
        withSlot(R"({"role": "R", "candidates": [], "unitRect": {"x": 0, "y": 0, "width": 1, "height": 1},
                     "displayIndex": 1.5})"),
        withSlot(R"({"role": "R", "candidates": [], "unitRect": {"x": 0, "y": 0, "width": 1, "height": 1},
                     "isOptional": 1})"),
        withSlot(R"({"role": "R", "candidates": [], "unitRect": {"x": 0, "y": 0, "width": 1, "height": 1},
                     "fallbackUnitRect": {"x": 0}})"),
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        refusal<DecodingError>(text);
    }
}
