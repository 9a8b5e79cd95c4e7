/*
 * Builds a dialog with four command buttons and turns the clicked one into a number in the public
 * field answer. Each handler sets answer before it closes the dialog, and the caller reads it
 * afterwards in place of a dialog result code. Closing the window by other means leaves the
 * initial 0, which is the same as stopping. The channel layout passed to the constructor affects
 * only the wording of the hint.
 */
#include "audio_io/connections/dialogs/missing_audio_ports_dialog.h"

#include "audio_io/connections/audio_connections_config.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"

#include <QCommandLinkButton>
#include <QLabel>

void Ui::MissingAudioPortsDialog::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form,
          {.name = "MissingAudioPortsDialog", .title = tr("Incomplete Audio Device Connections"), .size = {419, 326}},
          Column{
              CONTROL(label)
                  .Text(tr("With the current audio device connections, not all audio channels can be played back."))
                  .WordWrap()
                  .MinSize(0, 70),
              Stretch(),
              CONTROL(m_stop).Text(tr("Stop (No Playback)")),
              CONTROL(m_openSettings).Text(tr("Open Audio Connections")),
              CONTROL(m_continue).Text(tr("Continue (Some Audio Channels Will Be Muted)")),
              CONTROL(m_mixToStereo).Text(tr("Activate the Master Section \"Mix to Stereo\" Option for Playback")),
              Stretch(),
              CONTROL(m_hintLabel)
                  .Text(tr("Note: Consider using the plug-in \"Chanweaver V6\" in the Master Section instead."))
                  .WordWrap(),
          });
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    label->setMargin(8);
    for (QCommandLinkButton* button : {m_stop, m_openSettings, m_continue, m_mixToStereo})
        button->setIconSize(QSize(16, 16));
}

TMissingAudioPortsDialog::TMissingAudioPortsDialog(QWidget* parent, EChannelLayout layout)
    : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    connect(m_stop, &QCommandLinkButton::clicked, this, [this] {
        answer = 0;
        close();
    });
    connect(m_openSettings, &QCommandLinkButton::clicked, this, [this] {
        answer = 2;
        close();
    });
    connect(m_continue, &QCommandLinkButton::clicked, this, [this] {
        // The answer is 1 whichever way the question below is answered; Yes only adds that it is
        // remembered.
        answer = 1;
        // The two parts are translated separately in the QMessageBox context and joined;
        // untranslated, they read "Keep that answer (during this session)?".
        const QString question =
            QStringLiteral("%1 %2?").arg(QCoreApplication::translate("QMessageBox", "Keep that answer"),
                                         QCoreApplication::translate("QMessageBox", "(during this session)"));
        if (AskQuestion(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
            RememberMissingPortsAnswer(1);
        close();
    });
    connect(m_mixToStereo, &QCommandLinkButton::clicked, this, [this] {
        answer = 3;
        close();
    });
    // Ambisonics and the multi-mono layouts of a sphere want the decoder, not the channel converter.
    const int id = int(layout);
    // Works on the text that setupUi has already set, so only the plug-in name changes and the
    // rest of the translated sentence stays. Layout 3008, for example, gets the other name, while
    // an id outside this list keeps the hint as built. A translation without the searched name is
    // left unchanged.
    if (id == 3003 || id == 3008 || id == 3015 || id == 2000 || id == 2001 || id == 2002)
        m_hintLabel->setText(
            m_hintLabel->text().replace(QStringLiteral("Chanweaver V6"), QStringLiteral("PXN Spheralyzer")));
}
