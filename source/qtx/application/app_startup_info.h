#pragma once

#include <QString>

#include <functional>

class TApplication;

/// Describes the product to the application object, which keeps a copy.
struct TAppStartupInfo {
    QString productTitle;
    QString productName;
    QString productId;
    QString versionedProductId;
    QString singleInstanceId; ///< Only processes with the same id hand their command lines to each other.
    QString organizationName;
    QString organizationDomain;
    QString applicationName;
    QString versionText;
    QString displayName; ///< Also the name of this version's settings folder.
    QString splashPictureName;
    QString aboutPictureName;
    QString startupPictureName;
    QString editionWord;
    QString testerName; ///< Not empty for acceptance tests, which get a settings folder of their own.

    /// Called once the logging keys of the start-up file have been read. May be null.
    void (*refreshLoggingRules)() = nullptr;
    /// Called once from the event loop. May be empty.
    std::function<void(TApplication&)> startCallback;

    bool profilerContext = false;
    bool dpiAware = false;
    bool highDpiPassThrough = true;
    bool startupFileImported = false; ///< The start-up file was brought over from an older version in this start.
    bool ownWidgetStyle = true;

    /// Gives the toolkit the organisation and application names. Every settings path depends on them, so this comes
    /// before the application object is made.
    void ApplyIdentity() const;
};
