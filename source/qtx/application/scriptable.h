#pragma once

#include <QMap>
#include <QString>

#include <memory>

class QObject;
class QScriptEngine;
class QScriptValue;

/// The host of the script engine, a base of the GUI application. Main thread.
class TScriptable {
public:
    virtual ~TScriptable();

    /// Runs a script to its end, with the entries of `globals` as global variables. An uncaught exception is logged
    /// (`logErrors`) or shown, and gives false.
    bool ExecuteScript(const QString& program, bool logErrors, QScriptValue* result = nullptr,
                       const QMap<QString, QString>& globals = {});

    /// Null until the first script has run.
    QObject* GetScriptEngine() const { return m_engine.get(); }

protected:
    TScriptable();

    /// Installs the host's global objects before each run.
    virtual bool initScriptContext(QScriptEngine& engine);

private:
    std::unique_ptr<QObject> m_engine;
};
