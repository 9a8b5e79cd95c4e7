// The Process tab's section for audio files: level, normalising, fades with their shape menus, time and pitch, loops,
// splitting and the external tools.

#include "shell/ribbon/ribbon_control.h"

#include "base/streams/tagged_input_stream.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_section.h"
#include "qtx/style/icons/named_icons.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/edit/fades.h"
#include "wave/editor/wave_control.h"

#include <QToolButton>

namespace {

// Builds the audio file process section, mostly from short tables of button kinds and command
// keys. The two fade buttons carry more logic: each has a menu of shapes, and its icon shows the
// shape stored for its direction. Choosing a shape stores it, updates the icon and then triggers
// the fade command, in that order. The fade actions are kept in members so that the later choice
// can reach them.
constexpr int kIcon16 = 0;
constexpr int kIcon32 = 2;

// Gives the part of the icon name that stands for a shape. A value without its own case gets the
// linear stem, so the result is never null.
const char* ShapeStem(int shape)
{
    switch (EFadeShape(shape)) {
    case EFadeShape::Sinus: return "sinus";
    case EFadeShape::SquareRoot: return "square_root";
    case EFadeShape::Sinusoid: return "sinusoid";
    case EFadeShape::Logarithmic: return "log";
    case EFadeShape::Exponential: return "exp";
    case EFadeShape::ExponentialPlus: return "exp_plus";
    default: return "linear";
    }
}

// Joins direction, stem and size into one icon name: a sinus fade-out gives "@fade_out_sinus 32".
// A new shape needs icons for both directions under this pattern.
QIcon FadeIcon(int shape, bool fadeOut)
{
    return GetNamedIcon(QString(fadeOut ? "@fade_out_" : "@fade_in_") + ShapeStem(shape) + " 32");
}

/// P: with the command's preset menu; K: a plain button; null: a separator.
void AddProcessKeys(TRibbonPanel* panel, std::initializer_list<std::pair<char, const char*>> entries)
{
    for (const auto& [kind, key] : entries) {
        // The key is tested before the kind, so a separator may carry any character, such as the
        // '-' used below. With a key, every kind other than 'P' gives a plain button.
        if (!key) {
            auto* separator = new QAction(panel);
            separator->setSeparator(true);
            panel->addAction(separator);
        } else if (kind == 'P') {
            panel->AddActionWithPresetMenu(key, kIcon16, Qt::ToolButtonTextBesideIcon);
        } else {
            panel->AddActionKey(key, kIcon16, Qt::ToolButtonTextBesideIcon);
        }
    }
}

// Returns the attached panel, so that it can be passed straight on to AddProcessKeys.
TRibbonPanel* NewPanel(TRibbonSection* section, const QString& title, int layout)
{
    auto* panel = new TRibbonPanel(nullptr, title, layout);
    section->AddPanel(-1, panel);
    return panel;
}

} // namespace

