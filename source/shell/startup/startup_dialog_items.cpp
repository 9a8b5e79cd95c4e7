/*
 * Supplies the entries of the startup dialog and the models that show them. CollectItems()
 * rebuilds the groups from the recent files and the templates and puts the fixed entries on top.
 * The groups and the current group index are static state shared by the functions and both models.
 * The source model stores no rows but reads CurrentGroup() on each call, so the index should
 * change only inside a model reset. A chosen entry reaches the setup through its apply function.
 * Without a document manager only the fixed entries remain.
 */
#include "shell/startup/startup_dialog_items.h"

#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/file_historian.h"
#include "qtx/documents/template_helper.h"
#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/windows/startup_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QListView>

#include <algorithm>

namespace StartupDialog {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("TStartupDialog", text);
}

std::vector<TItemGroup>& Groups()
{
    static std::vector<TItemGroup> groups;
    return groups;
}

TDocManager* Manager()
{
    return TDocManager::GetInstance();
}

TDocFactory* FactoryOfKind(int kind)
{
    TDocManager* manager = Manager();
    return manager ? manager->GetFactory(kind) : nullptr;
}

QString NativePath(const TFileName& file)
{
    return QDir::toNativeSeparators(file.ToQString());
}

// Serves the placeholder for a missing default project: it ignores the entry it is given and
// writes the empty window, so the setup gets EmptyProject although the entry carries
// DefaultProject.
void ApplyEmptyFiles(const TItemProperties&, TStartupSetup* setup)
{
    TItemProperties::ApplyToSetup(TItemProperties::EmptyFilesItem(), setup);
}

TItemProperties FileItem(const QString& path, const TDocFactory& factory, int operationCode)
{
    TItemProperties item;
    item.key = path;
    item.iconName = QString::fromLatin1(factory.iconName) + QStringLiteral(" 16");
    item.documentKind = factory.GetKindId();
    item.operationCode = operationCode;
    return item;
}

// Keeps the order of the historian. Entries whose kind has no factory are skipped, since icon and
// kind id come from the factory.
void CollectRecentFiles(TItemGroup& group)
{
    TDocManager* manager = Manager();
    if (!manager)
        return;
    for (const std::unique_ptr<TFileHistorian::TEntry>& entry : manager->GetHistorian().GetRecentEntries()) {
        const TDocFactory* factory = manager->GetFactory(entry->kindName);
        if (!factory)
            continue;
        const bool project = factory->GetKindId() == kDocProject;
        group.push_back(FileItem(entry->fileText.ToQString(), *factory,
                                 int(project ? EStartupOpcode::OpenProject : EStartupOpcode::OpenFiles)));
    }
}

// Returns the path in the native form that CollectTemplates() gives its files, because the two are
// compared as strings. An unset or vanished default file gives an empty string.
QString DefaultProjectPath()
{
    TDocFactory* projects = FactoryOfKind(kDocProject);
    if (!projects)
        return {};
    const TFileName file = projects->GetDefaultTemplateFile();
    return !file.IsEmpty() && TFile::Exists(file) ? NativePath(file) : QString();
}

/// Returns whether the default project was among the templates.
bool CollectTemplates(std::vector<TItemGroup>& groups, const QString& defaultProject)
{
    TDocManager* manager = Manager();
    if (!manager)
        return false;
    QList<TDocFactory*> factories = manager->GetFactories();
    // Adds the project factory when the list lacks it; the check keeps its templates from being
    // collected twice.
    if (TDocFactory* projects = manager->GetFactory(kDocProject); projects && !factories.contains(projects))
        factories.append(projects);
    bool found = false;
    for (TDocFactory* factory : factories) {
        if (factory->GetKindId() == 0)
            continue;
        TFileNameList files;
        TTemplateHelper::CollectTemplates(*factory, files);
        for (const TFileName& file : files) {
            const QString path = NativePath(file);
            const bool isDefault = !defaultProject.isEmpty() && path == defaultProject;
            found = found || isDefault;
            TItemProperties item =
                FileItem(path, *factory, int(isDefault ? EStartupOpcode::DefaultProject : EStartupOpcode::NewDocument));
            const QString name = file.GetFileName(true).ToQString();
            // The file name decides the group, and case and the trailing space count: "Music
            // Intro" goes to the music group, while "Musical" goes to the templates.
            const int group = name.startsWith(QLatin1String("Podcast "))
                                  ? kPodcastGroup
                                  : (name.startsWith(QLatin1String("Music ")) ? kMusicGroup : kTemplateGroup);
            groups[size_t(group)].push_back(std::move(item));
        }
    }
    return found;
}

