/*
 * Keeps the box's current preset and shown title, and carries out the load, save, reset and
 * announce steps that the popup menu and the owner ask for. The preset is the provider's answer
 * when there is one, otherwise m_preset, so methods fetch it through GetCurrentPreset and test for
 * null. New values are announced by signalLoadedPreset; a receiver may set loadRefused during the
 * emit, which is why the flag is cleared just before and read just after. New titles pass through
 * SetTitle, which applies the fixed title and the bold markup.
 */
#include "qtx/presets/preset_box.h"

#include "base/files/file.h"
#include "qtx/dialogs/dialog_base.h"
#include "qtx/dialogs/dialog_proxy.h"
#include "qtx/menus/menu.h"
#include "qtx/presets/save_preset_request.h"
#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/tool/html/html_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

TPresetBox::TPresetBox(QWidget* parent) : TLabelBox(parent)
{
    const QString toolTip = tr("Presets");
    const QString whatsThis =
        tr("Here you can save and restore settings.\n\nSee also <a href=\"preset_system.html\">Preset System</a>");
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(GetLabel())}) {
        widget->setToolTip(toolTip);
        widget->setWhatsThis(whatsThis);
    }
    SetUpButton();
}

TPresetBox::~TPresetBox() = default;

// Runs in the constructor and again at each polish event, so it must bear repetition: the icon is
// simply replaced.
void TPresetBox::SetUpButton()
{
    if (look == 1)
        ApplyDarkArrow();
    else
        SetRightIcon(GetNamedIcon("cabinet 16"));
    // std::exchange yields false on the first call and true afterwards, so the connection is made
    // once. A second connection would open the popup twice for one press.
    if (!std::exchange(m_buttonConnected, true)) {
        connect(this, &TLineEdit::signalRightButtonPressed, this, qOverload<const QRect&>(&TPresetBox::_ShowPopup));
    }
}

// Label text and arrow take the same BrightText colour. Only WindowText is overwritten, so a
// repeated call finds its source colour unchanged.
void TPresetBox::ApplyDarkArrow()
{
    QLabel* label = GetLabel();
    QPalette palette = label->palette();
    const QColor colour = palette.color(QPalette::BrightText);
    palette.setColor(QPalette::All, QPalette::WindowText, colour);
    label->setPalette(palette);
    SetRightIcon(QIcon(ColorizePixmap(GetImagePixmap("controls/arrows/drop_down_big"), colour)));
}

// Looked up at each call, so a box moved to another parent finds its new dialog. May be null.
TDialogBase* TPresetBox::OwnerDialog() const
{
    return TDialogBase::FindDialogOf(parentWidget());
}

int TPresetBox::DialogResetMode() const
{
    TDialogBase* dialog = OwnerDialog();
    return dialog ? dialog->GetPresetResetMode() : 0;
}

void TPresetBox::SetPreset(TDialogBase* owner, TAbstractPreset* preset, bool registerWithOwner)
{
    if (registerWithOwner && owner)
        owner->BindPreset(preset, this);
    m_ownerWidget = owner ? owner->GetDialogWidget() : nullptr;
    m_preset = preset;
    m_presetFolder = preset ? preset->ap_presetFolder() : TFileName();
    SetRootPath(m_presetFolder);
}

// The provider is called here at once with an empty name, so it must hold a callable function and
// be ready to answer.
void TPresetBox::SetPresetProvider(TDialogBase* owner, TPresetProvider provider, bool registerWithOwner)
{
    // Registration comes before the move below, because a moved-from function can no longer be
    // relied on.
    if (registerWithOwner && owner)
        owner->BindPresetBox(this, provider);
    m_ownerWidget = owner ? owner->GetDialogWidget() : nullptr;
    m_preset = nullptr;
    presetProvider = std::move(provider);
    const TAbstractPreset* preset = presetProvider(TFileName());
    m_presetFolder = preset ? preset->ap_presetFolder() : TFileName();
    SetRootPath(m_presetFolder);
}

TAbstractPreset* TPresetBox::GetCurrentPreset() const
{
    if (presetProvider) {
        if (TAbstractPreset* preset = presetProvider(TFileName()))
            return preset;
    }
    return m_preset;
}

// An unchanged path returns early, so receivers hear of real changes only.
void TPresetBox::SetRootPath(const TFileName& path)
{
    if (path == m_rootPath)
        return;
    m_rootPath = path;
    emit signalUpdatedRootPath(QDir::toNativeSeparators(m_rootPath.ToQString()));
}

