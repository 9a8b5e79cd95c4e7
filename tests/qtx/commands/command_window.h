/*
 * Declares a test window whose slots write down how they were called, so that a test can trigger a
 * command and compare the public fields. Several commands share the counter `runs`.
 */
#pragma once

#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"

#include <QVariant>
#include <QWidget>

/// A window with the commands of the tests, their slots and the forwarding slots of a main window.
class TCommandWindow : public QWidget {
    Q_OBJECT

public:
    explicit TCommandWindow(const char* name = "TestRegistry", int flags = 0);
    ~TCommandWindow() override;

    TActionRegistry registry;
    int runs = 0;
    int toggles = 0;
    int argumentRuns = 0;
    QVariant lastArgument;
    // Set by a test: the enabled state ActTestRun reports when it is updated.
    bool runEnabled = true;
    bool toggleChecked = false;
    bool lastByShortcut = false;
    bool lastRepeated = false;
    bool sawUpdateWhileRunning = false;
    QList<bool> presses;

public slots:
    void _ForwardActionSimple();
    void _ForwardAction();
    void _ActTestRun();
    void _ActTestTwoStroke();
    // The parameter has the same name as the member; the definition leaves it unnamed, so its body
    // uses the member.
    void _ActTestToggle(const TActionRegistry* registry);
    void _ActTestLayout(const TActionRegistry* registry, const QVariant& argument);
    void _ActTestRemoved();
    void _ActTestGlobal();
    void _ActTestPress(bool checked);
};
