#include "core/base/Uuid.h"

#include <uuid/uuid.h>

#include <cstring>
#include <mutex>

namespace ordalux {

namespace {

std::mutex& generatorMutex() {
    static std::mutex mutex;
    return mutex;
}

Uuid::Generator& installedGenerator() {
    static Uuid::Generator generator;
    return generator;
}

Uuid::Bytes randomBytes(std::mt19937_64& engine) {
    Uuid::Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t word = engine();
        for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    return bytes;
}

Uuid versionFour(Uuid::Bytes bytes) {
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Uuid Uuid::random() {
    {
        std::lock_guard lock(generatorMutex());
        if (installedGenerator()) return versionFour(installedGenerator()());
    }
    // libuuid draws from the kernel's random source, so identifiers cannot be predicted from
    // earlier ones (a seeded engine's can).
    uuid_t drawn;
    uuid_generate_random(drawn);
    Bytes bytes{};
    static_assert(sizeof drawn == sizeof bytes);
    std::memcpy(bytes.data(), drawn, bytes.size());
    return versionFour(bytes);
}

Uuid Uuid::random(std::mt19937_64& engine) { return versionFour(randomBytes(engine)); }

void Uuid::setGenerator(Generator generator) {
    std::lock_guard lock(generatorMutex());
    installedGenerator() = std::move(generator);
}

std::optional<Uuid> Uuid::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int high = hexValue(text[i]);
        int low = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        bytes[out++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return Uuid(bytes);
}

std::string Uuid::uuidString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(digits[bytes_[i] >> 4]);
        text.push_back(digits[bytes_[i] & 0x0F]);
    }
    return text;
}

}  // namespace ordalux
