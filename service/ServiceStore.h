#pragma once

#include "AccountRecord.h"
#include "DeviceRecord.h"
#include "RegistrationRecord.h"
#include "StoredMessage.h"
#include "StoredNotice.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct sqlite3;

// A text the service "sent" to a phone (SMS) or to a push id.
struct SentText
{
    QString address; // phone number or push id
    QString text;
    qint64 time = 0;
};

// The service's state in one SQLite file, so a restart loses nothing. Every operation returns false
// when the database failed (the reason is logged); "not found" is a separate out-value.
class ServiceStore
{
public:
    ServiceStore() = default;
    ~ServiceStore();
    ServiceStore(const ServiceStore&) = delete;
    ServiceStore& operator=(const ServiceStore&) = delete;

    [[nodiscard]] bool Open(const QString& path, QString& error);

    [[nodiscard]] bool PutRegistration(const RegistrationRecord& registration);
    [[nodiscard]] bool GetRegistration(const QString& udid, RegistrationRecord& out, bool& found);
    [[nodiscard]] bool DeleteRegistration(const QString& udid);

    [[nodiscard]] bool PutDevice(const DeviceRecord& device);
    [[nodiscard]] bool GetDevice(const QString& udid, DeviceRecord& out, bool& found);
    [[nodiscard]] bool RevokeDevice(const QString& udid);

    [[nodiscard]] bool PutPushToken(const QString& udid, const QString& token);
    [[nodiscard]] bool GetPushToken(const QString& udid, QString& token);

    [[nodiscard]] bool PutAccount(const AccountRecord& account);
    [[nodiscard]] bool GetAccount(const QString& phone, AccountRecord& out, bool& found);
    [[nodiscard]] bool ListAccounts(QList<AccountRecord>& out);

    // Keeps the newest `keep` tokens of the device.
    [[nodiscard]] bool AddAccessToken(const QString& udid, const QByteArray& token, int keep);
    // The device's tokens, newest first.
    [[nodiscard]] bool AccessTokens(const QString& udid, QList<QByteArray>& out);

    [[nodiscard]] bool NextMessageToken(qint64& token);
    [[nodiscard]] bool InsertMessage(const StoredMessage& message);
    [[nodiscard]] bool GetMessage(qint64 token, StoredMessage& out, bool& found);
    [[nodiscard]] bool MarkReceived(qint64 token);
    // Messages to the phone not acknowledged yet, oldest first.
    [[nodiscard]] bool PendingMessagesTo(const QString& phone, QList<StoredMessage>& out);
    // Every message to (or from) the phone, oldest first.
    [[nodiscard]] bool MessagesTo(const QString& phone, QList<StoredMessage>& out);
    [[nodiscard]] bool MessagesFrom(const QString& phone, QList<StoredMessage>& out);

    [[nodiscard]] bool InsertNotice(const StoredNotice& notice);
    [[nodiscard]] bool PendingNoticesTo(const QString& phone, QList<StoredNotice>& out);
    [[nodiscard]] bool NoticesTo(const QString& phone, QList<StoredNotice>& out);
    [[nodiscard]] bool AckNotice(qint64 token, const QString& phone, bool& found);

    // Replaces the phone's address book: (original, canonical) numbers.
    [[nodiscard]] bool PutAddressBook(const QString& phone, const QList<QPair<QString, QString>>& numbers);
    [[nodiscard]] bool HasAddressBook(const QString& phone, bool& has);
    // (owner, original number) of every address book holding the canonical number.
    [[nodiscard]] bool BookEntriesFor(const QString& canonical, QList<QPair<QString, QString>>& out);

    [[nodiscard]] bool NextObjectId(qint64& objectId);
    [[nodiscard]] bool InsertPicture(qint64 objectId, const QString& bucket, const QString& udid,
                                     const QByteArray& data);
    [[nodiscard]] bool GetPicture(const QString& bucket, qint64 objectId, QByteArray& data, bool& found);
    [[nodiscard]] bool PictureOwner(qint64 objectId, QString& udid, bool& found);

    [[nodiscard]] bool AddSms(const QString& phone, const QString& text);
    [[nodiscard]] bool SmsTo(const QString& phone, QList<SentText>& out);
    [[nodiscard]] bool AddPush(const QString& pushToken, const QString& text);
    [[nodiscard]] bool PushesTo(const QString& pushToken, QList<SentText>& out);

private:
    [[nodiscard]] bool Exec(const char* sql);
    [[nodiscard]] bool NextCounter(const char* name, qint64 first, qint64& value);
    [[nodiscard]] bool ReadMessages(const char* sql, const QString& phone, QList<StoredMessage>& out);
    [[nodiscard]] bool ReadNotices(const char* sql, const QString& phone, QList<StoredNotice>& out);
    [[nodiscard]] bool ReadTexts(const char* sql, const QString& address, QList<SentText>& out);

    sqlite3* m_db = nullptr;
};
