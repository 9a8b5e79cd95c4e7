#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <vector>

class QAbstractButton;
class QRadioButton;
class QWidget;

/// Lets a set of radio buttons be read and written as a value. It is a child of the group and is found again through
/// it, by the group's object name, so nobody keeps a pointer:
///     TRadioGroupHelper::Create(box, kMono)->AddButton(mono, kMono)->AddButton(stereo, kStereo);
class TRadioGroupHelper : public QObject {
public:
    static TRadioGroupHelper* Create(QObject* group, int defaultValue);
    /// Checks the button when its value is the default one.
    TRadioGroupHelper* AddButton(QAbstractButton* button, int value);

    /// Without a checked button the first value; invalid without any button.
    static QVariant GetSelectedVariant(const QObject* group);
    static void SetSelectedVariant(const QObject* group, const QVariant& value);
    /// Takes the signatures that SIGNAL and SLOT make.
    static void ConnectButtons(const QObject* group, const char* signal, const QObject* receiver, const char* slot);

private:
    struct TEntry {
        QPointer<QAbstractButton> button;
        QVariant value;
    };

    TRadioGroupHelper(QObject* group, int defaultValue);
    static std::vector<TEntry> EntriesOf(const QObject* group);

    QVariant m_defaultValue;
    std::vector<TEntry> m_entries;
};

/// Direct children only; the parent may be null.
QList<QRadioButton*> GetChildRadioButtons(const QObject* parent);
/// Connects the clicks of those buttons to a SLOT.
void ConnectButtonsClicked(const QWidget* widget, const QObject* receiver, const char* slot);
