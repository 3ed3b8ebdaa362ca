// How the rows of the conversation list are drawn: balloons, texts, status and share rows, icons,
// thumbnails, separators and the load-earlier row.
#include <algorithm>
#include <memory>

#include "common/Utils.h"
#include "conversation/ConversationForm.h"
#include "conversation/ConversationManager.h"
#include "pal/app/AppResource.h"
#include "pal/base/ByteBuffer.h"
#include "pal/graphics/Bitmap.h"
#include "pal/graphics/Canvas.h"
#include "pal/graphics/EnrichedText.h"
#include "pal/graphics/Font.h"
#include "pal/graphics/TextElement.h"
#include "pal/io/File.h"
#include "pal/media/Image.h"
#include "pal/ui/controls/CustomItem.h"

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui::Controls;

namespace {

// Used for measuring, for drawing and as the height of one line, so the three stay in step only
// while they share this constant.
constexpr int MESSAGE_TEXT_SIZE = 23;
constexpr int STATUS_TEXT_SIZE = 20;
constexpr int SEPARATOR_TEXT_SIZE = 18;
// Share of the row a text line may take before it is wrapped: a 480 pixel row gives lines of up to
// 312.
constexpr double TEXT_WIDTH_RATIO = 0.65;
constexpr int MIN_TEXT_WIDTH_PORTRAIT = 52;
constexpr int MIN_TEXT_WIDTH_LANDSCAPE = 93;
// Floor for the bubble, so a very short message still gets a balloon of 150 by 45.
constexpr int MIN_BALLOON_WIDTH = 150;
constexpr int MIN_BALLOON_HEIGHT = 45;
constexpr int BALLOON_MARGIN = 17;
constexpr int SIDE_ICON_GAP = 12;
// Bounding square for picture thumbnails; the scaling of received ones has the same 113 built into
// its 11300.
constexpr int THUMBNAIL_SIDE = 113;
constexpr int LOAD_EARLIER_HEIGHT = 105;

const Color BLACK(0, 0, 0, 255);
const Color STATUS_COLOR(70, 70, 70, 255);
const Color SEPARATOR_COLOR(150, 150, 150, 255);

Font MakeFont(int size)
{
    Font font;
    (void)font.Construct(FONT_STYLE_PLAIN, size);
    return font;
}

// Takes a ready font because the line breaker measures once per character and would otherwise
// construct a font each time. A failed measurement counts as width 0.
int TextWidth(const Font& font, const String& text)
{
    Dimension extent;
    if (IsFailed(font.GetTextExtent(text, text.GetLength(), extent))) {
        return 0;
    }
    return extent.width;
}

Dimension TextExtent(int size, const String& text)
{
    Dimension extent;
    const Font font = MakeFont(size);
    if (IsFailed(font.GetTextExtent(text, text.GetLength(), extent))) {
        return Dimension(0, 0);
    }
    return extent;
}

String ResourceText(const wchar_t* id)
{
    String text;
    (void)Osp::App::AppResource::GetInstance()->GetString(String(id), text);
    return text;
}

bool IsOutgoingStatus(MessageObject::MessageStatus status)
{
    // The range test relies on the declaration order of MessageStatus: whatever lies between
    // PENDING and NOT_SENT is treated as outgoing. The other two outgoing statuses are tested by
    // name.
    return (status >= MessageObject::MESSAGE_STATUS_PENDING && status <= MessageObject::MESSAGE_STATUS_NOT_SENT) ||
           status == MessageObject::MESSAGE_STATUS_DRAFT || status == MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER;
}

// Both failures get the red balloon, but only MESSAGE_STATUS_NOT_SENT gets the resend icon.
bool IsNotSent(MessageObject::MessageStatus status)
{
    return status == MessageObject::MESSAGE_STATUS_NOT_SENT || status == MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER;
}

int WidthOf(const Bitmap* b)
{
    return b != nullptr ? b->GetWidth() : 0;
}

int HeightOf(const Bitmap* b)
{
    return b != nullptr ? b->GetHeight() : 0;
}

// A status or share row: its text, its icon and the gaps; none without a text.
Dimension StatusRowSize(const String& text, Bitmap*& icon, int extraWidth)
{
    // The icon is cleared as well, so a caller cannot draw an icon for a row that was given no
    // space.
    if (text.IsEmpty()) {
        icon = nullptr;
        return Dimension(0, 0);
    }
    Dimension size = TextExtent(STATUS_TEXT_SIZE, text);
    // The 23 pixels cover the gaps around icon and text: a text of 80 with an icon of 16 needs
    // 119, plus whatever extraWidth reserves.
    size.width += 23 + WidthOf(icon) + extraWidth;
    return size;
}

// One text element laid out in a box, added to the row.
void AddEnrichedText(CustomItem* item, const Rectangle& rect, const Dimension& box, int elementId,
                     const String& text, int size, const Color& color, TextHorizontalAlignment horizontal,
                     TextVerticalAlignment vertical)
{
    // An empty text or a box without area adds no element, so callers need not check for it.
    if (text.IsEmpty() || box.width < 1 || box.height < 1) {
        return;
    }
    EnrichedText enriched;
    (void)enriched.Construct(box);
    (void)enriched.SetHorizontalAlignment(horizontal);
    (void)enriched.SetVerticalAlignment(vertical);
    (void)enriched.SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
    // The element is a local, so it is taken out of the enriched text again at the end with false,
    // meaning without deallocation; otherwise a stack object could be deleted.
    TextElement element;
    (void)element.Construct(text);
    (void)element.SetFont(MakeFont(size));
    (void)element.SetTextColor(color);
    (void)enriched.Add(element);
    (void)item->AddElement(rect, elementId, enriched);
    (void)enriched.RemoveAllTextElements(false);
}

}  // namespace

