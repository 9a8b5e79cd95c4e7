/*
 * Keeps the UMID controls and the settings object behind GetUmidSettings in step, and puts
 * identifiers into their text fields, whether built from the controls or read from a file.
 * SetUpUmidControls copies the settings into the controls; StoreUmidSettings copies them back,
 * which has to happen before MakeUmid, since that takes the settings and not the controls. USID
 * text is built from the Broadcast Wave controls on request, and the USID check box decides the
 * input mask of its field.
 */
#include "audio/metadata/editor/riff_metadata_dialog.h"

#include "audio/formats/riff/bwf_fields.h"
#include "audio/metadata/umid_countries.h"
#include "audio/widgets/time/time_spin_box.h"
#include "base/files/file.h"
#include "base/texts/time_context.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/dialogs/files/folder_registry.h"
#include "qtx/dialogs/message_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QUuid>

#include <cmath>

// The identifiers of the Broadcast Wave tab: the source identifier (USID) and the material identifier (UMID) with
// its source pack.

namespace {

constexpr int kUmidFileHead = 150;

} // namespace

void TRiffMetaDataDialog::SetUpUmidControls(int sampleRate)
{
    const TUmidSettings& settings = GetUmidSettings();
    {
        // The first item added to an empty combo box becomes current at once; the blocker keeps
        // that, and the selection below, from looking like a choice by the user.
        const QSignalBlocker blocker(m_country);
        for (const QString& entry : GetUmidCountries()) {
            // The part before the first colon becomes the item's data and the rest its visible
            // text, so "ABC:Some Land" shows "Some Land" and stores "ABC". Without a colon the
            // whole entry serves as both.
            const int colon = entry.indexOf(':');
            m_country->addItem(entry.mid(colon + 1), entry.left(colon));
        }
        // A code that is not in the list gives index -1, which means no selection;
        // StoreUmidSettings turns that into an empty code.
        m_country->setCurrentIndex(m_country->findData(QString::fromLatin1(settings.country)));
    }
    m_organization->setText(QString::fromUtf8(settings.organization));
    m_originator->setText(QString::fromUtf8(settings.originator));
    m_umidDateTime->setDateTime(settings.dateTime);
    m_umidInstance->SetValue(settings.instanceNumber);
    m_altitude->SetValue(settings.altitude);
    m_longitude->SetValue(settings.longitude);
    m_latitude->SetValue(settings.latitude);
    m_signature->setChecked(settings.signature);
    // Two hexadecimal digits a byte, so 128 characters hold 64 bytes.
    m_umidControl->setMaxLength(128);

    const double rate = sampleRate > 0 ? sampleRate : 44100;
    TTimeContext metrics;
    metrics.sampleRate = rate;
    m_ebuTimeRef->_SetTimeFormat(TTimeFlags(0x3c5), metrics);
    // One day in samples. At 44100 this is 3,810,240,000, more than a 32-bit int can hold, so the
    // product relies on rate being a double.
    m_ebuTimeRef->setProperty("max", rate * 3600 * 24);
}

void TRiffMetaDataDialog::StoreUmidSettings()
{
    TUmidSettings& settings = GetUmidSettings();
    // The control works in doubles; rounding keeps a value such as 2.9999 from being cut to 2.
    settings.instanceNumber = int32_t(std::lround(m_umidInstance->GetValue()));
    settings.country = m_country->currentIndex() >= 0 ? m_country->currentData().toString().toLatin1() : QByteArray();
    settings.organization = m_organization->text().toUtf8();
    settings.originator = m_originator->text().toUtf8();
    settings.dateTime = m_umidDateTime->dateTime();
    settings.altitude = int32_t(std::lround(m_altitude->GetValue()));
    settings.longitude = m_longitude->GetValue();
    settings.latitude = m_latitude->GetValue();
    settings.signature = m_signature->isChecked();
}

void TRiffMetaDataDialog::ShowUmid(const QByteArray& umid)
{
    ShowUmidText(UmidText(umid));
}

void TRiffMetaDataDialog::ShowUmidText(const QString& hexadecimal)
{
    m_umidControl->setText(hexadecimal);
    m_umidControl->setCursorPosition(0);
}

QString TRiffMetaDataDialog::BuildUsidText(bool refresh, bool separators) const
{
    return BuildUsid(m_usid->isChecked(), m_usidData->text(), m_ebuDate->time(), refresh, separators);
}

void TRiffMetaDataDialog::_GenerateUsid()
{
    m_usidData->setText(BuildUsidText(true, true));
}

// The text is emptied on either change, so text meant to stay must be set after this has run.
void TRiffMetaDataDialog::_USID(bool on)
{
    m_usidData->setInputMask(on ? QString::fromLatin1(kUsidInputMask) : QString());
    m_usidData->clear();
}

void TRiffMetaDataDialog::_GenerateUmid()
{
    // Must come first: MakeUmid below reads these settings, and the reset of the instance number
    // must not be overwritten by the control's old value.
    StoreUmidSettings();
    QUuid uuid;
    if (!m_autoUuid->isChecked())
        uuid = QUuid(m_uuid->text());
    // Null both in automatic mode and when the typed text does not parse as a UUID. Either way a
    // new identifier is made, automatic mode is switched on, and instance numbering restarts at 0
    // in the settings as well as in the control.
    if (uuid.isNull()) {
        m_autoUuid->setChecked(true);
        uuid = QUuid::createUuid();
        m_uuid->setText(uuid.toString());
        GetUmidSettings().instanceNumber = 0;
        m_umidInstance->SetValue(0);
    }
    const QByteArray umid = MakeUmid(uuid, GetUmidSettings());
    m_umidControl->setText(QString::fromLatin1(umid.toHex().toUpper()));
    m_umidControl->setCursorPosition(0);
}

void TRiffMetaDataDialog::_LoadUmid()
{
    TFileSelector selector;
    selector.m_registryContext = "UMID";
    selector.InitForTypes(this, GetRegisteredPathOrStandard("UMID", EPathUse::Open, QStandardPaths::DocumentsLocation),
                          TFileSelector::kOpen, TFileTypeFilterList(QFile::tr("{umid}UMID (*.*)|*.*")));
    if (!selector.Select())
        return;
    QByteArray umid;
    // The field changes only after a successful parse; otherwise it keeps its text.
    if (ParseUmidFile(TFile::LoadBytes(selector.GetChosenFile(), kUmidFileHead), umid))
        ShowUmid(umid);
    else
        ShowInformationMessage(tr("The file is not recognized as valid UMID data."), {}, this);
}
