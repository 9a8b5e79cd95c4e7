#pragma once

#include <QObject>

/// Lends a signal to something that is not a QObject, such as a shared configuration. Its owner emits it.
class TChangeSignaler : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void signalChange();
};
