/*
 * Edits default marker names in a dialog and creates new markers with names taken from the ribbon.
 * The dialog works on its own map from kind to name: choosing a kind loads its name into the box,
 * and typing writes the text back under the current kind. The global settings receive the map only
 * after OK, so Cancel drops every edit at once. Inserting a marker does not read this map; it asks
 * the ribbon control for both names.
 */
#include "processing/marker_dialogs/marker_naming_dialog.h"

#include "audio/markers/marker_types.h"
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variables_and_snippets.h"
#include "documents/audio_object.h"
#include "processing/marker_dialogs/marker_dialog_settings.h"
#include "processing/marker_dialogs/marker_kind_selectors.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/form.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "shell/ribbon/ribbon_control.h"
#include "wave/document/wave.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>

void Ui::MarkerNaming::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "MarkerNaming", .title = tr("Default Marker Names"), .size = {329, 134}, .sizeGrip = true},
          Grid{
              {CONTROL(m_markerType)
                   .Set("maxVisibleItems", 30)
                   .WhatsThis(tr("Here, you select the type of marker to which you want to assign a default name."))
                   .At(0, 0)},
              {Column{CONTROL(m_label).Text(tr("Default Name for This Marker Type")),
                      CONTROL(m_name)
                          .Set("HintButton", true)
                          .Set("EraseButton", true)
                          .Set("CanVariables", true)
                          .WhatsThis(tr("Here, you specify the default name for the selected marker type."))}
                   .Spacing(3)
                   .At(1, 0)},
              {Stretch().At(2, 0)},
              {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help).At(3, 0)},
          });
    // The name control contains an inner line edit, which gets the same help text so that a click
    // on either part shows it.
    m_name->GetLineEdit()->setWhatsThis(m_name->whatsThis());
    form->setProperty("WhatsThisButtonWin", true);
}

TMarkerNamingDialog::TMarkerNamingDialog(QWidget* parent, const TAudioObject* document)
    : TDialog(parent, kStandardDialogFlags), m_names(gMarkersUi.defMarkerName)
{
    setupUi(this);
    connect(m_markerType, qOverload<int>(&QComboBox::currentIndexChanged), this, &TMarkerNamingDialog::_OnMarkerType);
    connect(m_name, &TLineEdit::signalTextChanged, this, &TMarkerNamingDialog::_TextChanged);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    // Without the global record no variable set is built here. The document pointer is passed on
    // even when it is null.
    if (const TVariablesAndSnippets* record = TVariablesAndSnippets::Global())
        m_contextData = std::make_shared<TContextualVariableSet>(TContextualVariableSet::kTexts, *record, document,
                                                                 nullptr, TFileName(), -1);
    FillMarkerTypeCombo(m_markerType, -1, kComboSeparateKinds);
    // The explicit call loads the first name and sets the focus, whether or not filling the combo
    // emitted an index change.
    _OnMarkerType();
}

int TMarkerNamingDialog::CurrentKind() const
{
    // Without a current item the kind falls back to 0, so reads and writes of the map then use key
    // 0.
    return m_markerType->currentIndex() >= 0 ? m_markerType->currentData().toInt() : 0;
}

void TMarkerNamingDialog::_OnMarkerType()
{
    // A kind without an entry shows an empty box. The combo has already switched here, so a text
    // change signalled by SetText is stored under the new kind, not the old one.
    m_name->SetText(m_names.value(CurrentKind()));
    m_name->GetLineEdit()->setFocus(Qt::OtherFocusReason);
}

void TMarkerNamingDialog::_TextChanged(const QString&)
{
    m_names.insert(CurrentKind(), m_name->GetLineEdit()->text());
}

void RunMarkerNaming(QWidget* parent, TAudioObject* document)
{
    // The nested event loop of Exec can outlive the dialog, for example when its parent is
    // destroyed. The guarded pointer is then null, which skips the copy and makes the delete
    // harmless.
    const QPointer<TMarkerNamingDialog> dialog = new TMarkerNamingDialog(parent, document);
    if (dialog->Exec() == QDialog::Accepted && dialog)
        gMarkersUi.defMarkerName = dialog->Names();
    delete dialog.data();
}

std::pair<QString, QString> GetNextMarkerNames(const TAudioObject* document, int kind)
{
    // The cast also yields null for a null document, so anything that is not a wave uses the
    // montage names.
    const EAudioObject type = qobject_cast<const TWave*>(document) ? kAudioObjectWave : kAudioObjectMontage;
    const TRibbonControl* ribbon = TRibbonControl::Instance();
    if (!ribbon)
        return {};
    return {ribbon->GetMarkerName(type, kind), ribbon->GetEndMarkerName(type, kind)};
}

void InsertNextNamedMarker(TAudioObject* document, int kind)
{
    if (!document)
        return;
    const auto [startName, endName] = GetNextMarkerNames(document, kind);
    // Only kinds 2 to 16 are looked up for a partner; kind 1, for example, passes -1 as its end
    // kind.
    const int endKind = kind >= 2 && kind <= 16 ? MarkerPartnerKind(kind) : -1;
    document->CreateMarkerPair(kind, endKind, startName, endName, QString(), true);
}
