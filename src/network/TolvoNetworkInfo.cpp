/*
 * Finds the name of a REST status code by searching a constant table from the top. Codes without a
 * row get a fixed text, so a new enum value needs a row here as well.
 */
#include "network/TolvoNetworkInfo.h"

namespace {

// The name points to a string literal, so nothing has to be freed.
struct StatusName {
    int code;
    const char* name;
};

// The codes are negative in part and have gaps (there is no 2), so the table is searched rather
// than indexed.
constexpr StatusName NAMES[] = {
    {TolvoNetworkInfo::REST_STATUS_FAILED, "REST_STATUS_FAILED"},
    {TolvoNetworkInfo::REST_STATUS_OK, "REST_STATUS_OK"},
    {TolvoNetworkInfo::REST_STATUS_SHARE, "REST_STATUS_SHARE"},
    {TolvoNetworkInfo::REST_STATUS_REGISTERED, "REST_STATUS_REGISTERED"},
    {TolvoNetworkInfo::REST_STATUS_NOT_REGISTERED, "REST_STATUS_NOT_REGISTERED"},
    {TolvoNetworkInfo::REST_STATUS_INVALID_TEXT, "REST_STATUS_INVALID_TEXT"},
    {TolvoNetworkInfo::REST_STATUS_THUMBNAIL_TOO_BIG, "REST_STATUS_THUMBNAIL_TOO_BIG"},
    {TolvoNetworkInfo::REST_STATUS_NO_ACCESS_TOKEN, "REST_STATUS_NO_ACCESS_TOKEN"},
    {TolvoNetworkInfo::REST_STATUS_NO_REVISION, "REST_STATUS_NO_REVISION"},
    {TolvoNetworkInfo::REST_STATUS_NO_CURRENT_TIME, "REST_STATUS_NO_CURRENT_TIME"},
    {TolvoNetworkInfo::REST_STATUS_NO_NUMBER, "REST_STATUS_NO_NUMBER"},
    {TolvoNetworkInfo::REST_STATUS_NO_TO_NUMBER, "REST_STATUS_NO_TO_NUMBER"},
    {TolvoNetworkInfo::REST_STATUS_NO_MESSAGE_TOKEN, "REST_STATUS_NO_MESSAGE_TOKEN"},
    {TolvoNetworkInfo::REST_STATUS_NO_POST_DATA, "REST_STATUS_NO_POST_DATA"},
    {TolvoNetworkInfo::REST_STATUS_INVALID_POST_DATA, "REST_STATUS_INVALID_POST_DATA"},
};

}  // namespace

Osp::Base::String TolvoNetworkInfo::GetEnumMessage(CReplyStatus status)
{
    for (const StatusName& entry : NAMES) {
        // Compares plain integers, so a number cast to the enum without being one of its constants
        // is handled too: 2 matches no row and ends at the fallback.
        if (entry.code == static_cast<int>(status)) return Osp::Base::String(entry.name);
    }
    return Osp::Base::String("Error unknown");
}
