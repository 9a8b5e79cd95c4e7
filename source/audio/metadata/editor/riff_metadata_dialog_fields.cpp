/*
 * Moves values between the editor's controls and a TRiffMetaDataFields record, in both directions.
 * ShowFields and ReadControls test the same section flags, so a section the contents do not have
 * is neither filled nor read, and its fields stay at their defaults in the record returned. The
 * switches travel with the section whose tab shows them. A field that is handled in one direction
 * needs its counterpart in the other, or its value is lost between showing and reading. The ID3
 * tab is filled by LoadId3Controls but read here.
 */
#include "audio/metadata/editor/riff_metadata_dialog.h"

#include "audio/metadata/riff_info_keys.h"
#include "audio/widgets/time/time_spin_box.h"
#include "qtx/controls/edits/line_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimeEdit>

#include <cmath>

// The mapping between the controls of the editor and the fields of its contents.

namespace {

/// Fills a text box without its change signal, so that filling is not taken for an edit.
void SetPlainText(QPlainTextEdit* edit, const QString& text)
{
    const QSignalBlocker blocker(edit);
    edit->setPlainText(text);
}

void SetLine(TLineEdit* edit, const QString& text)
{
    const QSignalBlocker blocker(edit);
    edit->SetText(text, 1, true, false);
}

// Makes one row for each key in the list from GetRiffInfoKeys, in that order, with or without a
// value. A key that is in the values but not in that list gets no row, so ReadControls does not
// return it either.
void FillInfoTable(QTableWidget* table, const std::map<QByteArray, QString>& values, bool resizeColumns)
{
    const QList<QByteArray>& keys = GetRiffInfoKeys();
    // Each setItem would otherwise emit change signals as if a cell had been edited.
    const QSignalBlocker blocker(table);
    table->setRowCount(keys.size());
    for (int row = 0; row < keys.size(); ++row) {
        const QByteArray& key = keys[row];
        auto* code = new QTableWidgetItem(QString::fromLatin1(key));
        // Enabled without the editable flag: ReadControls takes the key from this cell's text, so
        // the user must not be able to change it.
        code->setFlags(Qt::ItemIsEnabled);
        auto* name = new QTableWidgetItem(GetRiffInfoTitle(key));
        name->setFlags(Qt::ItemIsEnabled);
        name->setToolTip(GetRiffInfoDescription(key));
        const auto found = values.find(key);
        // Keeps the default flags, which include editing, so this is the one column the user can
        // type in.
        auto* value = new QTableWidgetItem(found == values.end() ? QString() : found->second);
        value->setToolTip(GetRiffInfoDescription(key));
        // The table takes ownership of the items and deletes those they replace, so filling it
        // again does not leak.
        table->setItem(row, 0, code);
        table->setItem(row, 1, name);
        table->setItem(row, 2, value);
    }
    if (resizeColumns)
        table->resizeColumnsToContents();
}

} // namespace

void TRiffMetaDataDialog::FillControls(bool resizeColumns)
{
    ShowFields(m_contents.Fields(), resizeColumns);
}

