/*
 * Builds the zoom dialog and turns its entry into a factor in samples per pixel. The constructor
 * fills a number box and a time box from the current zoom; on a change of mode, _NewMode prepares
 * the box that belongs to it and ShowValueBoxOfMode hides the other. Both number modes share one
 * box, so its maximum and value are replaced at each switch. done reads the box of the selected
 * mode, computes the result and decides whether the dialog counts as accepted.
 */
#include "wave/editor/zoom_dialog.h"

#include "audio/widgets/time/time_spin_box.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shared by all zoom dialogs of the process. done writes it on OK before it looks at the entry, so
// an OK that ends as rejected for lack of a change still stores its mode, while Cancel leaves it
// alone.
int gLastMode = TZoomDialog::kModeTimeRange;

QRadioButton* MakeModeButton(QWidget* parent, const char* name, const QString& text, const QString& whatsThis)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setWhatsThis(whatsThis);
    return button;
}

} // namespace

// Has to run before any other use of the widget pointers, which are null until then. The widgets
// get the dialog or the group box as parent, and Qt deletes them with it.
void Ui::Zoom::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("Zoom"));
    dialog->resize(310, 190);
    dialog->setWindowTitle(QDialog::tr("Zoom Factor"));
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));

    gridLayout_2 = new QGridLayout(dialog);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_mode = new QGroupBox(QDialog::tr("Mode"), dialog);
    m_mode->setObjectName(QStringLiteral("m_mode"));
    m_mode->setFlat(true);
    gridLayout = new QGridLayout(m_mode);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setVerticalSpacing(9);

    m_zoomPixelsPerSample = MakeModeButton(m_mode, "m_zoomPixelsPerSample", QDialog::tr("Screen Points per Sample"),
                                           QDialog::tr("Allows you to specify how many screen points are used to "
                                                       "represent a single audio sample (deep zoom mode)."));
    m_zoomSamplesPerPixel = MakeModeButton(
        m_mode, "m_zoomSamplesPerPixel", QDialog::tr("Samples per Screen Point"),
        QDialog::tr("Allows you to specify how many audio samples are summarized at each screen point."));
    m_zoomFactor = new TNumericSpinBox(m_mode);
    m_zoomFactor->setObjectName(QStringLiteral("m_zoomFactor"));
    m_zoomFactor->setMinimumWidth(100);
    // This lower limit holds for both number modes; _NewMode changes only the maximum.
    m_zoomFactor->setProperty("min", 1.0);
    m_zoomFactor->setWhatsThis(QDialog::tr("The meaning of this value depends on the mode selected above."));
    m_zoomTimeRange = MakeModeButton(m_mode, "m_zoomTimeRange", QDialog::tr("Set Time Range"),
                                     QDialog::tr("Allows you to specify the time range to display."));
    m_time = new TTimeSpinBox(m_mode);
    m_time->setObjectName(QStringLiteral("m_time"));
    m_time->SetPredefinedFormat(TTimeSpinBox::k_clock_sec_ms);
    m_time->SetTimeContext(TTimeSpinBox::k_timeRange);

    gridLayout->addWidget(m_zoomTimeRange, 0, 0);
    gridLayout->addWidget(m_zoomSamplesPerPixel, 1, 0);
    gridLayout->addWidget(m_zoomPixelsPerSample, 2, 0);
    gridLayout->addWidget(m_zoomFactor, 3, 0);
    gridLayout->addWidget(m_time, 4, 0);
    verticalLayout_2->addWidget(m_mode);
    verticalLayout_2->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_buttonBox = new QDialogButtonBox(Qt::Vertical, dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    verticalLayout->addWidget(m_buttonBox);

    gridLayout_2->addLayout(verticalLayout_2, 0, 0);
    gridLayout_2->addLayout(verticalLayout, 0, 1);
}

