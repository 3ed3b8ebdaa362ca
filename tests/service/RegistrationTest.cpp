/*
 * Takes a phone number through its life at the service: registering, getting the code by text,
 * activating, asking for the code again and deactivating. Requests go through Rest or RestJson as
 * the client would send them, and the admin interface shows what the service did with them, such
 * as the texts it sent and the accounts it holds. The tests also draw the line between a refusal
 * that can happen in normal use and a request that is recorded as unexpected.
 */
#include "ServiceFixture.h"

#include <QJsonArray>
#include <QJsonArray>
#include <QRegularExpression>

using RegistrationTest = ServiceFixture;

TEST_F(RegistrationTest, RegisterSendsTheCodeByTextAndActivateGivesADeviceKey)
{
    const QString udid = NewUdid();
    const QJsonObject registered = RestJson(RegisterQuery(udid, QStringLiteral("34"), QStringLiteral("600111222")));
    EXPECT_EQ(registered.value(QStringLiteral("status")).toInt(), 1);
    EXPECT_EQ(registered.value(QStringLiteral("phone_number")).toString(), QStringLiteral("34600111222"));

    // The plus is written as %2B here; other lookups give the same kind of number without any
    // plus.
    const QJsonArray sms = AdminGet(QStringLiteral("/admin/sms?phone=%2B34600111222")).value(QStringLiteral("sms")).toArray();
    ASSERT_EQ(sms.size(), 1);
    const QString text = sms[0].toObject().value(QStringLiteral("text")).toString();
    // The pattern is anchored at both ends, so the text may hold nothing but this sentence and
    // four digits.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^Your Tolvo code is (\\d{4})$")).match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    const QString code = match.captured(1);
    // Picks a code sure to differ from the real one: 1111 if that happens to be 0000, otherwise
    // 0000.
    const QString wrong = code == QLatin1String("0000") ? QStringLiteral("1111") : QStringLiteral("0000");

    const QString activate = QStringLiteral("/1/activate?format=json&activation_code=%1&udid=%2");
    // Neither a wrong code nor the right code from another device may use the code up, because the
    // activation after these two must still succeed.
    EXPECT_NE(RestJson(activate.arg(wrong, udid)).value(QStringLiteral("status")).toInt(), 1);
    EXPECT_NE(RestJson(activate.arg(code, NewUdid())).value(QStringLiteral("status")).toInt(), 1);
    const QJsonObject activated = RestJson(activate.arg(code, udid));
    EXPECT_EQ(activated.value(QStringLiteral("status")).toInt(), 1);
    // One or more pairs of lowercase hex digits, so an empty key or an odd number of digits fails.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9a-f]{2})+$"))
                    .match(activated.value(QStringLiteral("device_key")).toString())
                    .hasMatch());
    // The code is used up.
    EXPECT_NE(RestJson(activate.arg(code, udid)).value(QStringLiteral("status")).toInt(), 1);

    const QJsonArray accounts =
        AdminGet(QStringLiteral("/admin/accounts?phone=34600111222")).value(QStringLiteral("accounts")).toArray();
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts[0].toObject().value(QStringLiteral("udid")).toString(), udid);
    // The failed activations above are ordinary mistakes and must not have been recorded.
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(RegistrationTest, RefusalsAndWhatCountsAsUnexpected)
{
    const QString udid = NewUdid();
    // A typed number that is not digits is refused, not guessed at.
    EXPECT_EQ(RestJson(RegisterQuery(udid, QStringLiteral("34"), QStringLiteral("600%26x%3D1")))
                  .value(QStringLiteral("status")).toInt(),
              -103);
    // The number decodes to 600&x=1. It is refused with a status but not recorded, since a user
    // can mistype.
    EXPECT_EQ(UnexpectedCount(), 0);

    QString query = RegisterQuery(udid, QStringLiteral("34"), QStringLiteral("600111222"));
    // Works because RegisterQuery writes the configured developer id into the query as it stands.
    query.replace(m_service->Config().developerId, QStringLiteral("00"));
    EXPECT_EQ(Rest(query).status, 400);
    EXPECT_EQ(Rest(QStringLiteral("/1/activate?format=json&udid=") + udid).status, 400);
    EXPECT_EQ(Rest(QStringLiteral("/1/no_such_request?format=json")).status, 404);
    // The empty but non-null body makes Rest send a POST; a null one would make it a GET.
    EXPECT_EQ(Rest(QStringLiteral("/1/send_text?format=json"), QByteArray("")).status, 400);
    EXPECT_EQ(Rest(QStringLiteral("/1/register"), "{}").status, 405);
    const QJsonObject unexpected = AdminGet(QStringLiteral("/admin/unexpected"));
    // One for each of the five requests since the last check: 400, 400, 404, 400 and 405. Read
    // directly, because UnexpectedCount would report each of them as a failure.
    EXPECT_EQ(unexpected.value(QStringLiteral("count")).toInt(), 5);
    // The list names what was wrong but never a secret value.
    for (const QJsonValue& line : unexpected.value(QStringLiteral("requests")).toArray()) {
        EXPECT_FALSE(line.toString().contains(m_service->Config().developerId));
    }
}

