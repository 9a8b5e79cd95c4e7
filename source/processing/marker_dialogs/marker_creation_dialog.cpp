/*
 * Runs the modeless window that creates markers in the active wave. Both create buttons end in
 * _Create, which takes type, name and comment from the controls and can then switch the type to
 * the matching partner. A change of type passes through _OnMarkerType, which suggests a new name.
 * The window deletes itself when closed, so done() saves the choices in gMarkersUi and the
 * constructor of the next window restores them.
 */
#include "processing/marker_dialogs/marker_creation_dialog.h"

#include "audio/markers/marker.h"
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variables_and_snippets.h"
#include "documents/audio_object.h"
#include "processing/marker_dialogs/marker_dialog_settings.h"
#include "processing/marker_dialogs/marker_kind_selectors.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/form.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/tool/window_activation.h"
#include "qtx/tool/windows/window_focus.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

void Ui::MarkerCreationDialog::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form, {.name = "MarkerCreationDialog", .title = tr("Create Marker"), .size = {507, 217}, .sizeGrip = true},
          Grid{{
              Column{
                  CONTROL(label).Text(tr("Name")),
                  Row{CONTROL(m_name)
                          .Set("HintButton", true)
                          .Set("EraseButton", true)
                          .Set("CanVariables", true)
                          .WhatsThis(tr("Here, you can enter the name of the marker. If nothing is entered, a generic "
                                        "name is created."))
                          .Grow(),
                      CONTROL(m_autoNaming)
                          .Set("checkable", true)
                          .Set("autoRaise", true)
                          .Icon(QStringLiteral("text_auto_naming 16"))
                          .WhatsThis(tr("If this button is activated, a default name is suggested.\n\n$INFO$ Default "
                                        "names can be edited using the functions in the Markers window."))}
                      .Named("m_nameLayout"),
                  Column{CONTROL(m_labRegionType).Text(tr("Type")),
                         CONTROL(m_markerType)
                             .Set("maxVisibleItems", 30)
                             .WhatsThis(tr("Here, you can select the type of marker you want to create.")),
                         Space(3),
                         CONTROL(m_toggleStartEnd)
                             .Text(tr("Toggle Start/End Markers"))
                             .WhatsThis(tr("If this option is activated, everytime you create a <b>start</b> marker, "
                                           "the related <b>end</b> marker will be selected for creation, and vice "
                                           "versa."))}
                      .Spacing(3),
                  CONTROL(m_labComment).Text(tr("Comment")),
                  CONTROL(m_comment)
                      .Set("clearButtonEnabled", true)
                      .WhatsThis(tr("Allows you to enter a comment. You can read and edit the comment in the "
                                    "<b>Markers</b> window.")),
                  Stretch(),
              },
              CONTROL(m_thxk0),
              Column{
                  CONTROL(pushButton)
                      .Text(tr("Create and Close"))
                      .Icon(QStringLiteral("check 16"))
                      .WhatsThis(tr("Create the marker and close the dialog.")),
                  CONTROL(m_create)
                      .Text(tr("Create"))
                      .Icon(QStringLiteral("arrow_act_down 16"))
                      .WhatsThis(tr("Create the marker without closing the dialog.")),
                  Stretch(),
                  CONTROL(m_buttonBox, QDialogButtonBox::Help | QDialogButtonBox::Close)
                      .Set("orientation", int(Qt::Vertical))
                      .Policy(QSizePolicy::Preferred, QSizePolicy::Fixed),
              },
          }});
    // ShareWhatsThisWithBuddies in the constructor works on buddies, so the link has to be made
    // here, before it runs.
    m_labRegionType->setBuddy(m_markerType);
    m_thxk0->setFrameShape(QFrame::VLine);
    m_thxk0->setFrameShadow(QFrame::Sunken);
    form->setProperty("WhatsThisButtonWin", true);
}

