/*
 * Translates between typed path text and entries of a file system model, which a QCompleter
 * matches one component per level. splitPath expands a leading tilde, cuts the text at the
 * platform's separator and puts the model root's components before relative input. pathFromIndex
 * goes the other way, from a matched entry to its full path.
 */
#include "shell/filebrowser/file_browser_completer.h"

#include <QDir>
#include <QFileSystemModel>
#include <QRegularExpression>

TFileBrowserCompleter::TFileBrowserCompleter(QFileSystemModel* model, QObject* parent)
    : QCompleter(model, parent), m_model(model)
{
    setCaseSensitivity(Qt::CaseInsensitive);
}

QString TFileBrowserCompleter::pathFromIndex(const QModelIndex& index) const
{
    if (!index.model())
        return {};
    return index.data(QFileSystemModel::FilePathRole).toString();
}

QStringList TFileBrowserCompleter::splitPath(const QString& path) const
{
    if (path.isEmpty())
        return {completionPrefix()};
    const QString separator = QDir::separator();
    QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1Char('~'))) {
        const QStringList elements = native.split(separator, Qt::KeepEmptyParts);
        // "~name" stands for the current user's home as well: the name plays no part.
        native = QDir::homePath() + native.mid(elements.first().size());
        // The model fills folders lazily, so the home folder's entries are requested here for
        // there to be something to match.
        if (m_model)
            m_model->fetchMore(m_model->index(native, 0));
    }
    static const QRegularExpression splitter(QStringLiteral("[") + QRegularExpression::escape(QDir::separator()) +
                                             QStringLiteral("]"));
    QStringList parts = native.split(splitter, Qt::KeepEmptyParts);
    // With a slash as separator, "/usr/li" splits into "", "usr", "li"; the empty part becomes
    // "/", the name of the root entry.
    if (native.startsWith(separator))
        parts[0] = separator;
    const bool relative = parts.size() == 1 || !native.startsWith(separator);
    if (relative && m_model) {
        const QString location = QDir::toNativeSeparators(m_model->rootPath());
        // Comparing with path stops endless recursion when the root itself counts as relative, as
        // a drive path does. With root "/home/a", the input "../b" yields "/", "home", "b".
        if (location.contains(separator) && path != location) {
            QStringList base = splitPath(location);
            while (!base.isEmpty() && !parts.isEmpty() && parts.first() == QLatin1String("..")) {
                parts.removeFirst();
                base.removeLast();
            }
            if (!base.isEmpty() && base.last().isEmpty())
                base.removeLast();
            return base + parts;
        }
    }
    return parts;
}
