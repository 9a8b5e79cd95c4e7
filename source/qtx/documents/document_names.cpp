/*
 * Builds and keeps the names of a document: the numbered name of an untitled one, the texts shown
 * in titles or put on the clipboard, and the list of its files. The queries read shared state,
 * m_fileNames first and the untitled base name, number and text where there is no file.
 * MakeUniqueUntitledName fills the untitled state and AssignFileNames clears it again, while
 * UpdateClientViews passes a changed title to the views of the document and its hosts.
 */
#include "base/file_names/file_name_list.h"
#include "base/file_names/file_name_union.h"
#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/windows/app_main_window.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace {

bool IsOfKind(const TDocument* document, int kindId)
{
    return document->GetFactory() && document->GetFactory()->GetKindId() == kindId;
}

QString NameOf(const TFileName& file, bool keepExtension)
{
    return file.GetFileName(keepExtension).ToQString();
}

} // namespace

// Untitled names

void TDocument::MakeUniqueUntitledName(const QString& baseName)
{
    if (!baseName.isEmpty())
        m_untitledBaseName = baseName;
    else if (m_untitledBaseName.isEmpty() && m_factory)
        m_untitledBaseName = m_factory->untitledBaseName;

    // Numbers are tried upwards, so the lowest free one is taken: with 1 and 3 in use the result
    // is 2. Without a manager nothing counts as taken and the number is 1.
    int number = 1;
    while (UntitledNumberTaken(number))
        ++number;
    m_untitledNumber = number;
    m_untitledName = m_untitledBaseName;
    // The number shows only on an untitled document without a host that still has its factory's
    // base name: base name Text and number 2 give "Text 2". A different base name is shown bare,
    // but its number stays reserved.
    if (!m_hostDocument && number > 0 && IsUntitled() && m_factory && m_untitledBaseName == m_factory->untitledBaseName)
        m_untitledName = m_untitledBaseName + ' ' + QString::number(number);
    emit signalNewFileName();
}

bool TDocument::UntitledNumberTaken(int number) const
{
    if (!m_manager)
        return false;
    const bool fileGroup = IsOfKind(this, kDocFileGroup);
    for (const TDocument* other : m_manager->GetDocuments()) {
        if (other == this || other->m_untitledBaseName != m_untitledBaseName || other->m_untitledNumber != number)
            continue;
        // A file group competes with documents of its own factory; other documents compete with
        // everything except file groups and projects.
        if (fileGroup ? other->m_factory == m_factory
                      : !IsOfKind(other, kDocFileGroup) && !IsOfKind(other, kDocProject))
            return true;
    }
    return false;
}

void TDocument::ResetUntitledState()
{
    m_nameKeptUntitled = false;
    m_untitledNumber = 0;
    emit signalNewFileName();
}

QString TDocument::BracketedText(const QString& text)
{
    return text.isEmpty() ? QString() : QStringLiteral("[%1]").arg(text);
}

// Display and titles

QString TDocument::GetDisplayName(int flags) const
{
    QString name;
    // first() needs a non-empty list, so IsUntitled must hold whenever m_fileNames is empty.
    if (IsUntitled())
        name = (flags & kBaseNameIfUntitled) ? m_untitledBaseName : m_untitledName;
    else
        name = NameOf(m_fileNames.first(), flags & kKeepExtension);
    if ((flags & kModifiedMark) && IsModified() && !IsLocked())
        name += QStringLiteral(" *");
    return name;
}

