/*
 * Supplies the wide-character names for finding an application control and the texts that report
 * how it ended. A provider and an operation go together to AppManager::FindAppControlN, and the
 * result text comes back through the listener's list.
 */
#pragma once
// Names of the phone's application controls and their result texts. The first element of a result
// list is one of the APPCONTROL_RESULT_* texts.
namespace pal::app {

// These are plain pointers, so compare a received name by its characters, not by its address.
inline constexpr const wchar_t* APPCONTROL_PROVIDER_MESSAGE = L"osp.appcontrol.provider.message";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_EMAIL = L"osp.appcontrol.provider.email";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_CAMERA = L"osp.appcontrol.provider.camera";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_MEDIA = L"osp.appcontrol.provider.media";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_CONTACT = L"osp.appcontrol.provider.contact";
inline constexpr const wchar_t* APPCONTROL_PROVIDER_SETTINGS = L"osp.appcontrol.provider.settings";

// An operation is looked up together with its provider; the phone may have no control for a given
// pair.
inline constexpr const wchar_t* APPCONTROL_OPERATION_COMPOSE = L"osp.appcontrol.operation.compose";
inline constexpr const wchar_t* APPCONTROL_OPERATION_CAPTURE = L"osp.appcontrol.operation.capture";
inline constexpr const wchar_t* APPCONTROL_OPERATION_PICK = L"osp.appcontrol.operation.pick";
inline constexpr const wchar_t* APPCONTROL_OPERATION_VIEW = L"osp.appcontrol.operation.view";
inline constexpr const wchar_t* APPCONTROL_OPERATION_CONFIGURE = L"osp.appcontrol.operation.configure";

// Matched as text, so spelling and capitals count.
inline constexpr const wchar_t* APPCONTROL_RESULT_SUCCEEDED = L"Succeeded";
inline constexpr const wchar_t* APPCONTROL_RESULT_CANCELED = L"Canceled";
inline constexpr const wchar_t* APPCONTROL_RESULT_FAILED = L"Failed";

}  // namespace pal::app
