/*
 * Builds and runs the popup that offers to invite a number by e-mail. Construct loads the layout,
 * wires the two buttons to OnActionPerformed and labels the popup; SetPhone repeats only the
 * labelling. Yes hides the popup and passes the address from SetEmail to the e-mail composer,
 * while No hides it and sends the current form the event that ends its life. Construct must
 * succeed before the buttons and label exist.
 */
#include "conversation/PopupInviteEmail.h"

#include <memory>

#include "common/BuildButton.h"
#include "common/DataManager.h"
#include "common/DebugLog.h"
#include "common/FormId.h"
#include "common/FormManager.h"
#include "common/TolvoForm.h"
#include "home/ContactsManager.h"
#include "home/UserContact.h"
#include "network/NetworkSettings.h"
#include "pal/app/AppControl.h"
#include "pal/app/AppControlTypes.h"
#include "pal/app/AppManager.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/ui/controls/Label.h"

using Osp::Base::String;

namespace {

constexpr const wchar_t* LAYOUT = L"INVITE_EMAIL_POPUP";
constexpr int COMPOSER_ARGUMENT_CAPACITY = 10;
// The service's web site (a setting); the download page is its "/dl".
constexpr const wchar_t* WEB_SITE_SETTING = L"web_site";

// The name the user knows the number by: the address-book name, else the number as the address
// book stores it, else the number itself.
String NameOf(const String& phone)
{
    String addressBookNumber;
    // A failed lookup clears the out value, so the code below sees either an address-book number
    // or an empty string and can fall back to the number it was given.
    if (IsFailed(DataManager::GetInstance()->GetContactByPhone(phone, addressBookNumber))) {
        addressBookNumber.Clear();
    }
    if (!addressBookNumber.IsEmpty()) {
        if (const UserContact* contact = ContactsManager::GetInstance()->GetContact(addressBookNumber)) {
            // A contact without a display name falls through to its address-book number, so the
            // label never shows a blank name from here.
            if (!contact->GetDisplayName().IsEmpty()) {
                return contact->GetDisplayName();
            }
        }
        return addressBookNumber;
    }
    return phone;
}

String InvitationText()
{
    // Each composer argument is one string that starts with its field key, here "text:", with
    // "subject:" and "to:" used below. The body marks line breaks with <br>.
    String text(L"text:Hey,<br><br>");
    text.Append(L"You should get Tolvo.<br><br>");
    text.Append(L"It's a free Smartphone app that let you make calls and text messages without charges.<br><br>");
    text.Append(L"It's just like your standard phone and SMS, but using your data plan.<br><br>");
    text.Append(L"You can download Tolvo from: ");
    // The setting is joined directly to "/dl", so its value needs no trailing slash.
    text.Append(NetworkSettings::GetValue(String(WEB_SITE_SETTING)));
    text.Append(L"/dl<br><br>");
    return text;
}

// Hands the invitation to the phone's e-mail composer; nothing waits for it.
void StartEmailComposer(const String& address)
{
    Osp::Base::Collection::ArrayList arguments;
    (void)arguments.Construct(COMPOSER_ARGUMENT_CAPACITY);
    (void)arguments.Add(new String(L"subject: Invite to Tolvo"));
    (void)arguments.Add(new String(InvitationText()));
    String to(L"to:");
    to.Append(address);
    (void)arguments.Add(new String(to));
    std::unique_ptr<Osp::App::AppControl> composer(Osp::App::AppManager::FindAppControlN(
        String(Osp::App::APPCONTROL_PROVIDER_EMAIL), String(Osp::App::APPCONTROL_OPERATION_COMPOSE)));
    // A phone without a matching composer only gets a log entry; the popup is already hidden by
    // then.
    if (composer != nullptr) {
        (void)composer->Start(&arguments, nullptr);
    } else {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"no e-mail composer");
    }
    // Deletes the strings allocated above as well as emptying the list. It runs whether or not a
    // composer was found, and after Start, which is given the list by pointer.
    arguments.RemoveAll(true);
}

}  // namespace

PopupInviteEmail::PopupInviteEmail(String phone) : m_phone(std::move(phone)) {}

result PopupInviteEmail::Construct()
{
    const result r = Popup::Construct(String(LAYOUT));
    if (IsFailed(r)) {
        DebugLog::GetInstance()->AddLog(__PRETTY_FUNCTION__, __LINE__, L"layout not built: %x", r);
        // Returns before any control is looked up, so both button pointers stay null after a
        // failed layout.
        return r;
    }
    m_yesButton = BuildButton(*this, L"IDC_BUTTON_YES", *this, ACTION_YES).GetButton();
    m_noButton = BuildButton(*this, L"IDC_BUTTON_NO", *this, ACTION_NO).GetButton();
    UpdateLabel();
    return E_SUCCESS;
}

void PopupInviteEmail::SetPhone(const String& phone)
{
    m_phone = phone;
    UpdateLabel();
}

void PopupInviteEmail::UpdateLabel()
{
    auto* label = dynamic_cast<Osp::Ui::Controls::Label*>(GetControl(L"ID_LABEL", true));
    // The cast gives null both when the layout has no ID_LABEL and when that control is not a
    // Label; the text is then left alone.
    if (label == nullptr) {
        return;
    }
    String text(L"It seems that ");
    text.Append(NameOf(m_phone));
    text.Append(L" doesn't have Tolvo anymore. Would you like to invite?");
    (void)label->SetText(text);
}

void PopupInviteEmail::OnActionPerformed(const Osp::Ui::Control&, int actionId)
{
    switch (actionId) {
    case ACTION_YES:
        (void)SetShowState(false);
        StartEmailComposer(m_email);
        break;
    case ACTION_NO: {
        (void)SetShowState(false);
        // The screen deletes this popup when the event arrives, after this callback.
        if (TolvoForm* form = FormManager::GetInstance()->GetCurrentForm()) {
            form->RequestRedraw();
            (void)form->SendUserEvent(FORM_EVENT_HIDE_INVITE_POPUP, nullptr);
        }
        break;
    }
    default:
        break;
    }
}
