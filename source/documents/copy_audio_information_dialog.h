#pragma once

#include "qtx/dialogs/dialog.h"

#include <QCoreApplication>

#include <array>
#include <utility>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class TAudioObject;

/// The facts about an audio document that can be copied as text; the bits of the setting "AudioInformation".
enum ECopiedAudioInformation : uint32_t {
    kCopyTitle = 0x01,
    kCopyFileName = 0x02,
    kCopyTotalLength = 0x04,
    kCopySelectionLength = 0x08,
    kCopySelectionStart = 0x10,
    kCopySelectionEnd = 0x20,
    kCopyCursorPosition = 0x40,
    kCopyTitleWithoutExtension = 0x80,
};

/// The items that the user last chose; the title, the total length and the cursor until then.
uint32_t GetCopiedAudioInformation();
void SetCopiedAudioInformation(uint32_t items);

/// The lines for the chosen items, in their fixed order; the selection lines only when a range is selected.
QString ComposeAudioInformation(const TAudioObject& object, uint32_t items);

namespace Ui {
struct CopyAudioInformation {
    void setupUi(QWidget* form);

    QGroupBox* groupBox = nullptr;
    QCheckBox* m_fileTitleNoExt = nullptr;
    QCheckBox* m_fileTitle = nullptr;
    QCheckBox* m_fileName = nullptr;
    QCheckBox* m_totalSize = nullptr;
    QCheckBox* m_selectionSize = nullptr;
    QCheckBox* m_selectionStart = nullptr;
    QCheckBox* m_selectionEnd = nullptr;
    QCheckBox* m_cursorPos = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(CopyAudioInformation)
};
} // namespace Ui

/// Asks which facts about the document to copy; OK stores the choice. Main thread.
class TCopyAudioInformationDialog : public TDialog {
    Q_OBJECT

public:
    TCopyAudioInformationDialog(QWidget* parent, const TAudioObject& object);

    /// The ticked items.
    uint32_t CheckedItems() const;

    Ui::CopyAudioInformation ui;

protected:
    void OnAccepted() override;

private:
    /// Each box with its bit.
    std::array<std::pair<QCheckBox*, uint32_t>, 8> Boxes() const;
};

/// Runs the dialog and, on OK, replaces the clipboard's text by the facts chosen.
void ShowCopyAudioInformationDialog(QWidget* parent, const TAudioObject& object);