// Breaks the text greedily, measuring the growing line after each character. Say each character is
// 10 wide and maxWidth is 60: "one three" passes 60 at its "r", so the line is cut back to "one"
// (30) and "three" (50) starts the second line, giving (50, 2). The height of the result is a line
// count, not pixels.
Dimension ConversationForm::getDimensionLine(const String& text, int maxWidth)
{
    const Font font = MakeFont(MESSAGE_TEXT_SIZE);
    int w = TextWidth(font, text);
    // Short texts leave here after one measurement; a newline forces the loop even when the whole
    // text would fit.
    if (w <= maxWidth && !text.Contains(String(L"\n"))) {
        return Dimension(w, 1);
    }
    const int length = text.GetLength();
    String buffer;
    // Index of the last blank on the current line, or -1 when the line has none to break at.
    int lastBlank = -1;
    int lines = 1;
    int lineStart = 0;
    int width = 0;
    w = 0;
    for (int i = 0; i < length; ++i) {
        const char16_t c = text[i];
        buffer.Append(String(std::u16string(1, c).c_str()));
        w = TextWidth(font, buffer);
        if (c == u' ') {
            lastBlank = i;
        }
        if (w <= maxWidth && c != u'\n') {
            continue;
        }
        // The line ends here; a word cut in two moves whole to the next line when it can.
        if (c != u' ' && i != length - 1 && text[i + 1] != u' ' && lastBlank != -1 && c != u'\n') {
            // The line is measured again up to, but without, its last blank. Setting i back to
            // that blank makes the loop's own increment resume at the first letter of the moved
            // word.
            String cut;
            (void)text.SubString(lineStart, lastBlank - lineStart, cut);
            w = TextWidth(font, cut);
            i = lastBlank;
        }
        // A line that could not be cut at a blank, such as one long word, counts as the full
        // maxWidth.
        width = w > maxWidth ? maxWidth : std::max(width, w);
        buffer.Clear();
        // The blank or newline that ended the line is skipped, so in the example the next line
        // starts at index 4, the "t" of "three".
        lineStart = (text[i] == u'\n' || text[i] == u' ') ? i + 1 : i;
        // Must be reset with each line: a blank kept from a finished line would send i back to it
        // again and again.
        lastBlank = -1;
        ++lines;
    }
    // The last line ends with the text and not with a break, so its width is only taken into
    // account here.
    width = std::max(width, w);
    return Dimension(width, lines);
}

Dimension ConversationForm::getTextDimension(int itemWidth, MessageObject* message)
{
    const int maxWidth = static_cast<int>(itemWidth * TEXT_WIDTH_RATIO);
    const Dimension line = getDimensionLine(message->GetMessageText(), maxWidth);
    const int minimum = IsPortrait() ? MIN_TEXT_WIDTH_PORTRAIT : MIN_TEXT_WIDTH_LANDSCAPE;
    // Turns the line count into pixels: three lines become 69. The minimum width depends on the
    // orientation and applies to very short texts.
    return Dimension(std::max(line.width, minimum), MESSAGE_TEXT_SIZE * line.height);
}

