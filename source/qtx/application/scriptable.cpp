#include "qtx/application/scriptable.h"

#include <QObject>

TScriptable::TScriptable() = default;

TScriptable::~TScriptable() = default;

bool TScriptable::ExecuteScript(const QString&, bool, QScriptValue*, const QMap<QString, QString>&)
{
    // TODO(integration): create the QScriptEngine on first use, call initScriptContext and evaluate the program.
    return false;
}

bool TScriptable::initScriptContext(QScriptEngine&)
{
    // TODO(integration): install SLog as "logWindow" and register the conversion of QVector<double>.
    return false;
}
