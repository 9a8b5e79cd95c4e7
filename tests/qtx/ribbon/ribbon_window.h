#pragma once

#include "qtx/commands/action_registry.h"

#include <QMainWindow>

class TRibbon;

/// A main window with the commands of the ribbon tests. Its slots count runs and answer with the states that the
/// tests set.
class TRibbonWindow : public QMainWindow {
    Q_OBJECT

public:
    TRibbonWindow();
    ~TRibbonWindow() override;

    TActionRegistry registry;
    TRibbon* ribbon = nullptr;
    int runs = 0;
    bool runEnabled = true;
    bool checked = false;
    int folds = 0;
    QList<QByteArray> ran;

public slots:
    void _ForwardActionSimple();
    void _ForwardAction();
    void _ActRibbonRun();
    void _ActRibbonCheck(const TActionRegistry* registry);
    void _ActRibbonWide();
    void _ActRibbonSmall();
    void _ActRibbonSplit();
    void _ActRibbonSubA();
    void _ActRibbonSubB();
    void _ActToggleRibbonFolding();

private:
    void Run(const char* key);
};
