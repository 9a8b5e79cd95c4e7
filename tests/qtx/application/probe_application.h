/*
 * Serves as the application in the tests. Some overrides note what the base class calls them with,
 * others answer with what a test has put into remoteModifiers or wheelReceiver. The records are
 * not cleared between tests, so a test that compares one empties it first.
 */
#pragma once

#include "base/file_names/file_name.h"
#include "qtx/application/gui_application.h"

#include <QFile>
#include <QWidget>

/// Records what the GUI application asks of a product.
class TProbeApplication : public TGuiApplication {
public:
    using TGuiApplication::TGuiApplication;

    // The cast holds because main.cpp creates a TProbeApplication in both of its modes.
    static TProbeApplication& Get() { return *static_cast<TProbeApplication*>(GetInstance()); }

    ECommandLineResults interpretCommandLineTokens(const QStringList& tokens) override
    {
        commandLines.append(tokens);
        return eCommandLineContinue;
    }
    Qt::KeyboardModifiers TranslateModifiers(Qt::KeyboardModifiers modifiers) override
    {
        return modifiers | remoteModifiers;
    }
    QWidget* GetWheelReceiver() override { return wheelReceiver; }
    void ClipboardChanged() override { ++clipboardChanges; }
    void OnGuiTimerTick() override
    {
        ++ticks;
        TGuiApplication::OnGuiTimerTick();
    }
    void _WriteLog(int logId, ELogMessType type, const QString& mess, const QString& mess2) override
    {
        logLines.append(QString("%1/%2/%3").arg(logId).arg(type).arg(mess));
        TGuiApplication::_WriteLog(logId, type, mess, mess2);
    }
    void ImportOldAppSettings(const TFileName& from, const TFileName& to) override
    {
        const QString target = TFileName(to, "Startup.ini").ToQString();
        // QFile::copy does not overwrite, so an existing target has to go first.
        QFile::remove(target);
        QFile::copy(TFileName(from, "Startup.ini").ToQString(), target);
    }

    QList<QStringList> commandLines;
    QStringList logLines;
    Qt::KeyboardModifiers remoteModifiers;
    // Becomes null by itself when the widget is deleted.
    QPointer<QWidget> wheelReceiver;
    int clipboardChanges = 0;
    int ticks = 0;
};
