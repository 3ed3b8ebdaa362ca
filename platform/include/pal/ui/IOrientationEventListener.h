#pragma once
// Orientation of a form. A form set to ORIENTATION_AUTOMATIC follows the device; when its status
// changes, the form and its layout controls take their bounds for the new orientation first, then the
// listeners hear OnOrientationChanged, then the form is drawn.
namespace pal::ui {

class Control;

enum Orientation {
    ORIENTATION_NONE = 0,
    ORIENTATION_PORTRAIT = 1,
    ORIENTATION_LANDSCAPE = 2,
    ORIENTATION_PORTRAIT_REVERSE = 3,
    ORIENTATION_LANDSCAPE_REVERSE = 4,
    ORIENTATION_AUTOMATIC = 6,  // follow the device
};

enum OrientationStatus {
    ORIENTATION_STATUS_NONE = 0,
    ORIENTATION_STATUS_PORTRAIT = 1,
    ORIENTATION_STATUS_LANDSCAPE = 2,
    ORIENTATION_STATUS_PORTRAIT_REVERSE = 3,
    ORIENTATION_STATUS_LANDSCAPE_REVERSE = 4,
};

class IOrientationEventListener {
public:
    virtual ~IOrientationEventListener() = default;
    virtual void OnOrientationChanged(const Control& source, OrientationStatus orientationStatus) = 0;
};

}  // namespace pal::ui
