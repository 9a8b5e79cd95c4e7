#pragma once

#include <QAbstractListModel>
#include <QComboBox>
#include <QPointer>

#include <functional>

/// The keyword box of the workspace: "." and a keyword runs the keyword's command, any other text goes to the text
/// callback. Tab never leaves it; Command+Tab and Command+Shift+Tab go to their callbacks. Main thread.
class TKeywordComboBox : public QComboBox {
    Q_OBJECT

public:
    using TTextCallback = std::function<void(const QString&)>;

    TKeywordComboBox(QWidget* parent, TTextCallback onText, TTextCallback onCommandTab,
                     TTextCallback onCommandShiftTab);

    TTextCallback onText;
    TTextCallback onCommandTab;
    TTextCallback onCommandShiftTab;

protected:
    bool event(QEvent* event) override;
};

/// The keywords, most recently used first, each after a ".". It runs the keyword in the box on the main window.
class TCompletorModel : public QAbstractListModel {
    Q_OBJECT

public:
    TCompletorModel(TKeywordComboBox* box, QWidget* mainWindow);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

public slots:
    void _Confirm();
    void _reset();

private slots:
    void _RunPending();

private:
    TKeywordComboBox* m_box;
    QPointer<QWidget> m_mainWindow;
    QByteArray m_pendingCommand;
};

TKeywordComboBox* CreateKeywordComboBox(QWidget* parent, TKeywordComboBox::TTextCallback onText,
                                        TKeywordComboBox::TTextCallback onCommandTab,
                                        TKeywordComboBox::TTextCallback onCommandShiftTab);