TEST_F(RegistrationTest, DeactivateNeedsTheDeviceKeyAndRevokesTheDevice)
{
    const Device device = Activate(QStringLiteral("34"), QStringLiteral("600111333"));
    const QString deactivate =
        QStringLiteral("/1/deactivate?format=json&phone_number=600111333&device_key=%1&udid=%2&country_idd_code=34");
    // The wrong key is tried first, while the account is still active, so the refusal can only
    // come from the key.
    EXPECT_NE(RestJson(deactivate.arg(QStringLiteral("00ff"), device.udid)).value(QStringLiteral("status")).toInt(), 1);
    EXPECT_EQ(RestJson(deactivate.arg(QString::fromLatin1(device.deviceKey), device.udid))
                  .value(QStringLiteral("status")).toInt(),
              1);
    // The account stays in the list after deactivation and is only marked as no longer active.
    const QJsonObject account =
        AdminGet(QStringLiteral("/admin/accounts?phone=34600111333")).value(QStringLiteral("accounts")).toArray()[0].toObject();
    EXPECT_FALSE(account.value(QStringLiteral("active")).toBool());
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(RegistrationTest, DefaultCountryAndPushIdUpdates)
{
    const QJsonObject spain = RestJson(QStringLiteral("/1/get_default_country?format=json&mcc=214&mnc=1"));
    EXPECT_EQ(spain.value(QStringLiteral("country_idd_code")).toString(), QStringLiteral("34"));
    EXPECT_EQ(spain.value(QStringLiteral("country_code")).toString(), QStringLiteral("ES"));
    EXPECT_EQ(spain.value(QStringLiteral("country_name")).toString(), QStringLiteral("Spain"));
    // A network code that belongs to no country leaves the field out instead of naming a default.
    EXPECT_FALSE(RestJson(QStringLiteral("/1/get_default_country?format=json&mcc=0&mnc=0"))
                     .contains(QStringLiteral("country_code")));

    // Accepted before registration too; the reply is exactly one of the two texts the client scans.
    const QString update = QStringLiteral("/1/update_phone?format=json&push_token=%1&udid=%2&system_version=2.0.4");
    EXPECT_EQ(Rest(update.arg(QStringLiteral("push-1"), NewUdid())).body, "{\"status\":1}");
    // An empty push token gets status 0, but the request is still a known one and is not recorded.
    EXPECT_EQ(Rest(update.arg(QString(), NewUdid())).body, "{\"status\":0}");
    EXPECT_EQ(UnexpectedCount(), 0);
}

TEST_F(RegistrationTest, ActivationPageSendsTheCodeAgainButNeverShowsIt)
{
    const QString udid = NewUdid();
    // Registered but not activated, so the code is still open and can be sent again.
    ASSERT_EQ(RestJson(RegisterQuery(udid, QStringLiteral("34"), QStringLiteral("600111444"))).value(QStringLiteral("status")).toInt(), 1);
    const HttpResult page = Rest(QStringLiteral("/tolvo/activate.php?phn=34600111444&udid=") + udid);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("+34600111444"));
    const QJsonArray sms = AdminGet(QStringLiteral("/admin/sms?phone=34600111444")).value(QStringLiteral("sms")).toArray();
    ASSERT_EQ(sms.size(), 2);
    // Equal texts mean that the page repeats the first code and does not make a new one.
    EXPECT_EQ(sms[0].toObject().value(QStringLiteral("text")), sms[1].toObject().value(QStringLiteral("text")));
    // The code is the last four characters of the text.
    const QString code = sms[0].toObject().value(QStringLiteral("text")).toString().right(4);
    EXPECT_FALSE(page.body.contains(code.toLatin1()));

    // Another number, or another device's id, sends nothing.
    EXPECT_EQ(Rest(QStringLiteral("/tolvo/activate.php?phn=34600111999&udid=") + udid).status, 200);
    EXPECT_EQ(Rest(QStringLiteral("/tolvo/activate.php?phn=34600111444&udid=") + NewUdid()).status, 200);
    // The page answers 200 in both cases, so only the unchanged number of texts shows that nothing
    // was sent.
    EXPECT_EQ(AdminGet(QStringLiteral("/admin/sms?phone=34600111444")).value(QStringLiteral("sms")).toArray().size(), 2);
    EXPECT_EQ(UnexpectedCount(), 0);
}
