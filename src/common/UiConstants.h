#pragma once
// The layout, colour and text constants the screens share. Rectangles are (x, y, width, height) and
// points (x, y) in pixels, for the 320 x 480 screen and, in names ending in _WVGA, for 480 x 800;
// PORTR_ names are for portrait, LANDS_ for landscape.
#include "Osp.h"
#include "pal/base/String.h"
#include "pal/graphics/Color.h"
#include "pal/graphics/Point.h"
#include "pal/graphics/Rectangle.h"

class UiConstants {
public:
    UiConstants() = delete;

    // Notification titles and the contact lists' texts.
    static const Osp::Base::String NEW_MESSAGE;
    static const Osp::Base::String NEW_TOLVO_CONTACT;
    static const Osp::Base::String TOLVO_UPDATES;
    static const Osp::Base::String STR_NO_CONTACTS;
    static const Osp::Base::String STR_NO_TOLVO_CONTACTS;
    static const Osp::Base::String STR_SHOW_TOLVO_CONTACTS;
    static const Osp::Base::String STR_SHOW_ALL_CONTACTS;

    // Button, list and screen colours; CONTEXTMENU_BG is the background of context menus.
    static const Osp::Graphics::Color COLOR_BTN;
    static const Osp::Graphics::Color WHITE;
    static const Osp::Graphics::Color COLOR_ITEM;
    static const Osp::Graphics::Color LETTER_GRAY;
    static const Osp::Graphics::Color FORM_BG_GRAY;
    static const Osp::Graphics::Color CONTEXTMENU_BG;

    // The photo, name and logo of a contact row; the size a contact photo is fitted to and the photo-crop frames.
    static const Osp::Graphics::Rectangle LANDS_RECT_CONTACT_PHOTO;
    static const Osp::Graphics::Rectangle LANDS_RECT_CONTACT_NAME;
    static const Osp::Graphics::Rectangle LANDS_RECT_LOGO_TOLVO;
    static const Osp::Graphics::Rectangle LANDS_RECT_CONTACT_PHOTO_WVGA;
    static const Osp::Graphics::Rectangle LANDS_RECT_CONTACT_NAME_WVGA;
    static const Osp::Graphics::Rectangle LANDS_RECT_LOGO_TOLVO_WVGA;
    static const Osp::Graphics::Rectangle PORTR_RECT_CONTACT_PHOTO;
    static const Osp::Graphics::Rectangle PORTR_RECT_CONTACT_NAME;
    static const Osp::Graphics::Rectangle PORTR_RECT_LOGO_TOLVO;
    static const Osp::Graphics::Rectangle PORTR_RECT_CONTACT_PHOTO_WVGA;
    static const Osp::Graphics::Rectangle PORTR_RECT_CONTACT_NAME_WVGA;
    static const Osp::Graphics::Rectangle PORTR_RECT_LOGO_TOLVO_WVGA;
    static const Osp::Graphics::Rectangle CONTACT_THUMBNAIL_SIZE;
    static const Osp::Graphics::Rectangle CONTACT_THUMBNAIL_CROP_SIZE;
    static const Osp::Graphics::Rectangle CONTACT_THUMBNAIL_SIZE_WVGA;
    static const Osp::Graphics::Rectangle CONTACT_THUMBNAIL_CROP_SIZE_WVGA;

    // The invite button, text and picture of an empty contact list.
    static const Osp::Graphics::Point PORTR_POS_BTN_INVITE;
    static const Osp::Graphics::Point LANDS_POS_BTN_INVITE;
    static const Osp::Graphics::Point PORTR_POINT_TEXT_NO_CONTACTS;
    static const Osp::Graphics::Point PORTR_POINT_IMG_NO_CONTACTS;
    static const Osp::Graphics::Point LANDS_POINT_TEXT_NO_CONTACTS;
    static const Osp::Graphics::Point LANDS_POINT_IMG_NO_CONTACTS;
    static const Osp::Graphics::Point PORTR_POINT_TEXT_NO_TOLVO_CONTACTS;
    static const Osp::Graphics::Point PORTR_POINT_IMG_NO_TOLVO_CONTACTS;
    static const Osp::Graphics::Point LANDS_POINT_TEXT_NO_TOLVO_CONTACTS;
    static const Osp::Graphics::Point LANDS_POINT_IMG_NO_TOLVO_CONTACTS;

    // Popups and their buttons.
    static const Osp::Graphics::Color BACKGROUND_COLOR;
    static const Osp::Graphics::Color NORMAL_BUTTON_COLOR;
    static const Osp::Graphics::Color PRESSED_BUTTON_COLOR;

    // The invitation screens' texts for a contact without an address.
    static const Osp::Base::String EMAIL;
    static const Osp::Base::String PHONE;
};