// Adds room around the text, then applies the minimums. A text of 100 by 23 gives 150 by 45, both
// from the floor; one of 200 by 46 gives 220 by 60.
Dimension ConversationForm::getBalloonDimension(const Rectangle& textRect)
{
    return Dimension(std::max(textRect.width + 20, MIN_BALLOON_WIDTH), std::max(textRect.height + 14, MIN_BALLOON_HEIGHT));
}

Dimension ConversationForm::getStatusDimension(MessageObject* message, Bitmap*& icon, String& text)
{
    // Both outputs are reset first, because the default case leaves them untouched and must yield
    // no row.
    icon = nullptr;
    text.Clear();
    switch (message->GetMessageStatus()) {
    // Waiting, uploading and sending look the same to the user; they differ only in the side icon
    // the row builders add.
    case MessageObject::MESSAGE_STATUS_SENDING:
    case MessageObject::MESSAGE_STATUS_WAITING_RESEND:
    case MessageObject::MESSAGE_STATUS_UPLOADING:
    case MessageObject::MESSAGE_STATUS_WAITING_UPLOAD:
        text = ResourceText(L"IDS_MESSAGE_SENDING");
        icon = m_sendingIcon;
        break;
    case MessageObject::MESSAGE_STATUS_SENT:
        text = ResourceText(L"IDS_MESSAGE_SENT");
        icon = m_sentIcon;
        break;
    case MessageObject::MESSAGE_STATUS_DELIVERED:
        text = ResourceText(L"IDS_MESSAGE_DELIVERED");
        icon = m_deliveredIcon;
        break;
    case MessageObject::MESSAGE_STATUS_NOT_SENT:
    case MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER:
        text = ResourceText(L"IDS_MESSAGE_NOTSENT");
        icon = m_notSentIcon;
        break;
    default:
        break;
    }
    // The 18 extra pixels make room for the location mark that configureStatus puts at the right
    // end of this line.
    return StatusRowSize(text, icon, message->HasLocation() ? 18 : 0);
}

Dimension ConversationForm::getSharingStatusDimension(MessageObject* message, Bitmap*& icon, String& text)
{
    icon = nullptr;
    text.Clear();
    switch (message->GetMessageShareStatus()) {
    case MessageObject::SHARE_STATUS_NOT_SHARED:
        return Dimension(0, 0);
    case MessageObject::SHARE_STATUS_SHARED:
        text = ResourceText(L"IDS_MESSAGE_SHARED");
        icon = m_deliveredIcon;
        break;
    case MessageObject::SHARE_STATUS_SHARING:
        text = ResourceText(L"IDS_MESSAGE_SHARING");
        icon = m_sendingIcon;
        break;
    // Any share status not named above is shown as an error.
    default:
        text = ResourceText(L"IDS_MESSAGE_SHAREERROR");
        icon = m_notSentIcon;
        break;
    }
    return StatusRowSize(text, icon, 0);
}

void ConversationForm::addTextToItem(CustomItem* item, const String& text, const Rectangle& rect)
{
    // The layout box is two pixels lower than the rectangle it is placed in, and the text is
    // centred vertically within that box.
    AddEnrichedText(item, rect, Dimension(rect.width, rect.height - 2), ELEMENT_TEXT, text, MESSAGE_TEXT_SIZE, BLACK,
                    TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_MIDDLE);
}

void ConversationForm::AddBalloon(CustomItem* item, const Rectangle& balloon, Balloon normal, Balloon pressed)
{
    // The nine-patch pictures are drawn at the balloon's size once per row.
    auto draw = [&balloon](const Bitmap* ninePatch) -> std::unique_ptr<Bitmap> {
        // A missing picture or an empty area gives null and not an error, so the row is still
        // built without a balloon.
        if (ninePatch == nullptr || balloon.width < 1 || balloon.height < 1) {
            return nullptr;
        }
        Canvas canvas;
        const Rectangle area(0, 0, balloon.width, balloon.height);
        if (IsFailed(canvas.Construct(area)) || IsFailed(canvas.DrawNinePatchedBitmap(area, *ninePatch))) {
            return nullptr;
        }
        auto bitmap = std::make_unique<Bitmap>();
        if (IsFailed(bitmap->Construct(canvas, area))) {
            return nullptr;
        }
        return bitmap;
    };
    // These two bitmaps belong to this call and are released when it returns, unlike the
    // nine-patch members they are drawn from.
    std::unique_ptr<Bitmap> normalImage = draw(m_balloons[normal]);
    std::unique_ptr<Bitmap> pressedImage = draw(m_balloons[pressed]);
    // The pressed image may be null here; it is used for both the pressed and the highlighted
    // look.
    if (normalImage != nullptr) {
        (void)item->AddElement(balloon, ELEMENT_BALLOON, *normalImage, pressedImage.get(), pressedImage.get());
    }
}

