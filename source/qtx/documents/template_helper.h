#pragma once

#include "base/file_names/file_name.h"

#include <QString>

class QListWidget;
class QListWidgetItem;
class TDocFactory;
class TFileNameList;

/// Whether a document created from a template chosen in a list takes the template's name (else it is untitled).
/// Kept with the settings as "Templates"/"useTemplateName"; true when never stored. Main thread.
extern bool gUseTemplateName;

/// The templates of one document kind: the files with the kind's template extension in its template folder, listed
/// in a list widget with optional "Add Template" and "Explore" command items, looked up by name, and the folder shown
/// in the file browser. Templates are only read here. The owner sets `m_factory` before any call. Main thread.
class TTemplateHelper {
public:
    TTemplateHelper() = default;
    virtual ~TTemplateHelper();

    /// Refills the list (when not null) with the command items asked for, then the templates, and returns the number
    /// of template files. A template item holds the full path of its file as text in Qt::UserRole; a command item
    /// holds "add" or "explore" as bytes.
    int FillTemplateList(QListWidget* list, bool withAdd, bool withExplore);
    /// Creates the template folder when it is missing and shows it in the file browser.
    void ExploreTemplates();

    /// Appends the kind's template files, sorted by name.
    static void CollectTemplates(TDocFactory& factory, TFileNameList& files);
    /// The template of that name, compared without regard to case; empty when there is none.
    static TFileName FindTemplate(TDocFactory& factory, const QString& name);
    /// Makes the item of exactly that text current, else the first item.
    static void SelectTemplateItem(QListWidget& list, const QString& text);
    /// The folder that holds the kind's templates.
    static TFileName TemplateFolder(TDocFactory& factory);

protected:
    TFileName m_templateFile;
    TDocFactory* m_factory = nullptr;
    QListWidgetItem* m_specialItem = nullptr;

private:
    static void AddSeparatorItem(QListWidget& list);
};
