/*
 * Gives the preset tests a preset type with one number, fixed answers for its dialogs and an
 * emptied user folder. TLevelConfig writes its level under the tag "lev", and TPresetFixture
 * stores such presets in the folder that the type itself names. While a test blocks in a message
 * box, the timer of TMessageBoxCloser presses the button and records the text for later checks.
 */
#pragma once

#include "base/file_names/file_name_list_cache.h"
#include "base/files/file.h"
#include "qtx/application/application.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/presets/preset_of.h"
#include "qtx/presets/save_preset_request.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

class TLevelConfig : public TPresetOf<TLevelConfig> {
public:
    explicit TLevelConfig(int initial = 0) : TPresetOf("Level", "Presets/Test Levels"), level(initial) {}
    static void Fields(auto& stream, auto& self) { stream.Field(self.level, "lev"); }
    auto Values() const { return std::tie(level); }

    int level;
};

/// Answers the save dialog with a fixed file.
class TUnaskedConfig : public TLevelConfig {
public:
    bool ap_askSaveFile(QWidget*, const char*, const TFileName& presetFolder, const QString& name,
                        TSavePresetRequest& request) override
    {
        proposed = name;
        ++asked;
        request.chosenFile = choice;
        return CheckValidPresetPath(presetFolder, choice);
    }

    TFileName choice;
    QString proposed;
    int asked = 0;
};

/// Closes every message box with the given button and keeps its text.
class TMessageBoxCloser {
public:
    TMessageBoxCloser()
    {
        // A modal box runs its own event loop, in which this timer still fires; ticks without a
        // message box do nothing.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << QTextDocumentFragment::fromHtml(box->text()).toPlainText();
                // A box without the wanted button is closed with Ok, so it must offer one of the
                // two.
                box->button(box->button(answer) ? answer : QMessageBox::Ok)->click();
            }
        });
        m_timer.start(1);
    }

    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QStringList texts;

private:
    QTimer m_timer;
};

/// Starts with an empty folder of user presets.
class TPresetFixture : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(m_folder).removeRecursively();
        // Names cached before the removal could still list presets of an earlier test.
        InvalidateCachedFileNameList(m_folder);
    }

    TFileName File(const char* name) const { return {m_folder, name}; }

    TFileName Store(const char* name, int level) const
    {
        EXPECT_TRUE(TLevelConfig(level).ap_writeFile(nullptr, File(name), false, false));
        return File(name);
    }

    const TFileName m_folder = TLevelConfig().ap_presetFolder();
    TMessageBoxCloser m_messages;
};

/// Gives TLevelConfig factory presets, built in as resources, while it lives.
class TFactoryPresets {
public:
    explicit TFactoryPresets(const QMap<QString, int>& levelsByName);
    ~TFactoryPresets();

private:
    QByteArray m_resources;
};