void TRibbonControl::SetupWaveProcessSection()
{
    TRibbonSection* section = CreateBuilderSection(15, 3);
    AddProcessKeys(NewPanel(section, tr("Level"), kRibbonColumnFlow),
                   {{'P', "ActGain"}, {'P', "ActWaveLevelEnvelope"}, {'K', "ActEliminateDcOffset"}});
    AddProcessKeys(NewPanel(section, tr("Normalizing"), kRibbonColumnFlow),
                   {{'P', "ActNormalizer"}, {'P', "ActLoudnessNormalizer"}, {'P', "ActPanNormalizer"}});
    TRibbonPanel* fading = NewPanel(section, tr("Fading"), kRibbonColumnFlow);
    CreateFadeSplitButton(fading, false);
    CreateFadeSplitButton(fading, true);
    // Qt reads a single ampersand as a mnemonic mark; the doubled one is displayed as one
    // character.
    AddProcessKeys(NewPanel(section, tr("Time && Pitch"), kRibbonColumnFlow), {{'P', "ActTimeStretching"},
                                                                               {'P', "ActPitchCorrection"},
                                                                               {'P', "ActPitchBend"},
                                                                               {'-', nullptr},
                                                                               {'K', "ActConvertSampleRate"},
                                                                               {'K', "ActReverseWave"}});
    AddProcessKeys(NewPanel(section, tr("Loop"), kRibbonDistributedColumns),
                   {{'K', "ActXFadeLooper"}, {'K', "ActLoopToneEq"}});
    NewPanel(section, TRibbonSection::tr("Split"), kRibbonColumnFlow)
        ->AddActionKey("ActAutoSplit", kIcon32, Qt::ToolButtonTextUnderIcon);
    TRibbonPanel* other = NewPanel(section, tr("Other"), kRibbonDistributedColumns);
    AddProcessKeys(other, {{'K', "ActInvertPhase"}, {'P', "ActEffectMorphing"}});
    TMenu* tools = other->AddMenuButton(GetNamedIcon("tools 16"), TRibbonPanel::tr("External Tools"),
                                        Qt::ToolButtonTextBesideIcon);
    tools->menuAction()->setWhatsThis(TRibbonSection::tr("Execute external applications."));
    // The menu is built anew at each opening. Without the clear, every opening would add the edit
    // entry once more.
    connect(tools, &QMenu::aboutToShow, tools, [tools] {
        tools->clear();
        if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
            if (QAction* edit = registry->FindAction("ActEditExternalTools"))
                tools->addAction(edit);
        // TODO(integration): one entry per external tool defined for audio files.
    });
}

// Adds one split button: a click runs the fade command and the menu offers the shapes. It runs
// once for each direction, and the flag selects the key, the icons and the member that keeps the
// action.
void TRibbonControl::CreateFadeSplitButton(TRibbonPanel* panel, bool fadeOut)
{
    auto* menu = new TMenu(0, panel);
    menu->setProperty("_cm_MenuIconSize", 32);
    for (int32_t shape : FadeShapeList()) {
        TAction* entry = AddDataAction(menu, FadeIcon(shape, fadeOut), FadeShapeName(EFadeShape(shape)), shape);
        // Shape and direction are captured by value, so each entry keeps its own pair after the
        // loop has moved on.
        connect(entry, &QAction::triggered, this, [this, fadeOut, shape] { ChooseFadeShape(fadeOut, shape); });
    }
    QAction* action = panel->AddActionKeyWithMenu(fadeOut ? "ActFadeOut" : "ActFadeIn", kIcon32,
                                                  Qt::ToolButtonTextUnderIcon, menu, QToolButton::MenuButtonPopup);
    (fadeOut ? m_waveFadeOutAction : m_waveFadeInAction) = action;
    // The first icon comes from the stored shape, so the button shows the earlier choice before a
    // new one is made.
    if (action)
        action->setIcon(FadeIcon(int(fadeOut ? StoredFadeOutShape() : StoredFadeInShape()), fadeOut));
}

// Applies a shape picked from a fade menu. Both checks come before any change, so without an
// active wave or a usable range the stored shapes and icons stay as they were.
void TRibbonControl::ChooseFadeShape(bool fadeOut, int shape)
{
    TWave* wave = TWaveNotificationCenter::Instance().GetActiveWave();
    if (!wave)
        return;
    const TWaveCopyRange range = wave->GetRangeToProcess();
    // An end before the start means there is nothing to process: start 100 with end 99 shows the
    // message, while start 100 with end 100 goes on.
    if (range.end < range.start) {
        TWaveControl::ShowSelectAudioRangeMessage();
        return;
    }
    // The two shapes are stored together, fade-in first. The one that was not chosen is read back
    // and passed again, so it keeps its value.
    if (fadeOut)
        SetStoredFadeShapes(StoredFadeInShape(), EFadeShape(shape));
    else
        SetStoredFadeShapes(EFadeShape(shape), StoredFadeOutShape());
    if (QAction* action = fadeOut ? m_waveFadeOutAction : m_waveFadeInAction)
        action->setIcon(FadeIcon(shape, fadeOut));
    // The command is triggered last, so the chosen shape is already stored when the fade runs.
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
        registry->TriggerAction(fadeOut ? "ActFadeOut" : "ActFadeIn");
}