// Gives each kind a base value for sorting. From projects upward the values lie at least
// 0x0AAAAAAA apart, so a position added by Order() stays within its kind as long as it is smaller
// than that. Kinds without a case, such as wave files, come last.
uint32_t KindRank(const TItemProperties& item)
{
    if (item.operationCode == int(EStartupOpcode::DefaultProject))
        return 0;
    switch (item.documentKind) {
    case kDocProject: return 1;
    case kDocAudioMontage: return 0x0AAAAAABu;
    case kDocBatch: return 0x15555555u;
    case kDocDvdAudio: return 0x1FFFFFFFu;
    case kDocBasicAudioCd: return 0x2AAAAAA9u;
    case kDocPodcast: return 0x35555553u;
    default: return 0x40000001u;
    }
}

// Looks the file name up in the order list of its kind. An unlisted name gets 0 and so sorts ahead
// of names listed with a higher number.
uint32_t OrderPosition(const TItemProperties& item)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (!application)
        return 0;
    const QString name = TFileName(item.key).GetFileName(false).ToQString();
    for (const auto& [templateName, order] : application->TemplateItemTexts(item.documentKind).ranks)
        if (templateName == name)
            return uint32_t(order);
    return 0;
}

// For example, a project at position 3 gets 1 + 3 = 4 and comes before a montage at position 0,
// which gets 0x0AAAAAAB.
uint32_t Order(const TItemProperties& item)
{
    return KindRank(item) + OrderPosition(item);
}

bool IsStatic(const TItemProperties& item)
{
    return item == TItemProperties::LastFilesItem() || item == TItemProperties::EmptyFilesItem() ||
           item == TItemProperties::NoUserDefaultItem();
}

// The text depends on the group on show: Recent adds the folder on a second line. The proxy's text
// filter works on this string, so its wording also decides what a search finds.
QString DisplayText(const TItemProperties& item)
{
    if (item == TItemProperties::LastFilesItem())
        return Tr("Recently Used Files");
    if (item == TItemProperties::EmptyFilesItem())
        return Tr("Create Empty Window");
    if (item == TItemProperties::NoUserDefaultItem())
        return Tr("(Default Project)");
    const TFileName file(QDir::fromNativeSeparators(item.key));
    QString text = file.GetFileName(false).ToQString();
    if (CurrentGroupIndex() == kRecentGroup)
        text += QStringLiteral("\n(%1)").arg(NativePath(file.GetParent()));
    if (item.operationCode == int(EStartupOpcode::DefaultProject))
        text = Tr("(Default) %1").arg(text);
    return text;
}

} // namespace

// The apply function is not compared. Copies of the fixed entries in the groups are recognised by
// these four values.
bool TItemProperties::operator==(const TItemProperties& other) const
{
    return key == other.key && iconName == other.iconName && documentKind == other.documentKind &&
           operationCode == other.operationCode;
}

// Replaces the former choice. The key goes into files even for the last-files and empty-window
// entries, where it is a marker and no path, so the opcode has to tell whether files is
// meaningful.
void TItemProperties::ApplyToSetup(const TItemProperties& item, TStartupSetup* setup)
{
    if (!setup)
        return;
    setup->files.clear();
    setup->opcode = EStartupOpcode(item.operationCode);
    setup->files.push_back(TFileName(item.key));
    TDocManager* manager = Manager();
    setup->factoryKey = manager ? manager->GetKindName(item.documentKind) : QByteArray();
    setup->showBackstage = false;
}

