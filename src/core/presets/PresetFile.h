#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "core/base/JSONCoding.h"
#include "core/presets/ScenePreset.h"

namespace ordalux {

// A single preset as a versioned JSON file.
struct PresetFile {
    static constexpr std::int64_t currentVersion = 1;

    std::int64_t version = currentVersion;
    ScenePreset preset;

    bool operator==(const PresetFile&) const = default;

    // Why a file that is valid JSON was still refused.
    class Error : public std::exception {
      public:
        enum class Kind { unsupportedVersion };

        static Error unsupportedVersion(std::int64_t version) {
            return Error(Kind::unsupportedVersion, version);
        }

        Kind kind() const { return kind_; }
        // The version number found in the file.
        std::int64_t version() const { return version_; }
        const char* what() const noexcept override { return description_.c_str(); }

        bool operator==(const Error& other) const {
            return kind_ == other.kind_ && version_ == other.version_;
        }

      private:
        Error(Kind kind, std::int64_t version)
            : kind_(kind),
              version_(version),
              description_("unsupported preset file version " + std::to_string(version)) {}

        Kind kind_;
        std::int64_t version_;
        std::string description_;
    };

    // The file's text for the preset, at the current version: pretty-printed with sorted keys.
    // Throws EncodingError (a number that is not finite).
    static std::string encode(const ScenePreset& preset);

    // The preset of a file's text. Throws DecodingError, or Error::unsupportedVersion for any
    // version other than the current one (the rest of the file is then not looked at).
    static ScenePreset decode(std::string_view data);
};

// The JSON objects of the preset file. Keys missing on read take the file format's defaults.
template <>
struct JSONCoding<PresetSlot> {
    static Json encode(const PresetSlot& value);
    static void write(JSONWriter& writer, const PresetSlot& value);
    static PresetSlot decode(const JSONReader& reader);
};

template <>
struct JSONCoding<ScenePreset> {
    static Json encode(const ScenePreset& value);
    static void write(JSONWriter& writer, const ScenePreset& value);
    static ScenePreset decode(const JSONReader& reader);
};

template <>
struct JSONCoding<PresetFile> {
    static Json encode(const PresetFile& value);
    static void write(JSONWriter& writer, const PresetFile& value);
    static PresetFile decode(const JSONReader& reader);
};

}  // namespace ordalux
