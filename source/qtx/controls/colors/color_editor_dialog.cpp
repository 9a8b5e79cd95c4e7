/*
 * Runs the colour editor's value controls, presets and apply step. The spin boxes, the triangle,
 * Undo and Paste all lead to SetEditedColor, which stores the colour and writes it back to the
 * controls with their signals blocked. m_startColor is what an edit is compared with and what Undo
 * returns to. Loading a preset and applying both refresh the theme's colours first and then
 * broadcast the style change.
 */
#include "qtx/controls/colors/color_editor_dialog.h"

#include "base/files/file.h"
#include "qtx/application/gui_application.h"
#include "qtx/controls/colors/color_picker.h"
#include "qtx/controls/colors/color_triangle.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/style/modern/style_change.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/style/theme/theme_files.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// The QPointer turns null by itself when the dialog is destroyed, so OpenColorEditor never returns
// a dangling pointer.
QPointer<TColorEditorDialog>& OpenEditor()
{
    static QPointer<TColorEditorDialog> editor;
    return editor;
}

// Without the blocker setValue would emit valueChanged, and the slot would build a new colour from
// boxes that are only partly updated.
void SetBlocked(QSpinBox* box, int value)
{
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

} // namespace

void ShowColorEditor(QWidget* parent)
{
    auto* editor = new TColorEditorDialog(parent, &GetColorTheme(), false);
    // Closing would otherwise only hide the window, and OpenColorEditor would go on returning it.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    OpenEditor() = editor;
    editor->show();
}

TColorEditorDialog* OpenColorEditor()
{
    return OpenEditor().data();
}

TColorEditorDialog::TColorEditorDialog(QWidget* parent, TColorTheme* theme, bool selectMode)
    : TDialog(parent, kStandardDialogFlags), m_colorTheme(theme), m_selectMode(selectMode)
{
    // Creates the widgets; until then the pointers inherited from Ui::ColorEditor are null, so
    // this must precede every use of them below.
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    setProperty("_cm_BackgroundStyle", 1);
    // The enabled state doubles as the sign that an item is being edited: AskToSaveEditedColor
    // does nothing while this panel is disabled.
    m_colorEditor->setEnabled(false);

    // The picker serves as the Paste button here: _Copy hands it the colour and a click runs
    // _Paste.
    m_paste->setColorDialogEnabled(false);
    m_paste->popupDisabled = true;
    m_paste->fixedCaption = tr("Paste");

    m_colorTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_colorTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    connect(m_category, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TColorEditorDialog::_SelectedCategory);
    const std::pair<QSpinBox*, void (TColorEditorDialog::*)(int)> boxes[] = {
        {m_red, &TColorEditorDialog::_Red},
        {m_green, &TColorEditorDialog::_Green},
        {m_blue, &TColorEditorDialog::_Blue},
        {m_hue, &TColorEditorDialog::_Hue},
        {m_saturation, &TColorEditorDialog::_Saturation},
        {m_brightness, &TColorEditorDialog::_Brightness},
        {m_opacity, &TColorEditorDialog::_Opacity},
    };
    for (const auto& [box, slot] : boxes)
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, slot);
    connect(m_colorTriangle, &QtColorTriangle::colorChanged, this, &TColorEditorDialog::_ColorChanged);
    connect(m_undo, &QPushButton::clicked, this, &TColorEditorDialog::_Undo);
    connect(m_copy, &QPushButton::clicked, this, &TColorEditorDialog::_Copy);
    connect(m_paste, &QPushButton::clicked, this, &TColorEditorDialog::_Paste);
    connect(m_saveChange, &QPushButton::clicked, this, &TColorEditorDialog::_SaveEditedColor);
    const std::pair<QPushButton*, void (TColorEditorDialog::*)()> buttons[] = {
        {m_load1, &TColorEditorDialog::_Load1},
        {m_load2, &TColorEditorDialog::_Load2},
        {m_load3, &TColorEditorDialog::_Load3},
        {m_loadDef, &TColorEditorDialog::_LoadDef},
        {m_save1, &TColorEditorDialog::_Save1},
        {m_save2, &TColorEditorDialog::_Save2},
        {m_save3, &TColorEditorDialog::_Save3},
        {m_saveDef, &TColorEditorDialog::_SaveDef},
        {m_load1_2, &TColorEditorDialog::_LocateSettings},
    };
    for (const auto& [button, slot] : buttons)
        connect(button, &QPushButton::clicked, this, slot);

    if (m_selectMode) {
        connect(m_colorTable, &QTableWidget::itemClicked, this, &TColorEditorDialog::_SelectColor);
        connect(m_colorTable, &QTableWidget::itemDoubleClicked, this, &TColorEditorDialog::_SelectColorAndClose);
        for (QWidget* widget :
             std::initializer_list<QWidget*>{m_colorTriangle, m_colorEditor, m_load1_2, m_load1, m_load2, m_load3,
                                             m_loadDef, m_save1, m_save2, m_save3, m_saveDef, m_help})
            widget->hide();
        m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // setStandardButtons replaced the buttons that the first InitButtonBox call worked on, so
        // the new ones need the call too.
        InitButtonBox(m_buttonBox);
    } else {
        connect(m_colorTable, &QTableWidget::itemClicked, this, &TColorEditorDialog::_EditColor);
    }

    // Comes after the connections, so a change of the category index during the filling reaches
    // _SelectedCategory.
    FillCategories();
}

