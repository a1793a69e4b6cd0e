#include "core/SceneCatalog.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>

#include "core/Text.h"

namespace ordalux {

namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The text with diacritics removed and letter case folded, for comparisons that ignore both.
std::string folded(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString source = fromUtf8(text);
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
    if (U_FAILURE(status)) decomposed = source;
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
        i += U16_LENGTH(c);
    }
    stripped.foldCase();
    std::string out;
    stripped.toUTF8String(out);
    return out;
}

std::string trimmedOfWhiteSpace(std::string_view text) {
    const icu::UnicodeString u = fromUtf8(text);
    int32_t start = 0;
    int32_t end = u.length();
    while (start < end && u_isUWhiteSpace(u.char32At(start))) start = u.moveIndex32(start, 1);
    while (end > start) {
        const int32_t last = u.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(u.char32At(last))) break;
        end = last;
    }
    std::string out;
    u.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

}  // namespace

std::vector<SceneRecord> SceneCatalog::ordered(const std::vector<SceneRecord>& scenes,
                                               const std::string& currentConfigID) {
    struct Keyed {
        bool current;
        std::string name;
        const SceneRecord* scene;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(scenes.size());
    for (const SceneRecord& scene : scenes) {
        keyed.push_back(
            {Text::canonicallyEqual(scene.configID, currentConfigID), folded(scene.name), &scene});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.current != b.current) return a.current;
        if (a.name != b.name) return a.name < b.name;
        return a.scene->createdAt < b.scene->createdAt;
    });
    std::vector<SceneRecord> result;
    result.reserve(keyed.size());
    for (const Keyed& k : keyed) result.push_back(*k.scene);
    return result;
}

std::vector<SceneRecord> SceneCatalog::matching(const std::vector<SceneRecord>& scenes,
                                                const std::string& query) {
    const std::string trimmed = trimmedOfWhiteSpace(query);
    if (trimmed.empty()) return scenes;
    const std::string needle = folded(trimmed);
    std::vector<SceneRecord> result;
    for (const SceneRecord& scene : scenes) {
        if (folded(scene.name).find(needle) != std::string::npos) result.push_back(scene);
    }
    return result;
}

std::vector<SceneRecord> SceneCatalog::lookup(const std::vector<SceneRecord>& scenes,
                                              const std::vector<Uuid>& ids) {
    std::map<Uuid, const SceneRecord*> byID;
    for (const SceneRecord& scene : scenes) byID.emplace(scene.id, &scene);  // the first of an id stays
    std::vector<SceneRecord> result;
    for (const Uuid& id : ids) {
        if (auto found = byID.find(id); found != byID.end()) result.push_back(*found->second);
    }
    return result;
}

}  // namespace ordalux
