/*
 * Finds the template files of a document kind and shows them in a list widget. The factory
 * supplies the folder and the extension, CollectTemplates gathers the sorted files, and
 * FindTemplate and FillTemplateList both build on it. In the list, commands come first, then the
 * templates that the application ranks, then the remaining ones by name, and each command or
 * template row carries its command word or file path as item data. The option for using template
 * names is a global that is stored with the general settings.
 */
#include "qtx/documents/template_helper.h"

#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "base/files/folder_scanner.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/desktop/shell_launch.h"

#include <QCoreApplication>
#include <QListWidget>

#include <algorithm>
#include <map>

bool gUseTemplateName = true;

namespace {

/// Keeps the template option with the general settings, as the chunk "Templates".
class TAutoSetting_Templates final : public TAutoSetting {
public:
    TAutoSetting_Templates() : TAutoSetting(102, "Templates") {}

    void ReadFromStream(TTaggedInputStream& stream) override
    {
        gUseTemplateName = stream.ReadBool(true, "useTemplateName");
    }
    void WriteToStream(TTaggedOutputStream& stream) override { stream.WriteBool(gUseTemplateName, "useTemplateName"); }
};

TAutoSetting_Templates gTemplatesSetting;

/// The templates that come with the application for a kind: their place in its own list, and the texts shown for
/// them instead of their names.
struct TFactoryTemplateInfo {
    std::vector<std::pair<QString, int>> ranks;
    std::map<QString, QString> texts;
};

// Without an application object the result is empty, so FillTemplateList treats each template as
// one of the user's. If a name has several texts, the first one is kept.
TFactoryTemplateInfo FactoryTemplateInfo(int kindId)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (!application)
        return {};
    TTemplateItemTexts texts = application->TemplateItemTexts(kindId);
    TFactoryTemplateInfo info;
    info.ranks = std::move(texts.ranks);
    for (auto& [name, text] : texts.texts)
        info.texts.emplace(name, text);
    return info;
}

// A null or empty template extension falls back to the default extension of the kind.
QString TemplateExtension(const TDocFactory& factory)
{
    return factory.templateExtension && *factory.templateExtension ? QString::fromLatin1(factory.templateExtension)
                                                                   : factory.defaultExtension;
}

// Cuts at the last dot only, so "mix.v2.tpl" gives "mix.v2". A name without a dot is returned
// whole.
QString TemplateName(const TFileName& file)
{
    const QString name = file.GetFileName().ToQString();
    const auto dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The item adds itself to the list through its parent argument. Its user data is a QByteArray with
// the command word, while template rows hold a QString path in the same role.
QListWidgetItem* CommandItem(QListWidget& list, const char* icon, const QString& text, const char* data)
{
    auto* item = new QListWidgetItem(
        ColorizeIcon(GetNamedIcon(QString::fromLatin1(icon)), GetColorTheme().iconColors.generalIconColor), text,
        &list);
    item->setData(Qt::UserRole, QByteArray(data));
    return item;
}

} // namespace

TTemplateHelper::~TTemplateHelper() = default;

// Asks the factory for a template with an empty name and strips the last part, so the folder rule
// stays in the factory alone.
TFileName TTemplateHelper::TemplateFolder(TDocFactory& factory)
{
    TFileName folder = factory.GetTemplateFile(QString());
    folder.RemoveFileName();
    return folder;
}

// Appends to the given list without clearing it. The scan result is sorted by full path without
// regard to case, so the outcome does not depend on the order in which the folder is read.
void TTemplateHelper::CollectTemplates(TDocFactory& factory, TFileNameList& files)
{
    TFileNameList found;
    TFolderScanner::CollectFiles(found, TemplateFolder(factory), false, TWString("*." + TemplateExtension(factory)));
    QVector<TFileName> sorted = found.ToVector();
    std::sort(sorted.begin(), sorted.end(), [](const TFileName& a, const TFileName& b) {
        return a.ToQString().compare(b.ToQString(), Qt::CaseInsensitive) < 0;
    });
    for (const TFileName& file : std::as_const(sorted))
        files.Append(file);
}

// Compares names without extension and without regard to case. The first match in sorted order
// wins, and an empty file name means that there is none.
TFileName TTemplateHelper::FindTemplate(TDocFactory& factory, const QString& name)
{
    TFileNameList files;
    CollectTemplates(factory, files);
    for (const TFileName& file : files.ToVector())
        if (TemplateName(file).compare(name, Qt::CaseInsensitive) == 0)
            return file;
    return {};
}

