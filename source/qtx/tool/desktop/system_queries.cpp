/*
 * Answers questions about the present state of the desktop: pressed buttons and modifier keys,
 * dark appearance, a usable printer. The button query asks the X server on the xcb platform and
 * otherwise takes Qt's own state. The appearance query asks the settings portal over D-Bus, takes
 * a failure as not dark, and remembers the answer for a while.
 */
#include "qtx/tool/desktop/system_queries.h"

#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/desktop/session_bus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPrinter>

#include <xcb/xcb.h>

#include <memory>
#include <optional>

namespace {

constexpr int kPortalTimeoutMs = 300;
constexpr int kAppearanceLifetimeMs = 5000;
constexpr uint kPortalPrefersDark = 1;

/// Other window systems tell only the window under the pointer.
std::optional<Qt::MouseButtons> QueryButtonsOfXServer()
{
    if (QGuiApplication::platformName() != "xcb")
        return std::nullopt;
    // A connection separate from Qt's, opened on first use and then kept. xcb_connect() returns an
    // object even when it fails, so only the error test below detects that.
    static const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> server(xcb_connect(nullptr, nullptr),
                                                                                     xcb_disconnect);
    if (xcb_connection_has_error(server.get()))
        return std::nullopt;

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(server.get())).data->root;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(server.get(), xcb_query_pointer(server.get(), root), nullptr), std::free);
    if (!pointer)
        return std::nullopt;

    Qt::MouseButtons buttons;
    buttons.setFlag(Qt::LeftButton, pointer->mask & XCB_BUTTON_MASK_1);
    buttons.setFlag(Qt::MiddleButton, pointer->mask & XCB_BUTTON_MASK_2);
    buttons.setFlag(Qt::RightButton, pointer->mask & XCB_BUTTON_MASK_3);
    return buttons;
}

bool AskDesktopForDarkMode()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "Read");
    call << "org.freedesktop.appearance"
         << "color-scheme";
    // The bus is not to start the portal for this; when none is running, the answer is simply
    // false.
    call.setAutoStartService(false);
    const QDBusMessage reply = CallDesktopService(call, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;

    QVariant scheme = reply.arguments().value(0);
    // The value can arrive as a variant inside a variant, so every layer is removed. A missing
    // argument ends as 0, which is not dark.
    while (scheme.userType() == qMetaTypeId<QDBusVariant>())
        scheme = scheme.value<QDBusVariant>().variant();
    return scheme.toUInt() == kPortalPrefersDark;
}

} // namespace

Qt::MouseButtons QueryPressedMouseButtons()
{
    return QueryButtonsOfXServer().value_or(QGuiApplication::mouseButtons() &
                                            (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

Qt::KeyboardModifiers QueryKeyboardModifiers()
{
    return QGuiApplication::queryKeyboardModifiers() & ~Qt::GroupSwitchModifier;
}

bool IsSystemDarkMode()
{
    // Asked once for every icon of a menu.
    static QDeadlineTimer expiry;
    static bool dark = false;
    // A default-constructed QDeadlineTimer has already expired, so the first call asks. A failed
    // query also counts for five seconds, which keeps an unresponsive portal from delaying every
    // call by 300 ms.
    if (expiry.hasExpired()) {
        dark = AskDesktopForDarkMode();
        expiry.setRemainingTime(kAppearanceLifetimeMs);
    }
    return dark;
}

void WarnIfNoPrinter(const QPrinter* printer)
{
    if (printer && printer->isValid())
        return;
    // Context and text together are the key of the translation; changing either loses it.
    ShowInformationMessage(QCoreApplication::translate(
        "QPrintPreviewDialog", "The Print Preview function requires a printer to be installed on your computer, "
                               "otherwise nothing can be visualized."));
}
