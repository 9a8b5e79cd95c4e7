/*
 * Shows the ID3 tag held by m_contents and applies picture changes straight to that tag, without
 * waiting for ReadControls. The value of the picture scroll bar is the index into the tag's
 * picture list. After the list grows or shrinks, UpdatePictureControls has to adjust the bar's
 * range before the bar is moved or a picture is shown. Changes to a picture end with
 * SetId3v2Changed on the contents.
 */
#include "audio/metadata/editor/riff_metadata_dialog.h"

#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_frame_text.h"
#include "base/files/file.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/dialogs/files/folder_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

// The ID3 tab of the editor: the ID3v1 fields, the frame table, lyrics and comment, and the pictures.

namespace {

// Items of the frame table carry the frame's raw body under this role, next to the text they
// display.
constexpr int kPayloadRole = Qt::UserRole;

// Sets the text with the signals blocked, then limits the field to the 30 characters of an ID3v1
// text field. The limit also cuts text that is already there: a title of 34 characters keeps its
// first 30.
void SetId3v1Text(TLineEdit* edit, const QString& text)
{
    {
        const QSignalBlocker blocker(edit);
        edit->SetText(text, 1, true, false);
    }
    edit->ensurePolished();
    edit->GetLineEdit()->setMaxLength(30);
}

} // namespace

void TRiffMetaDataDialog::LoadId3Controls(bool resizeColumns)
{
    const TRiffMetaDataFields fields = m_contents.Fields();
    {
        const QSignalBlocker genreBlocker(m_genre);
        // A genre that is not in the list gives -1 and so no selection, which ReadControls returns
        // as 255.
        m_genre->setCurrentIndex(m_genre->findData(fields.id3Genre));
    }
    SetId3v1Text(m_title, fields.id3Title);
    SetId3v1Text(m_artist, fields.id3Artist);
    SetId3v1Text(m_album, fields.id3Album);
    SetId3v1Text(m_comments, fields.id3Comment);
    {
        const QSignalBlocker yearBlocker(m_year);
        m_year->setText(fields.id3Year);
        // The year field of ID3v1 has four characters.
        m_year->setMaxLength(4);
    }
    {
        const QSignalBlocker lyricsBlocker(m_lyrics);
        const QSignalBlocker commentBlocker(m_id3v2Comment);
        m_lyrics->setPlainText(fields.lyrics);
        m_id3v2Comment->setPlainText(fields.id3v2Comment);
    }
    {
        const QSignalBlocker tableBlocker(m_id3v2Table);
        const QList<TId3FrameRow> rows = Id3FrameRows(m_contents.Id3Tag());
        m_id3v2Table->setRowCount(rows.size());
        for (int row = 0; row < rows.size(); ++row)
            FillId3Row(row, rows[row].id, rows[row].payload);
    }
    if (resizeColumns) {
        m_id3v2Table->resizeColumnsToContents();
        // Long frame names leave the room to the values.
        m_id3v2Table->setColumnWidth(1, std::min(m_id3v2Table->columnWidth(1), 180));
    }
    m_id3ReplayGain->setChecked(m_switches.id3ReplayGain);
    // Sets the range first, as the scroll bar clamps any value to it.
    UpdatePictureControls();
    if (!m_contents.Id3Tag().Pictures.isEmpty())
        m_pictureScrollBar->setValue(0);
    // Called directly because setValue emits no change when the bar is already at 0. Without
    // pictures the call clears the picture area.
    ShowPicture(0);
}

// Replaces the three items of an existing row. The setItem calls emit change signals, so callers
// either block the table's signals, as LoadId3Controls does, or raise m_updateGuard, as
// KeepBlankUserTextRow does.
void TRiffMetaDataDialog::FillId3Row(int row, const QByteArray& id, const QByteArray& payload)
{
    const TId3FrameRow shown = MakeId3FrameRow(id, payload);
    auto* code = new QTableWidgetItem(shown.idText);
    code->setFlags(Qt::ItemIsEnabled);
    auto* name = new QTableWidgetItem(shown.name);
    if (shown.nameEditable) {
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        // A name that can be edited carries the body too, so an edit in either column finds the
        // frame's data in its own item.
        name->setData(kPayloadRole, payload);
    } else {
        name->setFlags(Qt::ItemIsEnabled);
        name->setFont(m_boldFont);
    }
    auto* value = new QTableWidgetItem(shown.value);
    value->setData(kPayloadRole, payload);
    m_id3v2Table->setItem(row, 0, code);
    m_id3v2Table->setItem(row, 1, name);
    m_id3v2Table->setItem(row, 2, value);
}

// Blank means an empty name; the value is not looked at. With TXXX rows at 4 and 5, both named,
// the new row goes in at 4 and the others move to 5 and 6. A table without any TXXX row stays as
// it is.
void TRiffMetaDataDialog::KeepBlankUserTextRow()
{
    int first = -1;
    for (int row = 0; row < m_id3v2Table->rowCount(); ++row) {
        if (FrameIdOfRow(m_id3v2Table, row) != "TXXX")
            continue;
        if (first < 0)
            first = row;
        const QTableWidgetItem* name = m_id3v2Table->item(row, 1);
        if (!name || name->text().isEmpty())
            return;
    }
    if (first < 0)
        return;
    // Marks the following table changes as the dialog's own, since the table's signals are not
    // blocked here. It is a counter, so guarded sections can nest.
    ++m_updateGuard;
    const QByteArray payload = MakeId3FrameBody("TXXX", QString(), QString());
    // The tag receives the same body as the row, so that table and tag agree.
    m_contents.Id3Tag().KnownFrames.insert("TXXX", payload);
    m_id3v2Table->insertRow(first);
    FillId3Row(first, "TXXX", payload);
    --m_updateGuard;
}

