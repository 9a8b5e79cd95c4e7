#include "documents/audio_object.h"
#include "documents/audio_object_widget.h"
#include "qtx/dialogs/message_boxes.h"

#include <QCoreApplication>

TAudioObject* GetActiveAudioObject()
{
    const TAudioObjectWidget* widget = TAudioObjectWidget::GetActiveAudioObjectWidget();
    return widget ? widget->GetAudioObject() : nullptr;
}

void ShowAlreadyBeingEditedMessage(const TDocument& document)
{
    ShowErrorMessage(
        QCoreApplication::translate("QFile", "This operation is not possible because \"%1\" is already being edited.")
            .arg(document.GetDisplayName(5)));
}

void ReloadRenderedWaveFile(const TFileName& file)
{
    // TODO(wave): find the open wave of the file, give it a header-only placeholder file so that it lets go of the
    // old one, open the file again and give it to the wave; and TODO(montage) refresh the clip sources of montages.
    Q_UNUSED(file);
}
