#pragma once
// The service's numeric REST status codes and their names (for the log).
#include "Osp.h"
#include "pal/base/String.h"

class TolvoNetworkInfo {
public:
    enum CReplyStatus : int {
        REST_STATUS_FAILED = -1,
        REST_STATUS_OK = 0,
        REST_STATUS_SHARE = 1,
        REST_STATUS_REGISTERED = 3,
        REST_STATUS_NOT_REGISTERED = 4,
        REST_STATUS_INVALID_TEXT = 5,
        REST_STATUS_THUMBNAIL_TOO_BIG = 6,
        REST_STATUS_NO_ACCESS_TOKEN = -100,
        REST_STATUS_NO_REVISION = -101,
        REST_STATUS_NO_CURRENT_TIME = -102,
        REST_STATUS_NO_NUMBER = -103,
        REST_STATUS_NO_TO_NUMBER = -104,
        REST_STATUS_NO_MESSAGE_TOKEN = -105,
        REST_STATUS_NO_POST_DATA = -200,
        REST_STATUS_INVALID_POST_DATA = -201,
    };

    // "REST_STATUS_..." for a known code, "Error unknown" for any other.
    static Osp::Base::String GetEnumMessage(CReplyStatus status);
};