// Entries are appended, so the position of an earlier entry, which ExecuteMenuEntry takes as its
// index, stays valid.
void TPresetBox::AddMenuAction(std::function<bool()> handler, const QString& text, const QIcon& icon)
{
    m_menuEntries.push_back({std::move(handler), text.isEmpty() ? tr("Edit...") : text,
                             icon.isNull() ? GetNamedIcon("settings 16") : icon, false});
}

void TPresetBox::SetTitle(const QString& title)
{
    ensurePolished();
    QString text = fixedTitle.isEmpty() ? title : fixedTitle;
    if (m_boldTitle)
        text = MakeBoldHtml(text);
    SetText(text);
    emit signalUpdatedTitle();
}

// Without a valid preset the title becomes empty, and SetTitle then shows the fixed title, if
// there is one.
void TPresetBox::_UpdateTitleFromPreset(bool refreshTitleText)
{
    QString title;
    TAbstractPreset* preset = GetCurrentPreset();
    if (preset && preset->ap_isValid()) {
        if (refreshTitleText)
            preset->UpdateTitle(true);
        title = preset->ap_title(true);
    }
    SetTitle(title);
}

// Unlike _UpdateTitleFromPreset, this leaves the shown title alone when there is no preset.
void TPresetBox::RefreshTitle()
{
    ensurePolished();
    TAbstractPreset* preset = GetCurrentPreset();
    if (!preset)
        return;
    if (preset->GetCurrentFile().IsEmpty())
        _UpdateTitleFromPreset(true);
    else
        SetTitle(preset->ap_title(true));
}

void TPresetBox::SetTitleBold(bool bold)
{
    if (bold == m_boldTitle)
        return;
    m_boldTitle = bold;
    // Going back to plain text first keeps bold markup from nesting and removes it when bold is
    // switched off.
    QString text = HtmlToPlainText(GetText());
    if (bold)
        text = MakeBoldHtml(text);
    SetText(text);
}

// The steps that can stop a load before the preset is touched come first: file check, veto, choice
// of preset. A false after the reset means that the preset has already been changed.
bool TPresetBox::LoadPresetFile(const TFileName& file, bool updateTitle, ETypePreset type, FPresetLoadContexts context)
{
    if (file.IsEmpty() || !TFile::Exists(file, EPathKind::File))
        return false;
    // Must precede the reset below, which would discard the unsaved changes.
    if (m_autoSaveOnNewLoad) {
        if (const TAbstractPreset* current = GetCurrentPreset(); current && current->ap_differsFromFile())
            Save();
    }
    // Receivers write through a pointer to this local variable, so they must be connected
    // directly, not queued.
    bool cancel = false;
    emit signalAboutToLoadPreset(type, context, file, &cancel);
    if (cancel)
        return false;

    const int resetMode = DialogResetMode();
    // The provider sees the real file name here and may pick another preset than the current one.
    // A null answer falls back to the fixed preset, then to the current one.
    TAbstractPreset* preset = presetProvider ? presetProvider(file) : nullptr;
    if (!preset)
        preset = m_preset ? m_preset : GetCurrentPreset();
    if (!preset)
        return false;
    // Resetting before reading gives the read the same starting point whatever was loaded before.
    preset->ap_dropReference();
    preset->ap_resetToDefault(resetMode, 0);
    if (!preset->ap_readFile(file, updateTitle && context != kLoadQuiet, context, true)) {
        emit signalCancelledLoadPreset(type, context);
        return false;
    }
    loadRefused = false;
    emit signalLoadedPreset(type, context);
    if (loadRefused)
        return false;
    if (updateTitle)
        _UpdateTitleFromPreset(false);
    return true;
}

// The title is a parameter because the values need not belong to the box's own preset, which is
// not touched here.
void TPresetBox::AnnounceLoadedPreset(const TAbstractPreset& preset, const QString& title, ETypePreset type,
                                      FPresetLoadContexts context)
{
    emit signalUpdatePreset(preset);
    loadRefused = false;
    emit signalLoadedPreset(type, context);
    if (!loadRefused)
        SetTitle(title);
}

// A fixed title names the box, not a preset, so it is no suggestion: with fixedTitle "Brushes"
// shown in bold, the plain text equals it and the result is empty.
QString TPresetBox::SuggestedName() const
{
    const QString shown = HtmlToPlainText(GetText());
    return shown == fixedTitle ? QString() : shown;
}

