#include "core/automation/CalendarZone.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace ordalux {

namespace {

using std::chrono::seconds;

// The zone library marks "no later transition" with an end in the far future.
bool isOpenEnded(const date::sys_info& info) { return info.end >= date::sys_days{date::year{9999} / 1 / 1}; }

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    std::optional<std::string> name() {
        std::string out;
        if (take('<')) {
            while (!atEnd() && peek() != '>') out += text_[pos_++];
            if (!take('>')) return std::nullopt;
        } else {
            while (!atEnd() && ((peek() >= 'A' && peek() <= 'Z') || (peek() >= 'a' && peek() <= 'z')))
                out += text_[pos_++];
        }
        if (out.size() < 3) return std::nullopt;
        return out;
    }
    std::optional<int> number() {
        if (peek() < '0' || peek() > '9') return std::nullopt;
        int value = 0;
        while (peek() >= '0' && peek() <= '9') {
            value = value * 10 + (text_[pos_++] - '0');
            if (value > 100000) return std::nullopt;
        }
        return value;
    }
    // [+-]hh[:mm[:ss]], at most maxHours hours and 59 minutes and seconds.
    std::optional<seconds> clock(int maxHours) {
        int sign = 1;
        if (take('-'))
            sign = -1;
        else
            take('+');
        auto hours = number();
        if (!hours || *hours > maxHours) return std::nullopt;
        int minutes = 0, secs = 0;
        if (take(':')) {
            auto m = number();
            if (!m || *m > 59) return std::nullopt;
            minutes = *m;
            if (take(':')) {
                auto s = number();
                if (!s || *s > 59) return std::nullopt;
                secs = *s;
            }
        }
        return seconds{sign * (*hours * 3600 + minutes * 60 + secs)};
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// POSIX bounds an offset from UTC by 24 hours (and its minutes and seconds); the time of a
// change may reach 167 hours either way, as zone files write it (a change "on day 0 at 25:00").
constexpr int maxOffsetHours = 24;
constexpr int maxChangeHours = 167;

// The covered years as moments and wall times: from 0000-01-01 up to, not including, 10000-01-01.
constexpr date::sys_days firstCoveredDay{date::year{0} / 1 / 1};
constexpr date::sys_days endOfCoveredDays{date::year{10000} / 1 / 1};

}  // namespace

bool zoneArithmeticCovers(date::sys_seconds moment) {
    return moment >= firstCoveredDay && moment < endOfCoveredDays;
}

bool zoneArithmeticCovers(date::local_seconds local) {
    return zoneArithmeticCovers(date::sys_seconds{local.time_since_epoch()});
}

std::optional<PosixZoneRule> PosixZoneRule::parse(std::string_view text) {
    Reader in(text);
    PosixZoneRule rule;
    auto standardName = in.name();
    auto standardOffset = standardName ? in.clock(maxOffsetHours) : std::nullopt;
    if (!standardOffset) return std::nullopt;
    rule.standardName_ = *standardName;
    rule.standardOffset_ = -*standardOffset;  // POSIX offsets are west of UTC
    if (in.atEnd()) return rule;
    auto daylightName = in.name();
    if (!daylightName) return std::nullopt;
    rule.daylightName_ = *daylightName;
    rule.hasDaylight_ = true;
    rule.daylightOffset_ = rule.standardOffset_ + std::chrono::hours{1};
    if (in.peek() != ',') {
        auto offset = in.clock(maxOffsetHours);
        if (!offset) return std::nullopt;
        rule.daylightOffset_ = -*offset;
    }
    for (RuleDate* when : {&rule.start_, &rule.end_}) {
        if (!in.take(',')) return std::nullopt;
        if (in.take('M')) {
            // Plain integers: optionals here trip a false maybe-uninitialized warning of GCC 12.
            int month = -1, week = -1, weekday = -1;
            if (auto m = in.number()) month = *m;
            if (in.take('.')) {
                if (auto w = in.number()) week = *w;
            }
            if (in.take('.')) {
                if (auto d = in.number()) weekday = *d;
            }
            if (month < 1 || month > 12 || week < 1 || week > 5 || weekday < 0 || weekday > 6)
                return std::nullopt;
            when->form = RuleDate::Form::monthWeekDay;
            when->month = month;
            when->week = week;
            when->weekday = weekday;
        } else {
            bool julian = in.take('J');
            auto day = in.number();
            if (!day || *day > 365 || (julian && *day < 1)) return std::nullopt;
            when->form = julian ? RuleDate::Form::julianNoLeap : RuleDate::Form::zeroBased;
            when->day = *day;
        }
        if (in.take('/')) {
            auto time = in.clock(maxChangeHours);
            if (!time) return std::nullopt;
            when->time = *time;
        }
    }
    if (!in.atEnd()) return std::nullopt;
    return rule;
}

date::local_seconds PosixZoneRule::RuleDate::in(date::year year) const {
    using namespace date;
    local_days day;
    switch (form) {
        case Form::monthWeekDay: {
            const auto month = date::month{static_cast<unsigned>(this->month)};
            const auto wd = date::weekday{static_cast<unsigned>(weekday)};
            if (week == 5) {
                day = local_days{year / month / wd[last]};
            } else {
                day = local_days{year / month / wd[static_cast<unsigned>(week)]};
            }
            break;
        }
        case Form::julianNoLeap: {
            // 1 to 365, February 29 never counted.
            day = local_days{year / January / 1} + days{this->day - 1};
            if (year.is_leap() && this->day >= 60) day += days{1};
            break;
        }
        case Form::zeroBased:
            day = local_days{year / January / 1} + days{this->day};
            break;
    }
    return day + time;
}

date::sys_info PosixZoneRule::infoFor(bool daylight, date::sys_seconds begin, date::sys_seconds end) const {
    date::sys_info info;
    info.begin = begin;
    info.end = end;
    info.offset = daylight ? daylightOffset_ : standardOffset_;
    info.save = daylight ? std::chrono::duration_cast<std::chrono::minutes>(daylightOffset_ - standardOffset_)
                         : std::chrono::minutes{0};
    info.abbrev = daylight ? daylightName_ : standardName_;
    return info;
}

std::optional<date::sys_info> PosixZoneRule::info(date::sys_seconds moment) const {
    if (!zoneArithmeticCovers(moment)) return std::nullopt;
    // The periods are labelled as reaching as far as the calendar goes; only the covered years
    // are ever asked for.
    const date::sys_seconds far{date::sys_days{date::year{32767} / 12 / 31}};
    const date::sys_seconds early{date::sys_days{date::year{-32767} / 1 / 1}};
    if (!hasDaylight_) return infoFor(false, early, far);
    const auto year = date::year_month_day{std::chrono::floor<date::days>(moment)}.year();
    std::vector<Change> changes;
    for (int step = -1; step <= 1; ++step) {
        const date::year y = year + date::years{step};
        // Daylight time starts at a local standard time and ends at a local daylight time.
        changes.push_back({date::sys_seconds{start_.in(y).time_since_epoch() - standardOffset_}, true});
        changes.push_back({date::sys_seconds{end_.in(y).time_since_epoch() - daylightOffset_}, false});
    }
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.at < b.at; });
    std::size_t last = 0;
    bool found = false;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].at <= moment) {
            last = i;
            found = true;
        }
    }
    if (!found) return infoFor(!changes.front().toDaylight, early, changes.front().at);
    const date::sys_seconds end = last + 1 < changes.size() ? changes[last + 1].at : far;
    return infoFor(changes[last].toDaylight, changes[last].at, end);
}

