#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/spaces/PropertyListParser.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A preference file holding one dictionary of `keys` entries ("key0" … to small integers), in
// the XML form.
Bytes xmlDictionary(std::int64_t keys) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (std::int64_t i = 0; i < keys; ++i)
        text += "\t<key>key" + std::to_string(i) + "</key>\n\t<integer>" + std::to_string(i % 100) +
                "</integer>\n";
    text += "</dict>\n</plist>\n";
    return Bytes(text.begin(), text.end());
}

void appendBigEndian(Bytes& out, std::uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The same dictionary in the binary form: four-byte offsets and references.
Bytes binaryDictionary(std::int64_t keys) {
    const auto count = static_cast<std::uint64_t>(keys);
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    offsets.push_back(out.size());
    out.push_back(0xDF);
    out.push_back(0x13);
    appendBigEndian(out, count, 8);
    for (std::uint64_t i = 0; i < 2 * count; ++i) appendBigEndian(out, i + 1, 4);
    for (std::uint64_t i = 0; i < count; ++i) {
        offsets.push_back(out.size());
        const std::string key = "key" + std::to_string(i);
        out.push_back(static_cast<std::uint8_t>(0x50 | 0x0F));
        out.push_back(0x10);
        out.push_back(static_cast<std::uint8_t>(key.size()));
        out.insert(out.end(), key.begin(), key.end());
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        offsets.push_back(out.size());
        out.push_back(0x10);
        out.push_back(static_cast<std::uint8_t>(i % 100));
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets) appendBigEndian(out, offset, 4);
    Bytes trailer(6, 0);
    trailer.push_back(4);  // offset size
    trailer.push_back(4);  // reference size
    appendBigEndian(trailer, offsets.size(), 8);
    appendBigEndian(trailer, 0, 8);  // top object
    appendBigEndian(trailer, table, 8);
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

void parse(benchmark::State& state, const Bytes& bytes) {
    for (auto _ : state) {
        auto value = ordalux::PropertyListParser::parse(bytes);
        if (!value || !value->dictionary() ||
            value->dictionary()->size() != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("the dictionary did not parse");
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// Dictionary parsing must stay linear in the number of keys: compare the time per key
// (items_per_second) across the sizes.
void BM_XMLDictionary(benchmark::State& state) { parse(state, xmlDictionary(state.range(0))); }
void BM_BinaryDictionary(benchmark::State& state) { parse(state, binaryDictionary(state.range(0))); }
BENCHMARK(BM_XMLDictionary)->Arg(1000)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryDictionary)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
