/*
 * Shows the metadata text and picture of one document, either the active wave or a file chosen in
 * the file browser. ShowDocument finds the format data, ShowContents turns it into text and
 * picture, and _UpdateSizes fits the picture's share to the panel. Change signals lead to
 * _UpdateCurrentContents, which always goes back to the active wave. NotifyMetaDataFileFocus
 * passes the file browser's choice to the registered control and, when visible, to the backstage
 * page.
 */
#include "wave/panels/metadata_control.h"

#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/metadata/id3_metadata_text.h"
#include "audio/metadata/picture_label.h"
#include "audio/metadata/readable_metadata.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action_registry.h"
#include "qtx/docking/content.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "shell/backstage/backstage_info_page.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QFrame>
#include <QGridLayout>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int kToolWindowContentKind = 91;
constexpr int kEmbeddedContentKind = 2;
constexpr int kBackgroundWithText = 1;
constexpr int kBackgroundEmpty = 2;

// Set by the control's constructor and cleared by its destructor, so callers must expect null.
TMetaDataControl*& RegisteredControl()
{
    static TMetaDataControl* control = nullptr;
    return control;
}

// Refers to the object without owning it; the QPointer turns null by itself when the object is
// deleted.
QPointer<QObject>& LastFileBrowserObjectPointer()
{
    static QPointer<QObject> object;
    return object;
}

TContent MetaDataContent(bool toolWindow)
{
    return TContent(
        ContentRegistry().value("MetaDataWindow"), TMetaDataControl::tr("<color1>META</color1><color2>DATA</color2>"),
        GetNamedIcon(QStringLiteral("label 12")), toolWindow ? kToolWindowContentKind : kEmbeddedContentKind);
}

/// Rounds halves away from zero.
int RoundHalfAway(double value)
{
    // Works on the magnitude, so 2.5 gives 3 and -2.5 gives -3.
    return int(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

void TriggerEditMetaData()
{
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
        registry->TriggerAction("ActEditMetaData", false);
}

bool HasEditTarget()
{
    // TODO(montage): an active montage or batch processor window is a target too.
    return TWaveNotificationCenter::Instance().GetActiveWave() != nullptr;
}

} // namespace

TMetaDataPreview::TMetaDataPreview(QWidget* parent) : QPlainTextEdit(parent) {}

TMetaDataPreview::~TMetaDataPreview() = default;

void TMetaDataPreview::PlaceEditButton()
{
    // Only the tool window creates the button; the embedded form leaves it null.
    if (!editButton)
        return;
    editButton->resize(editButton->sizeHint());
    if (empty) {
        editButton->move(4, 4);
    } else {
        // The viewport's corner stays clear of whichever scroll bars are shown.
        const QRect text = viewport()->geometry();
        // QRect's right() and bottom() are one less than the real edge, hence the + 1. In a
        // viewport of columns 0 to 199, a button 60 wide goes to 136, which leaves 4 pixels free.
        editButton->move(text.right() + 1 - editButton->width() - 4, text.bottom() + 1 - editButton->height() - 4);
    }
    // The button and the viewport are both children of the preview, so the button must be raised
    // to be seen over the text.
    editButton->raise();
    // This is the only place that sets the enabled state, so it is as current as the last
    // placement.
    editButton->setEnabled(HasEditTarget());
}

void TMetaDataPreview::mouseDoubleClickEvent(QMouseEvent*)
{
    // No word selection: a double-click edits.
    if (editButton && editButton->isVisible() && editButton->isEnabled())
        TriggerEditMetaData();
}

bool TMetaDataPreview::viewportEvent(QEvent* event)
{
    const bool handled = QPlainTextEdit::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        PlaceEditButton();
    return handled;
}

void TMetaDataPreview::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // After the base, which decides the scroll bars that the button keeps clear of.
    PlaceEditButton();
}