QString TDocument::GetDescription(int flags, TFileName* folder) const
{
    // This exit adds no modified mark and leaves *folder unwritten, so the caller has to
    // initialise it.
    if (m_fileNames.isEmpty()) {
        return (flags & kDescQuotedUntitled) ? '"' + m_untitledName + '"' : m_untitledName;
    }
    bool keepExtension = flags & kDescKeepExtension;
    // kDescKeepExtension wins; the factory decides only when kDescExtensionByKind is set without
    // it, and with no factory the extension is dropped.
    if ((flags & (kDescKeepExtension | kDescExtensionByKind)) == kDescExtensionByKind)
        keepExtension = m_factory && m_factory->flags.flagI;
    QStringList names;
    for (const TFileName& file : m_fileNames)
        names << NameOf(file, keepExtension);
    QString text = names.join(QStringLiteral(" : "));
    if ((flags & kDescModifiedMark) && IsModified() && !IsLocked())
        text += QStringLiteral(" *");
    if (!text.isEmpty()) {
        const QString firstFolder = m_fileNames.first().GetParent().ToQString();
        // The folder of the first file goes in front of the whole joined text, mark included:
        // a.txt and b.txt in /d can give "/d/a.txt : b.txt *". The full path takes precedence over
        // the folder in parentheses.
        if (flags & kDescFullPath)
            text = QDir::toNativeSeparators(QDir(firstFolder).filePath(text));
        else if (flags & kDescFolderInParentheses)
            text += QStringLiteral(" (") + QDir::toNativeSeparators(firstFolder) + ')';
        if (folder)
            *folder = TFileName(QDir::toNativeSeparators(firstFolder));
    }
    return text;
}

void TDocument::ComposeTitles(QString* shortTitle, QString* name, QString* longTitle, int* status, int flags) const
{
    const QString displayName = GetDisplayName(flags | kModifiedMark | 0x20);
    if (name)
        *name = displayName;
    if (shortTitle) {
        // TODO(qtx): show the paths when the document workspace's setting "filePathInTitleBar" is on.
        *shortTitle = displayName;
    }
    if (longTitle) {
        *longTitle = GetDescription(kDescKeepExtension | kDescFullPath, nullptr);
        if (const QString suffix = GetTitleSuffix(); !suffix.isEmpty())
            *longTitle += '\n' + suffix;
    }
    // *status is read as well as written: it comes back unchanged unless the document is modified,
    // when it becomes 3.
    if (status)
        *status = GetTabStatus(*status, false);
}

int TDocument::GetTabStatus(int status, bool flag) const
{
    return !flag && IsModified() ? 3 : status;
}

QString TDocument::GetTitleSuffix() const
{
    return {};
}

// File-name queries

TFileName TDocument::GetFolder() const
{
    if (m_fileNames.isEmpty() || m_fileNames.first().IsEmpty())
        return {};
    return m_fileNames.first().GetParent();
}

TFileName TDocument::GetFolderOrAlternate() const
{
    TFileName folder = GetFolder();
    return folder.IsEmpty() ? const_cast<TDocument*>(this)->GetAlternateFileName() : folder;
}

TFileName TDocument::GetFileNameAt(int index) const
{
    // The index is ignored here: with a default extension of txt the result is the bracketed id
    // followed by .txt, whatever index is asked for.
    if (IsUntitled()) {
        // The same form that TDocManager::IsUntitledFileName recognises, so that the document is found by it.
        return TFileName('<' + m_id.toString(QUuid::WithoutBraces) + ">." +
                         (m_factory ? m_factory->defaultExtension : QString()));
    }
    return index >= 0 && index < m_fileNames.size() ? m_fileNames.at(index) : TFileName();
}

TAString TDocument::GetFirstExtension() const
{
    if (IsInternal() || m_fileNames.isEmpty())
        return {};
    return m_fileNames.first().GetExtensionA();
}

bool TDocument::HasFileName(const TFileName& name) const
{
    if (m_fileNames.isEmpty()) {
        // Only the pseudo name addresses an untitled document.
        return m_manager && m_manager->IsUntitledFileName(name, m_factory) && name == GetFileNameAt(0);
    }
    // Names that differ in letter case are different files.
    for (const TFileName& file : m_fileNames)
        if (file == name)
            return true;
    return false;
}

bool TDocument::FileNamesDiffer(const QVector<TFileName>& names) const
{
    // Having no names counts as a difference even from an empty list, so AfterSave handles the
    // first save of an untitled document as a rename. This test must stay ahead of the identity
    // test below.
    if (m_fileNames.isEmpty())
        return true;
    if (&names == &m_fileNames)
        return false;
    if (names.size() != m_fileNames.size())
        return true;
    for (int i = 0; i < names.size(); ++i)
        if (!(names.at(i) == m_fileNames.at(i)))
            return true;
    return false;
}

