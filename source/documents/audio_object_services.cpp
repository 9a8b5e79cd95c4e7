/*
 * Offers small services around open audio documents: finding the active one, reporting that one is
 * busy, and giving an open wave its newly rendered file. The first two rely on the active widget
 * and the message boxes, the last on the document manager.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "base/logging/log.h"
#include "documents/audio_object.h"
#include "documents/audio_object_widget.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_manager.h"
#include "wave/document/wave.h"
#include "wave/document/wave_factory.h"

#include <QCoreApplication>

TAudioObject* GetActiveAudioObject()
{
    const TAudioObjectWidget* widget = TAudioObjectWidget::GetActiveAudioObjectWidget();
    return widget ? widget->GetAudioObject() : nullptr;
}

void ShowAlreadyBeingEditedMessage(const TDocument& document)
{
    // The translation is looked up under this context and exact text; changing either loses it.
    ShowErrorMessage(
        QCoreApplication::translate("QFile", "This operation is not possible because \"%1\" is already being edited.")
            .arg(document.GetDisplayName(5)));
}

void ReloadRenderedWaveFile(const TFileName& file)
{
    TDocManager* manager = TDocManager::GetInstance();
    // No manager, no open document for the file, or one of another kind all end in null, and
    // nothing is reloaded.
    auto* wave = manager ? qobject_cast<TWave*>(manager->FindDocument(WaveFactory(), file.ToQString())) : nullptr;
    if (!wave)
        return;
    qCInfo(LogCategoryExchange).noquote() << "Sequencer Project rendered to" << file.ToQString();
    // The placeholder lets the wave go of the old file before it is opened again.
    const TSamplePattern pattern = wave->GetSamplePattern();
    wave->ReplaceSourceFile(MakeSharedAudioFile(new TAudioFile(&pattern)));
    TOpenAudioFileOptions options;
    options.parent = TGuiApplication::GetInstance() ? TGuiApplication::GetInstance()->GetMainWindow() : nullptr;
    // When opening yields nothing, the wave keeps the placeholder.
    if (std::shared_ptr<TAudioFile> reopened = OpenAudioFile(file, options))
        wave->ReplaceSourceFile(std::move(reopened));
    // TODO(montage): refresh the clip sources that refer to the wave, when the montage option allows it.
}
