#pragma once
// The picture-transfer state a message carries for the conversation screen: which list row shows it
// and whether its upload is running or was asked to stop. Copies copy all three fields.

class ThumbnailListener {
public:
    ThumbnailListener() = default;
    ThumbnailListener(const ThumbnailListener&) = default;
    ThumbnailListener& operator=(const ThumbnailListener&) = default;
    virtual ~ThumbnailListener() = default;

    void SetIndexListView(int index) { m_indexListView = index; }
    int GetIndexListView() const { return m_indexListView; }
    void SetSending(bool sending) { m_sending = sending; }
    bool IsSending() const { return m_sending; }
    void SetCancelSending(bool cancel) { m_cancelSending = cancel; }
    bool IsCancelSending() const { return m_cancelSending; }

private:
    int m_indexListView = -1;  // -1 until the screen places the message in its list
    bool m_sending = false;
    bool m_cancelSending = false;
};
