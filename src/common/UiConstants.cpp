/*
 * Defines the shared texts, colours and positions. These objects are built during static
 * initialisation, whose order between source files is not fixed, so another file's static
 * initialiser must not read them.
 */
#include "common/UiConstants.h"

using Osp::Base::String;
using Osp::Graphics::Color;
using Osp::Graphics::Point;
using Osp::Graphics::Rectangle;

const String UiConstants::NEW_MESSAGE(L"New Message");
const String UiConstants::NEW_TOLVO_CONTACT(L" New Tolvo Contact");
const String UiConstants::TOLVO_UPDATES(L"Tolvo Updates");
const String UiConstants::STR_NO_CONTACTS(L"No Contacts Yet");
const String UiConstants::STR_NO_TOLVO_CONTACTS(L"No Tolvo Contacts Yet");
const String UiConstants::STR_SHOW_TOLVO_CONTACTS(L"Show Tolvo Contacts");
const String UiConstants::STR_SHOW_ALL_CONTACTS(L"Show All Contacts");

// The components are red, green, blue and alpha; 255 in the last place is opaque.
const Color UiConstants::COLOR_BTN(77, 33, 91, 255);
const Color UiConstants::WHITE(255, 255, 255, 255);
const Color UiConstants::COLOR_ITEM(106, 106, 106, 255);
const Color UiConstants::LETTER_GRAY(175, 175, 175, 255);
const Color UiConstants::FORM_BG_GRAY(232, 232, 232, 255);
const Color UiConstants::CONTEXTMENU_BG(111, 58, 131, 255);

// In the 320 x 480 rows the parts sit side by side: the photo ends at x = 60, the name runs from
// 65 to 375 and the logo from 386 to 470, leaving 10 pixels at the right edge.
const Rectangle UiConstants::LANDS_RECT_CONTACT_PHOTO(10, 3, 50, 50);
const Rectangle UiConstants::LANDS_RECT_CONTACT_NAME(65, 5, 310, 30);
const Rectangle UiConstants::LANDS_RECT_LOGO_TOLVO(386, 9, 84, 21);
const Rectangle UiConstants::LANDS_RECT_CONTACT_PHOTO_WVGA(15, 5, 83, 83);
const Rectangle UiConstants::LANDS_RECT_CONTACT_NAME_WVGA(115, 9, 555, 51);
const Rectangle UiConstants::LANDS_RECT_LOGO_TOLVO_WVGA(667, 20, 117, 27);
const Rectangle UiConstants::PORTR_RECT_CONTACT_PHOTO(10, 3, 50, 50);
const Rectangle UiConstants::PORTR_RECT_CONTACT_NAME(65, 5, 160, 30);
const Rectangle UiConstants::PORTR_RECT_LOGO_TOLVO(226, 9, 84, 21);
const Rectangle UiConstants::PORTR_RECT_CONTACT_PHOTO_WVGA(15, 5, 83, 83);
const Rectangle UiConstants::PORTR_RECT_CONTACT_NAME_WVGA(115, 9, 230, 51);
const Rectangle UiConstants::PORTR_RECT_LOGO_TOLVO_WVGA(342, 21, 117, 27);
const Rectangle UiConstants::CONTACT_THUMBNAIL_SIZE(0, 0, 50, 50);
// The frame has the proportions of the thumbnail, so scaling does not distort the photo: 320 / 50
// = 6.4 both ways, and for _WVGA 480 / 75 and 544 / 85 are also 6.4.
const Rectangle UiConstants::CONTACT_THUMBNAIL_CROP_SIZE(0, 70, 320, 320);
const Rectangle UiConstants::CONTACT_THUMBNAIL_SIZE_WVGA(0, 0, 75, 85);
const Rectangle UiConstants::CONTACT_THUMBNAIL_CROP_SIZE_WVGA(0, 119, 480, 544);

const Point UiConstants::PORTR_POS_BTN_INVITE(64, 290);
const Point UiConstants::LANDS_POS_BTN_INVITE(148, 180);
const Point UiConstants::PORTR_POINT_TEXT_NO_CONTACTS(83, 65);
const Point UiConstants::PORTR_POINT_IMG_NO_CONTACTS(89, 170);
const Point UiConstants::LANDS_POINT_TEXT_NO_CONTACTS(163, 35);
const Point UiConstants::LANDS_POINT_IMG_NO_CONTACTS(165, 95);
const Point UiConstants::PORTR_POINT_TEXT_NO_TOLVO_CONTACTS(54, 107);
const Point UiConstants::PORTR_POINT_IMG_NO_TOLVO_CONTACTS(117, 180);
const Point UiConstants::LANDS_POINT_TEXT_NO_TOLVO_CONTACTS(134, 38);
const Point UiConstants::LANDS_POINT_IMG_NO_TOLVO_CONTACTS(198, 103);

// The first two repeat the values of CONTEXTMENU_BG and COLOR_BTN but are separate objects, so a
// colour change has to be made in both places.
const Color UiConstants::BACKGROUND_COLOR(111, 58, 131, 255);
const Color UiConstants::NORMAL_BUTTON_COLOR(77, 33, 91, 255);
const Color UiConstants::PRESSED_BUTTON_COLOR(55, 23, 71, 255);

// Both hold a message to show, not an address or a number.
const String UiConstants::EMAIL(L"The contact does not have any e-mail");
const String UiConstants::PHONE(L"The contact does not have any phone number");
