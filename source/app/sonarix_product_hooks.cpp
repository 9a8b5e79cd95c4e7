// The application's answers to the framework's questions about file tabs, file pickers, document names and themes.

#include "app/sonarix_application.h"
#include "audio/values/wave_preferences.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/menus/menu.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/windows/app_main_window.h"
#include "shell/backstage/sonarix_backstage_view.h"
#include "shell/workspace/main_workspace.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QCoreApplication>
#include <QSet>
#include <QSettings>

namespace {

constexpr int kSonarix8ThemeId = 1000;
constexpr char kDeviceLayerSetUpKey[] = "KovioInitDoneOnce";

// Factory presets that the preset menus never offer, by exact relative path.
const QSet<QString>& HiddenFactoryPresets()
{
    static const QSet<QString> hidden{QStringLiteral("Encoded/Wma 128k - vbr.dat")};
    return hidden;
}

QString HookText(const char* text)
{
    return QCoreApplication::translate("TSonarixApplication", text);
}

// The registry's action of the command, made ready for a menu; null when the main window has no such command.
QAction* KnownCommand(const char* key)
{
    TAppMainWindow* window = TAppMainWindow::GetInstance();
    TActionRegistry* registry = window ? window->Registry() : nullptr;
    return registry ? registry->UpdateAction(key) : nullptr;
}

} // namespace

bool TSonarixApplication::TestDocumentKind(const QByteArray& kindName)
{
    return kindName == "Wave" && gWavePreferences.displayFileExtensions;
}

QString TSonarixApplication::GetCustomName(int themeId)
{
    return themeId == kSonarix8ThemeId ? QStringLiteral("Sonarix8") : QString();
}

int TSonarixApplication::SetThemeId(int id)
{
    const int previous = TGuiApplication::SetThemeId(id);
    if (previous == -1)
        return -1;
    // TODO(montage): refresh the colours of the open montages and emit signalUpdatedMontageColors.
    emit signalUpdatedWaveStyleCondition();
    emit signalUpdatedWaveStyle(kWaveRedraw);
    return previous;
}

QMenu* TSonarixApplication::FillFilePickerMenu(QWidget* picker, const QByteArray& kindName, int,
                                               const std::function<void(const TPickedStuff&)>&)
{
    if (kindName != "Wave")
        return nullptr;
    // TODO(montage): list the audio files that the clips of each open montage use, at most 20 a montage, with
    // "More...", "Select All" and "Select from List...", delivered through a TPickedStuffDelivery.
    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, picker);
    menu->setTitle(HookText("Audio Files inside Audio Montages"));
    menu->setEnabled(false);
    return menu;
}

bool TSonarixApplication::FillFileTabMenu(QMenu* menu, TDocFactory* factory, TDocument* document,
                                          const QList<TFileItem*>&)
{
    auto* tabMenu = qobject_cast<TMenu*>(menu);
    if (!tabMenu)
        return false;
    const bool wave = dynamic_cast<TWave*>(document) != nullptr;
    if (wave) {
        QList<QAction*> create;
        for (const char* key :
             {"ActCreateAudioMontageFromWave", "ActMonCreateFromSelectedWaveTabs", "ActMonCreateFromAllWaveTabs"})
            if (QAction* action = KnownCommand(key))
                create << action;
        // The montage commands come with the montage editor; until then the sub-menu would stay empty.
        if (!create.isEmpty())
            tabMenu->AddSubMenu(GetNamedIcon(QStringLiteral("montage 16")), HookText("Create Audio Montage"), {})
                ->addActions(create);
    }
    const int kind = factory ? factory->GetKindId() : 0;
    QList<QAction*> addTo;
    if (kind == kDocWave)
        if (QAction* action = KnownCommand("ActAddToMontage"))
            addTo << action;
    if (kind == kDocWave || kind == kDocAudioMontage) {
        if (QAction* action = KnownCommand("ActAddToBatch"))
            addTo << action;
        if (QAction* dataCd = KnownCommand("ActAddToDataCd")) {
            auto* separator = new QAction(menu);
            separator->setSeparator(true);
            addTo << separator << dataCd;
            dataCd->setEnabled(document && !document->GetFileNames().isEmpty() && !document->IsUntitled());
        }
    }
    if (!addTo.isEmpty())
        tabMenu->AddSubMenu(GetNamedIcon(QStringLiteral("plus 16")), HookText("Add to"), {})->addActions(addTo);
    return wave || !addTo.isEmpty();
}

bool TSonarixApplication::AcceptPresetEntry(const QString& relativePath, bool isFolder)
{
    return isFolder || !HiddenFactoryPresets().contains(relativePath);
}

bool TSonarixApplication::IsKovioInitDoneOnce() const
{
    return GetActiveSettings().value(kDeviceLayerSetUpKey, false).toBool();
}

void TSonarixApplication::SetKovioInitDoneOnce(bool done)
{
    GetActiveSettings().setValue(kDeviceLayerSetUpKey, done);
}

// TODO(documents): BlinkEditCursor on the master timer's 500 ms subject, which blinks the edit cursor of the first
// client view of the active wave or montage, once audio-object widgets can blink their cursor.

// TODO(integration): InstallScriptObjects, which fills the script engine with the product's global objects and
// constants before each script run, once the script engine exists.

void TSonarixApplication::RememberLastView(QObject* view)
{
    auto* docView = qobject_cast<TDocView*>(view);
    if (!docView)
        return;
    // A view of the wave kind; the centre ignores views of other kinds.
    TWaveNotificationCenter::Instance().SetLastView(docView);
    // TODO(montage): the centres of montages, batch processors, podcasts, DVD-Audio projects and scripts.
}

void TSonarixApplication::RunFileTabMenuAction(TDocument*)
{
    TMainWorkspace* workspace = TMainWorkspace::Instance();
    if (auto* view = qobject_cast<TSonarixBackstageView*>(workspace ? workspace->GetBackstageView() : nullptr))
        view->ShowBackstage(TSonarixBackstageView::kPageInfo, 0, 0);
}
