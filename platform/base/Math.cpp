#include "pal/base/utility/Math.h"

#include <cstdint>

namespace pal::base::utility {

namespace {
constexpr std::uint64_t MODULUS = 2147483647u;  // 2^31 - 1, prime
constexpr std::uint64_t MULTIPLIER = 48271u;
// The application runs on one thread; the generator is its one shared state.
std::uint64_t g_state = 1;
}  // namespace

void Math::Srand(unsigned int seed)
{
    g_state = seed % MODULUS;
    if (g_state == 0) g_state = 1;  // 0 would repeat forever
}

int Math::Rand()
{
    g_state = g_state * MULTIPLIER % MODULUS;
    return static_cast<int>(g_state);
}

}  // namespace pal::base::utility