void ConversationForm::AddSideIcon(CustomItem* item, const Rectangle& balloon, int elementId)
{
    const Bitmap* normal = elementId == ELEMENT_RESEND ? m_resendIcon : m_cancelIcon;
    const Bitmap* pressed = elementId == ELEMENT_RESEND ? m_resendPressedIcon : m_cancelPressedIcon;
    if (normal == nullptr) {
        return;
    }
    // Left of the balloon and centred on its height: for a balloon at x 313 and 60 high, an icon
    // of 40 by 40 lands at x 261, y 10.
    const Rectangle rect(balloon.x - SIDE_ICON_GAP - normal->GetWidth(),
                         balloon.y + (balloon.height - normal->GetHeight()) / 2, normal->GetWidth(), normal->GetHeight());
    (void)item->AddElement(rect, elementId, *normal, pressed, pressed);
}

void ConversationForm::getConversationItem(CustomItem* item, MessageObject* message, int itemWidth, int)
{
    // Only the outgoing text type is drawn on the right; any other type handed in gets the
    // incoming look.
    if (message->GetMessageType() == MessageObject::MESSAGE_TYPE_OUTGOING_TEXT) {
        getSentItem(item, message, itemWidth);
    } else {
        getReceivedItem(item, message, itemWidth);
    }
}

// Sizes come first because the item must be constructed at its final height before elements go in.
// With itemWidth 480, a text of 100 by 23 and a status row of 120 by 20, the balloon is 150 by 69
// at x 313 and the item is 82 high.
void ConversationForm::getSentItem(CustomItem* item, MessageObject* message, int itemWidth)
{
    const Dimension text = getTextDimension(itemWidth, message);
    Dimension balloonSize = getBalloonDimension(Rectangle(0, 0, text.width, text.height));
    Bitmap* statusIcon = nullptr;
    Bitmap* shareIcon = nullptr;
    String statusText;
    String shareText;
    const Dimension status = getStatusDimension(message, statusIcon, statusText);
    const Dimension share = getSharingStatusDimension(message, shareIcon, shareText);
    // Each visible row can widen the balloon and adds its height plus 4; an absent row has size 0
    // by 0 and is skipped.
    for (const Dimension& row : {status, share}) {
        if (row.width > 0 && row.height > 0) {
            balloonSize.width = std::max(balloonSize.width, row.width);
            balloonSize.height += row.height + 4;
        }
    }
    const Rectangle balloon(itemWidth - BALLOON_MARGIN - balloonSize.width, 0, balloonSize.width, balloonSize.height);
    (void)item->Construct(Dimension(itemWidth, balloon.height + 13), LIST_ANNEX_STYLE_NORMAL);
    const MessageObject::MessageStatus messageStatus = message->GetMessageStatus();
    AddBalloon(item, balloon, IsNotSent(messageStatus) ? BALLOON_RED : BALLOON_GREEN, BALLOON_BLUE_RIGHT);
    // A message that failed with MESSAGE_STATUS_NOT_SENT_NOT_USER gets no icon here, as neither
    // branch matches it. Cancel needs both the waiting status and the message's own permission.
    if (messageStatus == MessageObject::MESSAGE_STATUS_NOT_SENT) {
        AddSideIcon(item, balloon, ELEMENT_RESEND);
    } else if (message->GetCanBeCancelled() && messageStatus == MessageObject::MESSAGE_STATUS_WAITING_RESEND) {
        AddSideIcon(item, balloon, ELEMENT_CANCEL);
    }
    const int textY = balloon.y + 8 - (messageStatus == MessageObject::MESSAGE_STATUS_NOT_SENT_NOT_USER ? 1 : 0);
    addTextToItem(item, message->GetMessageText(), Rectangle(balloon.x + 7, textY, text.width, text.height));
    configureStatus(item, message, balloon, statusText, statusIcon, shareText, shareIcon);
}