// The tool window sets the picture left of the text and offers editing by button and double-click;
// the embedded form stacks the picture above the text and offers neither.
TMetaDataControl::TMetaDataControl(QWidget* parent, bool toolWindow)
    : TToolPanel(parent, "WaveMetaDataControlRegistry", "MetaDataControl", MetaDataContent(toolWindow)),
      m_stacked(!toolWindow)
{
    setObjectName(QStringLiteral("MetaDataControl"));
    RegisteredControl() = this;
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    m_preview = new TMetaDataPreview(frame);
    m_preview->setObjectName(QStringLiteral("m_preview"));
    m_preview->setProperty("_cm_ColorThemeAware", true);
    m_preview->setFrameShape(QFrame::NoFrame);
    // The text is replaced as a whole and cannot be edited here, so an undo history would only
    // cost memory.
    m_preview->setUndoRedoEnabled(false);
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (toolWindow) {
        auto* button = new QToolButton(m_preview);
        button->setObjectName(QStringLiteral("m_editButton"));
        button->setIcon(GetNamedIcon(QStringLiteral("settings 16")));
        button->setText(tr("Edit..."));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->adjustSize();
        // Queued, so the edit action starts from the event loop, after the button has finished
        // handling its click.
        connect(button, &QToolButton::clicked, this, &TMetaDataControl::_EditMetaData, Qt::QueuedConnection);
        m_preview->editButton = button;
    }
    SetBackgroundIcon(m_preview->viewport(), GetNamedIcon(QStringLiteral("label 32")), 10);
    if (!toolWindow)
        m_preview->viewport()->setProperty("_cm_BackgroundIconCaption", tr("Metadata"));

    m_pictureLabel = new TPictureLabel(this);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setMinimumSize(16, 16);
    m_pictureLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    grid->addWidget(m_pictureLabel, 0, 0);
    if (toolWindow)
        grid->addWidget(m_preview, 0, 1);
    else
        grid->addWidget(m_preview, 1, 0);
    setCentralWidget(frame);
    setMinimumSize(40, 40);

    TGuiApplication* application = TGuiApplication::GetInstance();
    // The main window is known here only as a QWidget, so its signal is looked up by name;
    // connecting without the test would print a warning when it is not there.
    if (QWidget* workspace = application ? application->GetMainWindow() : nullptr;
        workspace && workspace->metaObject()->indexOfSignal("signalMetaDataChanged()") >= 0)
        connect(workspace, SIGNAL(signalMetaDataChanged()), this, SLOT(_UpdateCurrentContents()));
    // An undo or redo changes the metadata too.
    connect(&TWaveNotificationCenter::Instance(), &TWaveNotificationCenter::signalUpdatedWave, this,
            &TMetaDataControl::_UpdateCurrentContents);
    connect(m_pictureLabel, &TPictureLabel::signalResized, this, &TMetaDataControl::_UpdatePixmap);
    if (toolWindow)
        connect(m_pictureLabel, &TPictureLabel::signalDoubleClick, this, &TMetaDataControl::_EditMetaData,
                Qt::QueuedConnection);
    setWhatsThis(tr("Metadata window"));
    setProperty("helpPage", QStringLiteral("meta_data.html"));
    // Comes last because it fills m_preview and m_pictureLabel, which must exist by then.
    _UpdateCurrentContents();
}

TMetaDataControl::~TMetaDataControl()
{
    RegisteredControl() = nullptr;
}

TMetaDataControl* TMetaDataControl::Registered()
{
    return RegisteredControl();
}

void TMetaDataControl::ShowDocument(QObject* document, int kind)
{
    // The cast gives null for a null document as well as for other types, and both end in an
    // emptied panel.
    if (auto* wave = qobject_cast<TWave*>(document)) {
        const TAudioFileFormat info = wave->Content().fileFormat;
        ShowContents(kind, wave->GetFileName().GetFileName().ToQString(), &info,
                     int(wave->GetSamplePattern().sampleRate));
        return;
    }
    // TODO(montage): the metadata that a montage's and a batch processor's output format setting writes.
    ShowContents(kNothing, QString(), nullptr, 0);
}

void TMetaDataControl::ShowContents(int kind, const QString& name, const TAudioFileFormat* info, int sampleRate)
{
    // Dropped first, so a document without a picture does not keep showing the previous one.
    m_picture = QPixmap();
    QString text;
    if (info) {
        const QByteArray& metadata = info->properties.metadataBlock;
        // WAV metadata is read straight from the stored block; for other types the format's module
        // describes its properties, if it can. Without either, the text stays empty.
        if (info->fileType == EFileType::Wav) {
            GetReadableMetaData(metadata, sampleRate, text, &m_picture, nullptr);
        } else if (info->module && info->module->EditAttributes) {
            // A copy, because EditAttributes takes a pointer it may write through, and the
            // properties passed in must stay as they are.
            TFIO_FileProperties properties = info->properties;
            QString description;
            // Only an answer of 0 counts as success; after any other the description is not used.
            if (info->module->EditAttributes(0, &properties, EFioAttributeAction::Describe, nullptr, &description) == 0)
                text = ToRichTextHtml(description);
            if ((info->fileType == EFileType::Mp3 || info->fileType == EFileType::Aac) && !metadata.isEmpty())
                Id3v2ToMetaText(GetId3ChunkData(metadata), text, &m_picture);
        }
    }
    // Judged before the file browser heading is added, so a file without metadata counts as empty
    // despite its heading. It must be set before PlaceEditButton, which chooses the corner by it.
    m_preview->empty = text.isEmpty();
    m_preview->viewport()->setProperty("BackgroundDisplayOptions",
                                       text.isEmpty() ? kBackgroundEmpty : kBackgroundWithText);
    m_preview->PlaceEditButton();
    // The button is enabled by whether a wave is active, which says nothing about a browsed file,
    // so it is hidden for one.
    if (m_preview->editButton)
        m_preview->editButton->setVisible(kind != kFileBrowserFile);
    m_preview->clear();
    if (kind == kFileBrowserFile) {
        const QColor colour = GetColorTheme().GetTextColor(ETextColor::Blue);
        text = "\t" + HtmlColoredText(MakeBoldHtml(tr("File Browser: %1").arg(name)), colour) + "<br>" + text;
    }
    m_preview->appendHtml(text);
    // Appending can leave the view at the end of a long text; moving the cursor to the start
    // brings back the first line.
    m_preview->moveCursor(QTextCursor::Start);
    // The text may have brought the scroll bars, which the button keeps clear of.
    m_preview->PlaceEditButton();
    // A null picture is passed on as well, which replaces the old one; _UpdateSizes then hides the
    // label.
    m_pictureLabel->SetPicture(m_picture, true);
    _UpdateSizes();
}

