#pragma once
// The request ids of Application::SendUserEvent that the application object handles. Any other id
// is a relaunch with a new launch-argument list.
enum AppUserEvent : long {
    START_STREAMING = 0,   // no list
    FINISH_STREAMING = 1,  // no list, or [Boolean]: true uploads the address book first
    DELETE_STREAMING = 2,  // [Boolean]: true ends the application afterwards
};
