#include "qtx/views/models/styled_file_system_model.h"

#include "qtx/application/gui_application.h"
#include "qtx/application/gui_state.h"
#include "qtx/style/icons/file_icon_provider.h"

namespace {

bool ThemeWasSwitched()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application && application->State().themeChanged;
}

} // namespace

TStyledFileSystemModel::TStyledFileSystemModel(QObject* parent)
    : QFileSystemModel(parent), m_iconProvider(&TFileIconProvider::Instance())
{
    setIconProvider(m_iconProvider);
    setResolveSymlinks(false);
}

QVariant TStyledFileSystemModel::data(const QModelIndex& index, int role) const
{
    // The model caches the icons that it once asked for; after a theme switch they would keep the old colours.
    if (role == Qt::DecorationRole && index.column() == 0 && ThemeWasSwitched())
        return m_iconProvider->icon(fileInfo(index));
    return QFileSystemModel::data(index, role);
}
