/*
 * Lets the user tick facts about an audio document and puts them on the clipboard as lines of
 * text. The choice is one set of bits, held in gCopiedItems and tied to a setting. The dialog
 * ticks its boxes from these bits and writes them back on OK, after which
 * ShowCopyAudioInformationDialog composes the text from the stored bits. Cancel changes neither
 * the choice nor the clipboard.
 */
#include "documents/copy_audio_information_dialog.h"

#include "base/settings/auto_setting.h"
#include "documents/audio_object.h"
#include "qtx/dialogs/form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGroupBox>

namespace {

// Title 0x01, total length 0x04 and cursor 0x40 together make 0x45.
uint32_t gCopiedItems = kCopyTitle | kCopyTotalLength | kCopyCursorPosition;

// The setting holds the raw bits, so renumbering the enum would change the meaning of a value
// already held there.
TAutoSetting gAudioInformationSetting(200, "AudioInformation",
                                      [](auto& stream) { stream.Field(gCopiedItems, "CopiedItems"); });

// The line labels are looked up in the translation context "Audio", apart from the dialog's own
// texts, and come back unchanged when no translation is found.
QString AudioText(const char* text)
{
    return QCoreApplication::translate("Audio", text);
}

} // namespace

uint32_t GetCopiedAudioInformation()
{
    return gCopiedItems;
}

void SetCopiedAudioInformation(uint32_t items)
{
    gCopiedItems = items;
}

// The order of the lines follows these tests and not the bit values: the title without extension
// has the highest bit, 0x80, yet comes first. With 0x45 the result is title, total length and
// cursor position, on three lines.
QString ComposeAudioInformation(const TAudioObject& object, uint32_t items)
{
    QString text;
    const auto add = [&](const QString& line) {
        // The break goes before a line and not after it, so the text never ends with one that was
        // added here.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += line;
    };
    if (items & kCopyTitleWithoutExtension)
        add(object.GetTitle(0, false));
    if (items & kCopyTitle)
        add(object.GetTitle(1, false));
    if (items & kCopyFileName)
        add(object.GetFileName().ToQString());
    if (items & kCopyTotalLength)
        add(AudioText("Total length: ") + object.FormatTime(object.GetLength()));
    // The range includes its last frame. For 100 to 199 the length is 199 - 100 + 1 = 100 and the
    // end is shown as 200, so that start plus length equals end. Selection bits are ignored when
    // nothing is selected.
    if (const TFrameRange range = object.GetSelectedRange(); !range.IsEmpty()) {
        if (items & kCopySelectionLength)
            add(AudioText("Selection length: ") + object.FormatTime(range.end - range.start + 1));
        if (items & kCopySelectionStart)
            add(AudioText("Selection start: ") + object.FormatTime(range.start));
        if (items & kCopySelectionEnd)
            add(AudioText("Selection end: ") + object.FormatTime(range.end + 1));
    }
    if (items & kCopyCursorPosition)
        add(AudioText("Cursor Position: ") + object.FormatTime(object.GetCursorPosition()));
    return text;
}

void Ui::CopyAudioInformation::setupUi(QWidget* form)
{
    using namespace Form;
    Build(
        form,
        {.name = "CopyAudioInformation",
         .title = tr("Copy Audio Information"),
         .size = {353, 229},
         .whatsThisButton = "topRight"},
        Grid{{CONTROL(groupBox)
                  .Text(tr("Textual information to copy to the clipboard"))
                  .Holds(Grid{
                      {CONTROL(m_fileTitleNoExt, tr("File Name (without Path, without Extension)"))
                           .WhatsThis(tr("The file without path and extension."))},
                      {CONTROL(m_fileTitle, tr("File Name (with Extension)"))
                           .WhatsThis(tr("The file name, with its extension."))},
                      {Empty()},
                      {CONTROL(m_fileName, tr("File Name (with Path)"))
                           .WhatsThis(tr("The file name, complete with its location on the media."))},
                      {CONTROL(m_totalSize, tr("Total Length")).WhatsThis(tr("The duration of the whole Audio File."))},
                      {CONTROL(m_selectionSize, tr("Selection Size"))
                           .WhatsThis(tr("The duration of the selected audio range, if any."))},
                      {CONTROL(m_selectionStart, tr("Selection Start"))
                           .WhatsThis(tr("The start of the selected audio range, if any."))},
                      {CONTROL(m_selectionEnd, tr("Selection End"))
                           .WhatsThis(tr("The end of the selected audio range, if any."))},
                      {CONTROL(m_cursorPos, tr("Cursor Position")).WhatsThis(tr("The position of the edit cursor."))}}
                             .Named("gridLayout"))
                  .Span(1, 2),
              Stretch()},
             {CONTROL(m_buttonBox, Qt::Vertical)}}
            .Named("gridLayout_2"));
    // The box exists only once Build has run, and it needs its buttons before the dialog's
    // constructor hands it to InitButtonBox.
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
}

// The single table that both ticking and reading the boxes go through, so a new item needs a row
// here and a larger array size. It copies the pointers out of ui, which are null until setupUi has
// run.
std::array<std::pair<QCheckBox*, uint32_t>, 8> TCopyAudioInformationDialog::Boxes() const
{
    return {{{ui.m_fileTitleNoExt, kCopyTitleWithoutExtension},
             {ui.m_fileTitle, kCopyTitle},
             {ui.m_fileName, kCopyFileName},
             {ui.m_totalSize, kCopyTotalLength},
             {ui.m_selectionSize, kCopySelectionLength},
             {ui.m_selectionStart, kCopySelectionStart},
             {ui.m_selectionEnd, kCopySelectionEnd},
             {ui.m_cursorPos, kCopyCursorPosition}}};
}

TCopyAudioInformationDialog::TCopyAudioInformationDialog(QWidget* parent, const TAudioObject& object)
    : TDialog(parent, kStandardDialogFlags)
{
    ui.setupUi(this);
    InitButtonBox(ui.m_buttonBox);
    FixSize();
    const uint32_t items = GetCopiedAudioInformation();
    for (const auto& [box, bit] : Boxes())
        box->setChecked(items & bit);
    // Disabling a box leaves its tick in place, and CheckedItems still counts it. A user who
    // presses OK without a selection therefore keeps the selection items for next time.
    const bool selected = !object.GetSelectedRange().IsEmpty();
    for (QCheckBox* box : {ui.m_selectionSize, ui.m_selectionStart, ui.m_selectionEnd})
        box->setEnabled(selected);
}

uint32_t TCopyAudioInformationDialog::CheckedItems() const
{
    uint32_t items = 0;
    for (const auto& [box, bit] : Boxes()) {
        if (box->isChecked())
            items |= bit;
    }
    return items;
}

void TCopyAudioInformationDialog::OnAccepted()
{
    // Stored here so that the choice is already up to date when ShowCopyAudioInformationDialog
    // reads it after Exec.
    SetCopiedAudioInformation(CheckedItems());
}

void ShowCopyAudioInformationDialog(QWidget* parent, const TAudioObject& object)
{
    TCopyAudioInformationDialog dialog(parent, object);
    if (dialog.Exec() != QDialog::Accepted)
        return;
    // The object is read only now, after the dialog has closed, so it must outlive Exec.
    QApplication::clipboard()->setText(ComposeAudioInformation(object, GetCopiedAudioInformation()),
                                       QClipboard::Clipboard);
}
