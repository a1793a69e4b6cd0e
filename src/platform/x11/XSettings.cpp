#include "platform/x11/XSettings.h"

namespace ordalux::XSettings {

namespace {

enum : std::uint8_t { lsbFirst = 0, msbFirst = 1 };
enum : std::uint8_t { typeInteger = 0, typeString = 1, typeColour = 2 };

// A cursor over the bytes that never reads past their end.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size, bool bigEndian)
        : data_(data), size_(size), bigEndian_(bigEndian) {}

    std::size_t left() const { return size_ - at_; }
    bool skip(std::size_t n) {
        if (n > left()) return false;
        at_ += n;
        return true;
    }
    // Skips the padding that brings `n` bytes up to a multiple of four.
    bool skipPadding(std::size_t n) { return skip((4 - n % 4) % 4); }
    std::optional<std::uint8_t> card8() {
        if (left() < 1) return std::nullopt;
        return data_[at_++];
    }
    std::optional<std::uint16_t> card16() {
        if (left() < 2) return std::nullopt;
        const std::uint16_t a = data_[at_], b = data_[at_ + 1];
        at_ += 2;
        return static_cast<std::uint16_t>(bigEndian_ ? (a << 8) | b : (b << 8) | a);
    }
    std::optional<std::uint32_t> card32() {
        if (left() < 4) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t byte = data_[at_ + static_cast<std::size_t>(bigEndian_ ? i : 3 - i)];
            v = (v << 8) | byte;
        }
        at_ += 4;
        return v;
    }
    std::optional<std::string> text(std::size_t n) {
        if (n > left()) return std::nullopt;
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool bigEndian_;
};

std::optional<Table> refuse(Refusal* refusal, const char* kind, std::string why) {
    if (refusal) *refusal = {kind, std::move(why)};
    return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> Table::integer(const std::string& name) const {
    auto it = settings.find(name);
    if (it == settings.end()) return std::nullopt;
    if (const auto* value = std::get_if<std::int32_t>(&it->second)) return *value;
    return std::nullopt;
}

std::optional<Table> parse(const std::uint8_t* data, std::size_t size, Refusal* refusal) {
    if (!data || size < 12) {
        if (refusal) *refusal = Refusal::plain("shorter than its header");
        return std::nullopt;
    }
    const std::uint8_t order = data[0];
    if (order != lsbFirst && order != msbFirst)
        return refuse(refusal, "unknown byte order", "unknown byte order " + std::to_string(order));
    Reader in(data, size, order == msbFirst);
    in.skip(4);  // the byte order and three unused bytes
    Table table;
    table.serial = *in.card32();
    const std::uint32_t count = *in.card32();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string which = "setting " + std::to_string(i + 1) + " of " + std::to_string(count);
        // Each setting takes at least 12 bytes: a count past the data is found at once.
        if (in.left() < 12)
            return refuse(refusal, "a setting is missing", which + " is missing: the data ends");
        const std::uint8_t type = *in.card8();
        in.skip(1);
        const std::uint16_t nameLength = *in.card16();
        auto name = in.text(nameLength);
        if (!name || !in.skipPadding(nameLength))
            return refuse(refusal, "a name runs past the end", which + ": its name runs past the end");
        if (!in.card32())
            return refuse(refusal, "a setting ends early", which + " ends early");  // its last change
        Value value;
        switch (type) {
            case typeInteger: {
                auto v = in.card32();
                if (!v) return refuse(refusal, "a setting ends early", which + " ends early");
                value = static_cast<std::int32_t>(*v);
                break;
            }
            case typeString: {
                auto length = in.card32();
                std::optional<std::string> text;
                if (length) text = in.text(*length);
                if (!text || !in.skipPadding(*length))
                    return refuse(refusal, "a text runs past the end",
                                  which + ": its text runs past the end");
                value = std::move(*text);
                break;
            }
            case typeColour: {
                // Stored in the order red, blue, green, alpha.
                Colour c;
                auto red = in.card16(), blue = in.card16(), green = in.card16(), alpha = in.card16();
                if (!red || !blue || !green || !alpha)
                    return refuse(refusal, "a setting ends early", which + " ends early");
                c.red = *red;
                c.green = *green;
                c.blue = *blue;
                c.alpha = *alpha;
                value = c;
                break;
            }
            default:
                return refuse(refusal, "an unknown type",
                              which + " has the unknown type " + std::to_string(type));
        }
        if (!table.settings.emplace(std::move(*name), std::move(value)).second)
            return refuse(refusal, "a name given twice", which + " repeats a name");
    }
    return table;
}

}  // namespace ordalux::XSettings
