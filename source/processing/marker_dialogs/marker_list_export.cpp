/*
 * Asks which marker details to export and in which format, then writes the chosen markers as text.
 * The dialog and the writer meet only in gMarkersUi: the dialog starts from it and stores the
 * choices there on acceptance, and ExportMarkerListAsText reads them back once the dialog is gone.
 * The same values therefore preset the next export. WriteMarkerList takes everything as parameters
 * and depends on neither the dialog nor the settings.
 */
#include "processing/marker_dialogs/marker_list_export.h"

#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/variables/text_formatted_output.h"
#include "audio/widgets/time/time_ruler_format.h"
#include "base/texts/time_texts.h"
#include "processing/marker_dialogs/marker_dialog_settings.h"
#include "qtx/dialogs/form.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPointer>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("MarkerListExport", text);
}

QString PositionText(const TTimeRulerFormat& format, int64_t position)
{
    const TTimeFlags flags = TTimeFlags(format.formatFlags);
    // The ruler's offset is added because this is a place on the time line; RegionLengthText
    // leaves it out, since a length does not move with the origin.
    return TimeToQString(flags, format.timeBase, flags & 0x4 ? 256 : 0, double(format.offset + position));
}

// Gives a text only for a marker whose rightId leads to an existing marker; others, such as the
// closing marker of a pair without a rightId, get an empty one.
QString RegionLengthText(const TTimeRulerFormat& format, const TMarkerSequence& markers, const TMarker& marker)
{
    const TMarkerId partner = marker.Data().rightId;
    const TFoundMarker closing = partner ? markers.FindIteratorById(partner) : TFoundMarker{};
    if (!closing)
        return {};
    // An opening marker at 1000 and a closing one at 5000 give 4000 frames.
    const int64_t length = closing.marker->Position() - marker.Position();
    quint32 flags = quint32(format.formatFlags);
    // When both bits are set, everything but the top bit is replaced: 0x400408 becomes 0x800008,
    // and 0x80400008 becomes 0x80800008. Neither branch below applies to the result.
    if ((flags & 0x400000) && (flags & 0x8))
        flags = (flags & 0x80000000u) | 0x800008u;
    TNumberFormat extra = 0;
    if (flags & 0x4)
        extra = 256;
    else if ((flags & 0x1) && format.timeBase.sampleRate > 0 && double(length) / format.timeBase.sampleRate < 1.0)
        flags = 0x7C1;
    return TimeToQString(TTimeFlags(flags), format.timeBase, extra, double(length));
}

} // namespace

void Ui::MarkerListExport::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form,
          {.name = "MarkerListExport",
           .title = tr("Export Markers List as Text"),
           .size = {255, 271},
           .whatsThisButton = "topRight"},
          Column{
              CONTROL(groupBox)
                  .Text(tr("Information to Export"))
                  .WhatsThis(tr("Here, you specify which information you want to include in the output text."))
                  .Holds(Column{CONTROL(m_name).Text(tr("Name")), CONTROL(m_position).Text(tr("Position")),
                                CONTROL(m_regionLength).Text(tr("Region Length")), CONTROL(m_type).Text(tr("Type")),
                                CONTROL(m_comment).Text(tr("Comment"))}),
              CONTROL(m_format)
                  .Text(tr("Output Format"))
                  .Policy(QSizePolicy::Preferred, QSizePolicy::Maximum)
                  .Holds(Column{CONTROL(m_textFormatCombo)}),
              CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
          });
}

TMarkerListExportDialog::TMarkerListExportDialog(QWidget* parent) : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    FixSize();
    m_name->setChecked(gMarkersUi.exportMarkerName);
    m_position->setChecked(gMarkersUi.exportMarkerPosition);
    m_regionLength->setChecked(gMarkersUi.exportRegionLength);
    m_type->setChecked(gMarkersUi.exportMarkerType);
    m_comment->setChecked(gMarkersUi.exportMarkerComment);
    FillTextFormatCombo(m_textFormatCombo, gMarkersUi.textFormatForMarkerExport, true);
    // Connected after the boxes have their stored ticks, so the state of OK has to be determined
    // once by hand below.
    for (QCheckBox* box : {m_name, m_position, m_regionLength, m_type, m_comment})
        connect(box, &QCheckBox::toggled, this, &TDialog::_CheckCanOk);
    _CheckCanOk();
}

