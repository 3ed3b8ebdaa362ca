/*
 * Declares the chat screen as one form object that is itself the listener for its list, edit
 * field, keypad, menus, timers and engine, so state set by one callback is there for the next. A
 * row is built in two stages: measuring methods work out the text, status and balloon sizes, then
 * the item is constructed at its final size and elements are added to it. Each element carries an
 * ElementId, and taps come back through the list callbacks with that same id, while buttons and
 * menus report an ActionId. Status icons and balloon pictures are held as members and shared by
 * the rows, whereas decoded thumbnails are made anew for each row.
 */
#pragma once
// The one-to-one chat screen. One object lives for the whole run (keep-alive) and is activated again
// for every conversation; while active it is the messaging engine's listener. The engine owns the
// messages (newest first); the screen maps them onto rows, oldest at the top, fifty per page with a
// load-earlier row above them.
//
// The code is split by concern: ConversationForm.cpp (life cycle, rows, taps, events),
// ConversationFormBubbles.cpp (how each row is drawn) and ConversationFormComposing.cpp (the edit
// field, sending, typing, menus, cancel and resend).
#include <deque>

#include "Osp.h"
#include "common/TolvoForm.h"
#include "conversation/IConversationListener.h"
#include "conversation/MessageObject.h"
#include "pal/base/DateTime.h"
#include "pal/base/String.h"
#include "pal/base/collection/ArrayList.h"
#include "pal/base/runtime/ITimerEventListener.h"
#include "pal/base/runtime/Timer.h"
#include "pal/graphics/Dimension.h"
#include "pal/graphics/Point.h"
#include "pal/graphics/Rectangle.h"
#include "pal/system/IScreenEventListener.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/IKeypadEventListener.h"
#include "pal/ui/ITextEventListener.h"
#include "pal/ui/ITouchEventListener.h"
#include "pal/ui/controls/IFormBackEventListener.h"
#include "pal/ui/controls/IListViewItemEventListener.h"
#include "pal/ui/controls/IListViewItemProvider.h"
#include "pal/ui/controls/IScrollEventListener.h"

class ConversationManager;
namespace pal::graphics { class Bitmap; }
namespace pal::ui::controls {
class Button;
class ContextMenu;
class CustomItem;
class EditField;
class Label;
class ListView;
class Popup;
}  // namespace pal::ui::controls