// Also works without a list widget, as a plain count of the template files. The count includes
// files that share a name and therefore appear as one row, and it excludes commands and
// separators.
int TTemplateHelper::FillTemplateList(QListWidget* list, bool withAdd, bool withExplore)
{
    m_templateFile = TFileName();
    TFileNameList files;
    if (m_factory)
        CollectTemplates(*m_factory, files);
    const QVector<TFileName> templates = files.ToVector();
    if (!list || !m_factory)
        return int(templates.size());
    list->clear();
    // Automatic sorting would mix commands, separators and the two groups, so the rows stay in the
    // order in which they are added.
    list->setSortingEnabled(false);
    if (withAdd)
        m_specialItem =
            CommandItem(*list, "plus 24", QCoreApplication::translate("TTemplateHelper", "Add Template"), "add");
    if (withExplore)
        m_specialItem =
            CommandItem(*list, "explore 24", QCoreApplication::translate("TTemplateHelper", "Explore"), "explore");

    const TFactoryTemplateInfo info = FactoryTemplateInfo(m_factory->GetKindId());
    // An empty result means that the application does not know the name, which is what assigns a
    // template to the user group.
    const auto rankOf = [&info](const QString& name) -> std::optional<int> {
        for (const auto& [ranked, rank] : info.ranks)
            if (ranked == name)
                return rank;
        return std::nullopt;
    };
    // A later file of the same name replaces the earlier one.
    std::map<QString, QString> paths;
    // A name joins a group only the first time it is met, so it gets one row even if several files
    // share it.
    QStringList factoryGroup, userGroup;
    for (const TFileName& file : templates) {
        const QString name = TemplateName(file);
        if (!paths.contains(name))
            (rankOf(name) ? factoryGroup : userGroup).append(name);
        paths[name] = file.ToQString();
    }
    // Each name in this group has a rank, so the fallback of 0 does not come into play here.
    std::sort(factoryGroup.begin(), factoryGroup.end(),
              [&rankOf](const QString& a, const QString& b) { return rankOf(a).value_or(0) < rankOf(b).value_or(0); });
    // The line is drawn only if there is something on both sides of it.
    if ((withAdd || withExplore) && (!factoryGroup.isEmpty() || !userGroup.isEmpty()))
        AddSeparatorItem(*list);
    const QIcon icon = m_factory->GetIcon(list);
    // The shown text can differ from the file name, so the path is looked up by name and stored
    // with the row.
    const auto addTemplate = [&](const QString& name, const QString& text) {
        auto* item = new QListWidgetItem(icon, text, list);
        item->setData(Qt::UserRole, paths[name]);
    };
    for (const QString& name : std::as_const(factoryGroup)) {
        const auto text = info.texts.find(name);
        addTemplate(name, text != info.texts.end() ? text->second : name);
    }
    if (!factoryGroup.isEmpty() && !userGroup.isEmpty())
        AddSeparatorItem(*list);
    userGroup.sort(Qt::CaseInsensitive);
    for (const QString& name : std::as_const(userGroup))
        addTemplate(name, name);
    return int(templates.size());
}

// Creates the folder if it is missing, because a kind without templates may not have one yet.
void TTemplateHelper::ExploreTemplates()
{
    if (!m_factory)
        return;
    const TFileName folder = TemplateFolder(*m_factory);
    if (!TFile::IsFolder(folder))
        TFile::CreateFolder(folder, false);
    RevealInShell(folder);
}

// Matches the text shown in the row, which for the application's own templates can differ from the
// file name. Without a match the first row is selected, and an empty list is left alone.
void TTemplateHelper::SelectTemplateItem(QListWidget& list, const QString& text)
{
    const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
    QListWidgetItem* item = !found.isEmpty() ? found.first() : list.item(0);
    if (item)
        list.setCurrentItem(item, QItemSelectionModel::SelectCurrent);
}

void TTemplateHelper::AddSeparatorItem(QListWidget& list)
{
    auto* item = new QListWidgetItem(QString(32, u'-'), &list);
    // Leaving out the selectable flag keeps the user from choosing the line as if it were a
    // template.
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::TextAlignmentRole, int(Qt::AlignHCenter | Qt::AlignVCenter));
}
