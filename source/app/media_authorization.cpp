#include "app/media_authorization.h"

#include "base/logging/log.h"

#include <QDebug>

const char* MediaAuthorizationText(int status)
{
    switch (status) {
    case kMediaNotDetermined: return "NotDetermined";
    case kMediaRestricted: return "Restricted";
    case kMediaDenied: return "Denied";
    case kMediaAuthorized: return "Authorized";
    default: return "NotChecked";
    }
}

int RequestMediaAuthorization(int kind, const std::function<bool()>& askToOpenSettings)
{
    // Capture devices are open to every program of the user here; there is no prompt to wait for.
    const int status = kMediaAuthorized;
    qCInfo(LogCategoryStartup).noquote() << QString::asprintf("AuthorizationStatus for media type %s is: %s",
                                                              kind == kMediaVideo ? "Video" : "Audio",
                                                              MediaAuthorizationText(status));
    // A missing permission would lead to the system settings here; this system has no such page.
    if (status != kMediaAuthorized && askToOpenSettings)
        askToOpenSettings();
    return status;
}