void ConversationForm::getReceivedItem(CustomItem* item, MessageObject* message, int itemWidth)
{
    const Dimension text = getTextDimension(itemWidth, message);
    Dimension balloonSize = getBalloonDimension(Rectangle(0, 0, text.width, text.height));
    Bitmap* shareIcon = nullptr;
    String shareText;
    const Dimension share = getSharingStatusDimension(message, shareIcon, shareText);
    if (share.width > 0 && share.height > 0) {
        balloonSize.width = std::max(balloonSize.width, share.width);
        balloonSize.height += share.height;
    }
    // The balloon hugs the left edge, so its x does not depend on its width as it does for sent
    // messages.
    const Rectangle balloon(BALLOON_MARGIN, 0, balloonSize.width, balloonSize.height);
    (void)item->Construct(Dimension(itemWidth, balloon.height + 12), LIST_ANNEX_STYLE_NORMAL);
    AddBalloon(item, balloon, BALLOON_GRAY, BALLOON_BLUE_LEFT);
    addTextToItem(item, message->GetMessageText(), Rectangle(balloon.x + 12, balloon.y + 8, text.width, text.height));
    // Only a share row can appear under an incoming bubble.
    String shareAsStatus(shareText);
    // configureStatus returns at once on an empty status text, so the share text is passed in that
    // place as well to get past the check. For an incoming status the copy itself is not drawn.
    configureStatus(item, message, balloon, shareAsStatus, nullptr, shareText, shareIcon);
    if (message->HasLocation() && m_positionImage != nullptr) {
        const Rectangle rect(BALLOON_MARGIN + balloon.width + 3, (balloon.height - m_positionImage->GetHeight()) / 2,
                             m_positionImage->GetWidth(), m_positionImage->GetHeight());
        (void)item->AddElement(rect, ELEMENT_POSITION, *m_positionImage);
    }
}

// Works upwards from the bottom of the balloon: the share row is lowest and the status row sits
// above it. Only the balloon's height is used, not its y, so the balloon must start at y 0, as it
// does in all four row builders.
void ConversationForm::configureStatus(CustomItem* item, MessageObject* message, const Rectangle& balloon,
                                       String& statusText, Bitmap* statusIcon, String& shareText, Bitmap* shareIcon)
{
    const MessageObject::MessageStatus status = message->GetMessageStatus();
    // This ends the method before the share row too, so a caller that wants only a share row must
    // still pass a text here.
    if (statusText.IsEmpty() || status == MessageObject::MESSAGE_STATUS_UNDEFINED) {
        return;
    }
    const int x0 = balloon.x;
    const int w0 = balloon.width;
    const int h0 = balloon.height;
    const bool hasShare = message->GetMessageShareStatus() != MessageObject::SHARE_STATUS_NOT_SHARED;
    if (IsOutgoingStatus(status)) {
        // Lifts the status row by the 22 pixels of the share row below it. In a balloon 93 high
        // the share text starts at y 69 and the status text at 47; without a share row the status
        // text takes y 69.
        const int d = hasShare ? 22 : 0;
        const int iconWidth = WidthOf(statusIcon);
        if (statusIcon != nullptr) {
            (void)item->AddElement(Rectangle(x0 + 8, h0 - 4 - statusIcon->GetHeight() - d, iconWidth, statusIcon->GetHeight()),
                                   ELEMENT_STATUS_ICON, *statusIcon);
        }
        const Rectangle textRect(x0 + 8 + iconWidth + 3, h0 - 24 - d, w0 - 3 - iconWidth, 22);
        AddEnrichedText(item, textRect, Dimension(textRect.width, textRect.height), ELEMENT_STATUS_TEXT, statusText,
                        STATUS_TEXT_SIZE, STATUS_COLOR, TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_MIDDLE);
        // Aligned to the right edge of the balloon, so it keeps its place whatever the length of
        // the status text.
        if (message->HasLocation() && m_miniGpsIcon != nullptr) {
            (void)item->AddElement(Rectangle(x0 + w0 - 11 - m_miniGpsIcon->GetWidth(), textRect.y - 1,
                                             m_miniGpsIcon->GetWidth(), m_miniGpsIcon->GetHeight()),
                                   ELEMENT_POSITION, *m_miniGpsIcon);
        }
    }
    if (hasShare) {
        // Read and unread messages have their text further in from the balloon's left edge, so the
        // share row moves in by 6 pixels to suit.
        const bool shifted = status == MessageObject::MESSAGE_STATUS_READ || status == MessageObject::MESSAGE_STATUS_UNREAD;
        const int iconX = x0 + (shifted ? 14 : 8);
        const int iconWidth = WidthOf(shareIcon);
        if (shareIcon != nullptr) {
            (void)item->AddElement(Rectangle(iconX, h0 - 1 - shareIcon->GetHeight(), iconWidth, shareIcon->GetHeight()),
                                   ELEMENT_SHARE_ICON, *shareIcon);
        }
        const Rectangle textRect(iconX + 3 + iconWidth, h0 - 24, w0 - 3 - iconWidth, 22);
        AddEnrichedText(item, textRect, Dimension(textRect.width, textRect.height), ELEMENT_SHARE_TEXT, shareText,
                        STATUS_TEXT_SIZE, STATUS_COLOR, TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_MIDDLE);
    }
}

