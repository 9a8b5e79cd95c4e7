/*
 * Shows the application's roll times in three boxes, one for each length, and writes them back
 * when the dialog is accepted. The constructor builds the fields from a small table and fills them
 * from TransportSettings::RollTimes(); OnAccepted copies them to the same array. Both sides rely
 * on one index order, so m_spinBoxes and the settings array have to be changed together.
 */
#include "shell/transport/roll_times_dialog.h"

#include "audio/widgets/time/time_spin_box.h"
#include "shell/transport/transport_config.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <cmath>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("RollTimes", text);
}

} // namespace

TRollTimesDialog::TRollTimesDialog(QWidget* parent)
    : TDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    if (objectName().isEmpty())
        setObjectName("RollTimes");
    resize(522, 142);
    setWindowTitle(Tr("Pre-Roll and Post-Roll Times"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout_2");
    struct TGroup {
        const char* name;
        const char* layout;
        const char* title;
        const char* preLabel;
        const char* postLabel;
    };
    // QT_TRANSLATE_NOOP only marks the titles for the translation tools and leaves them as they
    // are; Tr looks them up below, so both have to use the same context.
    const TGroup groups[] = {
        {"groupBox", "gridLayout", QT_TRANSLATE_NOOP("RollTimes", "Short"), "m_labPreRoll0", "label_3"},
        {"groupBox_4", "gridLayout_4", QT_TRANSLATE_NOOP("RollTimes", "Average"), "label_4", "label_5"},
        {"groupBox_5", "gridLayout_5", QT_TRANSLATE_NOOP("RollTimes", "Long"), "label_6", "label_7"}};
    const std::array<qint32, 6>& times = TransportSettings::RollTimes();
    for (int column = 0; column < 3; ++column) {
        const TGroup& group = groups[column];
        auto* box = new QGroupBox(Tr(group.title), this);
        box->setObjectName(group.name);
        auto* layout = new QGridLayout(box);
        layout->setObjectName(group.layout);
        for (int row = 0; row < 2; ++row) {
            auto* label = new QLabel(row == 0 ? Tr("Pre-Roll") : Tr("Post-Roll"), box);
            label->setObjectName(row == 0 ? group.preLabel : group.postLabel);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A clock time with milliseconds at 1000 Hz: one sample is one millisecond.
            auto* spin = new TTimeSpinBox(box);
            spin->setObjectName(QString(row == 0 ? "m_preRollTime%1" : "m_postRollTime%1").arg(column));
            spin->SetPredefinedFormat(TTimeSpinBox::k_clock_ms);
            spin->setProperty("minMilliseconds", 100.0);
            spin->setProperty("maxMilliseconds", 30000.0);
            // Row 0 is the pre-roll and row 1 the post-roll, so the long post-roll, in row 1 and
            // column 2, has index 1 * 3 + 2 = 5.
            spin->SetValue(times[row * 3 + column]);
            label->setBuddy(spin);
            layout->addWidget(label, row, 0);
            layout->addWidget(spin, row, 1);
            m_spinBoxes[row * 3 + column] = spin;
        }
        grid->addWidget(box, 0, column);
    }
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 1);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_buttonBox->setObjectName("m_buttonBox");
    grid->addWidget(m_buttonBox, 2, 0, 1, 3);
    InitButtonBox(m_buttonBox);
    FixSize();
}

void TRollTimesDialog::OnAccepted()
{
    std::array<qint32, 6>& times = TransportSettings::RollTimes();
    // Rounds first and limits afterwards, so the stored value is in range whatever the field
    // returns: 99.6 becomes 100, 12.2 also 100, and 30000.7 becomes 30000. The limits are long
    // because std::lround returns long and std::clamp needs one type.
    for (int index = 0; index < 6; ++index)
        times[index] = qint32(std::clamp(std::lround(m_spinBoxes[index]->GetValue()), 100L, 30000L));
}
