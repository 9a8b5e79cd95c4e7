/*
 * Asks for the name of a transport preset and for what happens when that preset is selected. Run
 * drives it all: it fills the dialog from the configuration, shows it, checks the chosen path and
 * only then writes the choices back to the configuration. In between, _PresetEvent ties the
 * restore option to the radio buttons, and done refuses to close on a file title that fails its
 * check. The caller has to look at the result of Run before it uses the request.
 */
#include "shell/transport/save_transport_preset.h"

#include "qtx/documents/dialogs/save_file_as_dialog.h"
#include "qtx/presets/save_preset_dialog.h"
#include "qtx/presets/save_preset_request.h"
#include "shell/transport/transport_config.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("TransportPreset", text);
}

} // namespace

void Ui::TransportPreset::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("TransportPreset");
    dialog->resize(511, 519);
    dialog->setSizeGripEnabled(true);
    dialog->setWindowTitle(Tr("Save Transport Bar Preset"));
    auto* grid = new QGridLayout(dialog);
    grid->setObjectName("gridLayout_2");
    m_presetSaveBox = new TSavePresetBox(dialog);
    m_presetSaveBox->setObjectName("m_presetSaveBox");
    grid->addWidget(m_presetSaveBox, 0, 0);
    m_shortcut = new QCheckBox(Tr("Create shortcut"), dialog);
    m_shortcut->setObjectName("m_shortcut");
    m_shortcut->setIcon(QIcon(":/icons/shortcut 16.png"));
    grid->addWidget(m_shortcut, 1, 0);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);

    m_groupOnSelect = new QGroupBox(Tr("When a Preset Is Selected"), dialog);
    m_groupOnSelect->setObjectName("m_groupOnSelect");
    m_groupOnSelect->setWhatsThis(
        Tr("When a preset is associated to a shortcut, you can start playback as soon as the preset is loaded."));
    auto* group = new QGridLayout(m_groupOnSelect);
    group->setObjectName("gridLayout");
    // Takes the member by reference, so that each call fills the struct's own pointer. The common
    // parent m_groupOnSelect makes the buttons exclusive: checking one unchecks the others.
    const auto radio = [this, group](QRadioButton*& member, const char* name, const char* text, int row) {
        member = new QRadioButton(Tr(text), m_groupOnSelect);
        member->setObjectName(name);
        group->addWidget(member, row, 0);
    };
    radio(m_startPlayback, "m_startPlayback", QT_TRANSLATE_NOOP("TransportPreset", "Play From Cursor"), 1);
    radio(m_startRegion, "m_startRegion", QT_TRANSLATE_NOOP("TransportPreset", "Play Region"), 2);
    radio(m_startFromAnchor, "m_startFromAnchor", QT_TRANSLATE_NOOP("TransportPreset", "Play From Anchor"), 3);
    radio(m_playTillAnchor, "m_playTillAnchor", QT_TRANSLATE_NOOP("TransportPreset", "Play Until Anchor"), 4);
    radio(m_doNothing, "m_doNothing", QT_TRANSLATE_NOOP("TransportPreset", "Do Nothing"), 5);
    // Starts with one button checked, which exclusive buttons then keep so; SelectedAction returns
    // the same choice when no other button is checked.
    m_doNothing->setChecked(true);
    group->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 6, 0);
    m_optionRestoreOnStop =
        new QCheckBox(Tr("When Playback Stops, Restore Previous Transport Settings"), m_groupOnSelect);
    m_optionRestoreOnStop->setObjectName("m_optionRestoreOnStop");
    m_optionRestoreOnStop->setIcon(QIcon(":/icons/undo 16.png"));
    m_optionRestoreOnStop->setWhatsThis(
        Tr("If this option is activated, the settings are restored as they were prior to playback. This is useful to "
           "trigger a special play task, and automatically return to the standard settings after playback."));
    group->addWidget(m_optionRestoreOnStop, 7, 0);
    grid->addWidget(m_groupOnSelect, 3, 0);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                       Qt::Horizontal, dialog);
    m_buttonBox->setObjectName("m_buttonBox");
    grid->addWidget(m_buttonBox, 5, 0);
}