Bitmap* ConversationForm::DecodePictureN(const String& path, int side)
{
    Osp::Media::Image image;
    if (IsFailed(image.Construct())) {
        return nullptr;
    }
    Bitmap* bitmap = image.DecodeN(path, BITMAP_PIXEL_FORMAT_ARGB8888, side, side);
    // The bitmap is turned only for the value 6; for other values it is returned as decoded.
    if (bitmap != nullptr && Utils::GetOrientationBitmap(path) == 6) {
        Bitmap* turned = Utils::RotateBitmapN(*bitmap);
        // If turning fails, the unturned picture is kept; if it works, the first bitmap is deleted
        // here, since only one can be handed to the caller.
        if (turned != nullptr) {
            delete bitmap;
            bitmap = turned;
        }
    }
    return bitmap;
}

namespace {

// Decodes a JPEG held as hex text into a bitmap the caller owns. A side of 0 keeps the picture's
// own size, which lets the received row do its own scaling. Empty or unconvertible text gives
// null.
Bitmap* DecodeHexN(const String& hex, int side)
{
    if (hex.IsEmpty()) {
        return nullptr;
    }
    std::unique_ptr<ByteBuffer> bytes(Utils::StringHexToByteBufferN(hex));
    Osp::Media::Image image;
    if (bytes == nullptr || IsFailed(image.Construct())) {
        return nullptr;
    }
    return side > 0 ? image.DecodeN(*bytes, Osp::Media::IMG_FORMAT_JPG, BITMAP_PIXEL_FORMAT_ARGB8888, side, side)
                    : image.DecodeN(*bytes, Osp::Media::IMG_FORMAT_JPG, BITMAP_PIXEL_FORMAT_ARGB8888);
}

}  // namespace

