#pragma once

#include "audio/values/channels/channel_layout.h"
#include "qtx/dialogs/dialog.h"

class QCommandLinkButton;
class QLabel;

namespace Ui {
struct MissingAudioPortsDialog {
    void setupUi(QWidget* form);

    QLabel* label = nullptr;
    QCommandLinkButton* m_stop = nullptr;
    QCommandLinkButton* m_openSettings = nullptr;
    QCommandLinkButton* m_continue = nullptr;
    QCommandLinkButton* m_mixToStereo = nullptr;
    QLabel* m_hintLabel = nullptr;

    Q_DECLARE_TR_FUNCTIONS(MissingAudioPortsDialog)
};
} // namespace Ui

/// Asks what to do when the main playback bus lacks ports for some channels of a stream: stop (0), continue with
/// those channels muted (1), open the audio connections (2) or have the master section mix to stereo (3). The caller
/// runs it modally and reads the answer. Main thread.
class TMissingAudioPortsDialog : public TDialog, public Ui::MissingAudioPortsDialog {
    Q_OBJECT

public:
    TMissingAudioPortsDialog(QWidget* parent, EChannelLayout layout);

    int answer = 0;
};
