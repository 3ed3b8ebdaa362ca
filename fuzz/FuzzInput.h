#pragma once
// Fuzzer input as the code under test receives it. A failed check aborts, so libFuzzer keeps the
// input as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Osp.h"
#include "pal/base/ByteBuffer.h"

class FuzzInput {
public:
    FuzzInput() = delete;

    // The bytes in a buffer whose limit is their length. slack extra bytes of capacity lie past the
    // limit, filled with text that would change the reading if anything looked beyond the limit.
    static pal::base::ByteBuffer ToBuffer(const uint8_t* data, size_t size, int slack = 0)
    {
        static constexpr char TAIL[] = "\"message_token\":123456789}]}\"thumbnail\"{";
        const int length = static_cast<int>(size);
        std::vector<pal::base::byte> bytes(data, data + size);
        for (int i = 0; i < slack; ++i) bytes.push_back(static_cast<pal::base::byte>(TAIL[i % (sizeof(TAIL) - 1)]));
        pal::base::ByteBuffer buffer;
        Check(buffer.Construct(bytes.empty() ? nullptr : bytes.data(), 0, static_cast<int>(bytes.size()),
                               static_cast<int>(bytes.size())) == E_SUCCESS,
              "ByteBuffer::Construct");
        Check(buffer.SetLimit(length) == E_SUCCESS, "ByteBuffer::SetLimit");
        return buffer;
    }

    static void Check(bool condition, const char* what)
    {
        if (!condition) {
            std::fprintf(stderr, "fuzz check failed: %s\n", what);
            std::abort();
        }
    }
};
