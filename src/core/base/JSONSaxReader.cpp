#include "core/base/JSONSaxReader.h"

#include <cmath>
#include <limits>

namespace ordalux {

bool JSONSaxReader::parse(std::string_view bytes) {
    return Json::sax_parse(bytes.begin(), bytes.end(), this) && stack_.empty() && skipDepth_ == 0;
}

bool JSONSaxReader::flag(bool) { return false; }
bool JSONSaxReader::integer(std::int64_t) { return false; }
bool JSONSaxReader::nullValue() { return false; }

bool JSONSaxReader::null() {
    if (skipping() || unknownMember()) return true;
    return !stack_.empty() && nullValue();
}

bool JSONSaxReader::boolean(bool value) {
    if (skipping() || unknownMember()) return true;
    return !stack_.empty() && flag(value);
}

bool JSONSaxReader::number_integer(number_integer_t value) {
    if (skipping() || unknownMember()) return true;
    if (stack_.empty()) return false;
    if (top() == framePairContext) return real(static_cast<double>(value));
    return integer(value);
}

bool JSONSaxReader::number_unsigned(number_unsigned_t value) {
    if (skipping() || unknownMember()) return true;
    if (stack_.empty()) return false;
    if (top() == framePairContext) return real(static_cast<double>(value));
    // Integer fields leave what does not fit to the tree, which names it.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    return integer(static_cast<std::int64_t>(value));
}

bool JSONSaxReader::number_float(number_float_t value, const string_t&) {
    if (skipping() || unknownMember()) return true;
    if (stack_.empty()) return false;
    // Integer fields leave reals to the tree, which tells a whole one from a rounded one.
    return top() == framePairContext && std::isfinite(value) && real(value);
}

bool JSONSaxReader::string(string_t& value) {
    if (skipping() || unknownMember()) return true;
    if (stack_.empty()) return false;
    switch (top()) {
        case textMapContext:
            textMap_->insert_or_assign(std::move(mapKey_), std::move(value));
            return true;
        case textListContext:
            textList_->push_back(std::move(value));
            return true;
        case frameContext:
        case framePairContext:
            return false;
        default:
            return text(value);
    }
}

bool JSONSaxReader::startsSkip() {
    if (!unknownMember()) return false;
    skipDepth_ = 1;
    return true;
}

bool JSONSaxReader::start_object(std::size_t) {
    if (skipping()) return ++skipDepth_ > 0;
    if (startsSkip()) return true;
    openingObject_ = true;
    if (stack_.empty()) return !rootIsArray() && push(rootContext());
    switch (top()) {
        case frameContext:
        case framePairContext:
        case textMapContext:
        case textListContext:
            return false;
        default:
            return object();
    }
}

bool JSONSaxReader::end_object() {
    if (skipping()) return --skipDepth_ >= 0;
    const std::uint64_t required = top() == textMapContext ? 0 : requiredFields(top());
    const std::uint64_t seen = stack_.back().seen;
    if ((seen & required) != required || !endsWell(top(), seen)) return false;
    stack_.pop_back();
    return true;
}

bool JSONSaxReader::start_array(std::size_t) {
    if (skipping()) return ++skipDepth_ > 0;
    if (startsSkip()) return true;
    openingObject_ = false;
    if (stack_.empty()) return rootIsArray() && push(rootContext());
    switch (top()) {
        case frameContext:
            if (frameCount_ >= 4) return false;
            pairStart_ = frameCount_;
            return push(framePairContext);
        case framePairContext:
        case textMapContext:
        case textListContext:
            return false;
        default:
            return array();
    }
}

bool JSONSaxReader::end_array() {
    if (skipping()) return --skipDepth_ >= 0;
    switch (top()) {
        case frameContext:
            if (frameCount_ != 4) return false;
            *frameTarget_ = Rect::make(frameValues_[0], frameValues_[1], frameValues_[2], frameValues_[3]);
            break;
        case framePairContext:
            if (frameCount_ - pairStart_ != 2) return false;
            break;
        default:
            break;
    }
    stack_.pop_back();
    return true;
}

bool JSONSaxReader::key(string_t& key) {
    if (skipping()) return true;
    if (top() == textMapContext) {
        mapKey_ = std::move(key);
        return true;
    }
    field_ = fieldNamed(top(), key);
    if (field_ == unknownField) return true;
    std::uint64_t& seen = stack_.back().seen;
    if (seen & bit(field_)) return false;  // a repeated key: the tree keeps the last
    seen |= bit(field_);
    return true;
}

bool JSONSaxReader::push(Context context) {
    stack_.push_back(Level{context, openingObject_, 0});
    field_ = unknownField;
    return true;
}

bool JSONSaxReader::startFrame(Rect& target) {
    if (openingObject_) return false;
    frameTarget_ = &target;
    frameCount_ = 0;
    return push(frameContext);
}

bool JSONSaxReader::startTextMap(std::map<std::string, std::string>& target) {
    if (!openingObject_) return false;
    textMap_ = &target;
    return push(textMapContext);
}

bool JSONSaxReader::startTextList(std::vector<std::string>& target) {
    if (openingObject_) return false;
    textList_ = &target;
    return push(textListContext);
}

bool JSONSaxReader::date(const std::string& text, Date& target) {
    const auto parsed = OrdaluxJSON::iso.date(text);
    if (parsed) target = *parsed;
    return parsed.has_value();
}

bool JSONSaxReader::real(double value) {
    if (frameCount_ - pairStart_ >= 2) return false;
    frameValues_[frameCount_++] = value;
    return true;
}

}  // namespace ordalux
