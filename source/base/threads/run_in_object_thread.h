#pragma once

#include <QVariant>

#include <functional>

class QObject;

/// Runs the function on the thread of the object and returns its result. On that thread itself it runs at once;
/// from another thread it is posted there and the caller waits until it has run, so it must not be called from a
/// thread that the object's thread waits for. An empty function throws std::bad_function_call where it runs.
QVariant RunInObjectThread(QObject* object, std::function<QVariant()> function);