// A factory preset is not written back to its own file: a changed one goes through Save As, an
// unchanged one counts as saved with no signal.
bool TPresetBox::Save()
{
    TAbstractPreset* preset = GetCurrentPreset();
    if (!preset)
        return false;
    if (preset->IsFactoryPreset())
        return preset->ap_differsFromFile() ? SaveUnderName(true) : true;
    return SaveUnderName(false);
}

bool TPresetBox::SaveAs()
{
    return SaveUnderName(true);
}

// With `always` false the current file is rewritten; a preset without a file takes the Save As
// path in both cases.
bool TPresetBox::SaveUnderName(bool always)
{
    TAbstractPreset* preset = GetCurrentPreset();
    if (!preset)
        return false;
    // The request points to shortcutHelper and carries an answer back: shortcutWanted starts false
    // and is read after the save.
    TSavePresetRequest request(preset->GetSaveFolder(m_presetFolder), &shortcutHelper);
    request.shortcutWanted = false;
    request.askBeforeReplacing = always;
    const QString suggested = SuggestedName();
    const TFileName currentFile = preset->GetCurrentFile();
    const bool saved = !always && !currentFile.IsEmpty() ? preset->ap_writeFile(window(), currentFile, false, true)
                                                         : preset->SaveAs(window(), request, suggested);
    if (!saved)
        return false;
    _UpdateTitleFromPreset(false);
    if (request.shortcutWanted)
        DefineShortcutForCurrentPreset();
    emit signalSavedPreset();
    return true;
}

// No signalAboutToLoadPreset is sent, so receivers can refuse the defaults afterwards but not
// prevent the reset.
void TPresetBox::RestoreFactoryDefaults(TAbstractPreset* preset, FPresetLoadContexts context)
{
    if (!preset)
        return;
    const int resetMode = m_canSaveAsDefault ? 2 : DialogResetMode();
    preset->ap_dropReference();
    if (factoryResetHandler)
        factoryResetHandler(resetMode, preset);
    else
        preset->ap_resetToDefault(resetMode, 0);
    loadRefused = false;
    emit signalLoadedPreset(kFactoryPreset, context);
    if (!loadRefused)
        _UpdateTitleFromPreset(true);
}

void TPresetBox::ForgetPresetFile()
{
    if (TAbstractPreset* preset = GetCurrentPreset())
        preset->ForgetFile();
    _UpdateTitleFromPreset(false);
}

// False for a bad index, an empty handler, or a handler that reports no change;
// signalPresetHasBeenEdited is then not sent.
bool TPresetBox::ExecuteMenuEntry(int index)
{
    if (index < 0 || index >= int(m_menuEntries.size()) || !m_menuEntries[index].handler)
        return false;
    if (!m_menuEntries[index].handler())
        return false;
    emit signalPresetHasBeenEdited();
    return true;
}

void TPresetBox::ExecuteClear()
{
    if (clearHandler)
        clearHandler();
}

bool TPresetBox::event(QEvent* event)
{
    // The owner chooses the look after construction.
    if (event->type() == QEvent::Polish)
        SetUpButton();
    return TLabelBox::event(event);
}

// The minimumWidth field hides QWidget's function of that name. It can only widen the hint: with
// 120, a hint of 80 becomes 120 and one of 150 stays.
QSize TPresetBox::sizeHint() const
{
    QSize hint = TLabelBox::sizeHint();
    hint.setWidth(std::max(hint.width(), minimumWidth));
    return hint;
}

void TPresetBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down) {
        // The popup may end with the box destroyed, so only the event is touched after it.
        _ShowPopup(QRect());
        event->accept();
        return;
    }
    if (QLineEdit* edit = GetLineEdit())
        QCoreApplication::sendEvent(edit, event);
    TLabelBox::keyPressEvent(event);
}

void TPresetBox::paintEvent(QPaintEvent* event)
{
    if (look != 1) {
        TLabelBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    DrawScalablePixmap(GetImagePixmap("controls/label/background_dark"), painter, rect(), {}, QMargins(2, 3, 2, 3));
}

void TPresetBox::changeEvent(QEvent* event)
{
    // The arrow was coloured when it was made, so it has to be made again to follow a new style.
    if (event->type() == QEvent::StyleChange && look == 1)
        ApplyDarkArrow();
    TLabelBox::changeEvent(event);
}