std::optional<date::local_info> PosixZoneRule::info(date::local_seconds local) const {
    if (!zoneArithmeticCovers(local)) return std::nullopt;
    date::local_info out{};
    std::vector<date::sys_info> valid;
    const auto earlierOffset = std::max(standardOffset_, daylightOffset_);
    const auto laterOffset = std::min(standardOffset_, daylightOffset_);
    // A wall time near the ends of the covered years may name a moment just outside them: that
    // moment reads as the period next to it.
    const auto periodAt = [this](date::sys_seconds moment) {
        const date::sys_seconds inside =
            std::clamp(moment, date::sys_seconds{firstCoveredDay},
                       date::sys_seconds{endOfCoveredDays} - std::chrono::seconds{1});
        return *info(inside);
    };
    const date::sys_info earlier = periodAt(date::sys_seconds{local.time_since_epoch() - earlierOffset});
    const date::sys_info later = periodAt(date::sys_seconds{local.time_since_epoch() - laterOffset});
    for (const date::sys_info* candidate : {&earlier, &later})
        if (candidate->offset == (candidate == &earlier ? earlierOffset : laterOffset))
            valid.push_back(*candidate);
    if (!hasDaylight_ || earlierOffset == laterOffset) {
        out.result = date::local_info::unique;
        out.first = earlier;
    } else if (valid.size() == 2) {
        out.result = date::local_info::ambiguous;
        out.first = valid[0];
        out.second = valid[1];
    } else if (valid.size() == 1) {
        out.result = date::local_info::unique;
        out.first = valid[0];
    } else {
        out.result = date::local_info::nonexistent;
        out.first = earlier;
        out.second = later;
    }
    return out;
}

