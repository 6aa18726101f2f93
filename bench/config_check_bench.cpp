// The configuration check of a full configuration (48 blocks), as it runs before every
// download: silently, into a memo, and into a memo with a finding in every block.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ConfigCheck.h"
#include "OASiKonfiguration.h"

namespace {

class BenchCheckHost : public IConfigCheckHost {
public:
    BenchCheckHost()
    {
        DeviceRow input;
        input.Data = {4, 20, kTypeDependentInput, 1, 2, 2, 2, 20, 6000, 600};
        DeviceRow edm;
        edm.Data = {25, 60, kTypeEdm, 0, 0, 0, 2, 10, 1000, 60};
        catalogue_ = DeviceCatalogue({input, edm});
    }
    std::string Text(std::string_view key) const override { return std::string(key); }
    std::string DeviceKindText(int, const DeviceRecord&) const override { return "two-channel dependent"; }
    StDeviceData GetDeviceData(int key, int type) const override { return catalogue_.GetDeviceData(key, type); }
    bool IsMutingEnabled() const override { return true; }

private:
    DeviceCatalogue catalogue_;
};

// 48 blocks on two independent OSSDs: 20 inputs, 2 activation switches, 20 OR gates of six
// inputs each, 2 EDMs, 2 starts and 2 outputs.
ConfigurationImage FullConfiguration()
{
    ConfigurationImage img{};
    img[0] = 2;
    img[1] = 1;
    img[2] = 2;
    img[3] = 3;
    img[image::kOutputMode] = kOutputModeIndependent;
    int slot = 0;
    const auto add = [&](int type, int byte1, std::uint16_t mask, int key) -> std::uint8_t* {
        std::uint8_t* r = img.data() + image::kDeviceTable + slot * image::kRecordSize;
        r[0] = static_cast<std::uint8_t>(type);
        r[1] = static_cast<std::uint8_t>(byte1);
        r[2] = static_cast<std::uint8_t>(mask);
        r[3] = static_cast<std::uint8_t>(mask >> 8);
        img[image::kNameTable + slot * image::kNameRecordSize] = static_cast<std::uint8_t>(key);
        ++slot;
        return r;
    };
    for (int i = 0; i < 20; ++i) {
        std::uint8_t* r = add(kTypeDependentInput, 1, i % 2 ? ossd::kTwo : ossd::kOne, 4);
        r[4] = static_cast<std::uint8_t>(i + 1);
        r[10] = 600 & 0xFF;
        r[11] = 600 >> 8;
        img[image::kSlaveTable1 + i + 1] = kSlaveSafe;
    }
    for (int i = 0; i < 2; ++i) {
        std::uint8_t* r = add(kTypeActivationSwitch, 0, ossd::kOne, 12);
        r[6] = static_cast<std::uint8_t>(22 + i);
        img[image::kSlaveTable1 + 22 + i] = kSlaveStandard;
    }
    for (int i = 0; i < 20; ++i) {
        std::uint8_t* r = add(kTypeOrGate, 4, ossd::kBoth, 17);
        for (int byte : {8, 9, 12, 13, 14, 15})
            r[byte] = static_cast<std::uint8_t>(32 + (i + byte) % 22);
    }
    for (std::uint16_t mask : {ossd::kOne, ossd::kTwo}) {
        std::uint8_t* r = add(kTypeEdm, 0, mask, 25);
        r[10] = 60;
    }
    for (int bit = 0; bit < 2; ++bit) {
        std::uint8_t* r = add(kTypeManualStartBySlave, 0, bit ? ossd::kTwo : ossd::kOne, 29);
        r[6] = 21;
        r[7] = static_cast<std::uint8_t>(bit);
    }
    img[image::kSlaveTable1 + 21] = kSlaveStandard;
    for (std::uint16_t mask : {ossd::kOne, ossd::kTwo})
        add(kTypeOutputStop0, 0, mask, 34);
    img[image::kDeviceCount] = static_cast<std::uint8_t>(slot);
    return img;
}

struct Fixture {
    BenchCheckHost host;
    OASiKonfiguration model;
    std::vector<std::string> memo;

    explicit Fixture(bool findings)
    {
        model.SetCheckHost(&host);
        model.Image() = FullConfiguration();
        if (findings)
            for (int slot = 0; slot < image::kSlots; ++slot)
                model.Image()[image::kDeviceTable + slot * image::kRecordSize + 5] = 1;
    }
};

void BM_CheckSilent(benchmark::State& state)
{
    Fixture f(false);
    int result = f.model.CheckConfiguration(nullptr);
    for (auto _ : state) {
        result = f.model.CheckConfiguration(nullptr);
        benchmark::DoNotOptimize(result);
    }
    if (result != 0)
        state.SkipWithError("the full configuration has findings");
}
BENCHMARK(BM_CheckSilent)->Unit(benchmark::kMicrosecond);

void BM_CheckIntoMemo(benchmark::State& state)
{
    Fixture f(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.model.CheckConfiguration(&f.memo));
    }
    state.counters["lines"] = static_cast<double>(f.memo.size());
}
BENCHMARK(BM_CheckIntoMemo)->Unit(benchmark::kMicrosecond);

void BM_CheckWithAFindingPerBlock(benchmark::State& state)
{
    Fixture f(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.model.CheckConfiguration(&f.memo));
    }
    state.counters["lines"] = static_cast<double>(f.memo.size());
}
BENCHMARK(BM_CheckWithAFindingPerBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