void ConversationForm::showThumbnailMediaSent(CustomItem* item, MessageObject* message)
{
    // The local file wins whenever a path is set; the embedded hex thumbnail is used only without
    // one, not as a fallback for a file that fails to decode.
    const String path = message->GetLocalMediaPath();
    std::unique_ptr<Bitmap> thumbnail(path.IsEmpty() ? DecodeHexN(message->GetImgThumbnailStrHex(), THUMBNAIL_SIDE)
                                                     : DecodePictureN(path, THUMBNAIL_SIDE));
    // A 113 by 85 thumbnail gives a balloon of 133 by 110 before the status rows. Without a
    // thumbnail the balloon starts at 5 by 5 and is in effect sized by its status and share rows.
    Dimension balloonSize = thumbnail != nullptr ? Dimension(thumbnail->GetWidth() + 20, thumbnail->GetHeight() + 25)
                                                 : Dimension(5, 5);
    Bitmap* statusIcon = nullptr;
    Bitmap* shareIcon = nullptr;
    String statusText;
    String shareText;
    const Dimension status = getStatusDimension(message, statusIcon, statusText);
    const Dimension share = getSharingStatusDimension(message, shareIcon, shareText);
    balloonSize.width = std::max({balloonSize.width, status.width, share.width});
    balloonSize.height += status.height + share.height;
    const int formWidth = FormWidth();
    const Rectangle balloon(formWidth - BALLOON_MARGIN - balloonSize.width, 0, balloonSize.width, balloonSize.height);
    (void)item->Construct(Dimension(formWidth, balloon.height + 13), LIST_ANNEX_STYLE_NORMAL);
    const MessageObject::MessageStatus messageStatus = message->GetMessageStatus();
    AddBalloon(item, balloon, IsNotSent(messageStatus) ? BALLOON_RED : BALLOON_GREEN, BALLOON_BLUE_RIGHT);
    if (thumbnail != nullptr) {
        (void)item->AddElement(Rectangle(balloon.x + 7, balloon.y + 10, thumbnail->GetWidth(), thumbnail->GetHeight()),
                               ELEMENT_SENT_PICTURE, *thumbnail);
    }
    // Unlike text messages, pictures offer cancel in these three states without asking
    // GetCanBeCancelled.
    if (messageStatus == MessageObject::MESSAGE_STATUS_WAITING_RESEND || messageStatus == MessageObject::MESSAGE_STATUS_UPLOADING ||
        messageStatus == MessageObject::MESSAGE_STATUS_WAITING_UPLOAD) {
        AddSideIcon(item, balloon, ELEMENT_CANCEL);
    } else if (messageStatus == MessageObject::MESSAGE_STATUS_NOT_SENT) {
        AddSideIcon(item, balloon, ELEMENT_RESEND);
    }
    configureStatus(item, message, balloon, statusText, statusIcon, shareText, shareIcon);
}

// Ends in one of three ways: a placeholder when there is neither a cached file nor an embedded
// thumbnail, a second placeholder when decoding or scaling yields nothing, or the full balloon
// with the picture. The item is constructed exactly once on each path.
void ConversationForm::showThumbnailMediaReceived(CustomItem* item, MessageObject* message)
{
    const int formWidth = FormWidth();
    const int slotWidth = WidthOf(m_pictureSlotImage);
    const int slotHeight = HeightOf(m_pictureSlotImage);
    const int positionHeight = HeightOf(m_positionImage);
    auto addPosition = [&](int x, int y) {
        if (message->HasLocation() && m_positionImage != nullptr) {
            (void)item->AddElement(Rectangle(x, y, m_positionImage->GetWidth(), positionHeight), ELEMENT_POSITION,
                                   *m_positionImage);
        }
    };
    // The slot image may be missing, which makes its measures 0; the item is therefore kept at
    // least 1 by 1.
    auto placeholderRow = [&](const Dimension& size, int x, int positionDy) {
        (void)item->Construct(Dimension(std::max(size.width, 1), std::max(size.height, 1)), LIST_ANNEX_STYLE_NORMAL);
        if (m_pictureSlotImage != nullptr) {
            (void)item->AddElement(Rectangle(x, 0, slotWidth, slotHeight), ELEMENT_RECEIVED_PICTURE, *m_pictureSlotImage);
        }
        addPosition(slotWidth + 20, (slotHeight - positionHeight) / 2 + positionDy);
    };

    // The cached file is only checked for existence here. The picture itself is decoded from the
    // message's local path or its embedded thumbnail.
    const String cachePath = ConversationManager::GetPictureCachePath(message->GetMessageToken());
    const bool cached = !cachePath.IsEmpty() && Osp::Io::File::IsFileExist(cachePath);
    if (!cached && message->GetImgThumbnailStrHex().IsEmpty()) {
        placeholderRow(Dimension(slotWidth + 15, slotHeight + 14), 8, 5);
        return;
    }
    std::unique_ptr<Bitmap> thumbnail;
    const String path = message->GetLocalMediaPath();
    if (!path.IsEmpty()) {
        thumbnail.reset(DecodePictureN(path, THUMBNAIL_SIDE));
    } else {
        // Also reached for a cached picture with neither a path nor hex text; the decoder then
        // returns null and the second placeholder is used.
        thumbnail.reset(DecodeHexN(message->GetImgThumbnailStrHex(), 0));
        // A thumbnail that already has a side of 113 is left at its size.
        if (thumbnail != nullptr && thumbnail->GetWidth() != THUMBNAIL_SIDE && thumbnail->GetHeight() != THUMBNAIL_SIDE) {
            const int w = thumbnail->GetWidth();
            const int h = thumbnail->GetHeight();
            // The longer side becomes 113 and the other follows in whole-number hundredths: for
            // 200 by 150, 11300 / 200 is 56 and 150 * 56 / 100 is 84, so the result is 113 by 84.
            const Dimension scaled = h < w ? Dimension(THUMBNAIL_SIDE, h * (11300 / w) / 100)
                                           : Dimension(w * (11300 / h) / 100, THUMBNAIL_SIDE);
            // Very flat pictures can round down to nothing: 400 by 3 gives 3 * 28 / 100 = 0. Such
            // a thumbnail is dropped in favour of the placeholder.
            if (scaled.width < 1 || scaled.height < 1 || IsFailed(thumbnail->Scale(scaled))) {
                thumbnail.reset();
            }
        }
    }
    if (thumbnail == nullptr) {
        placeholderRow(Dimension(slotWidth, slotHeight), 5, 0);
        return;
    }
    Dimension balloonSize(thumbnail->GetWidth() + 20, thumbnail->GetHeight() + 25);
    Bitmap* shareIcon = nullptr;
    String shareText;
    const Dimension share = getSharingStatusDimension(message, shareIcon, shareText);
    balloonSize.width = std::max(balloonSize.width, share.width);
    balloonSize.height += share.height;
    const Rectangle balloon(BALLOON_MARGIN, 0, balloonSize.width, balloonSize.height);
    (void)item->Construct(Dimension(formWidth, balloon.height + 12), LIST_ANNEX_STYLE_NORMAL);
    AddBalloon(item, balloon, BALLOON_GRAY, BALLOON_BLUE_LEFT);
    (void)item->AddElement(Rectangle(balloon.x + 13, balloon.y + 10, thumbnail->GetWidth(), thumbnail->GetHeight()),
                           ELEMENT_RECEIVED_PICTURE, *thumbnail);
    // Passed as the status text for the same reason as in getReceivedItem: without it the share
    // row would be skipped.
    String shareAsStatus(shareText);
    configureStatus(item, message, balloon, shareAsStatus, nullptr, shareText, shareIcon);
    addPosition(BALLOON_MARGIN + balloon.width + 3, (balloon.height - positionHeight) / 2);
}

