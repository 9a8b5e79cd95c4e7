#pragma once

#include <QSplashScreen>

/// A splash screen that deletes itself once hidden; the About window is one.
class TSplashScreen : public QSplashScreen {
    Q_OBJECT

public:
    TSplashScreen(QScreen* screen, const QPixmap& picture);

protected:
    void hideEvent(QHideEvent* event) override;
};

/// The About picture with the credits and the version drawn on it.
QPixmap MakeAboutPicture(const QString& pictureName, const QString& pluginVersionText);
