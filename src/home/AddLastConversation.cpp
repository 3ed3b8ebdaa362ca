/*
 * Lays out list rows as elements on an item the caller supplies. Both conversation rows take the
 * same path: the rectangle count is checked, the peer is looked up, the time is formatted and
 * measured so that its rectangle can grow into the message's, and the four elements are added from
 * the adjusted rectangles. The results of the drawing calls are dropped, so too few rectangles is
 * the only failure a caller sees. No state is kept between calls.
 */
#include "home/AddLastConversation.h"

#include <algorithm>
#include <memory>

#include "common/Utils.h"
#include "home/ContactsManager.h"
#include "home/UserContact.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/EnrichedText.h"
#include "pal/graphics/Font.h"
#include "pal/graphics/TextElement.h"

using Osp::Base::String;
using Osp::Graphics::Color;
using Osp::Graphics::Dimension;
using Osp::Graphics::Rectangle;
using Osp::Ui::Controls::CustomItem;

const Color AddLastConversation::COLOR_LAST_MSG(179, 179, 179);
const Color AddLastConversation::COLOR_TIME_MSG(182, 140, 207);
const Color AddLastConversation::COLOR_UNREAD_MSG(179, 179, 179);
const Color AddLastConversation::COLOR_UNREAD_TIME(182, 140, 207);

namespace {

const Color BLACK(0, 0, 0);
const Color NOTIFICATION_DESCRIPTION(154, 155, 148);
const Color NOTIFICATION_BACKGROUND(255, 255, 209);
const Color CHECK_ALL_BACKGROUND(234, 223, 239);
// Texts are laid out in the width of their rectangles, at most this tall.
constexpr int TEXT_BOX_HEIGHT = 85;

// The colour is set for each drawing status separately, so the row keeps its background while it
// is pressed or highlighted.
void SetBackgroundInAllStates(CustomItem& item, const Color& color)
{
    for (auto status : {Osp::Ui::Controls::LIST_ITEM_DRAWING_STATUS_NORMAL,
                        Osp::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED,
                        Osp::Ui::Controls::LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED}) {
        (void)item.SetBackgroundColor(status, color);
    }
}

// The service contact of the row's number and its name, or the bare number.
const UserContact* RowContact(const LastMessageObject& row, String& name)
{
    // The result points into the manager's lists and is valid only until they are next rebuilt, so
    // the row builders use it at once and do not keep it.
    const UserContact* contact = ContactsManager::GetInstance()->GetTolvoContact(row.GetPhoneNumber());
    // A contact with an empty display name is shown by number too, but is still returned, so its
    // photo can be used.
    name = contact != nullptr && !contact->GetDisplayName().IsEmpty() ? contact->GetDisplayName()
                                                                        : row.GetPhoneNumber();
    return contact;
}

Dimension TextBox(const Rectangle& rect)
{
    // The rectangle's height is ignored, and a width of 0 or less becomes 1: a rectangle 0 wide
    // gives a box of 1 by 85.
    return Dimension(std::max(1, rect.width), TEXT_BOX_HEIGHT);
}

}  // namespace

std::vector<Rectangle> AddLastConversation::FitTime(const std::vector<Rectangle>& rects, const String& time,
                                                    int fontStyle, int fontSize)
{
    std::vector<Rectangle> fitted = rects;
    // A short list is handed back unchanged, because the time and message rectangles are reached
    // by index below.
    if (fitted.size() < RECT_COUNT) {
        return fitted;
    }
    Osp::Graphics::Font font;
    Dimension extent;
    // When the text cannot be measured, the caller's layout stands as it is.
    if (IsFailed(font.Construct(fontStyle, fontSize)) ||
        IsFailed(font.GetTextExtent(time, time.GetLength(), extent))) {
        return fitted;
    }
    Rectangle& timeRect = fitted[RECT_TIME];
    // Example: a time at x 380, 80 wide, whose text measures 108, needs min(150, 110) = 110. Its
    // right edge stays at 460, so x becomes 350. A message at x 100, 300 wide, is then cut to 350
    // - 4 - 100 = 246.
    const int width = std::min(MAX_TIME_WIDTH, extent.width + 2);
    // The time rectangle only ever grows; a short time leaves both rectangles alone.
    if (width <= timeRect.width) {
        return fitted;
    }
    // Taken before x and width change, since both are needed to find the edge that must stay put.
    const int right = timeRect.x + timeRect.width;
    timeRect.x = right - width;
    timeRect.width = width;
    Rectangle& message = fitted[RECT_MESSAGE];
    const int gap = 4;
    // The inner minimum never widens the message, and the outer maximum keeps it at least 1 wide
    // even when the time now starts left of it: time x 290 and message x 300 give -14, hence 1.
    message.width = std::max(1, std::min(message.width, timeRect.x - gap - message.x));
    return fitted;
}

void AddLastConversation::AddPhoto(CustomItem& item, const Rectangle& rect, const UserContact* contact)
{
    // The bitmap is owned here, whichever source it came from, and is freed when the method
    // returns.
    std::unique_ptr<Osp::Graphics::Bitmap> photo(contact != nullptr ? contact->GetPhotoN() : nullptr);
    if (!photo) {
        photo.reset(Utils::GetImageN(String(UserContact::IMG_CONTACT_ICON)));
    }
    // With neither a contact photo nor the default icon, the row simply has no ID_PHOTO element.
    if (photo) {
        (void)item.AddElement(rect, ID_PHOTO, *photo);
    }
}

