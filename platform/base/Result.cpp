/*
 * Holds the last result code of each thread and turns codes into their names for messages.
 * Functions that return a pointer or a value report their outcome through SetLastResult, and the
 * caller reads it with GetLastResult.
 */
#include "pal/base/Result.h"

#include <cstdio>

namespace pal {
// Being inline, the namespace lets callers write pal::GetLastResult without naming results.
inline namespace results {

namespace {
// Separate per thread, so one thread's outcome cannot overwrite another's.
thread_local result g_lastResult = E_SUCCESS;
}

result GetLastResult() { return g_lastResult; }
// Success replaces an earlier failure as well, so a caller must read the code before making
// another call that sets it.
void SetLastResult(result r) { g_lastResult = r; }
void ClearLastResult() { g_lastResult = E_SUCCESS; }

const char* GetErrorMessage(result r)
{
    switch (r) {
    case E_SUCCESS: return "E_SUCCESS";
    case E_FAILURE: return "E_FAILURE";
    case E_OBJ_NOT_FOUND: return "E_OBJ_NOT_FOUND";
    case E_OUT_OF_RANGE: return "E_OUT_OF_RANGE";
    case E_TIMEOUT: return "E_TIMEOUT";
    case E_CONNECTION_FAILED: return "E_CONNECTION_FAILED";
    case E_END_OF_FILE: return "E_END_OF_FILE";
    case E_SERVICE_BUSY: return "E_SERVICE_BUSY";
    case E_WOULD_BLOCK: return "E_WOULD_BLOCK";
    case E_INVALID_ARG: return "E_INVALID_ARG";
    case E_SESSION_TOLERATED: return "E_SESSION_TOLERATED";
    case E_INVALID_STATE: return "E_INVALID_STATE";
    case E_OUT_OF_MEMORY: return "E_OUT_OF_MEMORY";
    case E_FILE_NOT_FOUND: return "E_FILE_NOT_FOUND";
    case E_IO: return "E_IO";
    case E_PARSING_FAILED: return "E_PARSING_FAILED";
    case E_CERT_VERIFY_FAILED: return "E_CERT_VERIFY_FAILED";
    case E_ILLEGAL_ACCESS: return "E_ILLEGAL_ACCESS";
    case E_OVERFLOW: return "E_OVERFLOW";
    case E_UNDERFLOW: return "E_UNDERFLOW";
    case E_ALREADY_EXIST: return "E_ALREADY_EXIST";
    case E_NUM_FORMAT: return "E_NUM_FORMAT";
    case E_DATABASE: return "E_DATABASE";
    case E_UNSUPPORTED: return "E_UNSUPPORTED";
    case E_NETWORK_UNAVAILABLE: return "E_NETWORK_UNAVAILABLE";
    case E_HOST_NOT_FOUND: return "E_HOST_NOT_FOUND";
    case E_INVALID_OPERATION: return "E_INVALID_OPERATION";
    default: break;
    }
    // Unknown codes: one static slot per thread is enough for a log line.
    thread_local char text[32];
    // The text takes 21 characters plus the null, within the 32 available. The next unknown code
    // on the same thread overwrites it, so copy the text to keep it.
    std::snprintf(text, sizeof text, "E_UNKNOWN(0x%08X)", static_cast<unsigned>(r));
    return text;
}

}  // namespace results
}  // namespace pal