void ConversationForm::BuildSeparator(CustomItem* item, MessageObject* message, int row)
{
    const int formWidth = FormWidth();
    const String text = message->GetMessageText();
    // The row keeps its index in the list but shrinks to a single pixel.
    if (text.IsEmpty()) {
        (void)item->Construct(Dimension(formWidth, 1), LIST_ANNEX_STYLE_NORMAL);
        return;
    }
    // A separator at the very top gets 14 pixels of space above its text, which is why its row is
    // 42 high and not 28.
    const Rectangle rect = row == 0 ? Rectangle(0, 14, formWidth, 42) : Rectangle(0, 0, formWidth, 28);
    (void)item->Construct(Dimension(formWidth, row == 0 ? 42 : 28), LIST_ANNEX_STYLE_NORMAL);
    AddEnrichedText(item, rect, Dimension(formWidth, 29), ELEMENT_SEPARATOR, text, SEPARATOR_TEXT_SIZE, SEPARATOR_COLOR,
                    TEXT_ALIGNMENT_CENTER, TEXT_ALIGNMENT_TOP);
}

void ConversationForm::BuildLoadEarlierRow(CustomItem* item, int itemWidth)
{
    // The images are fetched when the row is first needed and then reused by later builds.
    if (m_loadEarlierImage == nullptr) {
        m_loadEarlierImage = Utils::GetImageN(L"/Common/LoadEarlierButton.png");
        m_loadEarlierPressedImage = Utils::GetImageN(L"/Common/LoadEarlierPressedButton.png");
    }
    (void)item->Construct(Dimension(itemWidth, LOAD_EARLIER_HEIGHT), LIST_ANNEX_STYLE_NORMAL);
    if (m_loadEarlierImage != nullptr) {
        // Centred horizontally: an image 300 wide in a 480 row starts at x 90. The row keeps its
        // fixed height even when the image could not be loaded.
        const Rectangle rect(itemWidth / 2 - m_loadEarlierImage->GetWidth() / 2, 3, m_loadEarlierImage->GetWidth(),
                             m_loadEarlierImage->GetHeight());
        (void)item->AddElement(rect, ELEMENT_LOAD_EARLIER, *m_loadEarlierImage, m_loadEarlierPressedImage, nullptr);
    }
}