// At least one detail must be ticked, or each marker would come out as an empty group.
bool TMarkerListExportDialog::CanOk()
{
    return m_name->isChecked() || m_position->isChecked() || m_type->isChecked() || m_comment->isChecked() ||
           m_regionLength->isChecked();
}

void TMarkerListExportDialog::OnAccepted()
{
    gMarkersUi.exportMarkerName = m_name->isChecked();
    gMarkersUi.exportMarkerPosition = m_position->isChecked();
    gMarkersUi.exportRegionLength = m_regionLength->isChecked();
    gMarkersUi.exportMarkerType = m_type->isChecked();
    gMarkersUi.exportMarkerComment = m_comment->isChecked();
    gMarkersUi.textFormatForMarkerExport =
        m_textFormatCombo->currentIndex() >= 0 ? m_textFormatCombo->currentData().toInt() : kTextFormatHtml;
}

void WriteMarkerList(TTextFormattedOutput& output, int format, const TMarkerListFields& fields,
                     const TTimeRulerFormat& timeFormat, const TMarkerSequence& markers, int sampleRate,
                     const QVector<TMarkerId>& ids)
{
    // A single detail needs no label to tell it apart: one field gives NoLabel, two or more give
    // 0. The additional XML items follow the same flag.
    const int flags = fields.Count() < 2 ? TTextFormattedOutput::NoLabel : 0;
    const bool xml = format == kTextFormatXml;
    // XML also carries raw numbers beside the formatted texts. The rate comes once, before the
    // markers, so a reader can convert each SamplePos: 96000 at a rate of 48000 is 2 seconds.
    if (xml)
        output.AddItem("SampleRate", Tr("Sample Rate"), QString::number(sampleRate), flags);
    // The output follows the order of ids, not the positions, and an id given twice is written
    // twice.
    for (const TMarkerId id : ids) {
        const TFoundMarker found = markers.FindIteratorById(id);
        // Skipped before the group opens, so a missing marker leaves no empty group behind.
        if (!found)
            continue;
        const TMarker& marker = *found.marker;
        // Opens the group that the call with false closes at the end of the loop body; an early
        // exit in between would leave it open.
        output.Group("Marker", Tr("Marker"), true);
        if (fields.name)
            output.AddItem("Name", Tr("Name"), marker.Name(), flags);
        if (fields.position) {
            output.AddItem("Position", Tr("Position"), PositionText(timeFormat, marker.Position()), flags);
            if (xml)
                output.AddItem("SamplePos", Tr("Sample Position"), QString::number(marker.Position()), flags);
        }
        // Written even when the text is empty, so every marker has the same items.
        if (fields.regionLength)
            output.AddItem("Region Length", Tr("Region Length"), RegionLengthText(timeFormat, markers, marker), flags);
        if (fields.type) {
            output.AddItem("Type", Tr("Type"), TMarker::TypeName(marker.Type()), flags);
            if (xml)
                output.AddItem("TypeCode", Tr("Marker Type"), QString::number(int(marker.Type())), flags);
        }
        if (fields.comment)
            output.AddItem("Comment", Tr("Comment"), marker.Data().comment, flags);
        output.Group("Marker", Tr("Marker"), false);
    }
}

void ExportMarkerListAsText(QWidget* parent, const TTimeRulerFormat& timeFormat, const TMarkerSequence& markers,
                            int sampleRate, const QVector<TMarkerId>& ids)
{
    // Exec runs an event loop in which the parent, and the dialog with it, can be destroyed. The
    // pointer is then null, which counts as not accepted, and deleting null does nothing.
    const QPointer<TMarkerListExportDialog> dialog = new TMarkerListExportDialog(parent);
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    delete dialog.data();
    if (!accepted)
        return;
    const int format = gMarkersUi.textFormatForMarkerExport;
    TTextFormattedOutput output(format, Tr("Markers List"), "MarkerList");
    // The values are matched by position and are all flags, so a swapped pair would still compile
    // and export the wrong details.
    const TMarkerListFields fields{gMarkersUi.exportMarkerName, gMarkersUi.exportMarkerPosition,
                                   gMarkersUi.exportRegionLength, gMarkersUi.exportMarkerType,
                                   gMarkersUi.exportMarkerComment};
    WriteMarkerList(output, format, fields, timeFormat, markers, sampleRate, ids);
    output.Output(parent, kOpenAfterOutputReveal);
}
