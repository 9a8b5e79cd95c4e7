#pragma once

#include "qtx/style/modern/style_properties.h"

#include <QList>
#include <QString>

class QObject;
class QRegExp;
class QToolBox;
class QWidget;
struct QMetaObject;

/// Keeps a button that closes the window in the bottom right corner of the widget.
void AddCloseButton(QWidget* widget);
/// Gives the pages the window background of the application's palette. The tool box may be null.
void SetStandardToolBoxBackground(QToolBox* toolBox);

/// Whether the widget, which may be null, takes typed text right now.
bool IsTextEditableWidget(const QWidget* widget);

bool LessByObjectName(const QObject* a, const QObject* b);
/// Appends the direct children of a class whose name matches the expression or, without one, equals the name.
/// A null name matches all.
void FindDirectChildren(const QObject* parent, const QString& name, const QRegExp* expression, const QMetaObject& type,
                        QList<QObject*>* list);
