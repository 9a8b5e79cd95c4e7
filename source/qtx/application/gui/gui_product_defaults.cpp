// What the GUI application answers where the product has nothing to add.

#include "qtx/application/gui_application.h"

#include "base/file_names/file_name_list.h"

void TGuiApplication::ThemeColorsEdited() {}

QString TGuiApplication::GetCustomName(int)
{
    return {};
}

// The name is used as it stands, without a replacement.
QString TGuiApplication::ResolveIconName(const QString& name)
{
    return name;
}

QPixmap TGuiApplication::MakeMissingPixmap(const QString&, const QSize&)
{
    return {};
}

QIcon TGuiApplication::GetMainWindowIcon()
{
    return {};
}

QIcon TGuiApplication::GetSmallApplicationIcon()
{
    return {};
}

QIcon TGuiApplication::GetDefaultIcon()
{
    return {};
}

void TGuiApplication::ProgressEnded(int, bool) {}

// Lets all entries pass, whatever the arguments.
bool TGuiApplication::AcceptPresetEntry(const QString&, bool)
{
    return true;
}

TTemplateItemTexts TGuiApplication::TemplateItemTexts(int)
{
    return {};
}

void TGuiApplication::BeforeOpeningFiles(TDocFactory&, const TFileNameList&) {}

// Leaves the list as the caller filled it.
void TGuiApplication::CollectFilesForFactory(TDocFactory&, TFileNameList&) {}

void TGuiApplication::RememberLastView(QObject*) {}

bool TGuiApplication::TestDocumentKind(const QByteArray&)
{
    return false;
}

TFileName TGuiApplication::ResolveFileName(const QByteArray&, const TFileName&)
{
    return {};
}

// Declines, whatever view asks.
bool TGuiApplication::AcceptsViewRequest(TDocView&)
{
    return false;
}

TFileNameList TGuiApplication::ChooseFiles(QWidget*, bool, const QByteArray&, int)
{
    return {};
}

int TGuiApplication::SystemFileSelectorActive(bool)
{
    return 0;
}

// Keeps all seed entries of the menus.
bool TGuiApplication::AcceptMenuSeedEntry(const QByteArray&, const QByteArray&)
{
    return true;
}

// The hash is taken by value, so the caller's own copy stays untouched and the parameter can be
// moved out as the result.
QHash<QString, QByteArray> TGuiApplication::AdjustHash(QHash<QString, QByteArray> keywords)
{
    return keywords;
}

// Null stands for no menu; the callback is not invoked.
QMenu* TGuiApplication::FillFilePickerMenu(QWidget*, const QByteArray&, int,
                                           const std::function<void(const TPickedStuff&)>&)
{
    return nullptr;
}

bool TGuiApplication::FillFileTabMenu(QMenu*, TDocFactory*, TDocument*, const QList<TFileItem*>&)
{
    return true;
}

void TGuiApplication::RunFileTabMenuAction(TDocument*) {}

void TGuiApplication::LineEditEdited(QWidget*, TLineEditMenuGerm*, int, const std::shared_ptr<TAbstractContextData>&) {}

void TGuiApplication::MouseButtonPhase(int) {}

void TGuiApplication::WidgetShown(QWidget*) {}

// Null names no special receiver for the wheel.
QWidget* TGuiApplication::GetWheelReceiver()
{
    return nullptr;
}

// With this identity GetEffectiveModifiers() returns the raw modifiers, and GetModifierMode()
// judges the keys as they are held.
Qt::KeyboardModifiers TGuiApplication::TranslateModifiers(Qt::KeyboardModifiers modifiers)
{
    return modifiers;
}

// The same index for all names, so it sets no order among the dock windows.
int TGuiApplication::FindDockWindowSortIndex(const QByteArray&)
{
    return 0;
}

void TGuiApplication::ShowAboutWindow() {}

void TGuiApplication::MainWindowAboutToClose() {}

void TGuiApplication::CloseAuxiliaryWindows() {}

// Reached from ActivationChanged2() when the state has really flipped, not for each activation
// event.
void TGuiApplication::ApplicationActivationChanged(bool) {}

// Reached while one of the application's windows is active; changes made before that are held back
// until activation.
void TGuiApplication::ClipboardChanged() {}