bool TDocument::SetFileNames(const QVector<TFileName>& names)
{
    if (&names != &m_fileNames)
        m_fileNames = names;
    // AfterSave reads this result as acceptance of the new names; false would send it to the
    // branch that keeps the old ones.
    return true;
}

void TDocument::AssignFileNames(const QVector<TFileName>& names, bool present)
{
    if (&names != &m_fileNames)
        m_fileNames = names;
    m_filePresent = present;
    // Dropping number and base name frees that number, since UntitledNumberTaken compares both.
    // Unlike ResetUntitledState, this sends no signal.
    m_nameKeptUntitled = false;
    m_untitledNumber = 0;
    m_untitledBaseName.clear();
    m_untitledName.clear();
}

void TDocument::AssignFileNameList(const TFileNameList& names, bool present)
{
    AssignFileNames(names.ToVector(), present);
}

void TDocument::SetFirstFileName(const TWString& path)
{
    if (!m_fileNames.isEmpty())
        m_fileNames.first() = TFileName(path);
}

TFileNameUnion TDocument::GetFileNameUnion() const
{
    if (m_fileNames.isEmpty())
        return TFileNameUnion(m_untitledName);
    // Without a naming hook only the first of several files is represented.
    if (m_factory && m_factory->namingHook)
        return m_factory->namingHook->MakeFileNameUnion(m_fileNames);
    return TFileNameUnion(m_fileNames.first());
}

// Clipboard, reveal, rename extensions

void TDocument::CopyNamesToClipboard(int form) const
{
    QString text;
    if (IsUntitled()) {
        // The form has no effect on an untitled document, whose base name is copied without its
        // number.
        text = m_untitledBaseName;
    } else if (form >= kFormPath && form <= kFormExtension) {
        QStringList parts;
        for (const TFileName& file : m_fileNames) {
            switch (form) {
            case kFormPath: parts << QDir::toNativeSeparators(file.ToQString()); break;
            case kFormFolder: parts << QDir::toNativeSeparators(file.GetParent().ToQString()); break;
            case kFormName: parts << NameOf(file, true); break;
            case kFormBaseName: parts << NameOf(file, false); break;
            default: parts << file.GetExtension().ToQString(); break;
            }
        }
        text = parts.join(QStringLiteral(" | "));
    }
    // A form outside the range arrives here with empty text, which still replaces the clipboard's
    // content.
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void TDocument::RevealFile() const
{
    if (m_factory && m_factory->flags.internalCreation)
        return;
    if (!IsUntitled())
        RevealInShell(m_fileNames.first());
}

bool TDocument::GetRenameExtensions(QList<QByteArray>& extensions, bool) const
{
    if (IsInternal() || m_fileNames.isEmpty())
        return false;
    if (m_factory && !m_factory->defaultExtension.isEmpty())
        extensions.append(m_factory->defaultExtension.toUtf8());
    return !extensions.isEmpty();
}

TWString TDocument::GetRenameExtensionsText(bool flag) const
{
    QList<QByteArray> extensions;
    if (!GetRenameExtensions(extensions, flag))
        return {};
    return TWString(QString::fromUtf8(extensions.join('|')));
}

// Title refresh

void TDocument::UpdateClientViews(bool conditional)
{
    auto* application = TGuiApplication::GetInstance();
    TDocView* active = application ? application->GetActiveView() : nullptr;
    // conditional turns true after the first round, so a forced refresh covers this document only,
    // and its hosts still wait for a ready application.
    for (TDocument* document = this; document; document = document->m_hostDocument.data(), conditional = true) {
        // A document without views ends the climb, even if its hosts have some.
        if (document->m_views.isEmpty())
            return;
        if (conditional && application && !application->IsReady())
            return;
        // The loop runs over a copy, so a refresh that changes m_views cannot invalidate it.
        for (TDocView* view : QList<TDocView*>(document->m_views)) {
            view->RefreshTitle();
            if (view == active)
                if (auto* window = TAppMainWindow::GetInstance())
                    window->_UpdateTitle();
        }
    }
}
