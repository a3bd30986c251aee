// The money text format: any float, any variant, a short text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/economy/MoneyFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(float) + 1) return 0;
    float v;
    std::memcpy(&v, data, sizeof v);
    const auto variant = static_cast<MoneyVariant>(data[sizeof v] % 6);
    std::string out;
    FormatMoney(v, variant, out);
    // "$" or " $", up to 40 digits and a point for a float, a suffix and "/s".
    if (out.empty() || out.size() > 64) std::abort();
    return 0;
}