// Shows a given record, with one exception: the ID3 tab takes its values from m_contents and
// m_switches, not from the record passed in.
void TRiffMetaDataDialog::ShowFields(const TRiffMetaDataFields& fields, bool resizeColumns)
{
    const TMetaDataProcessFlags& switches = fields.switches;
    if (m_contents.HasSection(kMetaDataInfo))
        FillInfoTable(m_infoTable, fields.info, resizeColumns);
    if (m_contents.HasSection(kMetaDataBwf)) {
        SetPlainText(m_ebuDesc, fields.description);
        SetPlainText(m_ebuCodingHistory, fields.codingHistory);
        SetLine(m_ebuOriginator, fields.originator);
        // The check box goes before the text, because _USID sets the input mask and empties the
        // field.
        if (fields.usidFormat)
            m_usid->setChecked(true);
        m_usidData->setText(fields.originatorReference);
        // Shows a long text from its start, as setText leaves the cursor at the end.
        m_usidData->setCursorPosition(0);
        m_ebuDate->setDateTime(fields.originationDateTime);
        m_ebuTimeRef->SetValue(double(fields.timeReference));
        // The record holds the UMID as hexadecimal text already, so the byte conversion of
        // ShowUmid is not wanted here.
        ShowUmidText(fields.umid);
        m_loudnessValue->setText(fields.loudnessValue);
        m_loudnessRange->setText(fields.loudnessRange);
        m_maxShortTermLoudness->setText(fields.maxShortTermLoudness);
        m_maxMomentaryLoudness->setText(fields.maxMomentaryLoudness);
        m_maxTruePeakLevel->setText(fields.maxTruePeakLevel);
        m_computeLoudness->setChecked(switches.computeLoudness);
        m_autoCreateUsid->setChecked(switches.autoCreateUsid);
        m_autoCreateUmid->setChecked(switches.autoCreateUmid);
    }
    if (m_contents.HasSection(kMetaDataIxml)) {
        SetPlainText(m_iXmlUserTextControl, fields.ixmlUserText);
        SetPlainText(m_iXmlOriginal, fields.ixmlRest);
        m_iXML->setChecked(switches.insertBwfInIxml);
    }
    if (m_contents.HasSection(kMetaDataAxml))
        SetPlainText(m_aXmlTextEditor, fields.axml);
    if (m_contents.HasSection(kMetaDataCart)) {
        SetLine(m_cartTitle, fields.cartTitle);
        SetLine(m_cartArtist, fields.cartArtist);
        SetLine(m_cartCutNumber, fields.cartCutId);
        SetLine(m_cartClientId, fields.cartClientId);
        // Sets free text, so a category that is not among the list entries is shown too;
        // ReadControls gets it back through currentText.
        m_cartCategory->setEditText(fields.cartCategory);
        SetLine(m_cartClassification, fields.cartClassification);
        SetLine(m_cartOutCue, fields.cartOutCue);
        m_cartStartDate->setDate(fields.cartStartDate);
        m_cartStartTime->setTime(fields.cartStartTime);
        m_cartEndDate->setDate(fields.cartEndDate);
        m_cartEndTime->setTime(fields.cartEndTime);
        SetLine(m_cartProducerId, fields.cartProducerId);
        SetLine(m_cartProducerVersion, fields.cartProducerVersion);
        SetLine(m_cartUserText, fields.cartUserText);
        SetLine(m_cartUrl, fields.cartUrl);
        m_levelReference->setText(fields.levelReference);
        SetPlainText(m_cartTags, fields.cartTags);
        m_generateCartMarkers->setChecked(switches.generateCartMarkers);
    }
    if (m_contents.HasSection(kMetaDataExtra)) {
        m_generateMd5->setChecked(switches.generateMd5);
        if (!fields.storedMd5.isEmpty())
            m_storedMd5->setText(fields.storedMd5);
    }
    if (m_contents.HasSection(kMetaDataId3))
        LoadId3Controls(resizeColumns);
}

