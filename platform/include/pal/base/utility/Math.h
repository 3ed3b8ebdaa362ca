#pragma once
// Our own pseudo-random generator (a Lehmer sequence modulo 2^31 - 1), so that a seed always gives
// the same numbers. Rand() returns values in 1..RAND_VALUE_MAX - 1. Without Srand the seed is 1.
namespace pal::base::utility {

class Math {
public:
    static constexpr int RAND_VALUE_MAX = 0x7FFFFFFF;

    Math() = delete;
    static void Srand(unsigned int seed);
    static int Rand();
};

}  // namespace pal::base::utility