void AddLastConversation::AddStyledText(CustomItem& item, int elementId, const Rectangle& rect, const Dimension& box,
                                        const String& text, int fontStyle, int fontSize, const Color& color,
                                        bool alignRight)
{
    Osp::Graphics::EnrichedText enriched;
    (void)enriched.Construct(box);
    (void)enriched.SetHorizontalAlignment(alignRight ? Osp::Graphics::TEXT_ALIGNMENT_RIGHT
                                                     : Osp::Graphics::TEXT_ALIGNMENT_LEFT);
    (void)enriched.SetVerticalAlignment(Osp::Graphics::TEXT_ALIGNMENT_TOP);
    (void)enriched.SetTextWrapStyle(Osp::Graphics::TEXT_WRAP_NONE);
    (void)enriched.SetTextAbbreviationEnabled(true);
    Osp::Graphics::Font font;
    (void)font.Construct(fontStyle, fontSize);
    // An empty text becomes one space, so the element has a character to carry the font and
    // colour. The element is a local object, so it is taken out of the enriched text at the end
    // with false, which detaches it without deleting it.
    Osp::Graphics::TextElement element;
    (void)element.Construct(text.IsEmpty() ? String(L" ") : text);
    (void)element.SetFont(font);
    (void)element.SetTextColor(color);
    (void)enriched.Add(element);
    (void)item.AddElement(rect, elementId, enriched);
    (void)enriched.RemoveAllTextElements(false);
}

result AddLastConversation::NotificationItem(CustomItem& item, const String& title, const String& description,
                                             const Rectangle& titleRect, const Rectangle& descriptionRect,
                                             const Rectangle& iconRect, const Osp::Graphics::Bitmap* icon)
{
    (void)item.AddElement(titleRect, ID_NOTIFICATION_TITLE, title, 33, BLACK, BLACK, BLACK);
    (void)item.AddElement(descriptionRect, ID_NOTIFICATION_DESCRIPTION, description, 24, NOTIFICATION_DESCRIPTION,
                          NOTIFICATION_DESCRIPTION, NOTIFICATION_DESCRIPTION);
    if (icon != nullptr) {
        (void)item.AddElement(iconRect, ID_NOTIFICATION_ICON, *icon);
    }
    // The texts above are given one colour three times for the same reason: neither text nor
    // background changes with the drawing status.
    SetBackgroundInAllStates(item, NOTIFICATION_BACKGROUND);
    return E_SUCCESS;
}

result AddLastConversation::CheckAll(CustomItem& item, const String& text, const Rectangle& rect)
{
    (void)item.AddElement(rect, ID_CHECK_ALL_TEXT, text, 30, BLACK, BLACK, BLACK);
    SetBackgroundInAllStates(item, CHECK_ALL_BACKGROUND);
    return E_SUCCESS;
}

result AddLastConversation::Unread(CustomItem& item, const LastMessageObject& row, const std::vector<Rectangle>& rects)
{
    // Checked before anything is added, so a rejected row leaves the item untouched.
    if (rects.size() < RECT_COUNT) {
        return E_INVALID_ARG;
    }
    String name;
    const UserContact* contact = RowContact(row, name);
    const String time = Utils::DatetimeToString(row.GetMessageObject().GetMessageDate());
    // The style and size measured here must match those the time is drawn with below; otherwise
    // the reserved width would not fit the text.
    const std::vector<Rectangle> fitted = FitTime(rects, time, Osp::Graphics::FONT_STYLE_BOLD, 20);
    AddPhoto(item, fitted[RECT_PHOTO], contact);
    AddStyledText(item, ID_NAME, fitted[RECT_NAME], TextBox(fitted[RECT_NAME]), name, Osp::Graphics::FONT_STYLE_BOLD,
                  27, BLACK, false);
    AddStyledText(item, ID_MESSAGE, fitted[RECT_MESSAGE], TextBox(fitted[RECT_MESSAGE]),
                  row.GetMessageObject().GetMessageText(), Osp::Graphics::FONT_STYLE_BOLD, 20, COLOR_UNREAD_MSG, false);
    AddStyledText(item, ID_TIME, fitted[RECT_TIME], TextBox(fitted[RECT_TIME]), time, Osp::Graphics::FONT_STYLE_BOLD,
                  20, COLOR_UNREAD_TIME, true);
    return E_SUCCESS;
}

result AddLastConversation::Readed(CustomItem& item, const LastMessageObject& row, const std::vector<Rectangle>& rects)
{
    if (rects.size() < RECT_COUNT) {
        return E_INVALID_ARG;
    }
    String name;
    const UserContact* contact = RowContact(row, name);
    const String time = Utils::DatetimeToString(row.GetMessageObject().GetMessageDate());
    // Plain at 22, as in the time's drawing call below. Name and message are ordinary text
    // elements in this row, and only the time needs enriched text, for its right alignment.
    const std::vector<Rectangle> fitted = FitTime(rects, time, Osp::Graphics::FONT_STYLE_PLAIN, 22);
    AddPhoto(item, fitted[RECT_PHOTO], contact);
    (void)item.AddElement(fitted[RECT_NAME], ID_NAME, name, 27, BLACK, BLACK, BLACK, false);
    (void)item.AddElement(fitted[RECT_MESSAGE], ID_MESSAGE, row.GetMessageObject().GetMessageText(), 22,
                          COLOR_LAST_MSG, COLOR_LAST_MSG, COLOR_LAST_MSG, false);
    AddStyledText(item, ID_TIME, fitted[RECT_TIME], TextBox(fitted[RECT_TIME]), time, Osp::Graphics::FONT_STYLE_PLAIN,
                  22, COLOR_TIME_MSG, true);
    return E_SUCCESS;
}
