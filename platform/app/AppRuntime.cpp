/*
 * Keeps the process-wide state of the running application and the canned answers to what it asks
 * of other applications. Each handler sits under a provider and operation pair and gives back
 * either a list of result texts or no answer. ResetStandIns rebuilds that table and empties the
 * journals, while Finish takes down the application and its frame in a fixed order.
 * Application::Execute fills the same state, and Application::Terminate posts the call to Finish.
 */
#include "AppRuntime_p.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "pal/app/AppControlTypes.h"
#include "pal/app/Application.h"
#include "pal/io/DeviceRoot.h"
#include "pal/io/Directory.h"
#include "pal/runtime/EventLoop.h"
#include "pal/system/DeviceModel.h"
#include "pal/ui/controls/Frame.h"

namespace pal::app::detail {

namespace {

using pal::base::String;

// Where the stand-in camera and picture picker put the picture they hand back.
constexpr const char* STAND_IN_PICTURE = "/Media/Images/StandIn_Picture.jpg";
constexpr int STAND_IN_PICTURE_WIDTH = 640;
constexpr int STAND_IN_PICTURE_HEIGHT = 480;

// A picture of a sky over a field, written once per device.
String EnsureStandInPicture()
{
    std::string hostPath;
    // If the path cannot be mapped, nothing is drawn and the device path is still returned, so the
    // answer keeps its two texts.
    if (pal::io::DeviceRoot::MapPath(String(STAND_IN_PICTURE), true, hostPath) != E_SUCCESS) {
        return String(STAND_IN_PICTURE);
    }
    if (!QFile::exists(QString::fromStdString(hostPath))) {
        pal::io::Directory::Create(String("/Media/Images"), true);
        QImage image(STAND_IN_PICTURE_WIDTH, STAND_IN_PICTURE_HEIGHT, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, STAND_IN_PICTURE_HEIGHT);
        sky.setColorAt(0, QColor(90, 150, 220));
        sky.setColorAt(0.6, QColor(200, 225, 250));
        // The stops at 0.6 and 0.61 make the horizon: on 480 rows the blue turns green between
        // rows 288 and about 293.
        sky.setColorAt(0.61, QColor(90, 160, 80));
        sky.setColorAt(1, QColor(60, 120, 50));
        painter.fillRect(image.rect(), sky);
        painter.setBrush(QColor(250, 220, 80));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(480, 110), 50, 50);
        painter.end();
        image.save(QString::fromStdString(hostPath), "JPEG", 85);
    }
    return String(STAND_IN_PICTURE);
}

AppControlAnswer Picture(const std::vector<String>&)
{
    return {true, {String(APPCONTROL_RESULT_SUCCEEDED), EnsureStandInPicture()}};
}

AppControlAnswer PickContact(const std::vector<String>&)
{
    const String number = pal::system::DeviceModel::GetInstance().GetSetting(String("StandInContactNumber"),
                                                                              String("5551234567"));
    return {true, {String(APPCONTROL_RESULT_SUCCEEDED), String("phone"), number}};
}

AppControlAnswer ConfigureLocation(const std::vector<String>&)
{
    auto& device = pal::system::DeviceModel::GetInstance();
    // Each call flips the setting, so two calls in a row restore the first state. The answer names
    // the setting but not its new value.
    device.SetGpsEnabled(!device.IsGpsEnabled());
    return {true, {String(APPCONTROL_RESULT_SUCCEEDED), String("category:Location"), String("GPSEnabled")}};
}

AppControlAnswer Nothing(const std::vector<String>&) { return {false, {}}; }

}  // namespace

AppRuntime& AppRuntime::Get()
{
    static AppRuntime* runtime = new AppRuntime();  // lives for the process, like the application
    return *runtime;
}

AppRuntime::AppRuntime() { ResetStandIns(); }

// Leaves the application, frame, arguments, registry and the two flags alone, so a reset does not
// end a running application.
void AppRuntime::ResetStandIns()
{
    appControlHandlers.clear();
    removedAppControls.clear();
    appControlJournal.clear();
    notifications.clear();
    badge = 0;
    auto key = [](const wchar_t* provider, const wchar_t* operation) {
        return std::make_pair(String(provider).ToU16(), String(operation).ToU16());
    };
    appControlHandlers[key(APPCONTROL_PROVIDER_CAMERA, APPCONTROL_OPERATION_CAPTURE)] = Picture;
    appControlHandlers[key(APPCONTROL_PROVIDER_MEDIA, APPCONTROL_OPERATION_PICK)] = Picture;
    appControlHandlers[key(APPCONTROL_PROVIDER_CONTACT, APPCONTROL_OPERATION_PICK)] = PickContact;
    appControlHandlers[key(APPCONTROL_PROVIDER_CONTACT, APPCONTROL_OPERATION_VIEW)] = Nothing;
    appControlHandlers[key(APPCONTROL_PROVIDER_SETTINGS, APPCONTROL_OPERATION_CONFIGURE)] = ConfigureLocation;
    appControlHandlers[key(APPCONTROL_PROVIDER_EMAIL, APPCONTROL_OPERATION_COMPOSE)] = Nothing;
    appControlHandlers[key(APPCONTROL_PROVIDER_MESSAGE, APPCONTROL_OPERATION_COMPOSE)] = Nothing;
}

// Does nothing when no application is set, so a second call has no effect.
void AppRuntime::Finish(bool forced)
{
    Application* application = app;
    if (application == nullptr) {
        return;
    }
    {
        pal::runtime::EventLoop::CallbackScope scope;
        application->OnAppTerminating(registry, forced);
    }
    // The forms go while the application object still exists and GetInstance still returns it, so
    // code that runs during their removal can reach it.
    if (frame != nullptr) {
        frame->RemoveAllForms();
        delete frame;
        frame = nullptr;
    }
    // Cleared before the delete, so GetInstance gives null from here on and user events still
    // queued free their lists instead of calling a deleted object.
    app = nullptr;
    delete application;
    // A termination still waiting in the loop finds the flag down and does nothing.
    terminating = false;
    if (!harness) {
        pal::runtime::EventLoop::GetInstance().Quit(0);
    }
}

}  // namespace pal::app::detail
