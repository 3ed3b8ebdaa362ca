#pragma once
// Result codes and the last-result slot. Every platform operation that can fail returns a result;
// operations that return an object set the last result (success included) so callers can test it.
#include <cstdint>

namespace pal {
inline namespace results {

using result = std::uint32_t;

inline constexpr result E_SUCCESS = 0;
inline constexpr result E_FAILURE = 0x80000000u;
inline constexpr result E_OBJ_NOT_FOUND = 0xA0000578u;   // not found; also a JSON key that is absent
inline constexpr result E_OUT_OF_RANGE = 0xA0000579u;
inline constexpr result E_TIMEOUT = 0xA0000BB9u;         // retryable: a request timed out
inline constexpr result E_CONNECTION_FAILED = 0xA0000580u;  // retryable: host unreachable or connection broke
inline constexpr result E_END_OF_FILE = 0xA00005DFu;
inline constexpr result E_SERVICE_BUSY = 0xA0000516u;
inline constexpr result E_WOULD_BLOCK = 0xA0000CE4u;
inline constexpr result E_INVALID_ARG = 0xA00009C5u;     // also a JSON value of another type than asked
inline constexpr result E_SESSION_TOLERATED = 0xA0000786u;

// Our own codes, in a block no code of the application collides with.
inline constexpr result E_INVALID_STATE = 0xA0001001u;
inline constexpr result E_OUT_OF_MEMORY = 0xA0001002u;
inline constexpr result E_FILE_NOT_FOUND = 0xA0001003u;
inline constexpr result E_IO = 0xA0001004u;
inline constexpr result E_PARSING_FAILED = 0xA0001005u;
inline constexpr result E_CERT_VERIFY_FAILED = 0xA0001006u;
inline constexpr result E_ILLEGAL_ACCESS = 0xA0001007u;  // a path outside the device, a read-only root
inline constexpr result E_OVERFLOW = 0xA0001008u;
inline constexpr result E_UNDERFLOW = 0xA0001009u;
inline constexpr result E_ALREADY_EXIST = 0xA000100Au;
inline constexpr result E_NUM_FORMAT = 0xA000100Bu;
inline constexpr result E_DATABASE = 0xA000100Cu;
inline constexpr result E_UNSUPPORTED = 0xA000100Du;
inline constexpr result E_NETWORK_UNAVAILABLE = 0xA000100Eu;
inline constexpr result E_HOST_NOT_FOUND = 0xA000100Fu;
inline constexpr result E_INVALID_OPERATION = 0xA0001010u;  // e.g. an enumerator after its collection changed

inline constexpr bool IsFailed(result r) { return r != E_SUCCESS; }

result GetLastResult();
void SetLastResult(result r);
void ClearLastResult();

// A stable static text for logs; unknown codes give a generic text with the hex value.
const char* GetErrorMessage(result r);

}  // namespace results
}  // namespace pal