const TItemProperties& TItemProperties::LastFilesItem()
{
    static const TItemProperties item{QStringLiteral(":-k-LAST-FILES-:"), QStringLiteral("history 16"), 0,
                                      int(EStartupOpcode::Ask), &ApplyToSetup};
    return item;
}

const TItemProperties& TItemProperties::EmptyFilesItem()
{
    static const TItemProperties item{QStringLiteral(":-k-EMPTY-FILES-:"), QStringLiteral("document_blank 16"), 0,
                                      int(EStartupOpcode::EmptyProject), &ApplyToSetup};
    return item;
}

// Stands in when the default project is not among the templates. The icon is chosen at the first
// call and then kept. Its kind is project, so unlike the other two fixed entries it can be hidden
// by a kind filter.
const TItemProperties& TItemProperties::NoUserDefaultItem()
{
    // Without a project kind the item still shows the project icon.
    static const TItemProperties item{
        QString(), FactoryOfKind(kDocProject) ? DocTypeIconName(kDocProject, 16) : QStringLiteral("project 16"),
        kDocProject, int(EStartupOpcode::DefaultProject), &ApplyEmptyFiles};
    return item;
}

// Rebuilds the groups from scratch, so earlier references into them become invalid. It sends no
// notice to a model, so it has to run before one shows the groups or inside a reset.
void CollectItems(bool withEmptyInRecent)
{
    std::vector<TItemGroup>& groups = Groups();
    groups.assign(kGroupCount, {});
    TItemGroup& recent = groups[kRecentGroup];
    CollectRecentFiles(recent);
    recent.insert(recent.begin(), TItemProperties::LastFilesItem());
    if (withEmptyInRecent)
        recent.insert(recent.begin() + 1, TItemProperties::EmptyFilesItem());
    const bool defaultFound = CollectTemplates(groups, DefaultProjectPath());
    // Recent files keep their order. The fixed entries are inserted after sorting, so that it
    // cannot move them. Entries of equal order may come out in any sequence, as std::sort is not
    // stable.
    for (const int group : {kMusicGroup, kPodcastGroup, kTemplateGroup})
        std::sort(groups[size_t(group)].begin(), groups[size_t(group)].end(), &ItemLess);
    TItemGroup& templates = groups[kTemplateGroup];
    if (!defaultFound)
        templates.insert(templates.begin(), TItemProperties::NoUserDefaultItem());
    // Inserted last to become row 0, which pushes the placeholder or the first template to row 1,
    // where MakeInitialSelection() looks for the default project.
    templates.insert(templates.begin(), TItemProperties::EmptyFilesItem());
}

int& CurrentGroupIndex()
{
    static int index = kRecentGroup;
    return index;
}

// An index out of range, or a call before CollectItems(), gives a shared empty group, so the
// returned reference is valid either way.
const TItemGroup& Group(int index)
{
    static const TItemGroup none;
    const std::vector<TItemGroup>& groups = Groups();
    return index >= 0 && size_t(index) < groups.size() ? groups[size_t(index)] : none;
}

const TItemGroup& CurrentGroup()
{
    return Group(CurrentGroupIndex());
}

// An empty result means that the kind has no factory; BuildRows() then leaves its button out.
QString DocTypeLabel(int kind)
{
    if (kind == -1)
        return Tr("All");
    const TDocFactory* factory = FactoryOfKind(kind);
    return factory ? factory->displayName : QString();
}

QString DocTypeIconName(int kind, int pixelSize)
{
    QString name;
    if (kind == -1)
        name = QStringLiteral("document_blank");
    else if (const TDocFactory* factory = FactoryOfKind(kind))
        name = QString::fromLatin1(factory->iconName);
    return name + u' ' + QString::number(pixelSize);
}

