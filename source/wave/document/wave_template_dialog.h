#pragma once

#include "audio/files/registry/audio_file_format_config.h"
#include "qtx/dialogs/dialog.h"

#include <QCoreApplication>

class QDialogButtonBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class TPresetBox;
class TWave;

namespace Ui {
struct AudioFileTemplate {
    void setupUi(QWidget* form);

    QFrame* frame = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* m_sourceFileName = nullptr;
    QLabel* m_properties = nullptr;
    QGroupBox* m_useDefFormat = nullptr;
    TPresetBox* m_presetBox = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* m_name = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(AudioFileTemplate)
};
} // namespace Ui

/// Names a template for new audio files made from the audio properties of a wave, and may attach a file format that
/// saving them proposes. Modal, for one run on its caller's stack; main thread.
class TWaveTemplateDialog : public TDialog, public Ui::AudioFileTemplate {
    Q_OBJECT

public:
    TWaveTemplateDialog(QWidget* parent, TWave& wave);

    /// The cleaned name, once the dialog was accepted.
    const QString& TemplateName() const { return m_templateName; }
    const TAudioFileFormatConfig& Format() const { return m_format; }
    bool AttachesFormat() const;

    /// Refuses an empty name with a warning and keeps the dialog open.
    void done(int result) override;
    /// Opens the format dialog on the attached format; true when the user accepted it.
    static bool EditFormat(TWaveTemplateDialog& dialog);

private:
    TAudioFileFormatConfig m_format;
    TWave& m_wave;
    QString m_templateName;
};
