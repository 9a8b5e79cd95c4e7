/*
 * Answers the capture dialog from queued callbacks and checks what ends up on the clipboard and in
 * the shared ScreenCaptureSettings. One run accepts the dialog, one rejects it, and the last
 * passes no widget at all. The settings carry over from run to run, so the later checks rely on
 * what the accepted run stored.
 */
#include "qtx/dialogs/capture/screen_capture.h"
#include "support/framework/modal_answers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

TEST(ScreenCapture, TheDialogOffersTheClipboardFirstAndCopiesAWidgetsArea)
{
    ScreenCaptureSettings() = {.destination = 0, .openPicture = true, .defaultExtension = "jpg"};
    QWidget window;
    window.resize(200, 100);
    auto* target = new QPushButton("Target", &window);
    target->setGeometry(10, 10, 120, 40);
    window.show();

    // Carries the dialog's first state out of the callback; it stays false if the dialog never
    // opens, so the check after the capture also catches that.
    bool checked = false;
    {
        TModalAnswers user;
        user.Then<TScreenCaptureDialog>([&](TScreenCaptureDialog& dialog) {
            checked = dialog.m_clipboard->isChecked() && dialog.m_openPicture->isChecked() &&
                      !dialog.m_openPicture->isEnabled();
            dialog.m_file->setChecked(true);
            EXPECT_TRUE(dialog.m_openPicture->isEnabled());
            dialog.m_clipboard->setChecked(true);
            dialog.m_openPicture->setChecked(false);
            dialog.accept();
        });
        QApplication::clipboard()->clear();
        CaptureWidgetPicture(&window, target);
        EXPECT_TRUE(checked) << "clipboard first; open-picture checked but disabled";
        // The picture is in device pixels: at a ratio of 2 the 120 by 40 button gives 240 by 80.
        EXPECT_EQ(QApplication::clipboard()->image().size(), target->size() * target->devicePixelRatioF());
        EXPECT_FALSE(ScreenCaptureSettings().openPicture);
        EXPECT_EQ(ScreenCaptureSettings().destination, 0);
    }

    TModalAnswers cancel;
    cancel.Then<TScreenCaptureDialog>([](TScreenCaptureDialog& dialog) {
        dialog.m_file->setChecked(true);
        dialog.reject();
    });
    CaptureWidgetPicture(&window, target);
    EXPECT_EQ(ScreenCaptureSettings().destination, 0) << "a cancelled dialog keeps the choices";
    CaptureWidgetPicture(&window, nullptr);
}

} // namespace
