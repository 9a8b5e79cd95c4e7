/*
 * Lets the user choose files and folders by setting up a TFileSelector, running Select and reading
 * back the choice. The fields of the selector are filled before Select runs. SaveTextFile goes
 * further and also writes the text, so an empty name from it can mean that the user gave up or
 * that writing failed.
 */
#include "qtx/dialogs/files/file_choosers.h"

#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/logging/log_scope.h"
#include "qtx/application/application.h"
#include "qtx/dialogs/files/file_selector.h"

#include <QFile>

TFileName ChoosePicture(QWidget* parent, const TFileName& defaultFile, unsigned flags)
{
    TFileSelector selector;
    selector.Init(TFileSelector::kOpen, parent,
                  GetRegisteredPathOrStandard("Picture", EPathUse::Open, QStandardPaths::PicturesLocation), nullptr,
                  flags);
    selector.m_defaultFile = defaultFile;
    selector.Select();
    return selector.GetChosenFile();
}

TFileName ChooseTextFile(QWidget* parent, const QByteArray& context, bool withCsv)
{
    TFileSelector selector;
    // The same context serves the lookup of the start folder and the selector, so both refer to
    // one registered path.
    selector.m_registryContext = context.isEmpty() ? "TextFile" : context;
    selector.m_registryKind = EPathUse::OpenSave;
    const TFileName folder =
        GetRegisteredPathOrStandard(selector.m_registryContext, EPathUse::OpenSave, QStandardPaths::DocumentsLocation);
    // Both %1 take the same pattern, once to be read and once to filter: with CSV the first entry
    // shows "Text file (*.txt;*.csv)" and filters by *.txt;*.csv.
    const QString types = QFile::tr("{txt}Text file (%1)|%1|Other (*.*)|*.*").arg(withCsv ? "*.txt;*.csv" : "*.txt");
    selector.InitForTypes(parent, folder, TFileSelector::kOpen, TFileTypeFilterList(types));
    selector.Select();
    return selector.GetChosenFile();
}

TFileName SaveTextFile(QWidget* parent, TFileName& folder, const QString& text, const char* configName)
{
    TFileSelector selector;
    selector.InitForTypes(parent, folder, TFileSelector::kSave, TFileTypeFilterList(QFile::tr("Text (*.txt)|*.txt")));
    selector.m_preferredExtension = "txt";
    selector.m_confirmOverwrite = true;
    // TODO(qtx): TSaveFileAsDialog::Run for this selector, titled "Text", with the extension "txt" and configName.
    if (!selector.Select())
        return {};

    // The caller's folder changes as soon as a file is chosen, even if the writing below fails;
    // giving up leaves it alone.
    folder = selector.GetChosenFolder();
    const TFileName file = selector.GetChosenFile();
    try {
        // The size has to be that of the UTF-8 bytes, not of the text: a single "é" has length 1
        // but takes 2 bytes.
        const QByteArray bytes = text.toUtf8();
        TFile::SaveFile(file, bytes.constData(), bytes.size());
    } catch (const TException& exception) {
        TApplication::GetInstance()->WarnUser(exception);
        return {};
    }
    return file;
}

TFileName GetPathFromUser(QWidget* parent, const TFileName& folder, const QString& caption)
{
    const TLogScope scope(LogCategoryFlow(),
                          "TFileName GetPathFromUser(QWidget *, const TFileName &, const QString &)");
    TFileSelector selector;
    selector.InitForTypes(parent, folder, TFileSelector::kFolder, {});
    selector.m_caption = caption;
    selector.Select();
    return selector.GetChosenFolder();
}