TSaveTransportPreset::TSaveTransportPreset(QWidget* parent)
    : TDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A change of choice calls the slot twice, for the button switched on and for the one switched
    // off. The slot therefore ignores the signal's argument and works out the state anew.
    for (QRadioButton* button : {m_startPlayback, m_startRegion, m_startFromAnchor, m_playTillAnchor, m_doNothing})
        connect(button, &QRadioButton::toggled, this, &TSaveTransportPreset::_PresetEvent);
    InitButtonBox(m_buttonBox);
    // setupUi checked its button before the signals were connected, so the restore option has to
    // be brought into line here.
    _PresetEvent();
}

int TSaveTransportPreset::SelectedAction() const
{
    if (m_startPlayback->isChecked())
        return kPlayOnSelectFromCursor;
    if (m_startRegion->isChecked())
        return kPlayOnSelectRange;
    if (m_startFromAnchor->isChecked())
        return kPlayOnSelectFromAnchor;
    if (m_playTillAnchor->isChecked())
        return kPlayOnSelectTillAnchor;
    return kPlayOnSelectNothing;
}

// A value that matches none of the four play actions selects "Do Nothing".
void TSaveTransportPreset::SelectAction(int action)
{
    QRadioButton* button = action == kPlayOnSelectFromCursor   ? m_startPlayback
                           : action == kPlayOnSelectRange      ? m_startRegion
                           : action == kPlayOnSelectFromAnchor ? m_startFromAnchor
                           : action == kPlayOnSelectTillAnchor ? m_playTillAnchor
                                                               : m_doNothing;
    button->setChecked(true);
    // Checking a button that is already checked emits no signal, so the update is called directly
    // as well.
    _PresetEvent();
}

// Restoring settings after playback has no meaning when selecting the preset plays nothing, so the
// option is then cleared as well as disabled. Going back to a play action enables it again but
// does not bring back the check mark.
void TSaveTransportPreset::_PresetEvent()
{
    const bool plays = SelectedAction() != kPlayOnSelectNothing;
    m_optionRestoreOnStop->setEnabled(plays);
    if (!plays)
        m_optionRestoreOnStop->setChecked(false);
}

// QDialog::accept ends up here, whether it came from the Save button or from a file picked in the
// box. Returning without the base call keeps the dialog open for another try; Cancel skips the
// check.
void TSaveTransportPreset::done(int result)
{
    if (result == Accepted &&
        !CheckFileTitleInput(m_presetSaveBox->Form().m_fileTitle, m_presetSaveBox->Form().m_fileTitle->text()))
        return;
    TDialog::done(result);
}

bool TSaveTransportPreset::Run(QWidget* parent, TTransportConfig& config, const char* extension,
                               const TFileName& presetFolder, const QString& proposedName, TSavePresetRequest& request)
{
    // The default name is not offered as a proposal; the name field gets an empty string instead.
    const QString name = proposedName == config.ap_defaultName() ? QString() : proposedName;
    TSaveTransportPreset dialog(parent);
    dialog.SelectAction(config.m_playOnSelect);
    // With action 0 the stored restore flag is ignored: a configuration with action 0 and the flag
    // set opens unchecked, and saving it writes false.
    dialog.m_optionRestoreOnStop->setChecked(config.m_restoreOnStop && config.m_playOnSelect != 0);
    // A null pointer and an empty extension both fall back to "dat".
    dialog.m_presetSaveBox->Init(presetFolder, request.folder, name, extension && *extension ? extension : "dat",
                                 dialog.m_shortcut, request.customAction);
    connect(dialog.m_presetSaveBox, &TSavePresetBox::signalUserHasSelectedFileName, &dialog, &QDialog::accept);
    if (dialog.Exec() != Accepted)
        return false;
    // The request gets the file before the path is checked, so chosenFile may be set although Run
    // returns false. The configuration is still unchanged at that point.
    request.chosenFile = dialog.m_presetSaveBox->GetResultFileName(true);
    if (!TAbstractPreset::CheckValidPresetPath(presetFolder, request.chosenFile))
        return false;
    config.m_playOnSelect = dialog.SelectedAction();
    config.m_restoreOnStop = dialog.m_optionRestoreOnStop->isChecked();
    // A disabled check box can still be checked, so the shortcut counts as wanted only if the box
    // is enabled too.
    request.shortcutWanted = dialog.m_shortcut->isEnabled() && dialog.m_shortcut->isChecked();
    return true;
}