// Since one object implements the callbacks of several controls and timers, a handler has to tell
// its source apart by the argument it receives: an element id, an action id, a control or a timer.
class ConversationForm : public TolvoForm,
                         public Osp::Ui::IActionEventListener,
                         public Osp::Ui::Controls::IListViewItemProvider,
                         public Osp::Ui::Controls::IListViewItemEventListener,
                         public Osp::Ui::Controls::IFormBackEventListener,
                         public Osp::Ui::IKeypadEventListener,
                         public Osp::Ui::ITextEventListener,
                         public Osp::Ui::ITouchEventListener,
                         public Osp::Base::Runtime::ITimerEventListener,
                         public Osp::Ui::Controls::IScrollEventListener,
                         public Osp::System::IScreenEventListener,
                         public IConversationListener {
public:
    static constexpr int PAGE_SIZE = 50;
    static constexpr int TYPING_ACTIVE_MS = 15000;
    static constexpr int TYPING_STOP_MS = 2000;
    static constexpr int TYPING_LABEL_MS = 10000;
    static constexpr int LOADING_POPUP_MS = 2000;

    // Element ids of the rows; taps and long presses are told apart by them.
    enum ElementId {
        // The whole bubble at its final size; it is added before the text, picture and status
        // elements that sit on it.
        ELEMENT_BALLOON = 0,
        ELEMENT_TEXT = 2,
        // Added only for outgoing statuses; an incoming bubble uses just the share text and share
        // icon.
        ELEMENT_STATUS_TEXT = 3,
        ELEMENT_SHARE_TEXT = 4,
        ELEMENT_STATUS_ICON = 5,
        ELEMENT_SHARE_ICON = 6,
        // Serves two pictures: the small mark in the status line of an outgoing bubble and the
        // image to the right of an incoming one.
        ELEMENT_POSITION = 7,
        // The placeholder slot carries this id too, so a tap on it is reported just like a tap on
        // a decoded picture.
        ELEMENT_RECEIVED_PICTURE = 100,
        ELEMENT_SENT_PICTURE = 102,
        ELEMENT_LOAD_EARLIER = 103,
        ELEMENT_SEPARATOR = 104,
        // AddSideIcon tests for ELEMENT_RESEND alone; an id other than that gets the cancel
        // bitmaps.
        ELEMENT_CANCEL = 251,
        ELEMENT_RESEND = 252,
    };

    // Action ids of the footer, the buttons and the menus.
    enum ActionId {
        // These ids all arrive through the one OnActionPerformed, so a value must stay unique
        // across the footer, the buttons and every menu.
        ACTION_SEND = 1001,
        ACTION_OPTIONS = 1002,
        ACTION_SHARE_POSITION = 1003,
        ACTION_ATTACH_BUTTON = 1004,
        ACTION_ON_OFF_MENU = 1005,
        ACTION_ATTACH_FOOTER = 1006,
        ACTION_CONTACT_DETAILS = 1007,
        ACTION_KEYPAD = 1008,
        ACTION_CLEAR_MESSAGES = 1009,
        ACTION_CAMERA = 1018,
        ACTION_LIBRARY = 1019,
        ACTION_COPY = 8731,
        ACTION_FORWARD_TEXT = 8732,
        ACTION_DELETE_TEXT = 8733,
        ACTION_FORWARD_PICTURE = 8741,
        ACTION_OPEN_PICTURE = 8742,
        ACTION_DELETE_PICTURE = 8743,
        ACTION_DOWNLOAD_PICTURE = 8744,
    };

    ConversationForm();
    ~ConversationForm() override;

    // TolvoForm and the platform form.
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    result OnActivating(Osp::Base::Collection::IList* args) override;
    result OnDeactivating() override;
    void OnUpdateListView() override;
    void OnUserEventReceivedN(pal::base::RequestId requestId, Osp::Base::Collection::IList* args) override;

    // The engine.
    void ReloadConversation(bool keepPosition) override;
    void ShowUserIsTyping(bool show, bool redraw) override;
    void ShowInvitePopup(const Osp::Base::String& phone) override;

    // The list.
    int GetItemCount() override;
    Osp::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Osp::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Osp::Ui::Controls::ListView& listView, int index, int elementId,
                                    Osp::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemLongPressed(Osp::Ui::Controls::ListView& listView, int index, int elementId,
                                   bool& invokeListViewItemCallback) override;
    void OnListViewItemSwept(Osp::Ui::Controls::ListView& listView, int index,
                             Osp::Ui::Controls::SweepDirection direction) override;
    void OnScrollEndReached(Osp::Ui::Control& source, Osp::Ui::Controls::ScrollEndEvent type) override;

    // Footer, buttons, menus; edit field and keypad; touches on the list.
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnFormBackRequested(Osp::Ui::Controls::Form& source) override;
    void OnTextValueChanged(const Osp::Ui::Control& source) override;
    void OnKeypadWillOpen(Osp::Ui::Control& source) override;
    void OnKeypadOpened(Osp::Ui::Control& source) override;
    void OnKeypadClosed(Osp::Ui::Control& source) override;
    void OnKeypadActionPerformed(Osp::Ui::Control& source, Osp::Ui::KeypadAction keypadAction) override;
    void OnTouchPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchReleased(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                         const Osp::Ui::TouchEventInfo& touchInfo) override;

    // The typing and loading timers share this callback, and the reference passed in is what
    // identifies the one that fired.
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;
    void OnScreenOn() override;
    // The listener interface needs both halves, but nothing is done when the screen goes dark.
    void OnScreenOff() override {}

    // Row building (ConversationFormBubbles.cpp).
    void getConversationItem(Osp::Ui::Controls::CustomItem* item, MessageObject* message, int itemWidth, int row);
    void getSentItem(Osp::Ui::Controls::CustomItem* item, MessageObject* message, int itemWidth);
    void getReceivedItem(Osp::Ui::Controls::CustomItem* item, MessageObject* message, int itemWidth);
    void showThumbnailMediaSent(Osp::Ui::Controls::CustomItem* item, MessageObject* message);
    void showThumbnailMediaReceived(Osp::Ui::Controls::CustomItem* item, MessageObject* message);
    Osp::Graphics::Dimension getTextDimension(int itemWidth, MessageObject* message);
    // (width, number of lines) of text broken into lines of at most maxWidth.
    static Osp::Graphics::Dimension getDimensionLine(const Osp::Base::String& text, int maxWidth);
    static Osp::Graphics::Dimension getBalloonDimension(const Osp::Graphics::Rectangle& textRect);
    // Fills icon and text and returns the space they need. The icon is one of the form's own
    // bitmaps, so the caller must not delete it. A status without a row gives an empty text, a
    // null icon and a 0 by 0 size.
    Osp::Graphics::Dimension getStatusDimension(MessageObject* message, Osp::Graphics::Bitmap*& icon,
                                                Osp::Base::String& text);
    // Same contract as getStatusDimension, for the share row; only a message that is not shared
    // has none by design.
    Osp::Graphics::Dimension getSharingStatusDimension(MessageObject* message, Osp::Graphics::Bitmap*& icon,
                                                       Osp::Base::String& text);
    void addTextToItem(Osp::Ui::Controls::CustomItem* item, const Osp::Base::String& text,
                       const Osp::Graphics::Rectangle& rect);
    // Call it after the item is constructed, with the texts and icons that the two measuring
    // methods returned and a balloon already grown by their heights. It positions everything from
    // the balloon's bottom edge, so a balloon that was not grown would have its rows drawn over
    // the message.
    void configureStatus(Osp::Ui::Controls::CustomItem* item, MessageObject* message,
                         const Osp::Graphics::Rectangle& balloon, Osp::Base::String& statusText,
                         Osp::Graphics::Bitmap* statusIcon, Osp::Base::String& shareText,
                         Osp::Graphics::Bitmap* shareIcon);

    // Which builder serves a picture: the outgoing statuses.
    [[nodiscard]] static bool IsOutgoingPictureStatus(MessageObject::MessageStatus status);

private:
    // Indexes into m_balloons. Green and red are outgoing (red when not sent), gray is incoming,
    // and the blue pair are the pressed looks for the left and right side. BALLOON_COUNT sizes the
    // array, so new kinds go before it.
    enum Balloon { BALLOON_GREEN = 0, BALLOON_RED, BALLOON_GRAY, BALLOON_BLUE_LEFT, BALLOON_BLUE_RIGHT, BALLOON_COUNT };
    // Sizes m_popups; LOADING_POPUP must stay below it.
    static constexpr int POPUP_COUNT = 4;
    static constexpr int LOADING_POPUP = 3;  // index of the "Loading..." popup (number 4)

    [[nodiscard]] static ConversationManager* Engine();
    // The "no typing sent yet" time: 2000-01-01 00:00:00.
    [[nodiscard]] static Osp::Base::DateTime TypingEpoch();

    // Rows.
    void UpdateList();
    void ScrollToLast();
    [[nodiscard]] MessageObject* MessageOfRow(int index);
    // While the flag is set, row 0 is the button row and not a message, so code that turns a row
    // into a message has to test this first.
    [[nodiscard]] bool IsLoadEarlierRow(int index) const { return m_hasLoadEarlierRow && index == 0; }
    void MarkRead(MessageObject& message);
    // Loads its two button images on first use and keeps them in members.
    void BuildLoadEarlierRow(Osp::Ui::Controls::CustomItem* item, int itemWidth);
    void BuildSeparator(Osp::Ui::Controls::CustomItem* item, MessageObject* message, int row);
    void AddSideIcon(Osp::Ui::Controls::CustomItem* item, const Osp::Graphics::Rectangle& balloon, int elementId);
    // The two kinds are the normal and the pressed look; a missing pressed picture still leaves a
    // usable balloon, a missing normal one leaves none.
    void AddBalloon(Osp::Ui::Controls::CustomItem* item, const Osp::Graphics::Rectangle& balloon, Balloon normal,
                    Balloon pressed);
    // Returns a new bitmap that the caller owns, or null when decoding fails.
    [[nodiscard]] Osp::Graphics::Bitmap* DecodePictureN(const Osp::Base::String& path, int side);
    // Picture and separator rows are laid out against this width, while text rows use the
    // itemWidth the list passes in.
    [[nodiscard]] int FormWidth() const;
    [[nodiscard]] bool IsPortrait() const;
    void HandleRowElement(int index, int elementId);
    void OpenActivationArgs(Osp::Base::Collection::IList* args);
    void ShowLoadingPopup();
    void DeleteLoadingPopup();

    // Composing (ConversationFormComposing.cpp).
    void BuildMenus();
    void SendText();
    void EndTypingIndication();
    void SendPictureFromPath(const Osp::Base::String& path);
    void SendForwardedText(const Osp::Base::String& text);
    void UpdateSendEnabled(bool trimmed);
    void ShowMessageMenu(int row, int elementId);
    void ShowOptionsMenu();
    void CancelFromRow(MessageObject* message);
    void ResendFromRow(MessageObject* message);
    [[nodiscard]] int IndexInMessages(const MessageObject* message) const;
    [[nodiscard]] Osp::Graphics::Point MenuPoint() const;
    void SetKeypadOpen(bool open);

    bool m_isSharingLocation;
    bool m_isKeypadOpen;
    bool m_isWaitingLocationAnswer;
    bool m_isTypingSent;
    bool m_isPictureSending;
    bool m_isServiceContact;
    long long m_contactId;
    int m_pageCount;
    long long m_locationKey;
    // Shifts the message rows down by one while it is true; see IsLoadEarlierRow.
    bool m_hasLoadEarlierRow;
    int m_locationRetries;
    int m_pressedRow;
    int m_pressedElement;
    Osp::Base::DateTime m_lastTypingSent;
    MessageObject* m_pendingMessage;
    std::deque<MessageObject*> m_waitingLocationMessages;  // owned, newest first
    Osp::Ui::Controls::EditField* m_editField;
    Osp::Ui::Controls::Button* m_sharePositionButton;
    Osp::Ui::Controls::Button* m_sharePictureButton;
    Osp::Ui::Control* m_typingPanel;
    Osp::Ui::Controls::Label* m_locationStateLabel;
    Osp::Ui::Controls::Label* m_typingLabel;
    Osp::Ui::Controls::Popup* m_popups[POPUP_COUNT];
    Osp::Ui::Controls::ContextMenu* m_optionsMenu;
    Osp::Ui::Controls::Popup* m_invitePopup;
    Osp::Ui::Controls::ListView* m_listView;
    Osp::Base::Collection::ArrayList* m_activationArgs;
    Osp::Base::String m_phone;
    Osp::Base::String m_email;
    Osp::Base::String m_name;
    // Shared by the sending status and the sharing-in-progress row.
    Osp::Graphics::Bitmap* m_sendingIcon;
    Osp::Graphics::Bitmap* m_sentIcon;
    // Doubles as the icon of a message whose sharing succeeded.
    Osp::Graphics::Bitmap* m_deliveredIcon;
    // Doubles as the icon of a failed share.
    Osp::Graphics::Bitmap* m_notSentIcon;
    Osp::Graphics::Bitmap* m_resendIcon;
    Osp::Graphics::Bitmap* m_resendPressedIcon;
    Osp::Graphics::Bitmap* m_cancelIcon;
    Osp::Graphics::Bitmap* m_cancelPressedIcon;
    // Drawn beside an incoming bubble or picture slot when the message has a location.
    Osp::Graphics::Bitmap* m_positionImage;
    // Drawn at the right end of an outgoing status line; getStatusDimension widens that line when
    // the message has a location.
    Osp::Graphics::Bitmap* m_miniGpsIcon;
    // Stands in for a received picture without a usable thumbnail; its size also sets the size of
    // that row.
    Osp::Graphics::Bitmap* m_pictureSlotImage;
    // Null until the first load-earlier row is built.
    Osp::Graphics::Bitmap* m_loadEarlierImage;
    Osp::Graphics::Bitmap* m_loadEarlierPressedImage;
    // Nine-patch sources indexed by Balloon. They are stretched into a new bitmap for each row and
    // stay unchanged themselves; a null entry just means no balloon is drawn.
    Osp::Graphics::Bitmap* m_balloons[BALLOON_COUNT];
    Osp::Ui::Controls::ContextMenu* m_attachMenu;
    Osp::Ui::Controls::ContextMenu* m_messageMenu;
    Osp::Ui::Controls::ContextMenu* m_pictureMenu;
    MessageObject::List* m_messages;  // the engine's, not owned
    Osp::Base::Runtime::Timer m_typingActiveTimer;
    Osp::Base::Runtime::Timer m_typingLabelTimer;
    Osp::Base::Runtime::Timer m_typingStopTimer;
    Osp::Base::Runtime::Timer m_loadingTimer;
    int m_orientation;
    Osp::Graphics::Point m_lastTouch;  // the last press on the list, in list coordinates
};