QColor ThemeAccentColor()
{
    return GetColorTheme().backstage.navigationButtonHighlighted;
}

bool ItemLess(const TItemProperties& a, const TItemProperties& b)
{
    return Order(a) < Order(b);
}

TStartupDialogItemModel::TStartupDialogItemModel(QListView* list) : QAbstractItemModel(list), m_list(list) {}

QModelIndex TStartupDialogItemModel::index(int row, int, const QModelIndex&) const
{
    return createIndex(row, 0);
}

QModelIndex TStartupDialogItemModel::parent(const QModelIndex&) const
{
    return {};
}

// An entry reports no children, which keeps the model a flat list.
int TStartupDialogItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(CurrentGroup().size());
}

int TStartupDialogItemModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TStartupDialogItemModel::data(const QModelIndex& index, int role) const
{
    const TItemGroup& group = CurrentGroup();
    if (index.row() < 0 || size_t(index.row()) >= group.size())
        return {};
    const TItemProperties& item = group[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return DisplayText(item);
    case Qt::DecorationRole: {
        const QIcon icon = TNamedIconCache::GetIcon(item.iconName);
        const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::On);
        const QPixmap pixmap = sizes.isEmpty() ? icon.pixmap(16, QIcon::Normal, QIcon::On)
                                               : icon.pixmap(sizes.last(), QIcon::Normal, QIcon::On);
        bool selected = false;
        // The view's selection model knows proxy indexes, so the source index has to be mapped
        // first. A filtered-out row maps to an invalid index and counts as not selected.
        if (m_list && m_list->selectionModel())
            if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(m_list->model()))
                selected = m_list->selectionModel()->isSelected(proxy->mapFromSource(index));
        TSkinIconDef effect;
        effect.file = item.iconName;
        effect.effect = EIconEffect::DualColor;
        effect.colour = GetColorTheme().iconColors.itemViewIconLightPart;
        effect.secondColour = selected ? ThemeAccentColor() : m_list->palette().color(QPalette::Text);
        effect.threshold = 50;
        return BuildColoredPixmap(pixmap, effect);
    }
    case Qt::ToolTipRole:
        if (item == TItemProperties::LastFilesItem())
            return Tr("Open All Recently Used Files");
        if (item == TItemProperties::EmptyFilesItem())
            return Tr("Open Empty $APP_NAME$ Window");
        return {};
    case Qt::WhatsThisRole:
        if (item == TItemProperties::LastFilesItem())
            return Tr("If this option is activated, $APP_NAME$ opens the files that were open when you quit "
                      "$APP_NAME$.");
        if (item == TItemProperties::EmptyFilesItem())
            return Tr("If this option is activated, $APP_NAME$ starts with an empty window.");
        if (item.operationCode == int(EStartupOpcode::DefaultProject))
            return Tr("Select the default startup project. You can define the default startup project in the Project "
                      "Template dialog. If no default startup project is defined, an empty project is created.");
        return {};
    case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::SizeHintRole:
        // Fixed entries ask for a height of 32, to which TItemDelegate adds 6 for a total of 38;
        // the others are measured from their content.
        if (IsStatic(item))
            return QSize(250, 32);
        return {};
    default: return {};
    }
}

void TStartupDialogItemFilterModel::SetKindMask(int mask)
{
    m_kindMask = mask;
    invalidateFilter();
}

// Combines the text filter of the base class with the kind mask. Kind 0, used by the last-files
// and empty-window entries, passes any mask. Otherwise a shared bit is needed: an entry of kind 4
// would pass the masks 4 and -1 but not 2.
bool TStartupDialogItemFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const TItemGroup& group = CurrentGroup();
    if (group.empty())
        return true;
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    if (sourceRow < 0 || size_t(sourceRow) >= group.size())
        return false;
    const int kind = group[size_t(sourceRow)].documentKind;
    return kind == 0 || (kind & m_kindMask) != 0;
}

QSize TItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.rheight() += 6;
    return size;
}

} // namespace StartupDialog
