#include "processing/marker_dialogs/marker_kind_boxes.h"

#include "audio/markers/marker.h"
#include "qtx/style/icons/skin_icons.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QToolButton>

namespace {

struct TBoxRow {
    const char* objectName;
    const char* text;
    int row;
    int column;
};

constexpr TBoxRow kBoxes[17] = {
    {"m_marker_generic", QT_TRANSLATE_NOOP("MarkerKinds", "Generic"), 0, 0},
    {"m_marker_temporary", QT_TRANSLATE_NOOP("MarkerKinds", "Temporary"), 1, 0},
    {"m_marker_cdTrackStart", QT_TRANSLATE_NOOP("MarkerKinds", "CD Track Start"), 2, 0},
    {"m_marker_cdTrackEnd", QT_TRANSLATE_NOOP("MarkerKinds", "CD Track End"), 3, 0},
    {"m_marker_cdTrackSplice", QT_TRANSLATE_NOOP("MarkerKinds", "CD Track Splice"), 4, 0},
    {"m_marker_cdTrackIndex", QT_TRANSLATE_NOOP("MarkerKinds", "CD Track Index"), 5, 0},
    {"m_marker_loopStart", QT_TRANSLATE_NOOP("MarkerKinds", "Loop Start"), 6, 0},
    {"m_marker_loopEnd", QT_TRANSLATE_NOOP("MarkerKinds", "Loop End"), 7, 0},
    {"m_marker_exclusionStart", QT_TRANSLATE_NOOP("MarkerKinds", "Exclusion Start"), 8, 0},
    {"m_marker_exclusionEnd", QT_TRANSLATE_NOOP("MarkerKinds", "Exclusion End"), 9, 0},
    {"m_marker_playStart", QT_TRANSLATE_NOOP("MarkerKinds", "Playback Start"), 6, 1},
    {"m_marker_regionStart", QT_TRANSLATE_NOOP("MarkerKinds", "Region Start"), 0, 1},
    {"m_marker_regionEnd", QT_TRANSLATE_NOOP("MarkerKinds", "Region End"), 1, 1},
    {"m_marker_errorStart", QT_TRANSLATE_NOOP("MarkerKinds", "Error Start"), 2, 1},
    {"m_marker_errorEnd", QT_TRANSLATE_NOOP("MarkerKinds", "Error End"), 3, 1},
    {"m_marker_correctionStart", QT_TRANSLATE_NOOP("MarkerKinds", "Correction Start"), 4, 1},
    {"m_marker_correctionEnd", QT_TRANSLATE_NOOP("MarkerKinds", "Correction End"), 5, 1},
};

QString Tr(const char* text)
{
    return QCoreApplication::translate("MarkerKinds", text);
}

} // namespace

Form::TItem TMarkerKindBoxes::MakeGrid(bool lowerCaseRegions)
{
    using namespace Form;
    const auto box = [&](int kind) {
        QString text = Tr(kBoxes[kind].text);
        if (lowerCaseRegions && kind == 11)
            text = Tr("Region start");
        else if (lowerCaseRegions && kind == 12)
            text = Tr("Region end");
        return Make(boxes[size_t(kind)], kBoxes[kind].objectName).Text(text).At(kBoxes[kind].row, kBoxes[kind].column);
    };
    return Grid{{box(0), box(1), box(2), box(3), box(4), box(5), box(6), box(7), box(8), box(9), box(10), box(11),
                 box(12), box(13), box(14), box(15), box(16),
                 Make(toolButton, "toolButton").Text(Tr("Select All")).At(9, 1)}};
}

void TMarkerKindBoxes::Prepare()
{
    for (int kind = 0; kind < 17; ++kind) {
        QCheckBox* box = boxes[size_t(kind)];
        box->setVisible((offered & (1 << kind)) != 0);
        box->setIcon(GetSkinIcon(TMarker::IconKey(EMarkerType(kind))));
    }
}

int TMarkerKindBoxes::GetCheckedKinds() const
{
    int kinds = 0;
    for (int kind = 0; kind < 17; ++kind)
        if (boxes[size_t(kind)]->isChecked())
            kinds |= 1 << kind;
    return kinds & offered;
}

void TMarkerKindBoxes::SetCheckedKinds(int kinds)
{
    for (int kind = 0; kind < 17; ++kind)
        if (offered & (1 << kind))
            boxes[size_t(kind)]->setChecked((kinds & (1 << kind)) != 0);
}

void TMarkerKindBoxes::ToggleAll()
{
    SetCheckedKinds(GetCheckedKinds() == offered ? 0 : offered);
}