void TMetaDataControl::_OnNewFocusedDocument(TDocument*, TDocument* newDocument)
{
    ShowDocument(newDocument, kFocusedDocument);
}

void TMetaDataControl::_UpdateCurrentContents()
{
    // With no active wave this passes null, which empties the panel. It also replaces a file
    // browser file that was on show.
    ShowDocument(TWaveNotificationCenter::Instance().GetActiveWave(), kFocusedDocument);
}

void TMetaDataControl::_UpdateSizes()
{
    // Hiding the label gives its room in the grid to the text.
    if (m_picture.isNull()) {
        m_pictureLabel->hide();
        return;
    }
    const QSize room = size();
    QSize preferred(-1, -1);
    if (m_stacked) {
        if (m_picture.width() != 0) {
            // The picture is not enlarged, and takes at most half the panel's height. A picture of
            // 1000 by 500 in a panel of 400 by 300 scales to 400 by 200, and the height is then
            // cut to 150.
            const int width = std::min(m_picture.width(), room.width());
            const double scaled = double(m_picture.height()) * width / m_picture.width();
            preferred = QSize(width, std::min(RoundHalfAway(scaled), room.height() / 2));
        }
    } else if (m_picture.height() != 0) {
        // The same with the axes exchanged: a picture of 600 by 600 in a panel of 500 by 200 gets
        // 200 by 200, below the width limit of 250.
        const int height = std::min(m_picture.height(), room.height());
        const double scaled = double(m_picture.width()) * height / m_picture.height();
        preferred = QSize(std::min(RoundHalfAway(scaled), room.width() / 2), height);
    }
    m_pictureLabel->preferredSize = preferred;
    m_pictureLabel->show();
    // The layout must be told that the label's wish has changed, or it would keep the old
    // division.
    m_pictureLabel->updateGeometry();
}

void TMetaDataControl::_UpdatePixmap()
{
    m_pictureLabel->SetPicture(m_picture, true);
}

void TMetaDataControl::_EditMetaData()
{
    TriggerEditMetaData();
}

void TMetaDataControl::resizeEvent(QResizeEvent* event)
{
    TToolPanel::resizeEvent(event);
    // Deferred until the resize is over, so the label's geometry does not change in the middle of
    // it. The function is called by name, so renaming it means changing this string too.
    TSingleShotTimer::CallLater(this, "_UpdateSizes", 0);
}

QSize TMetaDataControl::sizeHint() const
{
    if (DockState() == 1)
        return TToolPanel::sizeHint();
    return {500, 200};
}

QSize TMetaDataControl::minimumSizeHint() const
{
    const QSize base = TToolPanel::minimumSizeHint();
    return {std::max(base.width(), 300), std::max(base.height(), 100)};
}

// An object means that the file browser has chosen a file; null means that it has given up the
// focus, and the panel and the page return to the active document.
void NotifyMetaDataFileFocus(QObject* object, int kind)
{
    TBackstageInfoPage* page = TBackstageInfoPage::Instance();
    // A hidden page is left alone here and gets no new target.
    const bool pageShown = page && page->isVisible();
    if (object) {
        if (TMetaDataControl* control = TMetaDataControl::Registered())
            control->ShowDocument(object, kind);
        // TODO(shell): the backstage view remembers the file as its explicit document.
        if (pageShown)
            page->SetTarget(object, kind == TMetaDataControl::kFileBrowserFile ? 1 : 2);
        // Kept for LastFileBrowserObject, whether or not a control or page was there to show it.
        LastFileBrowserObjectPointer() = object;
        return;
    }
    LastFileBrowserObjectPointer() = nullptr;
    if (TMetaDataControl* control = TMetaDataControl::Registered())
        control->_UpdateCurrentContents();
    if (pageShown)
        page->SetTarget(nullptr, 2);
}

// Null when the focus was given up or the object has been deleted since, so callers must test it.
QObject* LastFileBrowserObject()
{
    return LastFileBrowserObjectPointer().data();
}
