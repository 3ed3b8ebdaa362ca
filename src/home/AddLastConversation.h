#pragma once
// Builders of the conversation-list rows shared by the home and edit screens: the contact-joined
// row, the select-all row and the read and unread conversation rows. Each fills the given item and
// returns E_SUCCESS; the item copies what it is given, so nothing outlives the call.
#include <vector>

#include "Osp.h"
#include "conversation/LastMessageObject.h"
#include "pal/base/String.h"
#include "pal/graphics/Color.h"
#include "pal/graphics/Rectangle.h"
#include "pal/ui/controls/CustomItem.h"

namespace pal::graphics { class Bitmap; }
class UserContact;

class AddLastConversation {
public:
    // Element ids the screens' taps rely on.
    static constexpr int ID_NOTIFICATION_TITLE = 17;
    static constexpr int ID_NOTIFICATION_DESCRIPTION = 18;
    static constexpr int ID_NOTIFICATION_ICON = 19;
    static constexpr int ID_CHECK_ALL_TEXT = 16;
    static constexpr int ID_NAME = 100;
    static constexpr int ID_MESSAGE = 101;
    static constexpr int ID_TIME = 102;
    static constexpr int ID_PHOTO = 300;

    // Rectangle order of Unread and Readed.
    enum RowRect { RECT_PHOTO = 0, RECT_NAME = 1, RECT_MESSAGE = 2, RECT_TIME = 3, RECT_COUNT = 4 };

    static const Osp::Graphics::Color COLOR_LAST_MSG;
    static const Osp::Graphics::Color COLOR_TIME_MSG;
    static const Osp::Graphics::Color COLOR_UNREAD_MSG;
    static const Osp::Graphics::Color COLOR_UNREAD_TIME;

    // icon may be null (no icon element).
    static result NotificationItem(Osp::Ui::Controls::CustomItem& item, const Osp::Base::String& title,
                                   const Osp::Base::String& description, const Osp::Graphics::Rectangle& titleRect,
                                   const Osp::Graphics::Rectangle& descriptionRect,
                                   const Osp::Graphics::Rectangle& iconRect, const Osp::Graphics::Bitmap* icon);
    static result CheckAll(Osp::Ui::Controls::CustomItem& item, const Osp::Base::String& text,
                           const Osp::Graphics::Rectangle& rect);
    // rects: photo, name, message, time (E_INVALID_ARG with fewer than four).
    static result Unread(Osp::Ui::Controls::CustomItem& item, const LastMessageObject& row,
                         const std::vector<Osp::Graphics::Rectangle>& rects);
    static result Readed(Osp::Ui::Controls::CustomItem& item, const LastMessageObject& row,
                         const std::vector<Osp::Graphics::Rectangle>& rects);

    // The time keeps its right edge and takes the room its text needs (up to MAX_TIME_WIDTH); the
    // message then ends before it. rects as for Unread.
    static std::vector<Osp::Graphics::Rectangle> FitTime(const std::vector<Osp::Graphics::Rectangle>& rects,
                                                         const Osp::Base::String& time, int fontStyle, int fontSize);
    static constexpr int MAX_TIME_WIDTH = 150;

    // Adds the peer's photo (or the application's contact picture) as element ID_PHOTO; contact
    // may be null.
    static void AddPhoto(Osp::Ui::Controls::CustomItem& item, const Osp::Graphics::Rectangle& rect,
                         const UserContact* contact);
    // One text in one style as an enriched-text element: top aligned, one abbreviated line.
    static void AddStyledText(Osp::Ui::Controls::CustomItem& item, int elementId, const Osp::Graphics::Rectangle& rect,
                              const Osp::Graphics::Dimension& box, const Osp::Base::String& text, int fontStyle,
                              int fontSize, const Osp::Graphics::Color& color, bool alignRight);
};