// Builds a new record and changes nothing in the dialog, neither m_contents nor m_switches.
TRiffMetaDataFields TRiffMetaDataDialog::ReadControls() const
{
    TRiffMetaDataFields fields;
    TMetaDataProcessFlags& switches = fields.switches;
    // Starts from the current switches so that those of absent sections survive. With the ID3
    // section alone, id3ReplayGain is read from its box and the other six keep their values.
    switches = m_switches;
    if (m_contents.HasSection(kMetaDataInfo)) {
        // Rows with an empty value are entered as well, so the map gets an entry for each row that
        // has a key, and clearing a cell gives an empty string instead of a missing key. A cell
        // without an item counts as empty.
        for (int row = 0; row < m_infoTable->rowCount(); ++row) {
            const QTableWidgetItem* code = m_infoTable->item(row, 0);
            const QTableWidgetItem* value = m_infoTable->item(row, 2);
            if (code)
                fields.info[code->text().toLatin1()] = value ? value->text() : QString();
        }
    }
    if (m_contents.HasSection(kMetaDataBwf)) {
        fields.description = m_ebuDesc->toPlainText();
        fields.codingHistory = m_ebuCodingHistory->toPlainText();
        fields.originator = m_ebuOriginator->GetText();
        fields.usidFormat = m_usid->isChecked();
        fields.originatorReference = m_usidData->text();
        fields.originationDateTime = m_ebuDate->dateTime();
        // The control holds a double, which is exact for whole numbers up to 2^53. A day at 192
        // kHz is 16,588,800,000 samples, far below that, so rounding restores the sample count.
        fields.timeReference = int64_t(std::llround(m_ebuTimeRef->GetValue()));
        fields.umid = m_umidControl->text();
        fields.loudnessValue = m_loudnessValue->text();
        fields.loudnessRange = m_loudnessRange->text();
        fields.maxShortTermLoudness = m_maxShortTermLoudness->text();
        fields.maxMomentaryLoudness = m_maxMomentaryLoudness->text();
        fields.maxTruePeakLevel = m_maxTruePeakLevel->text();
        switches.computeLoudness = m_computeLoudness->isChecked();
        switches.autoCreateUsid = m_autoCreateUsid->isChecked();
        switches.autoCreateUmid = m_autoCreateUmid->isChecked();
    }
    if (m_contents.HasSection(kMetaDataIxml)) {
        fields.ixmlUserText = m_iXmlUserTextControl->toPlainText();
        fields.ixmlRest = m_iXmlOriginal->toPlainText();
        switches.insertBwfInIxml = m_iXML->isChecked();
    }
    if (m_contents.HasSection(kMetaDataAxml))
        fields.axml = m_aXmlTextEditor->toPlainText();
    if (m_contents.HasSection(kMetaDataCart)) {
        fields.cartTitle = m_cartTitle->GetText();
        fields.cartArtist = m_cartArtist->GetText();
        fields.cartCutId = m_cartCutNumber->GetText();
        fields.cartClientId = m_cartClientId->GetText();
        fields.cartCategory = m_cartCategory->currentText();
        fields.cartClassification = m_cartClassification->GetText();
        fields.cartOutCue = m_cartOutCue->GetText();
        fields.cartStartDate = m_cartStartDate->date();
        fields.cartStartTime = m_cartStartTime->time();
        fields.cartEndDate = m_cartEndDate->date();
        fields.cartEndTime = m_cartEndTime->time();
        fields.cartProducerId = m_cartProducerId->GetText();
        fields.cartProducerVersion = m_cartProducerVersion->GetText();
        fields.cartUserText = m_cartUserText->GetText();
        fields.cartUrl = m_cartUrl->GetText();
        fields.levelReference = m_levelReference->text();
        fields.cartTags = m_cartTags->toPlainText();
        switches.generateCartMarkers = m_generateCartMarkers->isChecked();
    }
    if (m_contents.HasSection(kMetaDataExtra)) {
        fields.storedMd5 = m_storedMd5->text();
        switches.generateMd5 = m_generateMd5->isChecked();
    }
    // Covers the plain controls only. The frame table and the pictures are not read here; their
    // data is in the tag held by m_contents.
    if (m_contents.HasSection(kMetaDataId3)) {
        fields.id3Title = m_title->GetText();
        fields.id3Artist = m_artist->GetText();
        fields.id3Album = m_album->GetText();
        fields.id3Year = m_year->text();
        fields.id3Comment = m_comments->GetText();
        const QVariant genre = m_genre->currentData();
        // With no genre selected the data is invalid, and 255 is the ID3v1 value for no genre.
        // Zero would not do as a fallback, since it is a genre of its own.
        fields.id3Genre = genre.isValid() ? genre.toInt() : 255;
        fields.lyrics = m_lyrics->toPlainText();
        fields.id3v2Comment = m_id3v2Comment->toPlainText();
        switches.id3ReplayGain = m_id3ReplayGain->isChecked();
    }
    return fields;
}
