#pragma once

#include <QComboBox>

class QFileSystemModel;

/// The editable path box of the file browser: shows the folder being listed, offers the application's recent folders
/// with the current one on top when it is not among them, and reports a chosen entry or a typed path with Return.
/// Main thread.
class TLookInComboWidget : public QComboBox {
    Q_OBJECT

public:
    TLookInComboWidget(QWidget* parent, QFileSystemModel* model);

    /// Rebuilds the list and shows the path.
    void SetCurrentPath(const QString& path);

signals:
    void signalLookInActivated(const QString& path);

private:
    QFileSystemModel* m_model;
};
