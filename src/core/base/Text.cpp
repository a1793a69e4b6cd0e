#include "core/base/Text.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace ordalux::Text {

namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Creating a break iterator is costly; each thread keeps one.
icu::BreakIterator* characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return it.get();
}

const icu::Normalizer2* nfcNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

// Most texts the program compares are plain ASCII, which is its own normal form; such texts
// skip ICU altogether.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether byte offset `at` of a UTF-8 text (in NFC) falls between two user-perceived characters.
bool isCharacterBoundary(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    const auto before = static_cast<unsigned char>(text[at - 1]);
    const auto after = static_cast<unsigned char>(text[at]);
    // Between two ASCII characters the only cluster that spans them is CR LF.
    if (before < 0x80 && after < 0x80) return !(before == '\r' && after == '\n');
    icu::BreakIterator* it = characterIterator();
    if (it == nullptr) return true;
    UErrorCode status = U_ZERO_ERROR;
    UText ut = UTEXT_INITIALIZER;
    utext_openUTF8(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) return true;
    it->setText(&ut, status);
    // Offsets of a UTF-8 UText are byte offsets.
    const bool boundary = U_FAILURE(status) || it->isBoundary(static_cast<int32_t>(at));
    // The iterator keeps a shallow clone of the text; leave it pointing at nothing that dangles.
    static const icu::UnicodeString nothing;
    it->setText(nothing);
    utext_close(&ut);
    return boundary;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    while (i < length) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

std::string nfc(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    const icu::Normalizer2* n = nfcNormalizer();
    if (n == nullptr || !isValidUtf8(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    // Text that is already composed (nearly all of it) needs no round trip through UTF-16.
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    if (n->isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return std::string(text);
    status = U_ZERO_ERROR;
    icu::UnicodeString normalized = n->normalize(fromUtf8(text), status);
    if (U_FAILURE(status)) return std::string(text);
    return toUtf8(normalized);
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Two different ASCII texts are both in normal form already.
    if (isAscii(a) && isAscii(b)) return false;
    return nfc(a) == nfc(b);
}

bool hasNormalizedPrefix(std::string_view nfcText, std::string_view nfcPrefix) {
    if (nfcText.substr(0, nfcPrefix.size()) != nfcPrefix) return false;
    // The prefix must end on a character boundary of the whole text: a combining mark that
    // follows it would make the last character a different one.
    return isCharacterBoundary(nfcText, nfcPrefix.size());
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    if (prefix.empty()) return true;
    if (isAscii(text) && isAscii(prefix)) return hasNormalizedPrefix(text, prefix);
    return hasNormalizedPrefix(nfc(text), nfc(prefix));
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    if (suffix.empty()) return true;
    const bool ascii = isAscii(text) && isAscii(suffix);
    const std::string t = ascii ? std::string(text) : nfc(text);
    const std::string s = ascii ? std::string(suffix) : nfc(suffix);
    if (s.size() > t.size() || t.compare(t.size() - s.size(), s.size(), s) != 0) return false;
    return isCharacterBoundary(t, t.size() - s.size());
}

std::string lowercased(std::string_view text) {
    icu::UnicodeString u = fromUtf8(text);
    u.toLower(icu::Locale::getRoot());
    return toUtf8(u);
}

std::string uppercased(std::string_view text) {
    icu::UnicodeString u = fromUtf8(text);
    u.toUpper(icu::Locale::getRoot());
    return toUtf8(u);
}

std::size_t graphemeCount(std::string_view text) {
    if (text.empty()) return 0;
    const icu::UnicodeString u = fromUtf8(text);
    icu::BreakIterator* it = characterIterator();
    if (it == nullptr) return static_cast<std::size_t>(u.countChar32());
    it->setText(u);
    std::size_t count = 0;
    for (int32_t pos = it->next(); pos != icu::BreakIterator::DONE; pos = it->next()) ++count;
    return count;
}

std::string folded(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString source = fromUtf8(text);
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
    if (U_FAILURE(status)) decomposed = source;
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
        i += U16_LENGTH(c);
    }
    stripped.foldCase();
    return toUtf8(stripped);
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
    return toUtf8(u.tempSubStringBetween(start, end));
}

std::vector<std::string> graphemes(std::string_view text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    const icu::UnicodeString u = fromUtf8(text);
    icu::BreakIterator* it = characterIterator();
    if (it == nullptr) {
        for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1))
            out.push_back(toUtf8(icu::UnicodeString(u.char32At(i))));
        return out;
    }
    it->setText(u);
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
        out.push_back(toUtf8(icu::UnicodeString(u, start, end - start)));
    return out;
}

bool startsWithLetterOrNumber(std::string_view text) {
    if (text.empty()) return false;
    const icu::UnicodeString u = fromUtf8(text);
    const UChar32 c = u.char32At(0);
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

int localizedCompare(std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status)) return a < b ? -1 : (a == b ? 0 : 1);
    UErrorCode cmpStatus = U_ZERO_ERROR;
    UCollationResult r =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), cmpStatus);
    if (U_FAILURE(cmpStatus)) return a < b ? -1 : (a == b ? 0 : 1);
    return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

std::string repairedUtf8(std::string_view text) {
    const auto length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    std::string out;
    out.reserve(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        if (bytes[i] < 0x80) {
            out += static_cast<char>(bytes[i++]);
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, length, c);  // on an ill-formed sequence, steps over its maximal part
        if (c < 0) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(text.data() + start, static_cast<std::size_t>(i - start));
        }
    }
    return out;
}

std::string inQuotes(std::string_view text) { return "\u201C" + std::string(text) + "\u201D"; }

}  // namespace ordalux::Text
