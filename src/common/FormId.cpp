/*
 * Finds a screen's layout name and stack flags by using its id directly as the index into one
 * fixed table.
 */
#include "common/FormId.h"

namespace {

// Row order must follow the FormId values: id 7 reads the HOME_FORM row, and ids 11 and 12 share
// one layout. A row out of place would give screens the wrong layout and flags.
const FormInfo FORM_TABLE[FORM_COUNT] = {
    {L"ABOUT_FORM", false, true},
    {L"ACTIVATION_FORM", false, false},
    {L"CONVERSATION_FORM", true, true},
    {L"COUNTRY_CODE_FORM", false, true},
    {L"EDIT_FORM", false, true},
    {L"FACEBOOK_FORM", false, true},
    {L"GMAPS_FORM", false, true},
    {L"HOME_FORM", true, false},
    {L"INVITE_FORM", false, true},
    {L"MAIN_FORM", false, false},
    {L"MORE_FORM", false, true},
    {L"NEW_MESSAGE_FORM", false, true},
    {L"NEW_MESSAGE_FORM", false, true},
    {L"NOCODE_FORM", false, true},
    {L"NOTIFICATION_FORM", true, true},
    {L"IMAGE_PREVIEW", false, true},
    {L"PRIVACY_FORM", false, true},
    {L"REGISTRATION_FORM", false, false},
    {L"SEARCH_FORM", false, true},
    {L"SETTINGS_FORM", true, true},
    {L"TWITTER_FORM", false, true},
    {L"IMAGE_VIEW_FORM", true, true},
    {L"CROP_IMAGE_FORM", false, true},
};

}  // namespace

const FormInfo* GetFormInfo(long id)
{
    // FORM_NONE equals FORM_COUNT, so it gets null as well.
    if (id < 0 || id >= FORM_COUNT) {
        return nullptr;
    }
    return &FORM_TABLE[id];
}
