#pragma once

#include <functional>

/// Whether the program may capture audio or video. The values are those of the platform's answer.
enum EMediaAuthorization : int {
    kMediaNotChecked = -1,
    kMediaNotDetermined = 0,
    kMediaRestricted = 1,
    kMediaDenied = 2,
    kMediaAuthorized = 3,
};

/// The media kinds that can be asked about.
enum EMediaKind : int { kMediaVideo = 0, kMediaAudio = 1 };

/// Finds out whether the program may capture the kind of media and logs the answer. When access is missing and
/// `askToOpenSettings` answers yes, opens the system's privacy settings. This system asks programs for no such
/// permission, so capture is always authorised here. Main thread.
int RequestMediaAuthorization(int kind, const std::function<bool()>& askToOpenSettings);

/// The log text of a status: "Authorized", "Denied" and so on; "NotChecked" for unknown values.
const char* MediaAuthorizationText(int status);