void TRiffMetaDataDialog::UpdatePictureControls()
{
    const int count = m_contents.Id3Tag().Pictures.size();
    // The minimum goes first because an empty list gives a maximum of -1, and Qt then pulls the
    // minimum down with it. The bar's value becomes -1, which the index tests in _RemovePicture
    // and _NewPictureInfo reject. The next call lifts the minimum to 0 again.
    m_pictureScrollBar->setMinimum(0);
    m_pictureScrollBar->setMaximum(count - 1);
    m_pictureScrollBar->setEnabled(count > 1);
    for (QWidget* control : std::initializer_list<QWidget*>{m_removePicture, m_fitToWindow, m_pictureDescription,
                                                            m_labPictureDescription, m_pictureType})
        control->setEnabled(count > 0);
    m_addPicture->setEnabled(true);
}

// Inserts a picture at the current position or replaces the current one, using the type and
// description now in the controls. A cancelled selection or an empty body leaves tag and controls
// as they were.
void TRiffMetaDataDialog::LoadPictureFromFile(bool add)
{
    TFileSelector selector;
    selector.m_registryContext = "Picture";
    selector.InitForTypes(this,
                          GetRegisteredPathOrStandard("Picture", EPathUse::Open, QStandardPaths::PicturesLocation),
                          TFileSelector::kOpen,
                          TFileTypeFilterList(QFile::tr("{jpg}JPG/JPEG - JPEG Files|*.jpg;*.jpeg|"
                                                        "{png}PNG - Portable Network Graphics|*.png")));
    if (!selector.Select())
        return;
    const TFileName file = selector.GetChosenFile();
    const QByteArray bytes = TFile::LoadBytes(file);
    const QVariant type = m_pictureType->currentData();
    const QByteArray payload = MakePictureFromFile(file.ToQString(), bytes, uint8_t(type.isValid() ? type.toInt() : 0),
                                                   m_pictureDescription->GetText());
    if (payload.isEmpty())
        return;
    // Read before the list changes, as a new range can move the bar.
    const int position = m_pictureScrollBar->value();
    if (add) {
        const int inserted = m_contents.InsertPicture(position, payload);
        // The range has to grow before the bar moves: going from one picture to two, setValue(1)
        // would be clamped to 0 while the maximum is still 0.
        UpdatePictureControls();
        m_pictureScrollBar->setValue(inserted);
        ShowPicture(inserted);
        m_contents.SetId3v2Changed();
    } else if (m_contents.ReplacePicture(position, payload)) {
        ShowPicture(position);
        m_contents.SetId3v2Changed();
    }
}

// An index outside the list, such as -1, leaves an empty pixmap, so the old picture disappears;
// type and description keep what they last showed.
void TRiffMetaDataDialog::ShowPicture(int index)
{
    m_pixmap = QPixmap();
    const QList<QByteArray>& pictures = m_contents.Id3Tag().Pictures;
    if (index >= 0 && index < pictures.size()) {
        int type = 0;
        QString description;
        QByteArray mimeType;
        m_pixmap = DecodeId3Picture(pictures[index], type, description, mimeType);
        m_pictureType->setCurrentIndex(m_pictureType->findData(type));
        m_pictureDescription->SetText(description, 1, true, false);
    }
    if (m_contents.HasSection(kMetaDataId3))
        DrawPicture();
}

// Works from the stored pixmap, so a change of scaling needs no new decoding.
void TRiffMetaDataDialog::DrawPicture()
{
    m_pictureLabel->SetPicture(m_pixmap, FitPictureToWindow(), m_pictureScrollArea);
}

void TRiffMetaDataDialog::_RemovePicture()
{
    QList<QByteArray>& pictures = m_contents.Id3Tag().Pictures;
    const int index = m_pictureScrollBar->value();
    if (index < 0 || index >= pictures.size())
        return;
    pictures.removeAt(index);
    UpdatePictureControls();
    // Stays at the same index, or moves to the new last picture. Removing index 2 of three shows
    // 1, which is also where the shortened range has put the bar; removing the only picture gives
    // -1 and an empty area.
    ShowPicture(std::min(index, int(pictures.size()) - 1));
    m_contents.SetId3v2Changed();
}

// Rebuilds the current picture's frame body with the type and description from the controls. The
// image bytes and MIME type come from the old body, while its old type and description are decoded
// and dropped.
void TRiffMetaDataDialog::_NewPictureInfo()
{
    QList<QByteArray>& pictures = m_contents.Id3Tag().Pictures;
    const int index = m_pictureScrollBar->value();
    if (index < 0 || index >= pictures.size())
        return;
    int oldType = 0;
    QString oldDescription;
    QByteArray mimeType;
    QByteArray image;
    m_pixmap = DecodeId3Picture(pictures[index], oldType, oldDescription, mimeType, &image);
    const QVariant type = m_pictureType->currentData();
    pictures[index] = MakeId3PictureBody(mimeType, uint8_t(type.isValid() ? type.toInt() : 0),
                                         m_pictureDescription->GetText(), image);
    m_contents.SetId3v2Changed();
}
