#pragma once

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/base/Uuid.h"
#include "core/model/Layout.h"
#include "core/model/SceneRecord.h"

namespace ordalux {

// Records with texts and numbers of every kind the serializer treats apart, drawn at random.
class RandomRecordValues {
  public:
    explicit RandomRecordValues(unsigned seed) : random_(seed) {}

    std::string text() {
        static const std::vector<std::string> pieces{"a",
                                                     "Z",
                                                     " ",
                                                     "/",
                                                     "//",
                                                     "\\",
                                                     "\"",
                                                     "\b",
                                                     "\f",
                                                     "\n",
                                                     "\r",
                                                     "\t",
                                                     std::string(1, '\0'),
                                                     "\x01",
                                                     "\x1F",
                                                     "\x7F",
                                                     "\u00e9",
                                                     "\u2014",
                                                     "\U0001F600",
                                                     "e\u0301",
                                                     "{",
                                                     "]",
                                                     ":",
                                                     ",",
                                                     "\\u0041",
                                                     "0"};
        std::string out;
        const int count = pick(0, 12);
        for (int i = 0; i < count; ++i)
            out += pieces[static_cast<std::size_t>(pick(0, int(pieces.size()) - 1))];
        return out;
    }
    double number() {
        switch (pick(0, 9)) {
            case 0:
                return pick(-5000, 5000);
            case 1:
                return pick(-5000, 5000) / 4.0;
            case 2:
                return std::ldexp(static_cast<double>(pick(1, 1 << 30)), pick(-1074, 990));
            case 3:
                return -std::ldexp(static_cast<double>(pick(1, 1 << 30)), pick(-60, 80));
            case 4:
                return 9007199254740992.0 + 2.0 * pick(-3, 3);
            case 5:
                return -0.0;
            case 6:
                return std::uniform_real_distribution<double>(-1e6, 1e6)(random_);
            case 7:
                return std::numeric_limits<double>::max() * (pick(0, 1) ? 1 : -1);
            case 8:
                return std::numeric_limits<double>::denorm_min();
            default:
                return 0.1 * pick(-100, 100);
        }
    }
    std::int64_t integer() {
        switch (pick(0, 3)) {
            case 0:
                return std::numeric_limits<std::int64_t>::min();
            case 1:
                return std::numeric_limits<std::int64_t>::max();
            default:
                return std::uniform_int_distribution<std::int64_t>(-1000000, 1000000)(random_);
        }
    }
    Rect rect() { return Rect::make(number(), number(), number(), number()); }
    Date date() {
        return dateFromUnixSeconds(
            std::uniform_int_distribution<std::int64_t>(-62167219200, 253402300799)(random_));
    }
    bool flag() { return pick(0, 1) == 1; }
    std::map<std::string, std::string> map() {
        std::map<std::string, std::string> out;
        for (int i = pick(0, 4); i > 0; --i) out[text()] = text();
        return out;
    }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    Layout layout() {
        Layout layout{text(), text(), text(), date(), {}, {}};
        for (int i = pick(0, 3); i > 0; --i)
            layout.displays.push_back(DisplayInfo{text(), text(), text(), flag(), rect(), rect()});
        for (int i = pick(0, 5); i > 0; --i) {
            WindowRecord window{text(), text(), text(), text(), rect(), integer()};
            if (flag()) window.unitCell = rect();
            if (flag()) window.cellDisplayIndex = integer();
            layout.windows.push_back(window);
        }
        return layout;
    }
    SceneRecord scene() {
        SceneRecord scene{Uuid::random(), text(),
                          text(),         date(),
                          flag(),         flag(),
                          flag(),         std::nullopt,
                          std::nullopt,   allPresetGutters[static_cast<std::size_t>(pick(0, 2))],
                          layout(),       map()};
        if (flag()) scene.wallpaperPath = text();
        if (flag()) scene.hotKey = HotKeyCombo{static_cast<std::uint32_t>(pick(0, 200)), 0xFFFFFFFFu};
        return scene;
    }

  private:
    std::mt19937 random_;
};

}  // namespace ordalux