TColorEditorDialog::~TColorEditorDialog() = default;

void TColorEditorDialog::SetEditedColor(const QColor& color)
{
    m_editedColor = color;
    SetBlocked(m_opacity, color.alpha());
    SetBlocked(m_red, color.red());
    SetBlocked(m_green, color.green());
    SetBlocked(m_blue, color.blue());
    // A grey has no hue and hsvHue gives -1, which lies below the box's range: RGB (128, 128, 128)
    // shows as hue 0, saturation 0, brightness 128.
    SetBlocked(m_hue, std::max(color.hsvHue(), 0));
    SetBlocked(m_saturation, color.hsvSaturation());
    SetBlocked(m_brightness, color.value());
    {
        // The triangle's colorChanged leads back into this method, so it is silenced like the
        // boxes.
        const QSignalBlocker blocker(m_colorTriangle);
        m_colorTriangle->setColor(color);
    }
    const bool changed = color != m_startColor;
    m_saveChange->setEnabled(changed);
    m_undo->setEnabled(changed);
}

// Settles a pending edit before the stored items are used. A disabled panel or an unchanged colour
// asks nothing; No puts the controls back to m_startColor, so the next call has nothing to ask.
void TColorEditorDialog::AskToSaveEditedColor()
{
    if (!m_colorEditor->isEnabled() || m_editedColor == m_startColor)
        return;
    if (AskQuestion(tr("One color is being edited.\n\nDo you want to save that change now?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
        _SaveEditedColor();
    else
        SetEditedColor(m_startColor);
}

// The new value comes from the signal and the rest from the other boxes, which SetEditedColor
// keeps in step with the colour.
void TColorEditorDialog::_Red(int value)
{
    SetEditedColor(QColor(value, m_green->value(), m_blue->value(), m_opacity->value()));
}

// With 255, 0, 0 in the boxes, moving green to 255 gives yellow, and SetEditedColor then moves the
// hue box from 0 to 60.
void TColorEditorDialog::_Green(int value)
{
    SetEditedColor(QColor(m_red->value(), value, m_blue->value(), m_opacity->value()));
}

void TColorEditorDialog::_Blue(int value)
{
    SetEditedColor(QColor(m_red->value(), m_green->value(), value, m_opacity->value()));
}

void TColorEditorDialog::_Opacity(int value)
{
    SetEditedColor(QColor(m_red->value(), m_green->value(), m_blue->value(), value));
}

// The hue, saturation and brightness boxes make an opaque colour: the opacity box is not read.
void TColorEditorDialog::_Hue(int value)
{
    SetEditedColor(QColor::fromHsv(value, m_saturation->value(), m_brightness->value(), 255));
}

// The hue box holds 0 for an RGB grey, so raising the saturation of (128, 128, 128) to 255 gives
// the dark red (128, 0, 0).
void TColorEditorDialog::_Saturation(int value)
{
    SetEditedColor(QColor::fromHsv(m_hue->value(), value, m_brightness->value(), 255));
}

void TColorEditorDialog::_Brightness(int value)
{
    SetEditedColor(QColor::fromHsv(m_hue->value(), m_saturation->value(), value, 255));
}

void TColorEditorDialog::_ColorChanged(const QColor& color)
{
    SetEditedColor(color);
}

void TColorEditorDialog::_Undo()
{
    SetEditedColor(m_startColor);
}

// The copy has a field of its own, so it outlasts Undo and further edits. The form starts with
// Paste disabled, and the first copy enables it.
void TColorEditorDialog::_Copy()
{
    m_paste->setEnabled(true);
    m_copiedColor = m_editedColor;
    m_paste->setCurrentColor(m_copiedColor);
}

void TColorEditorDialog::_Paste()
{
    SetEditedColor(m_copiedColor);
}

void TColorEditorDialog::_LoadDef()
{
    LoadPreset(kMainThemeFile);
}

// The captions count from 1 and the slots from 0, so "Load #3" reads slot 2.
void TColorEditorDialog::_Load1()
{
    LoadPreset(0);
}

void TColorEditorDialog::_Load2()
{
    LoadPreset(1);
}

void TColorEditorDialog::_Load3()
{
    LoadPreset(2);
}

void TColorEditorDialog::_SaveDef()
{
    SavePreset(kMainThemeFile);
}

void TColorEditorDialog::_Save1()
{
    SavePreset(0);
}

void TColorEditorDialog::_Save2()
{
    SavePreset(1);
}

void TColorEditorDialog::_Save3()
{
    SavePreset(2);
}

// A failed read returns before m_currentPresetSlot, the table or the application's look is
// touched.
void TColorEditorDialog::LoadPreset(int slot)
{
    if (!m_colorTheme->LoadThemeFile(slot)) {
        ShowInformationMessage(tr("No preset file is found (none was saved before)."), {}, this);
        return;
    }
    m_currentPresetSlot = slot;
    // A pending edit that the user keeps goes into the item list just read.
    _SelectedCategory(0);
    m_colorTheme->RefreshColors(true);
    BroadcastStyleChange();
    if (auto* application = TGuiApplication::GetInstance())
        TSingleShotTimer::CallLater(application, "_TempSuccessMessage", kDelay0ms);
}

// Writes the process-wide item list, not m_editedColor. m_currentPresetSlot moves to the slot only
// when the write succeeds; a refused overwrite leaves it as it was.
void TColorEditorDialog::SavePreset(int slot)
{
    const TFileName file = ThemeFileName(slot, false);
    if (file.IsEmpty())
        return;
    if (TFile::Exists(file, EPathKind::File) &&
        AskQuestion(tr("The preset is going to be overwritten. Please confirm."), QMessageBox::Ok | QMessageBox::Cancel,
                    QMessageBox::Ok, {}, this) != QMessageBox::Ok)
        return;
    if (WriteThemeFile(GetColorItems(), file))
        m_currentPresetSlot = slot;
}

void TColorEditorDialog::_LocateSettings()
{
    TFileName folder = ThemeFileName(kMainThemeFile, false);
    if (folder.IsEmpty())
        return;
    folder.RemoveFileName();
    // The folder may not exist yet, so it is created before the shell is asked to show it.
    TFile::CreateFolder(folder, false);
    RevealInShell(folder);
}

void TColorEditorDialog::_Apply()
{
    Apply();
}

void TColorEditorDialog::Apply()
{
    // Asked first, so that a colour the user decides to keep is stored before the theme is
    // refreshed from the items.
    AskToSaveEditedColor();
    m_colorTheme->RefreshColors(true);
    BroadcastStyleChange();
    if (auto* application = TGuiApplication::GetInstance())
        application->ThemeColorsEdited();
}
