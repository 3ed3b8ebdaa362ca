#pragma once
// The screens of the application, by navigator id, and the user events that popups and screens send
// to the current screen. FORM_NONE is what the navigator reports when no screen is stacked.
#include "Osp.h"

enum FormId : long {
    FORM_ABOUT = 0,
    FORM_ACTIVATION = 1,
    FORM_CONVERSATION = 2,
    FORM_COUNTRY_CODE = 3,
    FORM_EDIT = 4,
    FORM_FACEBOOK = 5,
    FORM_GMAPS = 6,
    FORM_HOME = 7,
    FORM_INVITE = 8,
    FORM_MAIN = 9,
    FORM_MORE = 10,
    FORM_NEW_MESSAGE = 11,
    FORM_NEW_MESSAGE_2 = 12,
    FORM_NOCODE = 13,
    FORM_NOTIFICATION = 14,
    FORM_IMAGE_PREVIEW = 15,
    FORM_PRIVACY = 16,
    FORM_REGISTRATION = 17,
    FORM_SEARCH = 18,
    FORM_SETTINGS = 19,
    FORM_TWITTER = 20,
    FORM_IMAGE_VIEW = 21,
    FORM_CROP_IMAGE = 22,
    FORM_NONE = 23,
};

inline constexpr int FORM_COUNT = FORM_NONE;

// Sent with Control::SendUserEvent to FormManager::GetCurrentForm() (queued); the receiver deletes a
// non-null list. FORM_EVENT_PRESELECT_ROW is the edit screen's direct call to its own handler.
enum FormUserEvent : long {
    FORM_EVENT_HIDE_INVITE_POPUP = 1,
    FORM_EVENT_HIDE_INVITER_POPUP = 5,
    FORM_EVENT_CLEAN_NOTIFICATIONS = 101,
    FORM_EVENT_DELETE_CONVERSATIONS = 102,
    FORM_EVENT_PRESELECT_ROW = 3411,
};

// The navigator's own result codes.
inline constexpr result E_FORM_ID_UNKNOWN = 0xA0000775;
inline constexpr result E_FORM_NOT_BUILT = 0xA0000770;

// The screen's layout resource and flags, from the navigator's table.
struct FormInfo {
    const wchar_t* resourceName;
    bool keepAlive;    // survives being popped or cleared, cached for the whole run
    bool keepHistory;  // false: GoTo to this screen first clears the whole stack
};

// Null for an id outside 0..22.
const FormInfo* GetFormInfo(long id);
