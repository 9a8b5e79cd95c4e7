#pragma once

#include "qtx/commands/action_registry.h"

#include <QWidget>

struct TMenuAndBarBuilderHelper;

/// A window whose commands all answer as enabled and count their runs.
class TMenuWindow : public QWidget {
    Q_OBJECT

public:
    TMenuWindow();

    TActionRegistry registry;
    int runs = 0;
    int insertions = 0;

public slots:
    void _ForwardActionSimple();
    void _ForwardAction();
    void _ActMenuOne();
    void _ActMenuTwo();
    void _ActMenuThree();
    void _ActMenuPreset(const TActionRegistry* registry, const QVariant& argument);
    int _MenuInsertPoint(TMenuAndBarBuilderHelper* helper);

private:
    void Answer();
};