TMarkerCreationDialog::TMarkerCreationDialog(QWidget* parent)
    : TDialog(parent, Qt::Tool | kStandardDialogFlags), m_autoHide(std::make_unique<TAutoHideChildToolWindow>(this))
{
    m_modalStyle = false;
    TAudioObject* document = MarkerCreationDocument();
    // Without a global record m_variables stays null; _OnMarkerType then skips the refresh and
    // passes a null set on.
    if (const TVariablesAndSnippets* record = TVariablesAndSnippets::Global())
        m_variables = std::make_shared<TContextualVariableSet>(TContextualVariableSet::kTexts, *record, nullptr,
                                                               nullptr, TFileName(), -1);
    setupUi(this);
    if (QPushButton* close = m_buttonBox->button(QDialogButtonBox::Close))
        close->hide();
    setAttribute(Qt::WA_DeleteOnClose);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    // Accepting leads to done(), which creates the marker before closing. The other button calls
    // _Create directly, so the window stays open.
    connect(pushButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_create, &QPushButton::clicked, this, &TMarkerCreationDialog::_Create);
    connect(m_autoNaming, &QToolButton::clicked, this, &TMarkerCreationDialog::_AutoNaming);

    // A marker made while the document plays goes where playback was when the window opened.
    // TODO(audio_io): the jog-and-shuttle or playing position of a playing document.
    if (document && document->IsPlaying())
        m_pendingPosition = document->GetCursorPosition();

    m_contextData = m_variables;
    m_autoNaming->setChecked(gMarkersUi.autoMarkerName);
    m_toggleStartEnd->setChecked(gMarkersUi.toggleStartEnd);
    FillMarkerTypeCombo(m_markerType, -1, kComboSeparateKinds);
    int index = m_markerType->findData(gMarkersUi.lastMarkerType);
    // Falls back to the entry for type 0 when the remembered type isn't in the list.
    m_markerType->setCurrentIndex(index >= 0 ? index : m_markerType->findData(0));
    // Connected only after the saved type is selected, so restoring it doesn't trigger a name. The
    // explicit call below then makes the first suggestion, even if the index never changed.
    connect(m_markerType, qOverload<int>(&QComboBox::currentIndexChanged), this, &TMarkerCreationDialog::_OnMarkerType);
    _OnMarkerType();
    // Queued so that the height is adjusted once control is back in the event loop, after
    // construction. With the dialog as context object, the call is dropped if the dialog is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { _AdjustHeight(0); }, Qt::QueuedConnection);
    m_name->GetLineEdit()->setFocus();
}

TMarkerCreationDialog::~TMarkerCreationDialog() = default;

int TMarkerCreationDialog::CurrentKind() const
{
    return m_markerType->currentIndex() >= 0 ? m_markerType->currentData().toInt() : 0;
}

// With automatic naming on, a change of type overwrites whatever is in the name box; with it off,
// a typed name is kept.
void TMarkerCreationDialog::_OnMarkerType()
{
    if (!m_autoNaming->isChecked())
        return;
    // The variables must reflect the current document before the default name is built from them.
    if (m_variables)
        m_variables->Refresh(MarkerCreationDocument());
    m_name->SetText(GetDefaultMarkerName(CurrentKind(), m_variables.get()));
}

void TMarkerCreationDialog::_Create()
{
    // Looked up anew on each call, because the active wave can change while this window stays
    // open.
    TAudioObject* document = MarkerCreationDocument();
    if (!document)
        return;
    const int kind = CurrentKind();
    const TRef<TMarker> marker =
        document->CreateMarker(EMarkerType(kind), m_name->GetLineEdit()->text(), m_comment->text(), m_pendingPosition);
    // The position captured at opening serves a single call, whether or not a marker came of it.
    // Later markers pass -1, meaning that no position was captured.
    m_pendingPosition = -1;
    if (!marker || !m_toggleStartEnd->isChecked())
        return;
    // A negative partner means the type has no counterpart, and the selection stays. Otherwise the
    // new index also fires _OnMarkerType, so the suggested name follows the partner type.
    if (const int partner = MarkerPartnerKind(kind); partner >= 0)
        m_markerType->setCurrentIndex(m_markerType->findData(partner));
}

// Handles accepting and rejecting alike, so the choices are remembered even when no marker was
// made.
void TMarkerCreationDialog::done(int result)
{
    // Runs before the settings are saved. If _Create switched from a start to an end marker, the
    // end type is what gets remembered, and the next window opens ready for it.
    if (result == QDialog::Accepted)
        _Create();
    gMarkersUi.autoMarkerName = m_autoNaming->isChecked();
    gMarkersUi.toggleStartEnd = m_toggleStartEnd->isChecked();
    // Without a selected entry the type remembered earlier is left untouched.
    if (m_markerType->currentIndex() >= 0)
        gMarkersUi.lastMarkerType = m_markerType->currentData().toInt();
    // Comes last because it closes the dialog, while the lines above still read its controls.
    TDialog::done(result);
}

// Searches direct children only, so a dialog of the same name deeper in the widget tree isn't
// returned. A null parent gives null.
TMarkerCreationDialog* FindMarkerCreationDialog(QWidget* parent, const QString& objectName)
{
    return parent ? parent->findChild<TMarkerCreationDialog*>(objectName, Qt::FindDirectChildrenOnly) : nullptr;
}

// Reuses the window of that name under the parent if one is still open. The caller must not keep
// the returned pointer past closing, since the dialog then deletes itself.
TMarkerCreationDialog* ShowMarkerCreationDialog(QWidget* parent, const QString& objectName)
{
    TMarkerCreationDialog* dialog = FindMarkerCreationDialog(parent, objectName);
    if (!dialog) {
        dialog = new TMarkerCreationDialog(parent);
        // This name is what FindMarkerCreationDialog looks for; without it every call would open
        // another window.
        dialog->setObjectName(objectName);
    }
    dialog->show();
    ActivateWindowOf(dialog);
    return dialog;
}

// Callers have to allow for null: _Create then does nothing, and the constructor captures no
// position.
TAudioObject* MarkerCreationDocument()
{
    // TODO(montage): the active montage window's document when no wave window is active.
    return TWaveNotificationCenter::Instance().GetActiveWave();
}