namespace {

std::shared_ptr<const PosixZoneRule> readOngoingRule(const std::string& zoneName) {
    // The folder the zone library itself reads.
    const std::string path = "/usr/share/zoneinfo/" + zoneName;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only files of version 2 and later carry the rule, as "\n<rule>\n" at their very end.
    if (bytes.size() < 6 || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2' || bytes.back() != '\n')
        return nullptr;
    const auto start = bytes.rfind('\n', bytes.size() - 2);
    if (start == std::string::npos) return nullptr;
    auto rule = PosixZoneRule::parse(std::string_view(bytes).substr(start + 1, bytes.size() - start - 2));
    if (!rule) return nullptr;
    return std::make_shared<const PosixZoneRule>(*rule);
}

}  // namespace

CalendarZone::CalendarZone(const date::time_zone* zone, std::shared_ptr<const PosixZoneRule> rule)
    : zone_(zone), ongoing_(std::move(rule)), name_(std::string(zone->name())) {}

std::optional<CalendarZone> CalendarZone::named(std::string_view name) {
    try {
        const date::time_zone* zone = date::locate_zone(name);
        return CalendarZone(zone, readOngoingRule(std::string(zone->name())));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<CalendarZone> CalendarZone::fromTZ(std::string_view value) {
    // An empty TZ means UTC to the C library, so it does here too.
    if (value.empty() || value == ":") return named("UTC");
    if (value.front() == ':') value.remove_prefix(1);
    if (value.front() == '/') {
        // A zone file by its path (":/etc/localtime" is common): its name is what follows the
        // zone folder once links are followed.
        std::error_code error;
        const std::string resolved = std::filesystem::canonical(std::string(value), error).string();
        if (error) return std::nullopt;
        const std::string_view folder = "/zoneinfo/";
        const auto at = resolved.rfind(folder);
        if (at == std::string::npos) return std::nullopt;
        std::string_view name = std::string_view(resolved).substr(at + folder.size());
        if (name.substr(0, 6) == "posix/") name.remove_prefix(6);
        return named(name);
    }
    if (auto zone = named(value)) return zone;
    // A rule written out ("CET-1CEST,M3.5.0,M10.5.0/3"): the rule alone, over UTC's empty list.
    if (auto rule = PosixZoneRule::parse(value)) {
        if (auto utc = named("UTC")) {
            CalendarZone zone = *utc;
            zone.ongoing_ = std::make_shared<const PosixZoneRule>(*rule);
            zone.name_ = std::string(value);
            return zone;
        }
    }
    return std::nullopt;
}

CalendarZone CalendarZone::current() {
    // TZ rules over the system's setting, as it does for every program; a value that names no
    // zone leaves the system's.
    if (const char* tz = std::getenv("TZ")) {
        if (auto zone = fromTZ(tz)) return *zone;
    }
    try {
        const date::time_zone* zone = date::current_zone();
        return CalendarZone(zone, readOngoingRule(std::string(zone->name())));
    } catch (const std::exception&) {
    }
    if (auto utc = named("UTC")) return *utc;
    if (auto utc = named("Etc/UTC")) return *utc;
    return CalendarZone(date::locate_zone("UTC"), nullptr);
}

std::optional<date::sys_info> CalendarZone::info(date::sys_seconds moment) const {
    if (!zoneArithmeticCovers(moment)) return std::nullopt;
    date::sys_info listed = zone_->get_info(moment);
    if (!ongoing_ || !isOpenEnded(listed)) return listed;
    date::sys_info ruled = *ongoing_->info(moment);
    ruled.begin = std::max(ruled.begin, listed.begin);
    return ruled;
}

std::optional<date::local_info> CalendarZone::info(date::local_seconds local) const {
    if (!zoneArithmeticCovers(local)) return std::nullopt;
    date::local_info listed = zone_->get_info(local);
    if (!ongoing_) return listed;
    const date::sys_info& last = listed.result == date::local_info::unique ? listed.first : listed.second;
    if (!isOpenEnded(last)) return listed;
    // The open-ended period may begin right here (a zone that dropped daylight saving repeats
    // or skips wall times at its last listed change, which the ongoing rule knows nothing of),
    // so the answer comes from the periods around the moment, listed and ruled alike.
    return fromPeriods(local);
}

std::optional<date::local_info> CalendarZone::fromPeriods(date::local_seconds local) const {
    // No offset exceeds 26 hours (24:59:59 and an hour of daylight saving), so every period a
    // wall time may fall in meets this window; the window stays inside the covered years.
    const date::sys_seconds middle{local.time_since_epoch()};
    const date::sys_seconds from = std::max(middle - date::days{2}, date::sys_seconds{firstCoveredDay});
    const date::sys_seconds to = middle + date::days{2};
    std::vector<date::sys_info> periods;
    for (auto period = info(from); period && periods.size() < 16; period = info(period->end)) {
        periods.push_back(*period);
        if (period->end > to) break;
    }
    if (periods.empty()) return std::nullopt;
    date::local_info out{};
    int valid = 0;
    for (const date::sys_info& period : periods) {
        const date::sys_seconds moment{local.time_since_epoch() - period.offset};
        if (moment < period.begin || moment >= period.end) continue;
        (valid++ == 0 ? out.first : out.second) = period;
    }
    if (valid == 1) {
        out.result = date::local_info::unique;
    } else if (valid >= 2) {
        out.result = date::local_info::ambiguous;
    } else {
        // In a gap: between the period whose wall clock ended before it and the next one.
        out.result = date::local_info::nonexistent;
        bool bracketed = false;
        for (std::size_t i = 0; i + 1 < periods.size(); ++i) {
            const date::local_seconds endsAt{periods[i].end.time_since_epoch() + periods[i].offset};
            if (endsAt <= local) {
                out.first = periods[i];
                out.second = periods[i + 1];
                bracketed = true;
            }
        }
        // A wall time whose moments lie past the ends of the covered years.
        if (!bracketed) return std::nullopt;
    }
    return out;
}

std::optional<date::local_seconds> CalendarZone::toLocal(date::sys_seconds moment) const {
    const auto period = info(moment);
    if (!period) return std::nullopt;
    return date::local_seconds{moment.time_since_epoch() + period->offset};
}

}  // namespace ordalux