TZoomDialog::TZoomDialog(QWidget* parent, int width, int sampleRate, double currentZoom, double maximumZoom)
    : TDialog(parent), m_currentZoom(currentZoom), m_maximumZoom(maximumZoom), m_sampleRate(sampleRate), m_width(width)
{
    setupUi(this);
    // Unlike toggled, clicked also fires on a button that is already checked, so clicking the
    // current number mode again puts its starting value back.
    connect(m_zoomSamplesPerPixel, &QRadioButton::clicked, this, &TZoomDialog::_NewMode);
    connect(m_zoomPixelsPerSample, &QRadioButton::clicked, this, &TZoomDialog::_NewMode);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);

    TRadioGroupHelper::Create(m_mode, currentZoom >= 1 ? kModeSamplesPerPixel : kModeTimeRange)
        ->AddButton(m_zoomTimeRange, kModeTimeRange)
        ->AddButton(m_zoomSamplesPerPixel, kModeSamplesPerPixel)
        ->AddButton(m_zoomPixelsPerSample, kModePixelsPerSample);
    // The selection comes before the toggled connections below, so it does not start the mode
    // handlers. The explicit calls at the end of the constructor run them once the time box has
    // its maximum and value.
    TRadioGroupHelper::SetSelectedVariant(m_mode, gLastMode);
    for (QRadioButton* button : {m_zoomTimeRange, m_zoomSamplesPerPixel, m_zoomPixelsPerSample}) {
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            // A switch toggles two buttons, the one left and the one chosen; only the chosen one
            // may act.
            if (!checked)
                return;
            _NewMode();
            ShowValueBoxOfMode();
        });
    }

    m_zoomFactor->SetValue(std::round(currentZoom >= 1 ? currentZoom : 1.0 / currentZoom));
    const double rate = std::max(1, sampleRate);
    // The longest range is what the width shows at the maximum zoom: 441 samples per pixel over
    // 1000 pixels at a rate of 44100 make 10 seconds.
    const double maximumTime = maximumZoom >= 1 ? maximumZoom * width / rate : 0.0;
    if (m_time->GetMax() != maximumTime)
        m_time->SetMax(maximumTime);
    const double shown = currentZoom >= 1 ? currentZoom : maximumZoom;
    // Kept so that done can tell an untouched time from an edited one.
    m_initialTimeRange = shown >= 1 ? shown * width / rate : 0.0;
    m_time->SetValue(m_initialTimeRange);

    _NewMode();
    ShowValueBoxOfMode();
    FixSize();
}

int TZoomDialog::LastMode()
{
    return gLastMode;
}

void TZoomDialog::ShowValueBoxOfMode()
{
    const int mode = TRadioGroupHelper::GetSelectedVariant(m_mode).toInt();
    m_zoomFactor->setVisible(mode != kModeTimeRange);
    m_time->setVisible(mode == kModeTimeRange);
}

// Entering a number mode discards what was typed in the number box, while the time mode leaves the
// time as it is. An unknown mode changes nothing.
void TZoomDialog::_NewMode()
{
    QWidget* focus = nullptr;
    switch (TRadioGroupHelper::GetSelectedVariant(m_mode).toInt()) {
    case kModePixelsPerSample:
        // With at most 32 points per sample, the smallest factor that can be entered is 1/32.
        if (m_zoomFactor->GetMax() != 32)
            m_zoomFactor->SetMax(32);
        m_zoomFactor->SetValue(1);
        focus = m_zoomFactor;
        break;
    case kModeSamplesPerPixel: {
        const double maximum = std::round(m_maximumZoom);
        if (m_zoomFactor->GetMax() != maximum)
            m_zoomFactor->SetMax(maximum);
        m_zoomFactor->SetValue(m_currentZoom);
        focus = m_zoomFactor;
        break;
    }
    case kModeTimeRange: focus = m_time; break;
    default: return;
    }
    // Qt sends no focus event to a widget that already has the focus, so the focus first moves to
    // the buttons and then comes back.
    if (focus->hasFocus())
        m_buttonBox->setFocus();
    SetFocusLater(focus);
}

// Handles OK and Cancel alike. A result of 0 stands for no change, and only another value lets OK
// pass to the base class as accepted.
void TZoomDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        m_resultZoom = 0;
        const int mode = TRadioGroupHelper::GetSelectedVariant(m_mode).toInt();
        gLastMode = mode;
        if (mode == kModeTimeRange) {
            const double value = m_time->GetValue();
            if (value != m_initialTimeRange && value > 0)
                m_resultZoom = value * m_sampleRate / std::max(1, m_width);
        } else if (mode == kModeSamplesPerPixel || mode == kModePixelsPerSample) {
            const int n = m_zoomFactor->GetIntValue();
            if (mode == kModeSamplesPerPixel)
                m_resultZoom = n;
            else
                m_resultZoom = n == 0 ? 0.0 : 1.0 / n;
            if (m_resultZoom == m_currentZoom)
                m_resultZoom = 0;
        }
        if (m_resultZoom != 0) {
            TDialog::done(QDialog::Accepted);
            return;
        }
    }
    TDialog::done(QDialog::Rejected);
}
