/*
 * Takes a picture of a widget and puts it on the clipboard or into a file, as the user picks in a
 * modal dialog. CaptureWidgetPicture drives it: it fills the dialog from the remembered settings,
 * runs it, stores the choices, takes the picture and then hands it to the clipboard or to
 * SavePicture. They share one settings object, which the auto setting fills from a tagged stream
 * and writes back to one.
 */
#include "qtx/dialogs/capture/screen_capture.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/dialogs/files/file_selector.h"
#include "qtx/dialogs/files/folder_registry.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/tool/widgets/radio_group.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>

namespace {

// One key serves both the lookup of the start folder and RegisterPath after a choice, so the next
// save begins where the last one went.
constexpr char kRegistryContext[] = "ScreenCapture";

class TAutoSetting_ScreenCapture final : public TAutoSetting {
public:
    TAutoSetting_ScreenCapture() : TAutoSetting(102, "ScreenCapture") {}

protected:
    // The names pair each value with its counterpart in WriteToStream; change them on both sides
    // together.
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        TScreenCaptureSettings& settings = ScreenCaptureSettings();
        settings.destination = stream.ReadInt32(0, "Destination");
        settings.openPicture = stream.ReadBool(true, "OpenPicture");
        settings.defaultExtension = QByteArray(stream.ReadString("jpg", "DefExtension").c_str());
    }
    void WriteToStream(TTaggedOutputStream& stream) override
    {
        const TScreenCaptureSettings& settings = ScreenCaptureSettings();
        stream.WriteInt32(settings.destination, "Destination");
        stream.WriteBool(settings.openPicture, "OpenPicture");
        stream.WriteString(settings.defaultExtension.constData(), "DefExtension");
    }
};

TAutoSetting_ScreenCapture s_setting;

QPixmap TakePicture(QWidget& target)
{
    // A window is read from the screen through its native handle, where -1 for width and height
    // means up to its right and bottom edges. A child widget, or a window when there is no primary
    // screen, is rendered into a pixmap instead.
    if (target.isWindow()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return screen->grabWindow(target.winId(), 0, 0, -1, -1);
    }
    return target.grab(target.rect());
}

void SavePicture(QWidget* parent, const QPixmap& picture)
{
    TScreenCaptureSettings& settings = ScreenCaptureSettings();
    TFileSelector selector;
    const TFileName folder =
        GetRegisteredPathOrStandard(kRegistryContext, EPathUse::Save, QStandardPaths::PicturesLocation);
    selector.Init(TFileSelector::kSave, parent, folder, settings.defaultExtension.constData(), kAllPicturesButSvg);
    if (!selector.Select())
        return;
    const TFileName file = selector.GetChosenFile();
    // Folder and extension are remembered before the picture is written, so they stay even when
    // saving fails.
    RegisterPath(kRegistryContext, EPathUse::Save, file.GetParent());
    const QString path = file.ToQString();
    // Only the part after the last dot counts: "shot.v2.png" stores "png". A name without a suffix
    // keeps the earlier extension.
    if (const QString suffix = QFileInfo(path).suffix(); !suffix.isEmpty())
        settings.defaultExtension = suffix.toLatin1();
    if (!picture.save(path)) {
        ShowWarningMessage(QObject::tr("The picture could not be saved!\n\n%1").arg(path), {}, parent);
        return;
    }
    if (settings.openPicture)
        OpenWithDefaultApplication(file);
}

} // namespace

TScreenCaptureSettings& ScreenCaptureSettings()
{
    // Constructed on first use, so it is ready for s_setting whatever the order in which static
    // objects are initialized.
    static TScreenCaptureSettings settings;
    return settings;
}

void Ui::ScreenCaptureDialog::setupUi(QDialog* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName("ScreenCaptureDialog");
    form->resize(300, 135);
    form->setMinimumSize(300, 0);
    form->setWindowTitle(tr("Save Picture of Active Window"));

    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName("gridLayout");
    m_result = new QGroupBox(form);
    m_result->setObjectName("m_result");
    gridLayout_2 = new QGridLayout(m_result);
    gridLayout_2->setObjectName("gridLayout_2");
    m_clipboard = new QRadioButton(tr("Copy to Clipboard"), m_result);
    m_clipboard->setObjectName("m_clipboard");
    m_clipboard->setChecked(true);
    m_clipboard->setWhatsThis(tr("If this is activated, the resulting picture is placed in the clipboard."));
    gridLayout_2->addWidget(m_clipboard, 0, 0);
    m_file = new QRadioButton(tr("Save as File"), m_result);
    m_file->setObjectName("m_file");
    m_file->setWhatsThis(tr("If this is activated, you will be able to specify a save location."));
    gridLayout_2->addWidget(m_file, 1, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_openPicture = new QCheckBox(tr("Open Picture after Saving"), m_result);
    m_openPicture->setObjectName("m_openPicture");
    // Starts disabled to match m_clipboard being checked; the connection at the end of this method
    // keeps it in step with m_file.
    m_openPicture->setEnabled(false);
    m_openPicture->setWhatsThis(tr("If this is activated, the picture is opened with the default picture viewer of "
                                   "the operating system (after being saved)."));
    horizontalLayout->addWidget(m_openPicture);
    gridLayout_2->addLayout(horizontalLayout, 2, 0);
    gridLayout->addWidget(m_result, 0, 0);

    m_buttonBox = new QDialogButtonBox(form);
    m_buttonBox->setObjectName("m_buttonBox");
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    gridLayout->addWidget(m_buttonBox, 1, 0);

    QWidget::setTabOrder(m_clipboard, m_file);
    QWidget::setTabOrder(m_file, m_openPicture);
    QWidget::setTabOrder(m_openPicture, m_buttonBox);
    QObject::connect(m_file, &QRadioButton::toggled, m_openPicture, &QCheckBox::setEnabled);
}

TScreenCaptureDialog::TScreenCaptureDialog(QWidget* parent) : TDialog(parent, kStandardDialogFlags)
{
    setupUi(this);
    // Matches slots by object name, so it has to follow setupUi, which assigns the names.
    QMetaObject::connectSlotsByName(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    // Comes last because the size hint depends on the finished contents. With a minimum of 300, a
    // hint of 280 gives 300 and one of 340 gives 340; the height stays free.
    setFixedWidth(std::max(minimumWidth(), sizeHint().width()));
}

void CaptureWidgetPicture(QWidget* parent, QWidget* target)
{
    if (!target)
        return;
    TScreenCaptureSettings& settings = ScreenCaptureSettings();
    TScreenCaptureDialog dialog(parent);
    TRadioGroupHelper::Create(dialog.m_result, settings.destination)
        ->AddButton(dialog.m_clipboard, 0)
        ->AddButton(dialog.m_file, 1);
    dialog.m_openPicture->setChecked(settings.openPicture);
    if (dialog.Exec() != QDialog::Accepted)
        return;
    // Reached only after OK, so cancelling leaves the remembered choices as they were.
    settings.destination = TRadioGroupHelper::GetSelectedVariant(dialog.m_result).toInt();
    settings.openPicture = dialog.m_openPicture->isChecked();

    // Taken after Exec has returned and the dialog is hidden, and before a file selector opens;
    // otherwise a grab from the screen could show either of them.
    const QPixmap picture = TakePicture(*target);
    if (settings.destination == 0)
        QApplication::clipboard()->setPixmap(picture, QClipboard::Clipboard);
    else
        SavePicture(parent, picture);
}
